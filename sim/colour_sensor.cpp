/*
 * Answers the colour sensor's orders and produces its data frames. answer dispatches each order to
 * the RAM or EEPROM parameter set, the calibration factors, or the next data frame. Every frame,
 * polled or automatic, comes from nextDataFrame, which evaluates the scene at the current scene
 * frame number and then advances it; the set methods replace the scene and restart that number at
 * 0. Automatic frames are checked against the fault queue. Frames without a timing or delivery
 * fault go into a byte stream that may be cut into fixed-size pieces; the others flush that stream
 * and go through deliverReply.
 */
#include "sim/colour_sensor.h"

#include <algorithm>

#include "sim/transport.h"

namespace sim {

namespace {

// Raw red, green, blue of the colours a factory-set sensor has taught, and of its demo path.
struct FactoryColour {
    std::uint16_t r, g, b;
};
// Row i of the factory teach table and the i-th stop of the demo path both come from entry i.
constexpr FactoryColour kFactoryColours[] = {
    {3000, 800, 600},   // red
    {700, 2600, 900},   // green
    {600, 900, 2800},   // blue
    {2600, 2400, 500},  // yellow
};
constexpr std::uint16_t kFactoryColourTolerance = 150;
constexpr std::uint16_t kFactoryIntensityTolerance = 400;
constexpr int kDemoHoldSteps = 30;  // 3 s on a colour at 0.1 s a step
constexpr int kDemoMoveSteps = 20;  // 2 s to the next one
constexpr double kDemoSecondsPerStep = 0.1;

}  // namespace

bool ColourSensor::handles(std::uint16_t order) {
    switch (order) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 8:
        case 30:
        case 31:
        case 50:
            return true;
        default:
            return false;
    }
}

void ColourSensor::factorySettings(Clock::time_point now) {
    ParameterSet s;
    ParameterBlock& p = s.parameters;
    p[ParamPower] = 500;
    p[ParamPowerMode] = 0;
    p[ParamAverage] = 4;
    p[ParamEvalMode] = 0;
    p[ParamHold] = 10;
    p[ParamIntensityLimit] = 50;
    // The active row count equals the number of factory colours, 4, so the placeholder rows 4..14
    // are never evaluated.
    p[ParamMaxColourNo] = std::uint16_t(std::size(kFactoryColours));
    p[ParamOutMode] = 1;
    p[ParamTrigger] = 0;
    p[ParamExTeach] = 0;
    p[ParamCalcMode] = 0;
    p[ParamDynWinLo] = 500;
    p[ParamDynWinHi] = 3500;
    p[ParamColourGroups] = 0;
    // Every row first gets placeholder values with group 0; the loop below overwrites only the
    // first four.
    for (TeachRow& row : s.rows)
        row = {1, 1, 1, 1, 1, 0};

    // The factors are set before teaching because the taught X/Y/INT are measured through wordsAt
    // with these factors.
    calibration = {1024, 1024, 1024};
    std::vector<PathPoint> demo;
    for (std::size_t i = 0; i < std::size(kFactoryColours); ++i) {
        const FactoryColour& c = kFactoryColours[i];
        // The temperature differs per colour, 30 to 33.
        const ColourReading reading = ColourReading::fromRaw(c.r, c.g, c.b, std::uint16_t(30 + i));
        // Teach what the sensor measures on this colour, as TEACH would.
        const DataWords w = [&] {
            // A throwaway scene evaluates frame 0 against the partly built set; calculation mode
            // is 0 and jitter is 0, so red teaches X 2792, Y 744, INT 1466.
            ColourScene one;
            one.setReading(reading);
            return one.wordsAt(0, now, s, calibration);
        }();
        // Each row's group is its index, but with colour groups off (parameter 13 = 0) the group
        // word reports 0.
        s.rows[i] = {
            w[DataX],        w[DataY], kFactoryColourTolerance, w[DataInt], kFactoryIntensityTolerance,
            std::uint16_t(i)};
        // Each colour is pushed twice: the hold segment interpolates between identical readings
        // and so stays still, and the move segment blends to the next colour. On the looping path
        // yellow leads back to red, giving 200 steps (20 s) per round.
        demo.push_back({reading, kDemoHoldSteps});
        demo.push_back({reading, kDemoMoveSteps});
    }
    ram_ = s;
    eeprom_ = s;
    // Uses the sensor's own setPath so the scene frame number restarts at 0.
    setPath(std::move(demo), PathOptions{true, kDemoSecondsPerStep}, now);
}

// --- orders --------------------------------------------------------------------------------------

std::optional<std::string> ColourSensor::answer(const Request& r, Transport from, Clock::time_point now) {
    const std::uint16_t order = r.order();
    switch (order) {
        case 1:
            // All 16 parameter words are overwritten from request words 2..17.
            for (int i = 0; i < kParameterWords; ++i)
                ram_.parameters[i] = r.word(2 + i);
            return wire::echoOf(r);
        case 2:
            // A row index of 15 or more is not stored but is still echoed.
            if (r.word(2) < kTeachRows)
                for (int k = 0; k < kTeachRowWords; ++k)
                    ram_.rows[r.word(2)][k] = r.word(3 + k);
            return wire::echoOf(r);
        case 3:
            return wire::replyFrame(order, ram_.parameters.data(), kParameterWords);
        case 4: {
            // The zeroed payload leaves words after the group, and the whole row for an
            // out-of-range index, at zero; 16 words are always sent.
            std::uint16_t payload[16]{};
            payload[0] = r.word(2);
            if (r.word(2) < kTeachRows)
                for (int k = 0; k < kTeachRowWords; ++k)
                    payload[1 + k] = ram_.rows[r.word(2)][k];
            return wire::replyFrame(order, payload, 16);
        }
        case 5:
            // Polling shares the scene frame counter with automatic sending, so each one advances
            // the path for the other.
            return nextDataFrame(now);
        case 6:
            eeprom_ = ram_;
            return wire::echoOf(r);
        case 8:
            ram_ = eeprom_;
            return wire::echoOf(r);
        case 30:
            // New factors take effect on the very next frame.
            for (int k = 0; k < 3; ++k)
                calibration[k] = r.word(2 + k);
            return wire::echoOf(r);
        case 31:
            return wire::replyFrame(order, calibration.data(), 3);
        case 50:
            // Switching off while on flushes the held-back bytes to the old line, before
            // autoChannel_ is overwritten.
            if (autoSend_ && r.word(2) == 0) flushStream();
            autoSend_ = r.word(2) != 0;
            // The line and schedule are updated even when switching off; the first automatic frame
            // is due one interval after the order.
            autoChannel_ = from;
            nextAuto_ = now + wire::toDuration(autoInterval_);
            return std::nullopt;
        default:
            return wire::echoOf(r);
    }
}

// --- data frames ---------------------------------------------------------------------------------

void ColourSensor::sceneChanged() {
    // Only the scene frame number restarts; frames_ keeps counting across scenes.
    sceneFrame_ = 0;
}

void ColourSensor::setDataBlock(const DataWords& words) {
    scene_.setDataBlock(words);
    sceneChanged();
}

void ColourSensor::setDataBlocks(std::vector<DataWords> blocks) {
    scene_.setDataBlocks(std::move(blocks));
    sceneChanged();
}

void ColourSensor::setReading(const ColourReading& reading) {
    scene_.setReading(reading);
    sceneChanged();
}

void ColourSensor::setPath(std::vector<PathPoint> points, PathOptions options, Clock::time_point now) {
    scene_.setPath(std::move(points), options, now);
    sceneChanged();
}

void ColourSensor::setWhiteTarget(const std::array<std::uint16_t, 3>& levels, std::uint16_t spread) {
    scene_.setWhiteTarget(levels, spread);
    sceneChanged();
}

DataWords ColourSensor::peekDataWords(Clock::time_point now) const {
    // Does not advance the frame number, so it shows what the next nextDataFrame will send.
    return scene_.wordsAt(sceneFrame_, now, ram_, calibration);
}

std::string ColourSensor::nextDataFrame(Clock::time_point now) {
    // The words are kept in lastWords_ and the counters advanced before the host is notified.
    lastWords_ = peekDataWords(now);
    ++sceneFrame_;
    ++frames_;
    host_.notify();
    return wire::replyFrame(5, lastWords_.data(), lastWords_.size());
}

// --- automatic sending ---------------------------------------------------------------------------

void ColourSensor::setAutoSendInterval(double seconds, Clock::time_point now) {
    autoInterval_ = seconds;
    nextAuto_ = now + wire::toDuration(seconds);
}

void ColourSensor::setAutoSendPieces(std::vector<std::size_t> pieceBytes, double gapSeconds) {
    // Held bytes are flushed under the old piece layout, and pieceIndex_ restarts at 0. Zero-size
    // pieces are dropped because they would never consume stream bytes and pushToStream's loop
    // would not end.
    flushStream();
    pieceBytes.erase(std::remove(pieceBytes.begin(), pieceBytes.end(), std::size_t(0)), pieceBytes.end());
    pieces_ = std::move(pieceBytes);
    pieceGap_ = gapSeconds;
}

void ColourSensor::step(Clock::time_point now, Clock::time_point& next) {
    // An interval of 0 or less stops timed frames, while trigger still sends frames.
    if (!autoSend_ || autoInterval_ <= 0) return;
    if (now >= nextAuto_) {
        sendAutoFrame(now);
        // The due time moves by one interval but never stays behind now, so after a long pause
        // only one frame goes out, e.g. interval 1 s, due at 10 s, called at 13.5 s: one frame,
        // next due at 13.5 s.
        nextAuto_ = std::max(nextAuto_ + wire::toDuration(autoInterval_), now);
    }
    next = std::min(next, nextAuto_);
}

bool ColourSensor::trigger(Clock::time_point now) {
    // Triggers are ignored while automatic sending is off.
    if (!autoSend_) return false;
    sendAutoFrame(now);
    return true;
}

void ColourSensor::sendAutoFrame(Clock::time_point now) {
    std::optional<std::string> frame = nextDataFrame(now);
    ++autoFrames_;
    std::vector<Fault> hits;
    // At most one auto-frame fault, the oldest, applies to each frame.
    if (auto f = host_.faultQueue().takeAutoFrame()) hits.push_back(*f);
    applyContentFaults(frame, hits);
    // Content faults alone keep the frame in the stream; silence, close, late and split need
    // deliverReply.
    const bool plain = std::none_of(hits.begin(), hits.end(), [](const Fault& f) {
        return f.kind == Fault::Kind::Silence || f.kind == Fault::Kind::Close ||
               f.kind == Fault::Kind::Late || f.kind == Fault::Kind::Split;
    });
    Channel& ch = host_.line(autoChannel_);
    if (plain) {
        pushToStream(ch, *frame);
        return;
    }
    // Sent on its own: what the stream holds back goes first.
    flushStream();
    deliverReply(ch, std::move(frame), hits, now);
}

void ColourSensor::pushToStream(Channel& ch, const std::string& bytes) {
    if (pieces_.empty()) {
        ch.enqueue(bytes);
        return;
    }
    stream_ += bytes;
    bool first = true;
    // With pieces {5, 10} and an 18-byte frame, 5 bytes go at once, 10 after pieceGap_, and 3 stay
    // held for the next frame; pieceIndex_ cycles through the sizes.
    while (stream_.size() >= pieces_[pieceIndex_]) {
        const std::size_t n = pieces_[pieceIndex_];
        ch.enqueue(stream_.substr(0, n), {}, first ? 0.0 : pieceGap_);
        stream_.erase(0, n);
        pieceIndex_ = (pieceIndex_ + 1) % pieces_.size();
        first = false;
    }
}

void ColourSensor::flushStream() {
    // The remainder goes out as one entry after the gap, and the index restarts so the next stream
    // begins with the first piece size.
    if (!stream_.empty()) host_.line(autoChannel_).enqueue(stream_, {}, pieceGap_);
    stream_.clear();
    pieceIndex_ = 0;
}

}  // namespace sim
