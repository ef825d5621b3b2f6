// VarodyneV16 end to end: data file, fit, tables, upload into the simulated sensor, equation files.
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

#include <sys/stat.h>

#include "tests/link/link_fixture.h"
#include "tests/support/huge_file.h"
#include "tests/support/user_input.h"
#include "tools/samples/demo_samples.h"

using namespace linktest;
using sim::Fault;

namespace {

struct TypeCase {
    const char* version;  // 36 bytes
    int code;
};
const TypeCase kTypes[] = {
    {"QV-HUEX3 V6.2 .....................", 100}, {"QV-HUEX4 V6.0 .....................", 200},
    {"PRISMAT3 V3.4 .....................", 300}, {"QV-HUEX-MR V1.1 ...................", 400},
    {"DMQ-MR V4.0 .......................", 500}, {"QV-NOZ2 V3.1 ......................", 600},
    {"QV-NOZ V3.2 .......................", 601}, {"WRP/XRP V2.7 ......................", 700},
    {"QV-MUX8 V1.0 ......................", 800},
};

void PrintTo(const TypeCase& t, std::ostream* os) {
    *os << "type " << t.code;
}

// Where factor x of channel c lands in the sensor, by type (independent of the program's plan).
int Address(int code, int channel, int x) {
    switch (code) {
        case 300:
            return 0x1600 + 80 * (channel - 1) + x;
        case 400:
            return 0x1500 + 80 * (channel - 1) + x;
        case 700:
        case 800:
            return 0x1400 + x;
        default:
            return 0x1400 + 0x100 * (channel - 1) + x;
    }
}
int Channels(int code) {
    return code == 400 ? 6 : (code == 700 || code == 800) ? 1 : 3;
}
int TableLen(int code) {
    return (code == 300 || code == 400) ? 80 : 100;
}
std::vector<int> ErasedBlocks(int code) {
    switch (code) {
        case 300:
            return {0x1600};
        case 400:
            return {0x1500, 0x1600};
        case 700:
        case 800:
            return {0x1400};
        default:
            return {0x1400, 0x1500, 0x1600};
    }
}

class V16Test : public ProgramTest {
  protected:
    void StartWith(Wire w, std::string version) {
        version.resize(36, ' ');
        sensor.setVersion(version);
        SettingsFor(w);
        Start();
    }
    // Channel c: a0 = 900 + 20c, a1 = 1.5, a2 = -0.004 (a gentle curve well inside 16 bits).
    void TypeCoefficients() {
        for (int c = 1; c <= 6; ++c) {
            plat::SetCtrlVal(mainp(), v16::CoefCtrl(c, 0), 900.0 + 20 * c);
            plat::SetCtrlVal(mainp(), v16::CoefCtrl(c, 1), 1.5);
            plat::SetCtrlVal(mainp(), v16::CoefCtrl(c, 2), -0.004);
        }
        plat::SetCtrlVal(mainp(), v16::MAINP_SETPOINT, 25);
    }
    double Field(int control) {
        double v = 0;
        plat::GetCtrlVal(mainp(), control, v);
        return v;
    }
    bool Send() { return plat::test::Click(mainp(), v16::MAINP_SEND); }
    std::string UploadStatus() { return Text(mainp(), v16::MAINP_UPLOADSTATUS); }
    int Erases() {
        int n = 0;
        for (const auto& r : sensor.requests())
            n += r.order() == 180;
        return n;
    }
};

// The interface panel's controls that choose the link, and TRY.
const int kLinkControls[] = {v16::INTERFACEP_PROTOCOL, v16::INTERFACEP_COMPORT, v16::INTERFACEP_BAUDRATE,
                             v16::INTERFACEP_SERVER,   v16::INTERFACEP_PORT,    v16::INTERFACEP_TRY};

class V16Upload : public V16Test, public ::testing::WithParamInterface<std::tuple<Wire, TypeCase>> {};

TEST_P(V16Upload, TheSensorHoldsExactlyTheComputedTables) {
    const auto [wire, type] = GetParam();
    StartWith(wire, type.version);
    ASSERT_EQ(Int(mainp(), v16::MAINP_SENSOR), type.code);
    sensor.fillMemory(0xABCD);
    TypeCoefficients();
    ASSERT_TRUE(Send());
    EXPECT_EQ(UploadStatus(), "SUCCESS");
    EXPECT_EQ(sensorlink::g.comecho, 1);
    EXPECT_EQ(Field(v16::MAINP_PROGRESS), 0.0);
    int led = 0;
    plat::GetCtrlAttribute(mainp(), v16::MAINP_UPLOADLED, plat::ATTR_CMD_BUTTON_COLOR, led);
    EXPECT_EQ(led, 0xE0E0E0);

    const int channels = Channels(type.code), len = TableLen(type.code);
    // the tables, computed independently from the typed polynomial
    auto ref = [](int c) { return static_cast<int>(900.0 + 20 * c + 1.5 * 25 - 0.004 * 625); };
    auto factor = [&](int c, int x) {
        const double curve = -0.004 * (x * x) + 1.5 * x + (900.0 + 20 * c);
        return static_cast<std::uint16_t>(static_cast<long long>(ref(c) * 1024 / curve));
    };
    for (int c = 1; c <= channels; ++c) {
        EXPECT_EQ(Int(mainp(), v16::RefCtrl(c)), ref(c));
        for (int x = 0; x < len; ++x)
            ASSERT_EQ(sensor.word(static_cast<std::uint16_t>(Address(type.code, c, x))), factor(c, x))
                << "channel " << c << " x " << x;
    }
    // On the wire, after the version request: the erase frames, then the write frames channel
    // after channel, ten factors each.
    const auto requests = sensor.requests();
    const auto erases = ErasedBlocks(type.code);
    ASSERT_EQ(requests.size(), 1 + erases.size() + static_cast<std::size_t>(channels * len / 10));
    std::size_t f = 1;
    for (int address : erases) {
        const auto& e = requests[f++];
        EXPECT_EQ(e.word(0), 0x0055);
        EXPECT_EQ(e.order(), 180);
        EXPECT_EQ(e.word(2), address);
    }
    for (int c = 1; c <= channels; ++c) {
        for (int x0 = 0; x0 < len; x0 += 10) {
            const auto& w = requests[f++];
            ASSERT_EQ(w.word(0), 0x0055);
            ASSERT_EQ(w.order(), 182);
            ASSERT_EQ(w.word(2), Address(type.code, c, x0)) << "channel " << c << " x " << x0;
            ASSERT_EQ(w.word(3), 10);
            for (int k = 0; k < 10; ++k)
                ASSERT_EQ(w.word(4 + k), factor(c, x0 + k)) << "channel " << c << " x " << x0 + k;
        }
    }
    // nothing outside the correction-table blocks was touched
    EXPECT_EQ(sensor.word(0x13FF), 0xABCD);
    EXPECT_EQ(sensor.word(0x1700), 0xABCD);
}

INSTANTIATE_TEST_SUITE_P(AllTypes, V16Upload,
                         ::testing::Combine(::testing::Values(Wire::Pty, Wire::Tcp),
                                            ::testing::ValuesIn(kTypes)),
                         [](const auto& info) {
                             return std::string(WireName(std::get<0>(info.param))) + "_" +
                                    std::to_string(std::get<1>(info.param).code);
                         });

// A failing fifth write frame stops the upload there, whatever the fault.
TEST_F(V16Test, AFaultOnTheFifthWriteFrameStopsTheUploadAtFourSteps) {
    StartWith(Wire::Pty, kTypes[0].version);
    // Every echo, the wrong ones too, is awaited in real time; only the silence flies.
    testsupport::SensorClock fast(sensor, 20);
    const Fault faults[] = {Fault::silence(), Fault::wrongEcho(9), Fault::shortReply(30)};
    for (const auto& f : faults) {
        TypeCoefficients();
        sensor.clearLog();
        const int fifthWrite = sensor.requestCount() + 3 + 5;  // after three erase frames
        sensor.pushFault(f.atRequest(fifthWrite));
        ASSERT_TRUE(Send());
        EXPECT_EQ(UploadStatus(), "FAILURE");
        EXPECT_NEAR(Field(v16::MAINP_PROGRESS), 4 * 33.33, 1e-9);
        ExpectTimeoutReport();
        EXPECT_EQ(sensor.requests().size(), 8u);  // nothing after the failing frame
        plat::HidePanel(ifp());
    }
}

TEST_F(V16Test, NoUploadWithoutARecognisedType) {
    StartWith(Wire::Tcp, "UNKNOWN SENSOR V9.9 ................");
    EXPECT_EQ(Int(mainp(), v16::MAINP_SENSOR), 0);
    sensorlink::g.comecho = 1;  // a good echo left by an earlier transfer
    TypeCoefficients();
    ASSERT_TRUE(Send());
    EXPECT_EQ(UploadStatus(), "FAILURE");
    EXPECT_TRUE(popups.contains("ATTENTION!", v16::kNoSensorTypeText));
    EXPECT_EQ(sensor.requests().size(), 1u);  // the version request only
}

TEST_F(V16Test, AFactorThatDoesNotFitSixteenBitsIsNotSentWrapped) {
    StartWith(Wire::Tcp, kTypes[0].version);
    TypeCoefficients();
    plat::SetCtrlVal(mainp(), v16::CoefCtrl(2, 1), -20.0);  // channel 2 crosses zero near x = 46
    ASSERT_TRUE(Send());
    EXPECT_EQ(UploadStatus(), "FAILURE");
    ASSERT_FALSE(popups.popups.empty());
    EXPECT_NE(popups.popups.back().text.find("Channel 2"), std::string::npos) << popups.popups.back().text;
    EXPECT_EQ(Erases(), 0);
}

// While the tables go out, what refuses a click is dimmed (the driver's clicks are refused like a
// user's): what opens a dialogue, what changes what is computed for the sensor, and what changes the
// link. Afterwards each control is as it was before, also after a time-out.
struct BusyCase {
    const char* name;
    bool timeout;          // the fifth write frame gets no echo
    bool tryDimmedBefore;  // TRY was dimmed before SEND, so it stays dimmed after
};
void PrintTo(const BusyCase& c, std::ostream* os) {
    *os << c.name;
}

class V16UploadBusy : public V16Test, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(V16UploadBusy, WhatRefusesAClickIsDimmedWhileTheTablesAreWrittenAndPutBackAfter) {
    const BusyCase& bc = GetParam();
    StartWith(Wire::Tcp, kTypes[0].version);
    TypeCoefficients();
    plat::DisplayPanel(ifp());  // the connection panel left open: its TRY refuses too
    if (bc.tryDimmedBefore) plat::SetCtrlAttribute(ifp(), v16::INTERFACEP_TRY, plat::ATTR_DIMMED, 1);
    std::vector<std::pair<int, int>> refusing = {
        {mainp(), v16::MAINP_SEND},      {mainp(), v16::MAINP_LOAD},       {mainp(), v16::MAINP_SAVEEQU},
        {mainp(), v16::MAINP_GETEQU},    {mainp(), v16::MAINP_CALCCURVES}, {mainp(), v16::MAINP_CALCCALIB},
        {mainp(), v16::MAINP_RESETCOEF}, {mainp(), v16::MAINP_SETPOINT},   {mainp(), v16::MAINP_SENSOR},
        {mainp(), v16::MAINP_CONNECT},   {ifp(), v16::INTERFACEP_TRY},     {ifp(), v16::INTERFACEP_ACCEPT}};
    for (int c = v16::MAINP_COEF_FIRST; c <= v16::MAINP_COEF_LAST; ++c)
        refusing.push_back({mainp(), c});
    for (int k = 0; k < 6; ++k)
        refusing.push_back({v16::S.tabDatPanel[k], v16::PAGE_ORDER});
    // what neither opens a dialogue nor changes what is sent
    const std::vector<std::pair<int, int>> live = {{mainp(), v16::MAINP_TABDATA},
                                                   {mainp(), v16::MAINP_TABCF},
                                                   {mainp(), v16::RefCtrl(1)},
                                                   {v16::S.tabDatPanel[6], v16::PAGE_GRAPH}};
    std::vector<bool> before;
    for (auto [panel, control] : refusing)
        before.push_back(Dimmed(panel, control));

    testsupport::SensorClock fast(sensor, 20);  // only the silence flies
    if (bc.timeout) sensor.pushFault(Fault::silence().atRequest(sensor.requestCount() + 3 + 5));
    bool checked = false;
    plat::test::When(
        [this] { return sensor.requests().size() >= 1u + 3u + 2u; },
        [&] {
            checked = true;
            for (auto [panel, control] : refusing)
                EXPECT_TRUE(Dimmed(panel, control)) << control;
            for (auto [panel, control] : live)
                EXPECT_FALSE(Dimmed(panel, control)) << control;
            EXPECT_FALSE(Send());
            for (int b : {v16::MAINP_LOAD, v16::MAINP_SAVEEQU, v16::MAINP_GETEQU, v16::MAINP_CALCCURVES,
                          v16::MAINP_CALCCALIB, v16::MAINP_RESETCOEF, v16::MAINP_CONNECT})
                EXPECT_FALSE(plat::test::Click(mainp(), b)) << b;
            EXPECT_FALSE(plat::test::CommitValue(mainp(), v16::MAINP_SETPOINT, 60));
            EXPECT_FALSE(plat::test::CommitValue(mainp(), v16::CoefCtrl(1, 0), 500));
            EXPECT_FALSE(plat::test::CommitValue(v16::S.tabDatPanel[0], v16::PAGE_ORDER, 3));
            EXPECT_FALSE(plat::test::CommitValue(mainp(), v16::MAINP_SENSOR, 400));
            EXPECT_FALSE(plat::test::Click(ifp(), v16::INTERFACEP_TRY));
            EXPECT_FALSE(plat::test::RightClick(ifp(), v16::INTERFACEP_ACCEPT));
        });
    ASSERT_TRUE(Send());
    EXPECT_TRUE(checked);
    EXPECT_EQ(UploadStatus(), bc.timeout ? "FAILURE" : "SUCCESS");
    EXPECT_EQ(sensor.requests().size(), bc.timeout ? 1u + 3u + 5u : 1u + 3u + 30u);
    EXPECT_EQ(popups.count("file"), 0u);
    EXPECT_EQ(Int(mainp(), v16::MAINP_SENSOR), 100);
    EXPECT_EQ(v16::S.profile.anzChannel, 3);
    EXPECT_EQ(Int(mainp(), v16::MAINP_SETPOINT), 25);
    EXPECT_EQ(Field(v16::CoefCtrl(1, 0)), 920.0);
    EXPECT_EQ(Int(v16::S.tabDatPanel[0], v16::PAGE_ORDER), 2);
    for (std::size_t i = 0; i < refusing.size(); ++i)
        EXPECT_EQ(Dimmed(refusing[i].first, refusing[i].second), before[i]) << refusing[i].second;
    // the ring acts again
    EXPECT_TRUE(plat::test::CommitValue(mainp(), v16::MAINP_SENSOR, 400));
    EXPECT_EQ(v16::S.profile.anzChannel, 6);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, V16UploadBusy,
                         ::testing::Values(BusyCase{"success", false, false},
                                           BusyCase{"timeout", true, false},
                                           BusyCase{"success_try_dimmed_before", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A user's clicks while a slow sensor takes the tables of a temperature run, made one frame after
// the erase frames as a technician makes them: the equation buttons open no file dialogue, which
// would hold the upload up for as long as it is open, and the buttons and fields that compute
// leave the panel as it was sent. Every frame goes out, the sensor holds the tables, and nothing
// that was clicked acts afterwards.
TEST_F(V16Test, ClicksDuringAPacedUploadOpenNoDialogueAndChangeNothing) {
    StartWith(Wire::Tcp, sim::SensorSim().version());
    std::string error;
    ASSERT_TRUE(demo::WriteV16Samples(dir.path(), demo::kSimSensorType, error)) << error;
    popups.files = {dir.file(demo::kTemperatureRunFile)};
    ASSERT_TRUE(plat::test::Click(mainp(), v16::MAINP_LOAD));
    ASSERT_EQ(v16::S.store.anzRow, demo::kRunRows);
    std::vector<double> coefficients;
    for (int c = v16::MAINP_COEF_FIRST; c <= v16::MAINP_COEF_LAST; ++c)
        coefficients.push_back(Field(c));
    const int setPoint = Int(mainp(), v16::MAINP_SETPOINT);
    const int order = Int(v16::S.tabDatPanel[1], v16::PAGE_ORDER);
    plat::DisplayPanel(ifp());
    popups.popups.clear();
    popups.files = {dir.file("clicked.equ")};  // a dialogue that opens anyway is answered at once
    sensor.fillMemory(0);
    sensor.clearLog();
    sensor.setPacing(true, 9600);  // 36 bytes each way: about 75 ms a frame

    const char* clicked[] = {"MAINP_SAVEEQU", "MAINP_GETEQU", "MAINP_CALCCURVES", "MAINP_CALCCALIB",
                             "MAINP_RESETCOEF"};
    bool clicksMade = false;
    std::size_t popupsAtTheClicks = 0;
    plat::test::When(
        [this] { return sensor.requests().size() >= 3u + 1u; },
        [&] {
            clicksMade = true;
            for (const char* name : clicked) {
                QWidget* w = testsupport::ShownWidget(name);
                ASSERT_NE(w, nullptr) << name;
                testsupport::QueueClick(w);
            }
            QWidget* accept = testsupport::ShownWidget("INTERFACEP_ACCEPT");
            ASSERT_NE(accept, nullptr);
            testsupport::QueueClick(accept, Qt::RightButton);  // its help
            EXPECT_FALSE(plat::test::CommitValue(mainp(), v16::MAINP_SETPOINT, 60));
            EXPECT_FALSE(plat::test::CommitValue(mainp(), v16::CoefCtrl(2, 4), 1500));
            EXPECT_FALSE(plat::test::CommitValue(v16::S.tabDatPanel[1], v16::PAGE_ORDER, order + 1));
            popupsAtTheClicks = popups.popups.size();
        });
    ASSERT_TRUE(Send());
    plat::ProcessSystemEvents();  // anything still pending after the upload
    ASSERT_TRUE(clicksMade);
    for (const auto& p : popups.popups)
        ADD_FAILURE() << "a " << p.kind << " opened during the upload: " << p.title << " " << p.text;
    EXPECT_EQ(popupsAtTheClicks, 0u);
    EXPECT_EQ(UploadStatus(), "SUCCESS");
    EXPECT_EQ(sensor.requests().size(), 3u + 30u) << "every frame went out";
    EXPECT_EQ(Erases(), 3);
    for (int c = 1; c <= 3; ++c) {
        const int atSetPoint = sensor.word(static_cast<std::uint16_t>(Address(100, c, demo::kRunSetPoint)));
        EXPECT_GE(atSetPoint, 1023) << c;
        EXPECT_LE(atSetPoint, 1024) << c;
    }
    EXPECT_FALSE(testsupport::FileExists(dir.file("clicked.equ")));
    EXPECT_EQ(Int(mainp(), v16::MAINP_SETPOINT), setPoint);
    EXPECT_EQ(Int(v16::S.tabDatPanel[1], v16::PAGE_ORDER), order);
    for (int c = v16::MAINP_COEF_FIRST; c <= v16::MAINP_COEF_LAST; ++c)
        EXPECT_EQ(Field(c), coefficients[static_cast<std::size_t>(c - v16::MAINP_COEF_FIRST)]) << c;
    EXPECT_FALSE(Dimmed(mainp(), v16::MAINP_SAVEEQU));
}

// While a connect awaits the sensor's version, SEND is dimmed: a second request would be refused;
// and the controls that choose the link are dimmed with TRY, so that the link it checks stays.
TEST_F(V16Test, SendIsDimmedWhileAConnectAwaitsTheVersion) {
    StartWith(Wire::Tcp, kTypes[0].version);
    plat::DisplayPanel(ifp());
    sensor.pushFault(Fault::late(0.3).forOrder(sensorlink::ReadVersionOrder));
    bool checked = false;
    plat::test::When([this] { return sensor.requests().size() >= 2u; },
                     [&] {
                         checked = true;
                         EXPECT_TRUE(Dimmed(mainp(), v16::MAINP_SEND));
                         EXPECT_FALSE(Send());
                         EXPECT_FALSE(Dimmed(mainp(), v16::MAINP_LOAD));
                         for (int c : kLinkControls)
                             EXPECT_TRUE(Dimmed(ifp(), c)) << c;
                         EXPECT_FALSE(plat::test::CommitValue(ifp(), v16::INTERFACEP_PROTOCOL, 0));
                     });
    ASSERT_TRUE(plat::test::Click(ifp(), v16::INTERFACEP_TRY));
    EXPECT_TRUE(checked);
    for (int c : kLinkControls)
        EXPECT_FALSE(Dimmed(ifp(), c)) << c;
    std::string version = kTypes[0].version;
    version.resize(36, ' ');
    EXPECT_EQ(MainStatus(), version);
    EXPECT_FALSE(Dimmed(mainp(), v16::MAINP_SEND));
    EXPECT_FALSE(Dimmed(ifp(), v16::INTERFACEP_TRY));
    EXPECT_EQ(sensor.requests().size(), 2u);  // the two version requests, nothing else
}

// ---- data file and fit ----

std::string DataFile(int rows, bool monitoringHeader = false) {
    std::ostringstream s;
    s << "Temperature run\r\n";
    if (monitoringHeader) s << "Data Monitoring Results\r\n";
    s << "DATE TIME C1 C2 C3 F3 F4 F5 F6 F7 TEMP X\r\n";
    for (int r = 0; r < rows; ++r) {
        const int t = r % 100;
        s << "12-01-2026 10:" << (r % 60) << ":00 " << (1000 + 3 * t) << ' ' << (2000 - t * t / 10) << ' '
          << (1500 + t) << " 0 0 0 0 0 " << t << " end\r\n";
    }
    return s.str();
}

TEST_F(V16Test, LoadingADataFileFitsPlotsAndProposesTheSetPoint) {
    StartWith(Wire::Tcp, kTypes[0].version);
    const std::string file = dir.file("run.dat");
    testsupport::WriteFile(file, DataFile(100));
    popups.files = {file};
    ASSERT_TRUE(plat::test::Click(mainp(), v16::MAINP_LOAD));
    EXPECT_EQ(v16::S.store.anzRow, 100);
    EXPECT_NEAR(Field(v16::CoefCtrl(1, 1)), 3.0, 1e-9);  // channel 1: 1000 + 3t
    EXPECT_NEAR(Field(v16::CoefCtrl(1, 0)), 1000.0, 1e-6);
    EXPECT_NEAR(Field(v16::CoefCtrl(3, 1)), 1.0, 1e-9);  // channel 3: 1500 + t (order 2 fit)
    EXPECT_EQ(Field(v16::CoefCtrl(1, 4)), 0.0);          // above the order stays 0
    EXPECT_EQ(Int(mainp(), v16::MAINP_SETPOINT), 98);    // second-to-last row
    int page = -1;
    plat::GetActiveTabPage(mainp(), v16::MAINP_TABDATA, &page);
    EXPECT_EQ(page, 6);
    // data and fitted curve on each channel's page; all channels on the common page
    const auto plots = plat::GetGraphPlots(v16::S.tabDatPanel[0], v16::PAGE_GRAPH);
    ASSERT_EQ(plots.size(), 2u);
    EXPECT_EQ(plots[0].color, 0xFF0000);
    EXPECT_EQ(plots[0].x.size(), 100u);
    EXPECT_EQ(plots[1].color, 0x000000);
    EXPECT_EQ(plat::GetGraphPlots(v16::S.tabDatPanel[6], v16::PAGE_GRAPH).size(), 6u);
    EXPECT_EQ(popups.count("message"), 0u);

    // The pages as the user sees them.
    ASSERT_TRUE(plat::test::Click(mainp(), v16::MAINP_CALCCALIB));
    const std::string out = testsupport::ScreenshotDir();
    plat::test::GrabPanel(mainp(), out + "/VarodyneV16-data.png");
    plat::SetActiveTabPage(mainp(), v16::MAINP_TABDATA, 13);
    plat::test::GrabPanel(mainp(), out + "/VarodyneV16-curves.png");
}

TEST_F(V16Test, AFailedFitIsReportedAndAnOrderWithoutDataWipesNothing) {
    StartWith(Wire::Tcp, kTypes[0].version);
    TypeCoefficients();
    // no data yet: a new order changes nothing
    ASSERT_TRUE(plat::SetActiveTabPage(mainp(), v16::MAINP_TABDATA, 0) == 0);
    ASSERT_TRUE(plat::test::CommitValue(v16::S.tabDatPanel[0], v16::PAGE_ORDER, 3));
    EXPECT_EQ(Field(v16::CoefCtrl(1, 0)), 920.0);

    const std::string file = dir.file("short.dat");
    testsupport::WriteFile(file, DataFile(2));  // two rows cannot fit order 3
    popups.files = {file};
    ASSERT_TRUE(plat::test::Click(mainp(), v16::MAINP_LOAD));
    ASSERT_GE(popups.count("message"), 1u);
    EXPECT_NE(popups.popups.back().text.find("Channel 1"), std::string::npos) << popups.popups.back().text;
}

TEST_F(V16Test, AFileWithoutDateOrThatCannotBeOpenedSaysSo) {
    StartWith(Wire::Tcp, kTypes[0].version);
    const std::string noDate = dir.file("nodate.dat");
    testsupport::WriteFile(noDate, "just text\n1 2 3\n");
    popups.files = {noDate};
    ASSERT_TRUE(plat::test::Click(mainp(), v16::MAINP_LOAD));
    EXPECT_TRUE(popups.contains("ATTENTION!", "Can not find string DATE. \nCheck data file and try again!"));
    EXPECT_EQ(v16::S.store.anzRow, 0);
    EXPECT_TRUE(plat::GetGraphPlots(v16::S.tabDatPanel[6], v16::PAGE_GRAPH).empty());
}

// The demo's sample run (tools/run-demo.sh VarodyneV16) against a simulator that reports its
// default type: LOAD, fit and SEND work at once.
TEST_F(V16Test, TheDemoRunLoadsFitsAndIsSent) {
    StartWith(Wire::Tcp, sim::SensorSim().version());
    ASSERT_EQ(Int(mainp(), v16::MAINP_SENSOR), demo::kSimSensorType);
    std::string error;
    ASSERT_TRUE(demo::WriteV16Samples(dir.path(), demo::kSimSensorType, error)) << error;
    popups.files = {dir.file(demo::kTemperatureRunFile)};
    ASSERT_TRUE(plat::test::Click(mainp(), v16::MAINP_LOAD));
    EXPECT_EQ(popups.count("message"), 0u);
    EXPECT_EQ(v16::S.store.anzRow, demo::kRunRows);
    EXPECT_EQ(Int(mainp(), v16::MAINP_SETPOINT), demo::kRunSetPoint);
    EXPECT_NE(Field(v16::CoefCtrl(1, 0)), 0.0);
    sensor.fillMemory(0);
    ASSERT_TRUE(Send());
    EXPECT_EQ(UploadStatus(), "SUCCESS");
    for (int c = 1; c <= 3; ++c) {
        const int atSetPoint = sensor.word(static_cast<std::uint16_t>(Address(100, c, demo::kRunSetPoint)));
        EXPECT_GE(atSetPoint, 1023) << c;
        EXPECT_LE(atSetPoint, 1024) << c;
        EXPECT_LT(sensor.word(static_cast<std::uint16_t>(Address(100, c, 0))), 1024) << c;
        EXPECT_GT(sensor.word(static_cast<std::uint16_t>(Address(100, c, 99))), 1024) << c;
    }
}

// ---- equation files ----

TEST_F(V16Test, EquationFilesRoundTripBitExact) {
    StartWith(Wire::Tcp, kTypes[3].version);  // type 400: six channels, 30 numbers
    for (int i = 0; i < 30; ++i)
        plat::SetCtrlVal(mainp(), v16::MAINP_COEF_FIRST + i, std::pow(-1.0, i) * (i + 1) / 7.0);
    std::vector<double> before(30);
    for (int i = 0; i < 30; ++i)
        before[static_cast<std::size_t>(i)] = Field(v16::MAINP_COEF_FIRST + i);
    const std::string file = dir.file("coef.equ");
    popups.files = {file, file};
    ASSERT_TRUE(plat::test::Click(mainp(), v16::MAINP_SAVEEQU));
    ASSERT_TRUE(plat::test::Click(mainp(), v16::MAINP_RESETCOEF));
    EXPECT_EQ(Field(v16::CoefCtrl(1, 0)), 1000.0);
    ASSERT_TRUE(plat::test::Click(mainp(), v16::MAINP_GETEQU));
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(Field(v16::MAINP_COEF_FIRST + i), before[static_cast<std::size_t>(i)]) << i;
    int page = -1;
    plat::GetActiveTabPage(mainp(), v16::MAINP_TABDATA, &page);
    EXPECT_EQ(page, 13);

    // The same 30-number file into a three-channel type: the first 15 numbers, the rest 0.0.
    ASSERT_TRUE(plat::test::CommitValue(mainp(), v16::MAINP_SENSOR, 100));
    popups.files = {file};
    ASSERT_TRUE(plat::test::Click(mainp(), v16::MAINP_GETEQU));
    EXPECT_EQ(Field(v16::MAINP_COEF_FIRST + 14), before[14]);
    EXPECT_EQ(Field(v16::MAINP_COEF_FIRST + 15), 0.0);

    // A file that cannot be read leaves the fields as they are and says so.
    popups.files = {dir.file("missing.equ")};
    ASSERT_TRUE(plat::test::Click(mainp(), v16::MAINP_GETEQU));
    EXPECT_EQ(Field(v16::MAINP_COEF_FIRST), before[0]);
    EXPECT_EQ(popups.popups.back().title, "ATTENTION!");
    EXPECT_EQ(popups.popups.back().text, "Can not open equation file\n" + dir.file("missing.equ") + "\n" +
                                             std::strerror(ENOENT) + "\nNothing was loaded.");
}

// LOAD EQUATION on 2 GB of zero bytes: refused after a little of it, with a printable message; the
// fields stay as they are.
TEST_F(V16Test, AHugeEquationFileIsRefusedWithoutReadingIt) {
    StartWith(Wire::Tcp, kTypes[0].version);
    TypeCoefficients();
    const double first = Field(v16::MAINP_COEF_FIRST);
    const std::string huge = dir.file("huge.equ");
    ASSERT_TRUE(testsupport::MakeSparseFile(huge, std::int64_t{2} << 30));
    popups.files = {huge};
    const std::int64_t read0 = testsupport::BytesReadSoFar();
    ASSERT_TRUE(plat::test::Click(mainp(), v16::MAINP_GETEQU));
    EXPECT_LT(testsupport::BytesReadSoFar() - read0, std::int64_t{16} << 20);
    EXPECT_EQ(Field(v16::MAINP_COEF_FIRST), first);
    ASSERT_FALSE(popups.popups.empty());
    EXPECT_EQ(popups.popups.back().title, "ATTENTION!");
    EXPECT_EQ(popups.popups.back().text,
              "Equation file\n" + huge + "\nnumber 1 is not a number: \"...\"\nNothing was loaded.");
}

// A coefficient field holds -1e12 to 1e12. LOAD EQUATION puts every number in as the file writes it
// (loaded and saved again, the file is the same) or refuses the file: a number beyond the range is
// named with the range, as is any other token that is no number, and no field changes.
struct RangeFile {
    const char* name;
    std::string content;  // 15 numbers, for type 100
    const char* says;     // the message between the path and "Nothing was loaded."; nullptr: loads
};

void PrintTo(const RangeFile& f, std::ostream* os) {
    *os << f.name;
}

class V16EquationRange : public V16Test, public ::testing::WithParamInterface<RangeFile> {};

TEST_P(V16EquationRange, LoadsAsWrittenOrRefuses) {
    const auto& f = GetParam();
    StartWith(Wire::Tcp, kTypes[0].version);  // type 100: three channels, 15 numbers
    TypeCoefficients();
    std::vector<double> before(30);
    for (int i = 0; i < 30; ++i)
        before[static_cast<std::size_t>(i)] = Field(v16::MAINP_COEF_FIRST + i);
    const std::string in = dir.file("in.equ"), out = dir.file("out.equ");
    testsupport::WriteFile(in, f.content);
    popups.files = {in};
    ASSERT_TRUE(plat::test::Click(mainp(), v16::MAINP_GETEQU));
    if (f.says != nullptr) {
        ASSERT_EQ(popups.count("message"), 1u);
        EXPECT_EQ(popups.popups.back().title, "ATTENTION!");
        EXPECT_EQ(popups.popups.back().text,
                  "Equation file\n" + in + "\n" + f.says + "\nNothing was loaded.");
        for (int i = 0; i < 30; ++i)
            EXPECT_EQ(Field(v16::MAINP_COEF_FIRST + i), before[static_cast<std::size_t>(i)]) << i;
        return;
    }
    EXPECT_EQ(popups.count("message"), 0u);
    const auto loaded = v16::LoadEquationFile(in, 15);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(Field(v16::MAINP_COEF_FIRST + i), loaded.values[static_cast<std::size_t>(i)]) << i;
    popups.files = {out};
    ASSERT_TRUE(plat::test::Click(mainp(), v16::MAINP_SAVEEQU));
    EXPECT_EQ(popups.count("message"), 0u);
    EXPECT_EQ(testsupport::ReadFile(out), f.content);
}

INSTANTIATE_TEST_SUITE_P(
    Table, V16EquationRange,
    ::testing::Values(
        RangeFile{"range_ends",
                  "1000000000000\n-1000000000000\n999999999999.99988\n0.33333333333333331\n"
                  "-2.5000000000000001e-09\n4.9406564584124654e-324\n         0\n      1000\n"
                  "-123456789.125\n100000000000\n       1.5\n-0.0040000000000000001\n       920\n"
                  "         7\n    1e-300\n",
                  nullptr},
        RangeFile{"beyond_the_range", "1 2 3 5e15 5 6 -7e20 8 9 10 11 1e308 13 1.7e308 15\n",
                  "number 4 is outside the range -1e+12 to 1e+12: \"5e15\""},
        RangeFile{"below_the_range", "1 2 3 4 5 6 -7e20 8 9 10 11 12 13 14 15\n",
                  "number 7 is outside the range -1e+12 to 1e+12: \"-7e20\""},
        RangeFile{"near_the_largest_double", "1 2 1.7e308 4 5 6 7 8 9 10 11 12 13 14 15\n",
                  "number 3 is outside the range -1e+12 to 1e+12: \"1.7e308\""},
        RangeFile{"just_past_the_range_end", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 -1000000000000.001\n",
                  "number 15 is outside the range -1e+12 to 1e+12: \"-1000000000000.001\""},
        RangeFile{"a_word", "1 2 three\n", "number 3 is not a number: \"three\""},
        RangeFile{"hexadecimal", "1 0x10 3\n", "number 2 is not a number: \"0x10\""},
        RangeFile{"empty", "", "holds no numbers."}),
    [](const auto& info) { return std::string(info.param.name); });

// SAVE EQUATION writes where the user points: through a symbolic link into its file, and a FIFO
// is refused with a message instead of being replaced.
TEST_F(V16Test, EquationSaveGoesThroughALinkAndRefusesAFifo) {
    StartWith(Wire::Tcp, kTypes[0].version);  // type 100: three channels, 15 numbers
    TypeCoefficients();
    std::filesystem::create_directory(dir.file("store"));
    testsupport::WriteFile(dir.file("store/coef.equ"), "old\n");
    std::filesystem::create_symlink("store/coef.equ", dir.file("coef.equ"));
    popups.files = {dir.file("coef.equ")};
    ASSERT_TRUE(plat::test::Click(mainp(), v16::MAINP_SAVEEQU));
    EXPECT_EQ(popups.count("message"), 0u);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("coef.equ")));
    const auto loaded = v16::LoadEquationFile(dir.file("store/coef.equ"), 15);
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(loaded.numbersRead, 15u);
    EXPECT_EQ(loaded.values[4], 920.0);  // channel 1's constant

    const std::string fifo = dir.file("fifo.equ");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    popups.files = {fifo};
    ASSERT_TRUE(plat::test::Click(mainp(), v16::MAINP_SAVEEQU));
    ASSERT_EQ(popups.count("message"), 1u);
    EXPECT_EQ(popups.popups.back().title, "ATTENTION!");
    EXPECT_NE(popups.popups.back().text.find("Can not write equation file\n" + fifo + "\n"),
              std::string::npos)
        << popups.popups.back().text;
    EXPECT_NE(popups.popups.back().text.find("not a regular file"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// ---- graphs and help ----

TEST_F(V16Test, AClickOnOneGraphRescalesItsWholeSet) {
    StartWith(Wire::Tcp, kTypes[0].version);
    int curvePage = v16::S.tabTlPanel[6];
    ASSERT_TRUE(plat::test::RightClick(curvePage, v16::PAGE_GRAPH));
    for (int k = 0; k < 7; ++k) {
        int mode = -1;
        double lo = -1, hi = -1;
        plat::GetAxisScalingMode(v16::S.tabTlPanel[k], v16::PAGE_GRAPH, plat::VAL_LEFT_YAXIS, &mode, &lo,
                                 &hi);
        EXPECT_EQ(mode, plat::VAL_MANUAL);
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, 4100);
        plat::GetAxisScalingMode(v16::S.tabDatPanel[k], v16::PAGE_GRAPH, plat::VAL_LEFT_YAXIS, &mode, &lo,
                                 &hi);
        EXPECT_EQ(mode, plat::VAL_MANUAL);
        EXPECT_EQ(hi, 4100);  // the panel file's own range, untouched
    }
    plat::SetActiveTabPage(mainp(), v16::MAINP_TABDATA, 2);
    ASSERT_TRUE(plat::test::LeftClick(v16::S.tabDatPanel[2], v16::PAGE_GRAPH));
    for (int k = 0; k < 7; ++k) {
        int mode = -1;
        plat::GetAxisScalingMode(v16::S.tabDatPanel[k], v16::PAGE_GRAPH, plat::VAL_LEFT_YAXIS, &mode, nullptr,
                                 nullptr);
        EXPECT_EQ(mode, plat::VAL_AUTOSCALE);
        plat::GetAxisScalingMode(v16::S.tabTlPanel[k], v16::PAGE_GRAPH, plat::VAL_LEFT_YAXIS, &mode, nullptr,
                                 nullptr);
        EXPECT_EQ(mode, plat::VAL_MANUAL);
    }
    ASSERT_TRUE(plat::test::RightClick(mainp(), v16::MAINP_SENSOR));
    EXPECT_TRUE(popups.contains("INFO!", "Select the sensor for temperature compensation."));
}

TEST_F(V16Test, TheSetPointIsClampedTo99) {
    StartWith(Wire::Tcp, kTypes[0].version);
    ASSERT_TRUE(plat::test::Click(mainp(), v16::MAINP_RESETCOEF));
    ASSERT_TRUE(plat::test::Click(mainp(), v16::MAINP_CALCCURVES));
    ASSERT_TRUE(plat::test::CommitValue(mainp(), v16::MAINP_SETPOINT, 150));
    EXPECT_EQ(Int(mainp(), v16::MAINP_SETPOINT), 99);
    EXPECT_EQ(Int(mainp(), v16::RefCtrl(1)), 1000);
    ASSERT_TRUE(plat::test::Click(mainp(), v16::MAINP_CALCCALIB));
    EXPECT_EQ(v16::S.dataCf[0][50], 1024);

    // SEND clamps a set point typed without a commit the same way, and shows it.
    plat::SetCtrlVal(mainp(), v16::MAINP_SETPOINT, 150);
    ASSERT_TRUE(Send());
    EXPECT_EQ(UploadStatus(), "SUCCESS");
    EXPECT_EQ(Int(mainp(), v16::MAINP_SETPOINT), 99);
    EXPECT_EQ(Int(mainp(), v16::RefCtrl(3)), 1000);
    EXPECT_EQ(sensor.word(0x1600 + 99), 1024);
}

}  // namespace
