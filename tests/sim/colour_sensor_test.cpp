// The simulated colour sensor over real TCP and a real pseudo-terminal: the bytes of every colour
// order, RAM and EEPROM, steering of the data frames, calibration and cube-root table, automatic
// sending with split and joined frames, faults on colour orders, the request log, the command.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include "sim/sensor_sim.h"
#include "sim_peer.h"
#include "tests/support/reply_frame.h"
#include "tests/support/scoped_locale.h"

// The process environment handed to posix_spawn, so the command inherits LANG and LC_ALL as
// ScopedLocale set them.
extern char** environ;

namespace {

using namespace simtest;
using namespace std::chrono_literals;
using sim::CalibrationFactors;
using sim::ColourReading;
using sim::DataWords;
using sim::Fault;
using sim::ParameterSet;
using sim::PathOptions;
using sim::PathPoint;
using sim::Store;
using testsupport::ReplyFrame;

template <std::size_t N>
std::vector<std::uint16_t> vec(const std::array<std::uint16_t, N>& a) {
    return {a.begin(), a.end()};
}

std::vector<std::uint16_t> wordsOf(const Bytes& b, int from, int count) {
    // Stops at the end of the bytes, so a short reply yields fewer words instead of reading past
    // the data.
    std::vector<std::uint16_t> out;
    for (int i = from; i < from + count && 2 * i + 1 < int(b.size()); ++i)
        out.push_back(wordAt(b, i));
    return out;
}

// What the program's builder leaves in words 2..17 of orders without a payload of their own.
const std::vector<std::uint16_t> kFiller = {0xBEEF, 0x1234, 7, 0xFFFF, 0,    1, 2, 3,
                                            4,      5,      6, 0xAA,   0x55, 9, 8, 0x00AA};

ParameterSet knownRam() {
    // Every parameter and row word is distinct: row r holds 10r+1 to 10r+5 and the group r. A word
    // that lands in the wrong place or row shows up in the comparison.
    ParameterSet s;
    for (int i = 0; i < sim::kParameterWords; ++i)
        s.parameters[i] = std::uint16_t(100 + i);  // intensity limit 105, 106 active rows, groups off
    for (int r = 0; r < sim::kTeachRows; ++r)
        s.rows[r] = {std::uint16_t(10 * r + 1), std::uint16_t(10 * r + 2), std::uint16_t(10 * r + 3),
                     std::uint16_t(10 * r + 4), std::uint16_t(10 * r + 5), std::uint16_t(r)};
    return s;
}

ParameterSet knownEeprom() {
    // Uses values different from the RAM set (200 + i, groups 14 - r), so store and load copies
    // between the two are visible.
    ParameterSet s;
    for (int i = 0; i < sim::kParameterWords; ++i)
        s.parameters[i] = std::uint16_t(200 + i);
    for (int r = 0; r < sim::kTeachRows; ++r)
        s.rows[r] = {std::uint16_t(500 + r), 501, 502, 503, 504, std::uint16_t(14 - r)};
    return s;
}

// Doubles red, keeps green and halves blue.
const CalibrationFactors kKnownFactors{2048, 1024, 512};

// Raw 1000, 2000, 3000 scaled by the factors; X, Y, INT as given; INT below the limit: 255, 255.
const std::vector<std::uint16_t> kKnownData = {2000, 2000, 1500, 11,  12, 13, 255, 1000,
                                               2000, 3000, 31,   255, 0,  0,  0,   0};

void knownState(SensorSim& s) {
    // Sets both stores, the factors and a reading. The reading's INT of 13 is below RAM's
    // intensity limit of 105, so no colour is found. Red 1000 × 2048 / 1024 = 2000 and blue 3000 ×
    // 512 / 1024 = 1500 give kKnownData's first words.
    s.setParameterSet(Store::Ram, knownRam());
    s.setParameterSet(Store::Eeprom, knownEeprom());
    s.setCalibration(kKnownFactors);
    ColourReading r;
    r.rawR = 1000;
    r.rawG = 2000;
    r.rawB = 3000;
    r.x = 11;
    r.y = 12;
    r.intensity = 13;
    r.temperature = 31;
    s.setReading(r);
}

// --- the bytes of each order -------------------------------------------------------------------

struct OrderCase {
    const char* name;
    // A whole 36-byte order frame, as sent on the line.
    Bytes request;
    Bytes (*expect)(const Bytes& request);  // the reply; "" for none
    void (*check)(const SensorSim& s);      // the state afterwards
};

// For order 50, which sends nothing back, so the test reads only the parameter reply behind it.
Bytes noReply(const Bytes&) {
    return {};
}
// The reply that echoOf builds from the request.
Bytes echo(const Bytes& r) {
    return echoOf(r);
}
void ramAndEepromAsKnown(const SensorSim& s) {
    // The check for orders that must leave both stores exactly as knownState set them.
    EXPECT_EQ(s.parameterSet(Store::Ram), knownRam());
    EXPECT_EQ(s.parameterSet(Store::Eeprom), knownEeprom());
}

std::vector<std::uint16_t> rowFrame(std::uint16_t row, std::vector<std::uint16_t> words) {
    // Puts the row number in front as the first payload word, which is word 2 of the frame.
    words.insert(words.begin(), row);
    return words;
}

// One case per colour order. Writes touch RAM only. Words beyond what an order uses are ignored.
// Row 15 lies past the 15-row table: a write there changes nothing, and a read replies with only
// the row number. Order 6 copies RAM into the EEPROM and order 8 copies it back.
const std::vector<OrderCase> kOrderCases = {
    {"WriteParameters", frame(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}), echo,
     [](const SensorSim& s) {
         EXPECT_EQ(s.parameters(),
                   (sim::ParameterBlock{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
         EXPECT_EQ(s.parameterSet(Store::Ram).rows, knownRam().rows);
         EXPECT_EQ(s.parameterSet(Store::Eeprom), knownEeprom()) << "RAM only";
     }},
    {"WriteTeachRow", frame(2, rowFrame(4, {41, 42, 43, 44, 45, 3, 0x7777, 0x8888})), echo,
     [](const SensorSim& s) {
         EXPECT_EQ(s.teachRow(4), (sim::TeachRow{41, 42, 43, 44, 45, 3}))
             << "words 3..8; 9.. are not the row's";
         // The row next to the written one is unchanged.
         EXPECT_EQ(s.teachRow(5), knownRam().rows[5]);
         EXPECT_EQ(s.parameters(), knownRam().parameters);
         EXPECT_EQ(s.parameterSet(Store::Eeprom), knownEeprom());
     }},
    {"WriteFirstAndLastTeachRow", frame(2, rowFrame(14, {1, 2, 3, 4, 5, 6})), echo,
     [](const SensorSim& s) {
         EXPECT_EQ(s.teachRow(14), (sim::TeachRow{1, 2, 3, 4, 5, 6}));
     }},
    {"WriteTeachRowBeyondTheTable", frame(2, rowFrame(15, {1, 2, 3, 4, 5, 6})), echo, ramAndEepromAsKnown},
    {"ReadParameters", frame(3, kFiller),
     [](const Bytes&) { return ReplyFrame(3, vec(knownRam().parameters)); }, ramAndEepromAsKnown},
    {"ReadTeachRow", frame(4, rowFrame(7, {0x1111, 0x2222, 0x3333})),
     [](const Bytes&) { return ReplyFrame(4, rowFrame(7, vec(knownRam().rows[7]))); }, ramAndEepromAsKnown},
    {"ReadTeachRowZero", frame(4, rowFrame(0, {})),
     [](const Bytes&) { return ReplyFrame(4, rowFrame(0, vec(knownRam().rows[0]))); }, ramAndEepromAsKnown},
    {"ReadTeachRowBeyondTheTable", frame(4, rowFrame(15, {9, 9})),
     [](const Bytes&) { return ReplyFrame(4, {15}); }, ramAndEepromAsKnown},
    {"ReadData", frame(5, kFiller), [](const Bytes&) { return ReplyFrame(5, kKnownData); },
     [](const SensorSim& s) {
         EXPECT_EQ(vec(s.lastDataWords()), kKnownData);
         // One data frame is counted for this one order 5.
         EXPECT_EQ(s.dataFrameCount(), 1u);
     }},
    {"Store", frame(6, kFiller), echo,
     [](const SensorSim& s) {
         EXPECT_EQ(s.parameterSet(Store::Eeprom), knownRam());
         EXPECT_EQ(s.parameterSet(Store::Ram), knownRam());
     }},
    {"Load", frame(8, kFiller), echo,
     [](const SensorSim& s) {
         EXPECT_EQ(s.parameterSet(Store::Ram), knownEeprom());
         EXPECT_EQ(s.parameterSet(Store::Eeprom), knownEeprom());
     }},
    {"WriteCalibration", frame(30, {900, 950, 1300, 0x4444}), echo,
     [](const SensorSim& s) {
         // The fourth word, 0x4444, is not part of the factors.
         EXPECT_EQ(s.calibration(), (CalibrationFactors{900, 950, 1300}));
     }},
    {"ReadCalibration", frame(31, kFiller), [](const Bytes&) { return ReplyFrame(31, vec(kKnownFactors)); },
     [](const SensorSim& s) { EXPECT_EQ(s.calibration(), kKnownFactors); }},
    {"AutoSendOn", frame(50, {1, 0x5555}), noReply, [](const SensorSim& s) { EXPECT_TRUE(s.autoSendOn()); }},
    {"AutoSendOff", frame(50, {0}), noReply, [](const SensorSim& s) { EXPECT_FALSE(s.autoSendOn()); }},
};

void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

// Each order case runs over both TCP and the pseudo-terminal.
class ColourOrders : public ::testing::TestWithParam<std::tuple<Transport, OrderCase>> {};

INSTANTIATE_TEST_SUITE_P(Sim, ColourOrders,
                         ::testing::Combine(::testing::Values(Transport::Tcp, Transport::Pty),
                                            ::testing::ValuesIn(kOrderCases)),
                         [](const auto& info) {
                             // Test names join the transport and the case, for example the TCP
                             // name plus "_ReadData".
                             return std::string(transportName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST_P(ColourOrders, RepliesAndKeepsState) {
    const auto& [transport, c] = GetParam();
    Rig rig(transport);
    ASSERT_TRUE(rig.peer.ok());
    knownState(rig.sensor);
    // The expected reply is computed from the request before anything is sent.
    const Bytes expect = c.expect(c.request);
    // A parameter read behind it shows that nothing else came back, without waiting for silence.
    rig.peer.send(c.request);
    rig.peer.send(frame(3));
    // Every frame is 36 bytes, so this reads the order's reply and the parameter reply, and no
    // more.
    const Bytes got = rig.peer.read(expect.size() + 36);
    EXPECT_EQ(got.substr(0, expect.size()), expect);
    // The parameter reply is built from the sensor's state after the order, so it also checks that
    // the order took effect.
    EXPECT_EQ(got.substr(expect.size()), ReplyFrame(3, vec(rig.sensor.parameters())));
    c.check(rig.sensor);
    const auto log = rig.sensor.requests();
    // Exactly the two requests are logged, the order and the parameter read, including orders that
    // send no reply.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(Bytes(log[0].bytes.begin(), log[0].bytes.end()), c.request)
        << "the log keeps the colour order as sent";
}

// Parameterised on the transport only.
class ColourWire : public ::testing::TestWithParam<Transport> {};

INSTANTIATE_TEST_SUITE_P(Sim, ColourWire, ::testing::Values(Transport::Tcp, Transport::Pty),
                         [](const auto& info) { return transportName(info.param); });

// --- RAM and EEPROM ----------------------------------------------------------------------------

TEST_P(ColourWire, SendToEepromThenGetFromEeprom) {
    Rig rig(GetParam());
    knownState(rig.sensor);
    ParameterSet sent;
    for (int i = 0; i < sim::kParameterWords; ++i)
        sent.parameters[i] = std::uint16_t(300 + i);
    for (int r = 0; r < sim::kTeachRows; ++r)
        for (int k = 0; k < sim::kTeachRowWords; ++k)
            sent.rows[r][k] = std::uint16_t(k == 5 ? r % 4 : 1000 + 10 * r + k);

    // SEND with the EEPROM as target: parameters, fifteen rows, then the store order.
    Bytes params = frame(1, vec(sent.parameters));
    // Order 1 writes the parameter block, and the reply equals echoOf of the request.
    EXPECT_EQ(rig.ask(params), echoOf(params));
    for (int r = 0; r < sim::kTeachRows; ++r) {
        Bytes row = frame(2, rowFrame(std::uint16_t(r), vec(sent.rows[r])));
        EXPECT_EQ(rig.ask(row), echoOf(row)) << r;
    }
    EXPECT_EQ(rig.sensor.parameterSet(Store::Ram), sent);
    EXPECT_EQ(rig.sensor.parameterSet(Store::Eeprom), knownEeprom()) << "not before the store order";
    Bytes store = frame(6, vec(sent.parameters));  // the filler: the block as the program packed it
    EXPECT_EQ(rig.ask(store), echoOf(store));
    EXPECT_EQ(rig.sensor.parameterSet(Store::Eeprom), sent);

    // A RAM-only change, then GET from the EEPROM: the load order brings the stored set back.
    rig.ask(frame(1, std::vector<std::uint16_t>(16, 0)));
    rig.ask(frame(2, rowFrame(3, {9, 9, 9, 9, 9, 9})));
    EXPECT_EQ(rig.sensor.teachRow(3), (sim::TeachRow{9, 9, 9, 9, 9, 9}));
    EXPECT_EQ(rig.sensor.parameterSet(Store::Eeprom), sent);
    Bytes load = frame(8);
    // After the load order, orders 3 and 4 read RAM back. In a row reply, word 2 is the row number
    // and words 3 to 8 are its six words.
    EXPECT_EQ(rig.ask(load), echoOf(load));
    EXPECT_EQ(wordsOf(rig.ask(frame(3)), 2, 16), vec(sent.parameters));
    for (int r = 0; r < sim::kTeachRows; ++r) {
        // Only the row number is given as payload.
        const Bytes row = rig.ask(frame(4, {std::uint16_t(r)}));
        EXPECT_EQ(wordAt(row, 2), r);
        EXPECT_EQ(wordsOf(row, 3, 6), vec(sent.rows[r])) << r;
    }
    EXPECT_EQ(rig.sensor.parameterSet(Store::Ram), sent);
}

TEST(ColourSensor, StartsAsAFactorySetColourSensor) {
    Rig rig(Transport::Tcp);
    rig.sensor.startAsColourSensor();
    const Bytes version = rig.ask(frame(7));
    // The version reply is one fixed 36-byte frame.
    EXPECT_EQ(version, SensorSim::kColourSensorVersion);
    EXPECT_EQ(version.size(), 36u);
    EXPECT_EQ(version.rfind("QV-HUEX3 V6.", 0), 0u) << "the model and firmware generation lead the text";

    const ParameterSet ram = rig.sensor.parameterSet(Store::Ram);
    EXPECT_EQ(rig.sensor.parameterSet(Store::Eeprom), ram) << "the sensor loads its EEPROM at power-on";
    // The factory set has four active rows and calculation mode 0. Rows 4 to 14 hold ones with
    // group 0.
    EXPECT_EQ(ram.parameters[sim::ParamMaxColourNo], 4);
    EXPECT_EQ(ram.parameters[sim::ParamCalcMode], 0);
    EXPECT_EQ(rig.sensor.calibration(), (CalibrationFactors{1024, 1024, 1024}));
    for (int r = 4; r < sim::kTeachRows; ++r)
        EXPECT_EQ(ram.rows[r], (sim::TeachRow{1, 1, 1, 1, 1, 0})) << r;

    // The demo colour starts on the first taught colour, and the sensor recognises it.
    const Bytes data = rig.ask(frame(5));
    // Data words start at frame word 2, after the two header words.
    EXPECT_EQ(wordAt(data, 2 + sim::DataColour), 0);
    EXPECT_EQ(wordAt(data, 2 + sim::DataX), ram.rows[0][0]);
    EXPECT_EQ(wordAt(data, 2 + sim::DataY), ram.rows[0][1]);
    EXPECT_EQ(wordAt(data, 2 + sim::DataInt), ram.rows[0][3]);
}

// --- steering ----------------------------------------------------------------------------------

TEST_P(ColourWire, FixedReadingWithCounters) {
    Rig rig(GetParam());
    // With the factors at 1024, INT is (1200 + 900 + 600) / 3 = 900.
    ColourReading r = ColourReading::fromRaw(1200, 900, 600, 41);
    r.trigger = 1;
    rig.sensor.setReading(r);
    // Reading the next frame this way does not count it: after three orders 5 the count is exactly
    // 3.
    const DataWords next = rig.sensor.peekDataWords();
    for (int k = 0; k < 3; ++k) {
        const Bytes d = rig.ask(frame(5, kFiller));
        // The two header words of every data frame: 0x00AA, then order number 5.
        EXPECT_EQ(wordsOf(d, 0, 2), (std::vector<std::uint16_t>{0x00AA, 5}));
        EXPECT_EQ(wordsOf(d, 2, 16), vec(next)) << "a fixed reading gives the same frame " << k;
    }
    EXPECT_EQ(rig.sensor.lastDataWords(), next);
    EXPECT_EQ(rig.sensor.dataFrameCount(), 3u);
    EXPECT_EQ(next[sim::DataRawR], 1200);
    EXPECT_EQ(next[sim::DataTemp], 41);
    EXPECT_EQ(next[sim::DataTrigger], 1);
    EXPECT_EQ(next[sim::DataInt], 900);
}

TEST_P(ColourWire, PathStepsWithEachDataFrame) {
    Rig rig(GetParam());
    std::vector<PathPoint> path;
    for (std::uint16_t x : {100, 500, 300}) {
        ColourReading r;
        r.x = x;
        // Four steps per point: up 100 per frame to 500, down 50 per frame to 300, then held at
        // 300.
        path.push_back({r, 4});
    }
    rig.sensor.setPath(path);
    std::vector<std::uint16_t> xs;
    for (int k = 0; k < 10; ++k)
        xs.push_back(wordAt(rig.ask(frame(5)), 2 + sim::DataX));
    EXPECT_EQ(xs, (std::vector<std::uint16_t>{100, 200, 300, 400, 500, 450, 400, 350, 300, 300}));

    path.back().steps = 2;
    // Looping, with two steps on the last point: 300 to 200 to 100. The path restarts at its first
    // point from the setPath call, even though frames were already counted before it.
    rig.sensor.setPath(path, PathOptions{true, 0.0});
    xs.clear();
    for (int k = 0; k < 11; ++k)
        xs.push_back(wordAt(rig.ask(frame(5)), 2 + sim::DataX));
    EXPECT_EQ(xs, (std::vector<std::uint16_t>{100, 200, 300, 400, 500, 450, 400, 350, 300, 200, 100}))
        << "a looping path starts again after the last point's steps";
}

TEST_P(ColourWire, DataBlocksInTurnThenTheLastOne) {
    Rig rig(GetParam());
    std::vector<DataWords> blocks(3);
    for (std::size_t i = 0; i < blocks.size(); ++i)
        for (std::size_t w = 0; w < 16; ++w)
            blocks[i][w] = static_cast<std::uint16_t>(100 * i + w);
    // Each data frame takes the next block. After the last block, that block repeats, hence min(k,
    // 2).
    rig.sensor.setDataBlocks(blocks);
    EXPECT_EQ(rig.sensor.peekDataWords(), blocks[0]);
    const std::uint64_t receivedBefore = rig.sensor.bytesReceived();
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_EQ(wordsOf(rig.ask(frame(5)), 2, 16), vec(blocks[std::min<std::size_t>(k, 2)])) << k;
    // Five requests of 36 bytes each.
    EXPECT_EQ(rig.sensor.bytesReceived(), receivedBefore + 5 * 36) << "every byte of the requests";
    EXPECT_FALSE(rig.sensor.inputQueued());
    // Setting blocks again restarts the counting from the new list's first block.
    rig.sensor.setDataBlocks({blocks[1]});
    EXPECT_EQ(wordsOf(rig.ask(frame(5)), 2, 16), vec(blocks[1])) << "counted again from the call";
}

TEST_P(ColourWire, TaughtRowsGiveColourNumberAndGroup) {
    Rig rig(GetParam());
    rig.sensor.setReading(ColourReading::fromRaw(700, 2600, 900));
    const Bytes first = rig.ask(frame(5));
    const std::uint16_t x = wordAt(first, 2 + sim::DataX), y = wordAt(first, 2 + sim::DataY),
                        in = wordAt(first, 2 + sim::DataInt);
    EXPECT_EQ(wordAt(first, 2 + sim::DataColour), sim::kNoColour) << "nothing taught yet";

    // Teach the colour into row 6 with group 2, seven rows active, groups on.
    std::vector<std::uint16_t> params(16, 0);
    params[sim::ParamMaxColourNo] = 7;
    params[sim::ParamColourGroups] = 1;
    rig.ask(frame(1, params));
    // Row 6 gets colour tolerance 100, intensity tolerance 200 and group 2. A maximum colour
    // number of 7 makes rows 0 to 6 active.
    rig.ask(frame(2, rowFrame(6, {x, y, 100, in, 200, 2})));
    Bytes d = rig.ask(frame(5));
    EXPECT_EQ(wordAt(d, 2 + sim::DataColour), 6);
    EXPECT_EQ(wordAt(d, 2 + sim::DataGroup), 2);

    // Groups off: the group word is 0; six active rows leave row 6 out.
    params[sim::ParamColourGroups] = 0;
    rig.ask(frame(1, params));
    EXPECT_EQ(wordAt(rig.ask(frame(5)), 2 + sim::DataGroup), 0);
    params[sim::ParamMaxColourNo] = 6;
    rig.ask(frame(1, params));
    EXPECT_EQ(wordAt(rig.ask(frame(5)), 2 + sim::DataColour), sim::kNoColour);

    // The colour moves away beyond the tolerance.
    params[sim::ParamMaxColourNo] = 7;
    rig.ask(frame(1, params));
    // Swapping red and blue keeps the sum at 4200 and Y unchanged. X drops by 4096 × 200 / 4200,
    // about 195, which is past the tolerance of 100.
    rig.sensor.setReading(ColourReading::fromRaw(900, 2600, 700));
    EXPECT_EQ(wordAt(rig.ask(frame(5)), 2 + sim::DataColour), sim::kNoColour);
}

TEST_P(ColourWire, WhiteTargetAndCalibrationFactors) {
    Rig rig(GetParam());
    // White target with levels {1000, 800, 1250} and a jitter spread of 20.
    rig.sensor.setWhiteTarget({1000, 800, 1250}, 20);
    // Average 100 frames as the calibration does.
    std::array<unsigned, 4> sums{};
    for (int k = 0; k < 100; ++k) {
        const Bytes d = rig.ask(frame(5));
        const std::uint16_t r = wordAt(d, 2 + sim::DataRawR), g = wordAt(d, 2 + sim::DataRawG),
                            b = wordAt(d, 2 + sim::DataRawB);
        sums[0] += r;
        sums[1] += g;
        sums[2] += b;
        sums[3] += std::max({r, g, b}) - std::min({r, g, b});
    }
    EXPECT_EQ(sums[0] / 100, 1000u);
    EXPECT_EQ(sums[1] / 100, 800u);
    EXPECT_EQ(sums[2] / 100, 1250u);
    // The channels' own spread 450; the jitter moves green against red and blue, widening it by 20
    // and narrowing it by 20 in turn.
    EXPECT_EQ(sums[3] / 100, 450u);

    // The factors for a set value of 1000, sent with order 30, calibrate the following frames.
    const std::uint16_t cf[3] = {1000 * 1024 / 1000, 1000 * 1024 / 800, 1000 * 1024 / 1250};
    EXPECT_EQ(cf[1], 1280);
    Bytes send = frame(30, {cf[0], cf[1], cf[2]});
    EXPECT_EQ(rig.ask(send), echoOf(send));
    EXPECT_EQ(wordsOf(rig.ask(frame(31)), 2, 3), (std::vector<std::uint16_t>{cf[0], cf[1], cf[2]}));
    std::array<unsigned, 3> cal{};
    // Two frames are averaged, so the widening and narrowing of the jitter cancel. Blue comes out
    // as 1250 × 819 / 1024 = 999.8, within the 1.5 tolerance.
    for (int k = 0; k < 2; ++k) {
        const Bytes d = rig.ask(frame(5));
        for (int c = 0; c < 3; ++c)
            cal[c] += wordAt(d, 2 + sim::DataR + c);
    }
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(cal[c] / 2.0, 1000.0, 1.5) << c;
}

TEST_P(ColourWire, CubeRootTableIsKeptAt0x1700) {
    Rig rig(GetParam());
    rig.sensor.startAsColourSensor();
    // Fills every word with 0x1234, so any word outside the table that gets written shows up.
    rig.sensor.fillMemory(0x1234);
    std::array<std::uint16_t, 256> table{};
    double x = 0.0;
    for (auto& e : table) {
        // 256 entries of 1000·cbrt(16k). Entry 4, the cube root of 64, comes out as 3999 after
        // floating-point truncation, which the next assertion pins down.
        e = std::uint16_t(1000.0 * std::pow(x, 1.0 / 3.0));
        x += 16.0;
    }
    ASSERT_EQ(table[4], 3999);
    ASSERT_EQ(table[255], 15979);

    // Order 180 with start word 0x1700 erases the table region to 0xFFFF.
    Bytes erase = frame(180, {0x1700});
    EXPECT_EQ(rig.ask(erase), echoOf(erase));
    EXPECT_EQ(rig.sensor.cubeRootTable()[0], 0xFFFF) << "erased";
    Bytes previous = frame(182, std::vector<std::uint16_t>(16, 0x2222));
    for (int k = 0; k < 19; ++k) {
        // Each frame carries the start address in word 2, the count in word 3 and up to 14 values
        // from word 4. Eighteen frames of 14 and one of 4 make 256 words, from 0x1700 to 0x17FF.
        const std::uint16_t count = k == 18 ? 4 : 14;
        Bytes f = previous;  // words the frame does not set keep the previous frame's
        auto put = [&](int i, std::uint16_t v) {
            // The high byte goes first, so each word sits big-endian in the frame.
            f[2 * i] = char(v >> 8);
            f[2 * i + 1] = char(v & 0xFF);
        };
        put(2, std::uint16_t(0x1700 + 14 * k));
        put(3, count);
        for (int j = 0; j < count; ++j)
            put(4 + j, table[std::size_t(14 * k + j)]);
        EXPECT_EQ(rig.ask(f), echoOf(f)) << k;
        previous = f;
    }
    EXPECT_EQ(rig.sensor.cubeRootTable(), table);
    EXPECT_EQ(rig.sensor.word(0x16FF), 0x1234) << "nothing before the table";
    EXPECT_EQ(rig.sensor.word(0x1800), 0x1234) << "nothing past it";
}

// --- automatic sending -------------------------------------------------------------------------

// Switches automatic sending on and waits until the sensor has taken the order.
void autoSendOn(Rig& rig) {
    // Order 50 sends no reply, so the wait is on the request log instead.
    const std::size_t before = rig.sensor.requests().size();
    rig.peer.send(frame(50, {1}));
    ASSERT_TRUE(rig.sensor.waitForRequests(before + 1, 2.0));
    ASSERT_TRUE(rig.sensor.autoSendOn());
}

// A path whose X counts the frames: 0, 1, 2, ...
void countingPath(SensorSim& s) {
    // Runs from a default reading, with X 0, to X 1000 in 1000 steps, so X goes up by one per
    // frame.
    ColourReading a, b;
    b.x = 1000;
    s.setPath({{a, 1000}, {b, 1}});
}

TEST_P(ColourWire, AutoSendOnOffAndInterval) {
    Rig rig(GetParam());
    countingPath(rig.sensor);
    // trigger() gives false while automatic sending is off.
    EXPECT_FALSE(rig.sensor.trigger()) << "off at the start";
    autoSendOn(rig);
    ASSERT_TRUE(rig.sensor.trigger());
    Bytes d = rig.peer.read(36);
    EXPECT_EQ(wordsOf(d, 0, 2), (std::vector<std::uint16_t>{0x00AA, 5}));
    EXPECT_EQ(wordAt(d, 2 + sim::DataX), 0);

    // A 5 ms interval makes frames come on their own, without trigger calls.
    rig.sensor.setAutoSendInterval(0.005);
    const Bytes more = rig.peer.read(3 * 36);
    ASSERT_EQ(more.size(), 3u * 36);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(wordAt(more.substr(36 * k), 2 + sim::DataX), k + 1) << "frames go on along the path";

    rig.peer.send(frame(50, {0}));
    // Two requests are logged by now: order 50 on and order 50 off.
    ASSERT_TRUE(rig.sensor.waitForRequests(2, 2.0));
    EXPECT_FALSE(rig.sensor.autoSendOn());
    EXPECT_FALSE(rig.sensor.trigger());
    // Frames already on their way come before the parameter reply; none after it.
    const Bytes params = ReplyFrame(3, vec(rig.sensor.parameters()));
    rig.peer.send(frame(3));
    Bytes tail;
    // Frames sent before the off order may still arrive ahead of the parameter reply. Each must be
    // a data frame, and the loop ends once the parameter reply arrives.
    for (int k = 0; k < 1000 && tail != params; ++k) {
        tail = rig.peer.read(36);
        ASSERT_EQ(tail.size(), 36u);
        if (tail != params) {
            EXPECT_EQ(wordAt(tail, 1), 5);
        }
    }
    // A second parameter read gets only its own reply, which shows that no frame followed the
    // first one.
    EXPECT_EQ(rig.ask(frame(3)), params);
    // All data frames in this test were automatic, so the two counts agree.
    EXPECT_EQ(rig.sensor.autoFrameCount(), rig.sensor.dataFrameCount());
}

// A paced line that has been idle must not make up for the silence: frames sent after it still take
// their full time on the line.
TEST_P(ColourWire, AutoFramesAfterASilenceKeepToTheBaudRate) {
    Rig rig(GetParam());
    // At 9600 baud, 36 bytes of 10 bits take 37.5 ms, and eight frames take 300 ms. The 290 ms
    // bound leaves slack for the timer.
    rig.sensor.setPacing(true, 9600);  // 36 bytes: 37.5 ms on the line
    EXPECT_EQ(rig.ask(frame(3)).size(), 36u);
    autoSendOn(rig);
    // Half a second of idle line, which must not be credited to later frames.
    std::this_thread::sleep_for(500ms);  // the line is idle
    const auto t0 = std::chrono::steady_clock::now();
    rig.sensor.setAutoSendInterval(0.0005);  // faster than the line: frames go back to back
    ASSERT_EQ(rig.peer.read(8 * 36).size(), 8u * 36);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 290ms) << "eight frames need 300 ms at 9600 baud";
}

TEST(ColourSensor, AutoSendGoesToTheLineThatSwitchedItOn) {
    SensorSim s;
    // Two lines into the same simulator.
    Peer tcp = connectTcp(s.listenTcp());
    Peer pty = openSerial(s.openPty());
    pty.send(frame(50, {1}));
    ASSERT_TRUE(s.waitForRequests(1, 2.0));
    ASSERT_TRUE(s.trigger());
    EXPECT_EQ(wordAt(pty.read(36), 1), 5);
    tcp.send(frame(3));
    // The next 36 bytes on TCP are the parameter reply, order word 3, not a data frame.
    EXPECT_EQ(wordAt(tcp.read(36), 1), 3) << "nothing auto-sent on the other line";
}

TEST_P(ColourWire, AutoFramesSplitAcrossReads) {
    Rig rig(GetParam());
    countingPath(rig.sensor);
    autoSendOn(rig);
    // Each auto frame is written in pieces of 10 and 26 bytes, 0.5 s apart.
    rig.sensor.setAutoSendPieces({10, 26}, 0.5);
    ASSERT_TRUE(rig.sensor.trigger());
    const Bytes head = rig.peer.read(10);
    ASSERT_EQ(head.size(), 10u);
    EXPECT_EQ(rig.peer.available(), 0u) << "the rest of the frame comes later";
    const Bytes rest = rig.peer.read(26);
    ASSERT_EQ(rest.size(), 26u);
    EXPECT_EQ(wordsOf(head + rest, 0, 3), (std::vector<std::uint16_t>{0x00AA, 5, 0}));
}

TEST_P(ColourWire, AutoFramesJoinedInOneWrite) {
    Rig rig(GetParam());
    countingPath(rig.sensor);
    autoSendOn(rig);
    // Output is held until 72 bytes are collected, so two frames go out in one write.
    rig.sensor.setAutoSendPieces({72});
    ASSERT_TRUE(rig.sensor.trigger());
    EXPECT_EQ(rig.peer.available(), 0u) << "the first frame waits for the second";
    ASSERT_TRUE(rig.sensor.trigger());
    const Bytes both = rig.peer.read(72);
    ASSERT_EQ(both.size(), 72u);
    EXPECT_EQ(wordAt(both, 2 + sim::DataX), 0);
    EXPECT_EQ(wordAt(both.substr(36), 2 + sim::DataX), 1);
}

TEST_P(ColourWire, OneAndAHalfFramesAndTheRestWhenSwitchedOff) {
    Rig rig(GetParam());
    countingPath(rig.sensor);
    autoSendOn(rig);
    // With pieces of 54, one and a half frames go out. The rest waits for more data, or is flushed
    // when order 50 switches sending off: 54 + 18 = 72.
    rig.sensor.setAutoSendPieces({54});
    ASSERT_TRUE(rig.sensor.trigger());
    ASSERT_TRUE(rig.sensor.trigger());
    Bytes got = rig.peer.read(54);
    ASSERT_EQ(got.size(), 54u);
    rig.peer.send(frame(50, {0}));  // sends the 18 bytes still held back
    got += rig.peer.read(18);
    ASSERT_EQ(got.size(), 72u);
    EXPECT_EQ(wordAt(got.substr(36), 2 + sim::DataX), 1);
    EXPECT_EQ(rig.ask(frame(3)), ReplyFrame(3, vec(rig.sensor.parameters())));
}

struct AutoFaultCase {
    const char* name;
    Fault fault;
    Bytes (*expect)(const Bytes& frame);  // what arrives of the faulty frame
};

// Each case states how the faulty frame's bytes differ from the normal one. wrongEcho(0) turns
// byte 0 of the 0x00AA header into 0xFF. The split and late faults change only the timing, so the
// bytes are unchanged.
const AutoFaultCase kAutoFaultCases[] = {
    {"WrongHeader", Fault::wrongHeader(1, 0x55),
     [](const Bytes& f) {
         Bytes b = f;
         b[1] = 0x55;
         return b;
     }},
    {"WrongEcho", Fault::wrongEcho(0),
     [](const Bytes& f) {
         Bytes b = f;
         b[0] = char(0xFF);
         return b;
     }},
    {"Short", Fault::shortReply(20), [](const Bytes& f) { return f.substr(0, 20); }},
    {"Long", Fault::longReply(4, 0x11), [](const Bytes& f) { return f + "\x11\x11\x11\x11"; }},
    {"Silence", Fault::silence(), [](const Bytes&) { return Bytes(); }},
    {"Split", Fault::split(9, 0.01), [](const Bytes& f) { return f; }},
    {"Late", Fault::late(0.05), [](const Bytes& f) { return f; }},
    {"Replace", Fault::replaceReply("junk"), [](const Bytes&) { return Bytes("junk"); }},
};

void PrintTo(const AutoFaultCase& c, std::ostream* os) {
    *os << c.name;
}

class AutoFrameFaults : public ::testing::TestWithParam<std::tuple<Transport, AutoFaultCase>> {};

INSTANTIATE_TEST_SUITE_P(Sim, AutoFrameFaults,
                         ::testing::Combine(::testing::Values(Transport::Tcp, Transport::Pty),
                                            ::testing::ValuesIn(kAutoFaultCases)),
                         [](const auto& info) {
                             return std::string(transportName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST_P(AutoFrameFaults, HitTheNextAutoFrameOnly) {
    const auto& [transport, c] = GetParam();
    Rig rig(transport);
    rig.sensor.setReading(ColourReading::fromRaw(100, 200, 300));
    autoSendOn(rig);
    // The reading is fixed, so both triggered frames would be this frame without faults.
    const Bytes normal = ReplyFrame(5, vec(rig.sensor.peekDataWords()));
    rig.sensor.pushFault(c.fault.onAutoFrame());
    // This fault is for order 5 requests and must not hit auto frames. clearFaults removes it
    // again before the final parameter read.
    rig.sensor.pushFault(Fault::shortReply(2).forOrder(5));  // request faults leave auto frames alone
    ASSERT_TRUE(rig.sensor.trigger());
    ASSERT_TRUE(rig.sensor.trigger());
    // Only the first auto frame is spoilt. The second arrives as normal.
    const Bytes expect = c.expect(normal) + normal;
    EXPECT_EQ(rig.peer.read(expect.size()), expect);
    rig.sensor.clearFaults();
    EXPECT_EQ(rig.ask(frame(3)), ReplyFrame(3, vec(rig.sensor.parameters()))) << "nothing more came";
}

TEST(ColourSensor, CloseFaultOnAnAutoFrameClosesTheTcpConnection) {
    Rig rig(Transport::Tcp);
    autoSendOn(rig);
    // A close fault on an auto frame drops the TCP connection.
    rig.sensor.pushFault(Fault::closeConnection().onAutoFrame());
    ASSERT_TRUE(rig.sensor.trigger());
    EXPECT_TRUE(rig.peer.closedWithin(2.0));
}

// --- faults on colour orders ---------------------------------------------------------------------

struct OrderFaultCase {
    const char* name;
    Fault fault;
    Bytes (*expect)(const Bytes& reply);  // what arrives of the faulty reply
};

// wrongEcho(5) XORs byte 5 with 0xFF. Silence drops the reply, short and long cut or pad it, and
// replace swaps it for "xyz".
const OrderFaultCase kOrderFaultCases[] = {
    {"Silence", Fault::silence(), [](const Bytes&) { return Bytes(); }},
    {"Short", Fault::shortReply(10), [](const Bytes& r) { return r.substr(0, 10); }},
    {"Long", Fault::longReply(3, 0x7E), [](const Bytes& r) { return r + "\x7E\x7E\x7E"; }},
    {"Split", Fault::split(7, 0.005), [](const Bytes& r) { return r; }},
    {"Late", Fault::late(0.05), [](const Bytes& r) { return r; }},
    {"WrongHeader", Fault::wrongHeader(1, 0x55),
     [](const Bytes& r) {
         Bytes b = r;
         b[1] = 0x55;
         return b;
     }},
    {"WrongEcho", Fault::wrongEcho(5),
     [](const Bytes& r) {
         Bytes b = r;
         b[5] = char(b[5] ^ 0xFF);
         return b;
     }},
    {"Replace", Fault::replaceReply("xyz"), [](const Bytes&) { return Bytes("xyz"); }},
};

void PrintTo(const OrderFaultCase& c, std::ostream* os) {
    *os << c.name;
}

class ColourOrderFaults : public ::testing::TestWithParam<std::tuple<Transport, OrderFaultCase>> {};

INSTANTIATE_TEST_SUITE_P(Sim, ColourOrderFaults,
                         ::testing::Combine(::testing::Values(Transport::Tcp, Transport::Pty),
                                            ::testing::ValuesIn(kOrderFaultCases)),
                         [](const auto& info) {
                             return std::string(transportName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST_P(ColourOrderFaults, EveryColourOrderCanBeSpoilt) {
    const auto& [transport, c] = GetParam();
    Rig rig(transport);
    knownState(rig.sensor);
    // One request per colour order that has a reply.
    const std::vector<Bytes> requests = {frame(1, vec(knownRam().parameters)),
                                         frame(2, rowFrame(2, vec(knownRam().rows[2]))),
                                         frame(3, kFiller),
                                         frame(4, {5}),
                                         frame(5, kFiller),
                                         frame(6, kFiller),
                                         frame(8, kFiller),
                                         frame(30, vec(kKnownFactors)),
                                         frame(31, kFiller)};
    for (const Bytes& request : requests) {
        SCOPED_TRACE(wordAt(request, 1));
        // The same request twice, the first one spoilt: the normal reply follows the spoilt one.
        const Bytes normal = rig.ask(request);
        ASSERT_EQ(normal.size(), 36u);
        // A fault pushed without forOrder hits the next request, whatever its order, and is used
        // up by it.
        rig.sensor.pushFault(c.fault);
        rig.peer.send(request);
        rig.peer.send(request);
        const Bytes expect = c.expect(normal) + normal;
        EXPECT_EQ(rig.peer.read(expect.size()), expect);
    }
    // With the fault on the order 50 that switches automatic sending on, it is on all the same.
    rig.sensor.pushFault(c.fault.forOrder(50));
    const std::size_t before = rig.sensor.requests().size();
    rig.peer.send(frame(50, {1}));
    ASSERT_TRUE(rig.sensor.waitForRequests(before + 1, 2.0));
    rig.sensor.clearFaults();
    rig.peer.send(frame(3));
    const Bytes params = ReplyFrame(3, vec(knownRam().parameters));
    const Bytes got = rig.peer.read(36 + (c.fault.kind == Fault::Kind::Replace ? 3 : 0));
    EXPECT_EQ(got, (c.fault.kind == Fault::Kind::Replace ? "xyz" : "") + params)
        << "order 50 has no reply: only a replacement gives it one";
    EXPECT_TRUE(rig.sensor.autoSendOn());
}

TEST(ColourSensor, StateChangesEvenWhenTheReplyIsLostOrTheLineCloses) {
    Rig rig(Transport::Tcp);
    // The reply to order 1 is dropped and order 30 closes the line. Both writes must still take
    // effect.
    rig.sensor.pushFault(Fault::silence().forOrder(1));
    rig.sensor.pushFault(Fault::closeConnection().forOrder(30));
    rig.peer.send(frame(1, std::vector<std::uint16_t>(16, 77)));
    rig.peer.send(frame(30, {1, 2, 3}));
    EXPECT_TRUE(rig.peer.closedWithin(2.0));
    EXPECT_EQ(rig.sensor.parameters()[15], 77);
    EXPECT_EQ(rig.sensor.calibration(), (CalibrationFactors{1, 2, 3}));
}

// --- the request log -----------------------------------------------------------------------------

TEST_P(ColourWire, RequestLogKeepsTheColourOrders) {
    Rig rig(GetParam());
    rig.sensor.startAsColourSensor();
    // The line check and a GET from RAM, as the colour-sensor scope sends them.
    const std::vector<Bytes> sent = {frame(50, {0}), frame(7), frame(3), frame(4, {0}), frame(4, {1})};
    for (const Bytes& f : sent)
        rig.peer.send(f);
    EXPECT_EQ(rig.peer.read(4 * 36).size(), 4u * 36);
    const auto log = rig.sensor.requests();
    ASSERT_EQ(log.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(Bytes(log[i].bytes.begin(), log[i].bytes.end()), sent[i]) << i;
        EXPECT_EQ(log[i].transport, GetParam());
        // Log numbers count from 1 in the order received, and each entry records the transport it
        // came on.
        EXPECT_EQ(log[i].number, int(i + 1));
    }
}

// --- the command ---------------------------------------------------------------------------------

// Started in any locale, also one that writes a decimal comma, the command reads "0.01" as a
// hundredth of a second.
class SensorSimCommand : public ::testing::TestWithParam<const char*> {};

TEST_P(SensorSimCommand, ColourOption) {
    testsupport::ScopedLocale locale(GetParam());  // also LANG and LC_ALL of the command
    ASSERT_EQ(locale.failure(), "");
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // In the child, the pipe's write end becomes standard output and the read end is closed.
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    const char* argv[] = {SENSOR_SIM_COMMAND, "--tcp", "0", "--colour", "--auto-interval", "0.01", nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, SENSOR_SIM_COMMAND, &fa, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    Peer output(out[0]);
    std::string text;
    int port = 0;
    for (int i = 0; i < 400 && port == 0; ++i) {
        const Bytes b = output.read(1, 5.0);
        if (b.empty()) break;
        text += b;
        const auto at = text.find("127.0.0.1:");
        if (at != std::string::npos && text.find('\n', at) != std::string::npos)
            port = std::atoi(text.c_str() + at + 10);
    }
    ASSERT_GT(port, 0) << text;

    Peer client = connectTcp(port);
    client.send(frame(7));
    EXPECT_EQ(client.read(36), SensorSim::kColourSensorVersion);
    client.send(frame(3));
    // The factory set reports 4 as its maximum colour number.
    EXPECT_EQ(wordAt(client.read(36), 2 + sim::ParamMaxColourNo), 4);
    client.send(frame(50, {1}));
    // With a 0.01 s interval, two data frames of 36 bytes must arrive within 5 s without trigger
    // calls.
    const Bytes frames = client.read(72, 5.0);
    ASSERT_EQ(frames.size(), 72u) << "data frames by itself";
    EXPECT_EQ(wordAt(frames, 1), 5);

    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Runs under "C" and under the comma locale, named "C" and "comma".
INSTANTIATE_TEST_SUITE_P(Locales, SensorSimCommand, ::testing::Values("C", testsupport::ScopedLocale::kComma),
                         [](const auto& info) { return std::string(info.param[0] == 'C' ? "C" : "comma"); });

}  // namespace
