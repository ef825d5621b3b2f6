// The colour sensor's own orders and state: the parameter set in RAM and in EEPROM, the
// calibration factors, data frames from the steered scene, and automatic sending.
//
// Orders (request word 2.. = payload; an echo is the request with word 0 = 0x00AA):
//   1  parameters to RAM      words 2..17 become the 16 parameter words; echo
//   2  teach row to RAM       word 2 = row 0..14, words 3..7 its five teach values, word 8 its
//                             group; echo (a row of 15 or more is echoed and not stored)
//   3  read parameters        0x00AA, 3, the 16 RAM parameter words
//   4  read teach row         0x00AA, 4, row (word 2 of the request), its five teach values, its
//                             group, words 9..17 zero (a row of 15 or more: zeros)
//   5  read data              0x00AA, 5, the 16 data words of the next frame (colour_model.h)
//   6  store                  RAM parameter set -> EEPROM; echo
//   8  load                   EEPROM parameter set -> RAM; echo
//   30 calibration factors    words 2, 3, 4 = red, green, blue factor, kept at once (the sensor
//                             keeps them in its EEPROM; there is no RAM copy); echo
//   31 read calibration       0x00AA, 31, red, green, blue factor, words 5..17 zero
//   50 automatic sending      no reply; word 2 = 0 switches it off, anything else on. While on,
//                             data frames go to the line that switched it on, one every
//                             `autoSendInterval` seconds, and one for every `trigger`.
//
// Not thread-safe: the simulator calls all of it under its own lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/colour_model.h"
#include "sim/fault.h"
#include "sim/wire.h"

namespace sim {

class Channel;

enum class Store { Ram, Eeprom };

class ColourSensor {
  public:
    // What the colour sensor needs of the simulator around it.
    class Host {
      public:
        virtual Channel& line(Transport t) = 0;
        virtual FaultQueue& faultQueue() = 0;
        virtual void notify() = 0;  // a data frame was made

      protected:
        ~Host() = default;
    };

    explicit ColourSensor(Host& host) : host_(host) {}

    // Whether `order` is one of the colour sensor's orders (1..6, 8, 30, 31, 50).
    static bool handles(std::uint16_t order);

    // The answer to a colour order (nullopt: none, as for order 50). `from` is the line it came in
    // on.
    std::optional<std::string> answer(const Request& r, Transport from, Clock::time_point now);

    // A factory-set colour sensor: a parameter set with four taught colours in RAM and EEPROM,
    // factors 1024, and a looping demo path through the taught colours (0.1 s a step).
    void factorySettings(Clock::time_point now);

    ParameterSet& set(Store s) { return s == Store::Ram ? ram_ : eeprom_; }
    CalibrationFactors calibration{1024, 1024, 1024};

    // --- data frames ---------------------------------------------------------------------------
    // Each data frame (reply to order 5 or sent by itself) is frame number 0, 1, ... of the scene
    // (counted again from 0 whenever the scene is set).
    void setDataBlock(const DataWords& words);
    void setDataBlocks(std::vector<DataWords> blocks);
    void setReading(const ColourReading& reading);
    void setPath(std::vector<PathPoint> points, PathOptions options, Clock::time_point now);
    void setWhiteTarget(const std::array<std::uint16_t, 3>& levels, std::uint16_t spread);
    DataWords peekDataWords(Clock::time_point now) const;  // the next frame's words
    DataWords lastDataWords() const { return lastWords_; }
    std::uint64_t dataFrameCount() const { return frames_; }

    // --- automatic sending --------------------------------------------------------------------
    bool autoSendOn() const { return autoSend_; }
    void setAutoSendInterval(double seconds, Clock::time_point now);
    void setAutoSendPieces(std::vector<std::size_t> pieceBytes, double gapSeconds);
    // Sends the frames that are due; `next` is lowered to when the next one is.
    void step(Clock::time_point now, Clock::time_point& next);
    // One frame now; false while automatic sending is off.
    bool trigger(Clock::time_point now);
    std::uint64_t autoFrameCount() const { return autoFrames_; }

  private:
    std::string nextDataFrame(Clock::time_point now);
    void sendAutoFrame(Clock::time_point now);
    void pushToStream(Channel& ch, const std::string& bytes);
    void flushStream();
    void sceneChanged();

    Host& host_;
    ParameterSet ram_;
    ParameterSet eeprom_;

    ColourScene scene_;
    std::uint64_t sceneFrame_ = 0;
    std::uint64_t frames_ = 0;
    DataWords lastWords_{};

    bool autoSend_ = false;
    double autoInterval_ = 0.0;
    Transport autoChannel_ = Transport::Tcp;  // the line that switched automatic sending on last
    Clock::time_point nextAuto_{};
    std::uint64_t autoFrames_ = 0;
    std::vector<std::size_t> pieces_;
    double pieceGap_ = 0.0;
    std::size_t pieceIndex_ = 0;
    std::string stream_;  // automatically sent bytes held back until a whole piece is there
};

}  // namespace sim
