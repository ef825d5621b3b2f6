#pragma once
// The recorder's stream of frames that the sensor sends by itself, and the graph panel's lines.
//
// AutoFrameStream: bytes as they arrive (in any pieces, frames split or joined) in; whole data
// frames out, in order, none twice. A frame starts with 0x00 0xAA 0x00 0x05 (reply header and the
// data order); anything else in front of it is dropped up to the next such start, so a bad header
// costs only the bytes up to the next good frame.
//
// PanelLine: the graph panel draws one two-point segment per recorded line and signal. A long
// recording would leave hundreds of thousands of tiny plots; instead the segments of a signal are
// joined into one growing line (a segment that starts where the last one ended extends it). The
// picture is the same as the segments drawn one by one.

#include "colour-scope/core/frames.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace colourscope {

class AutoFrameStream {
  public:
    // How many bytes complete the frame being gathered (1..36).
    int Missing() const;
    // Takes bytes in; never more than Missing() are needed, but any count is accepted.
    void Put(const unsigned char* bytes, std::size_t n);
    // The next whole data frame (36 bytes), or none yet.
    std::optional<std::string> Take();
    // Bytes dropped so far because they did not belong to a data frame.
    std::size_t Dropped() const { return dropped_; }
    void Clear();

  private:
    void Resync();
    std::string buf_;
    std::size_t dropped_ = 0;
};

struct LinePoint {
    double x = 0, y = 0;
    friend bool operator==(const LinePoint&, const LinePoint&) = default;
};

// The joined segments of one signal: Add() tells whether a segment extends the current line (it
// starts where that one ends) or starts a new one (the first segment after a start, and the
// segment across the counter's wrap). The points themselves live in the graph only.
class PanelLine {
  public:
    enum class Step { Extend, NewLine };
    Step Add(LinePoint from, LinePoint to);
    void Clear() {
        have_ = false;
        lines_ = 0;
    }
    std::size_t Lines() const { return lines_; }

  private:
    bool have_ = false;
    LinePoint last_;
    std::size_t lines_ = 0;
};

// The record file's check of a frame before it becomes a data line: a data reply (0x00AA, order 5).
bool IsRecordableFrame(const FrameWords& words);

}  // namespace colourscope
