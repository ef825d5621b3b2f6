#pragma once
// Where each data panel's upload puts the factor tables in the sensor: its erase frames, how the
// tables are staged and the write frames of ten factors with their progress steps.
//
//   panels 1, 4, 5 (types 100, 200, 500, 600): erase 0x1400, 0x1500, 0x1600; three tables of 100
//       factors at 0x1400, 0x1500, 0x1600; 30 write frames, progress step 33.33
//   panel 2 (type 300): erase 0x1600; factors 0..79 of red, green, blue back to back from 0x1600;
//       24 write frames, progress step 41.66
//   panel 3 (type 400): erase 0x1500, 0x1600; factors 0..79 of the six channels back to back from
//       0x1500; 48 write frames, progress step 20.83

#include <optional>
#include <vector>

#include "compensation-scope-10/core/data_panels.h"
#include "compensation/upload_plan.h"

namespace v10 {

// Channels whose tables a panel sends (3 or 6), and how many factors of each (100 or 80);
// 0 for a number that is no data panel.
int PanelChannels(int dataPanel);
int SentFactors(int dataPanel);

// The frames and the staged factors of a panel's upload, from the tables in `w`. Empty plan for a
// number that is no data panel.
comp::UploadPlan BuildUploadPlan(int dataPanel, const WorkingData& w);

// comp::FirstUnsendable for the panel's upload: a set point of one of its channels, or a factor
// of one of its channels at an index it sends.
std::optional<RangeIssue> FirstUnsendable(int dataPanel, const SetPoints& setPoints, const Factors& factors);

}  // namespace v10
