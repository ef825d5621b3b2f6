#pragma once
// The controls that refuse a click while a transfer runs are dimmed for as long as it runs, so they
// look as they act; afterwards each one is put back exactly as it was, dimmed or not, however the
// transfer ended.

#include <vector>

namespace comp {

struct PanelControl {
    int panel;
    int control;
};

class DimmedWhileBusy {
  public:
    // Keeps the dimmed state of each control, then dims them all.
    explicit DimmedWhileBusy(const std::vector<PanelControl>& controls);
    // Puts back the states kept, in the reverse order.
    ~DimmedWhileBusy();
    DimmedWhileBusy(const DimmedWhileBusy&) = delete;
    DimmedWhileBusy& operator=(const DimmedWhileBusy&) = delete;

  private:
    struct Kept {
        PanelControl at;
        int dimmed;
    };
    std::vector<Kept> kept_;
};

}  // namespace comp
