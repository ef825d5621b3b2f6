// The link's set-up for each program that uses it whole: where its status fields and displays are,
// which controls of its interface panel do what, and its time limits.
#pragma once

#include <functional>

#include "link/link.h"

namespace sensorlink {

// VarodyneV16: status MAINP 53, COM port display 52, server display 51; the interface panel with a
// baud-rate ring; five-line settings file; echo limit 2.0 s.
LinkConfig VarodyneV16Link(std::function<void()> setChildPanel);

// VarodyneV10: status MAINP 5, COM port display 4, server display 3; no baud-rate ring; four-line
// settings file; echo limit 2.0 s.
LinkConfig VarodyneV10Link(std::function<void()> setChildPanel);

// QuillmoteV30: the serial part only, with 4096-byte queues and XON/XOFF switched off; a port that does
// not open is reported through `reportOpenError` (the loader's status box).
LinkConfig QuillmoteV30Link(std::function<void(const char*)> reportOpenError);

}  // namespace sensorlink
