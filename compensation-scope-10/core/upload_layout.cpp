/*
 * Builds a data panel's upload: the staging buffer of factor tables, and the erase and write
 * frames that carry it to sensor addresses. PanelChannels and SentFactors fix each panel's shape.
 * Both BuildUploadPlan and FirstUnsendable use them, so the check before a send covers exactly the
 * channels and indices that the plan sends.
 */
#include "compensation-scope-10/core/upload_layout.h"

namespace v10 {

int PanelChannels(int dataPanel) {
    switch (dataPanel) {
        case 1:
        case 2:
        case 4:
        case 5:
            return kThreeChannels;
        case 3:
            return kSixChannels;
        default:
            return 0;
    }
}

int SentFactors(int dataPanel) {
    switch (dataPanel) {
        case 1:
        case 4:
        case 5:
            return 100;
        case 2:
        case 3:
            return 80;
        default:
            return 0;
    }
}

comp::UploadPlan BuildUploadPlan(int dataPanel, const WorkingData& w) {
    comp::UploadPlan plan;
    const int channels = PanelChannels(dataPanel);
    const int len = SentFactors(dataPanel);
    // A number that is no data panel yields the plan with no frames and nothing staged.
    if (channels == 0) return plan;
    // Staging: the tables channel after channel, `len` factors each.
    for (int c = 0; c < channels; ++c) {
        // Table c starts at offset len * c; for example, panel 2's green factor 5 is staged at 80
        // + 5 = 85.
        for (int x = 0; x < len; ++x)
            plan.dataCfSendBuf[static_cast<std::size_t>(len * c + x)] = w.cf[c][x];
    }
    if (len == 100) {
        for (std::uint16_t a : {0x1400, 0x1500, 0x1600})
            plan.AddErase(a);
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 10; ++i) {
                // Each write frame carries ten factors: frame i of table j goes to 0x1400 + 0x100j
                // + 10i from staging offset 100j + 10i, so j = 1, i = 2 writes 0x1514 from offset
                // 120.
                plan.AddWrite(static_cast<std::uint16_t>(0x1400 + 0x100 * j + 10 * i),
                              static_cast<std::uint16_t>(100 * j + 10 * i), 33.33);
            }
        }
    } else if (channels == kThreeChannels) {
        plan.AddErase(0x1600);
        // 24 frames of ten cover the 240 staged factors, three tables of 80 back to back.
        for (int i = 0; i < 24; ++i)
            plan.AddWrite(static_cast<std::uint16_t>(0x1600 + 10 * i), static_cast<std::uint16_t>(10 * i),
                          41.66);
    } else {
        plan.AddErase(0x1500);
        plan.AddErase(0x1600);
        // 48 frames cover the 480 factors of six 80-entry tables; they run from 0x1500 on past
        // 0x1600, which is why both blocks are erased.
        for (int i = 0; i < 48; ++i)
            plan.AddWrite(static_cast<std::uint16_t>(0x1500 + 10 * i), static_cast<std::uint16_t>(10 * i),
                          20.83);
    }
    return plan;
}

std::optional<RangeIssue> FirstUnsendable(int dataPanel, const SetPoints& setPoints, const Factors& factors) {
    return comp::FirstUnsendable(setPoints.issues, factors.issues, PanelChannels(dataPanel),
                                 SentFactors(dataPanel));
}

}  // namespace v10
