// Picture: shows an image file, scaled into its place keeping its proportions.
#pragma once

#include "platform/ui/controls/control.h"

namespace plat::detail {

class PictureControl : public Control {
  public:
    const char* KindName() const override { return "picture"; }
    bool Read(DefReader& r) override;
    void Create(QWidget* parent) override;
    // False when the file cannot be read as an image; the picture then stays as it was.
    bool Display(const std::string& path);
    const std::string& ImageFile() const { return shown_; }

  private:
    std::string file_;
    std::string shown_;  // the file shown now ("" for none)
};

}  // namespace plat::detail
