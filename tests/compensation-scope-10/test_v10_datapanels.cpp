// The data panels as a technician uses them: coefficients typed in, CALC CURVES, T, CALC FACTORS,
// the show buttons, against values computed by hand.
#include <cmath>

#include "tests/compensation-scope-10/v10_fixture.h"

using namespace v10test;

namespace {

// One expected correction factor: the word cf[channel][x] after CALC FACTORS.
struct Spot {
    int channel;  // 0-based
    int x;
    int factor;
};

// One panel run: coef holds five coefficients per channel, typedT is typed into the T field and
// usedT is what the field holds afterwards (150 is held at 99); curveAtT are the curve values at
// that T and setPoints their truncations.
struct PanelCase {
    const char* name;
    const char* version;  // brings up the panel
    int panel;
    std::vector<std::array<double, 5>> coef;  // per channel, x^4 first
    int typedT;
    int usedT;
    std::vector<double> curveAtT;
    std::vector<int> setPoints;
    std::vector<Spot> factors;
};
void PrintTo(const PanelCase& c, std::ostream* os) {
    *os << c.name << ": DATAP" << c.panel << ", T typed " << c.typedT;
}

// red 2000 + 0.006 x, green 1000 + 0.5 x^2, blue 500 + 1e-4 x^4
const std::vector<std::array<double, 5>> kThree = {
    {0, 0, 0, 0.006, 2000}, {0, 0, 0.5, 0, 1000}, {1e-4, 0, 0, 0, 500}};
// Each factor is trunc(set point * 1024 / curve(x)) with the set points taken at T = 99, so at x =
// 99 each set point lies below its curve by the cut fraction and every factor comes out 1023.
const std::vector<Spot> kThreeAt99 = {
    {0, 0, 1024},  {0, 99, 1023},  // 2000 * 1024 / 2000.594 = 1023.70
    {1, 0, 6041},  {1, 99, 1023},  // 5900 * 1024 / 1000 = 6041.6; / 5900.5 = 1023.91
    {2, 0, 20695}, {2, 99, 1023},  // 10105 * 1024 / 500 = 20695.04; / 10105.9601 = 1023.90
};

// Every sensor type except those on DATAP3 and code 200 gets two runs: T typed as 150 and held at
// 99, and T 10, where red is 2000.06 (set point 2000), green 1050 and blue 501. At T 10 green's
// factor at x = 0 is 1050 * 1024 / 1000 = 1075.2, giving 1075, and blue's is 501 * 1024 / 500 =
// 1026.05, giving 1026.
std::vector<PanelCase> Cases() {
    std::vector<PanelCase> cases;
    for (const auto& t : kTypes) {
        if (t.panel == 3 || t.code == 200) continue;
        const std::string p = std::to_string(t.panel);
        cases.push_back({"",
                         t.version,
                         t.panel,
                         kThree,
                         150,
                         99,
                         {2000.594, 5900.5, 10105.9601},
                         {2000, 5900, 10105},
                         kThreeAt99});
        cases.push_back({"",
                         t.version,
                         t.panel,
                         kThree,
                         10,
                         10,
                         {2000.06, 1050, 501},
                         {2000, 1050, 501},
                         {{0, 10, 1023}, {1, 10, 1024}, {2, 10, 1024}, {1, 0, 1075}, {2, 0, 1026}}});
    }
    // Six channels: constants 1000 .. 6000, Dir with a slope of -2 (5000 - 2x).
    cases.push_back({"",
                     kTypes[3].version,
                     3,
                     {{0, 0, 0, 0, 1000},
                      {0, 0, 0, 0, 2000},
                      {0, 0, 0, 0, 3000},
                      {0, 0, 0, 0, 4000},
                      {0, 0, 0, -2, 5000},
                      {0, 0, 0, 0, 6000}},
                     120,
                     99,
                     {1000, 2000, 3000, 4000, 4802, 6000},
                     {1000, 2000, 3000, 4000, 4802, 6000},
                     {{0, 0, 1024}, {5, 50, 1024}, {4, 0, 983}, {4, 99, 1024}}});  // 4802*1024/5000 = 983.4
    return cases;
}

class DataPanel : public V10Test, public ::testing::WithParamInterface<PanelCase> {};

// Types the coefficients into consecutive controls, five per channel from coefFirst, presses CALC
// CURVES and only then types T, which by itself must refresh the curve values and set points at T;
// CALC FACTORS then fills S.work.cf, and no message may appear.
TEST_P(DataPanel, CurvesSetPointsAndFactorsAsComputedByHand) {
    const auto& c = GetParam();
    StartWith(Wire::Tcp, c.version);
    ASSERT_EQ(ShownDataPanels(), std::vector<int>{c.panel});
    const int p = dp(c.panel);
    const auto& ids = v10::IdsOf(c.panel);
    for (std::size_t ch = 0; ch < c.coef.size(); ++ch)
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(Type(p, ids.coefFirst + 5 * static_cast<int>(ch) + i, c.coef[ch][i]));
    // The six-channel panel has its own button ids.
    ASSERT_TRUE(Click(p, c.panel == 3 ? v10::DATAP3_CALCCURVES : v10::DATAP_CALCCURVES));
    ASSERT_TRUE(Type(p, ids.temp, c.typedT));
    EXPECT_EQ(Int(p, ids.temp), c.usedT);
    for (std::size_t ch = 0; ch < c.curveAtT.size(); ++ch) {
        EXPECT_NEAR(Real(p, ids.curveFirst + static_cast<int>(ch)), c.curveAtT[ch], 1e-9) << ch;
        EXPECT_EQ(Int(p, ids.setPointFirst + static_cast<int>(ch)), c.setPoints[ch]) << ch;
    }
    ASSERT_TRUE(Click(p, c.panel == 3 ? v10::DATAP3_CALCCALIB : v10::DATAP_CALCCALIB));
    for (const auto& s : c.factors)
        EXPECT_EQ(v10::S.work.cf[s.channel][s.x], s.factor) << "channel " << s.channel << " x " << s.x;
    EXPECT_EQ(popups.count("message"), 0u);
}

// Names each run after its panel and typed T, such as DATAP1_T150.
INSTANTIATE_TEST_SUITE_P(Table, DataPanel, ::testing::ValuesIn(Cases()), [](const auto& info) {
    return "DATAP" + std::to_string(info.param.panel) + "_T" + std::to_string(info.param.typedT);
});

// With flat 1000 curves a typed red set point of 500 gives the factor 500 * 1024 / 1000 = 512;
// after SEND the first set point reads 1000 and red's factor is 1024 again.
TEST_F(V10Test, TypedSetPointsServeTheFactorsUntilSendReplacesThem) {
    StartWith(Wire::Tcp, kTypes[0].version);
    const int p = dp(1);
    ASSERT_TRUE(Click(p, v10::DATAP_CALCCURVES));  // the neutral set: flat 1000
    ASSERT_TRUE(Type(p, v10::DATAP_SETPOINT_FIRST, 500));
    ASSERT_TRUE(Click(p, v10::DATAP_CALCCALIB));
    EXPECT_EQ(v10::S.work.cf[0][40], 512);
    EXPECT_EQ(v10::S.work.cf[1][40], 0);  // green's set point is still 0: nothing calculated yet
    ASSERT_TRUE(Click(p, v10::DATAP_SEND));
    EXPECT_EQ(Text(p, v10::DATAP_SAVESTATUS), "SUCCESS");
    EXPECT_EQ(Int(p, v10::DATAP_SETPOINT_FIRST), 1000);
    EXPECT_EQ(v10::S.work.cf[0][40], 1024);
}

// On the four-channel panel only the ALL chart of each group starts visible; each show button
// leaves just its own chart visible in its group, and CALC CURVES and CALC FACTORS bring back the
// ALL chart.
TEST_F(V10Test, ShowButtonsSwitchChartsOnly) {
    StartWith(Wire::Tcp, kTypes[4].version);
    const int p = dp(4);
    auto visible = [&](std::initializer_list<int> controls) {
        std::vector<int> out;
        for (int c : controls)
            if (Visible(p, c)) out.push_back(c);
        return out;
    };
    const auto curves = {v10::DATAP_CHART_RED, v10::DATAP_CHART_GREEN, v10::DATAP_CHART_BLUE,
                         v10::DATAP_CHART_ALL};
    const auto factors = {v10::DATAP_CFCHART_RED, v10::DATAP_CFCHART_GREEN, v10::DATAP_CFCHART_BLUE,
                          v10::DATAP_CFCHART_ALL};
    EXPECT_EQ(visible(curves), std::vector<int>{v10::DATAP_CHART_ALL});
    EXPECT_EQ(visible(factors), std::vector<int>{v10::DATAP_CFCHART_ALL});
    const std::pair<int, int> steps[] = {
        {v10::DATAP_SHOWRED, v10::DATAP_CHART_RED},       {v10::DATAP_SHOWGREEN, v10::DATAP_CHART_GREEN},
        {v10::DATAP_SHOWBLUE, v10::DATAP_CHART_BLUE},     {v10::DATAP_CALCCURVES, v10::DATAP_CHART_ALL},
        {v10::DATAP_SHOWCFRED, v10::DATAP_CFCHART_RED},   {v10::DATAP_SHOWCFGREEN, v10::DATAP_CFCHART_GREEN},
        {v10::DATAP_SHOWCFBLUE, v10::DATAP_CFCHART_BLUE}, {v10::DATAP_CALCCALIB, v10::DATAP_CFCHART_ALL},
    };
    for (const auto& [button, chart] : steps) {
        ASSERT_TRUE(Click(p, button));
        // Decides which group of charts to check after this button.
        const bool isCurve = chart == v10::DATAP_CHART_RED || chart == v10::DATAP_CHART_GREEN ||
                             chart == v10::DATAP_CHART_BLUE || chart == v10::DATAP_CHART_ALL;
        EXPECT_EQ(visible(isCurve ? curves : factors), std::vector<int>{chart}) << button;
    }
    // SEND leaves the visibility as it is.
    ASSERT_TRUE(Click(p, v10::DATAP_SHOWGREEN));
    ASSERT_TRUE(Click(p, v10::DATAP_SEND));
    EXPECT_EQ(visible(curves), std::vector<int>{v10::DATAP_CHART_GREEN});
}

class Charts : public V10Test {
  protected:
    // Returns the left y-axis range after checking that it is set by hand and that the chart shows
    // 101 points.
    std::pair<double, double> YRange(int panel, int chart) {
        int mode = -1;
        double lo = 0, hi = 0;
        plat::GetAxisScalingMode(panel, chart, plat::VAL_LEFT_YAXIS, &mode, &lo, &hi);
        EXPECT_EQ(mode, plat::VAL_MANUAL);
        int pps = 0;
        plat::GetCtrlAttribute(panel, chart, plat::ATTR_POINTS_PER_SCREEN, pps);
        EXPECT_EQ(pps, 101);
        return {lo, hi};
    }
};

// Each calculation appends 100 points per trace; a chart shows the last 101 and is never cleared.
TEST_F(Charts, ThreeChannelChartsTakeEveryCalculation) {
    // Red runs 2000 + 1.5x over x 0 to 99, while green and blue stay flat at 2000.
    StartWith(Wire::Tcp, kTypes[0].version);
    const int p = dp(1);
    for (int c = 0; c < 3; ++c)
        ASSERT_TRUE(Type(p, v10::CoefCtrl(c, 0), 2000));
    ASSERT_TRUE(Type(p, v10::CoefCtrl(0, 1), 1.5));  // red 2000 .. 2148.5
    ASSERT_TRUE(Click(p, v10::DATAP_CALCCURVES));
    // The range is the lowest value minus 50 to the highest plus 50 in whole numbers: red's
    // highest value 2148.5 gives 2198, flat green gives 1950 to 2050.
    EXPECT_EQ(YRange(p, v10::DATAP_CHART_RED), std::make_pair(1950.0, 2198.0));
    EXPECT_EQ(YRange(p, v10::DATAP_CHART_GREEN), std::make_pair(1950.0, 2050.0));
    EXPECT_EQ(YRange(p, v10::DATAP_CHART_ALL), std::make_pair(1950.0, 2198.0));
    auto red = plat::GetStripChartHistory(p, v10::DATAP_CHART_RED);
    ASSERT_EQ(red.size(), 1u);
    ASSERT_EQ(red[0].size(), 100u);
    EXPECT_EQ(red[0][99], 2000 + 1.5 * 99);
    auto all = plat::GetStripChartHistory(p, v10::DATAP_CHART_ALL);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], red[0]);
    EXPECT_EQ(all[2], std::vector<double>(100, 2000.0));

    // With T 0 the red set point is 2000, so red's factor falls from 1024 at x 0 to trunc(2000 *
    // 1024 / 2148.5) = 953 at x 99, giving the factor range 903 to 1074.
    ASSERT_TRUE(Type(p, v10::DATAP_TEMP, 0));
    ASSERT_TRUE(Click(p, v10::DATAP_CALCCALIB));
    const auto cfRed = plat::GetStripChartHistory(p, v10::DATAP_CFCHART_RED);
    ASSERT_EQ(cfRed.size(), 1u);
    EXPECT_EQ(cfRed[0].front(), 1024.0);
    EXPECT_EQ(cfRed[0].back(), static_cast<double>(static_cast<int>(2000 * 1024 / 2148.5)));  // 953
    EXPECT_EQ(YRange(p, v10::DATAP_CFCHART_RED), std::make_pair(903.0, 1074.0));
    EXPECT_EQ(YRange(p, v10::DATAP_CFCHART_BLUE), std::make_pair(974.0, 1074.0));
    EXPECT_EQ(plat::GetStripChartHistory(p, v10::DATAP_CFCHART_ALL).size(), 3u);

    // A second calculation appends: the chart holds the last 101 of 200 points per trace.
    ASSERT_TRUE(Click(p, v10::DATAP_CALCCURVES));
    // Two runs of 100 points have gone into the red trace, but the history keeps 101: the last
    // point of the first run, then the second run from x 0.
    EXPECT_EQ(plat::GetStripChartCount(p, v10::DATAP_CHART_RED), 200);
    red = plat::GetStripChartHistory(p, v10::DATAP_CHART_RED);
    ASSERT_EQ(red[0].size(), 101u);
    EXPECT_EQ(red[0][0], 2000 + 1.5 * 99);  // the last point of the first calculation
    EXPECT_EQ(red[0][1], 2000.0);
}

TEST_F(Charts, SixChannelChartsHaveRealLimits) {
    StartWith(Wire::Tcp, kTypes[3].version);
    const int p = dp(3);
    for (int c = 0; c < 6; ++c)
        ASSERT_TRUE(Type(p, v10::CoefCtrl(c, 0), 1000.0 * (c + 1)));
    ASSERT_TRUE(Type(p, v10::CoefCtrl(0, 0), 1234.5));
    ASSERT_TRUE(Click(p, v10::DATAP3_CALCCURVES));
    // Unlike the three-channel charts the limits keep the fraction: 1234.5 - 50 = 1184.5 up to
    // 6000 + 50 = 6050.
    EXPECT_EQ(YRange(p, v10::DATAP3_CHART), std::make_pair(1184.5, 6050.0));
    const auto h = plat::GetStripChartHistory(p, v10::DATAP3_CHART);
    ASSERT_EQ(h.size(), 6u);
    EXPECT_EQ(h[0][0], 1234.5);
    EXPECT_EQ(h[5][99], 6000.0);
    // At T 30 red's set point is 1234, so red's factor is 1023 at every x and the factor range is
    // 973 to 1074.
    ASSERT_TRUE(Type(p, v10::DATAP3_TEMP, 30));
    ASSERT_TRUE(Click(p, v10::DATAP3_CALCCALIB));
    EXPECT_EQ(YRange(p, v10::DATAP3_CFCHART), std::make_pair(973.0, 1074.0));  // red 1023 everywhere
    const auto f = plat::GetStripChartHistory(p, v10::DATAP3_CFCHART);
    ASSERT_EQ(f.size(), 6u);
    EXPECT_EQ(f[0][50], 1023.0);  // 1234 * 1024 / 1234.5 = 1023.59
    EXPECT_EQ(f[3][50], 1024.0);
}

// A set point or factor that does not fit 16 bits is shown as 0 or 65535 with a message; it is
// never wrapped.
TEST_F(V10Test, OutOfRangeValuesAreNamedNotWrapped) {
    // Red at a constant 70000 gives a set point that does not fit 16 bits, shown as 65535 with one
    // message naming the channel and temperature index.
    StartWith(Wire::Tcp, kTypes[0].version);
    const int p = dp(1);
    ASSERT_TRUE(Type(p, v10::CoefCtrl(0, 0), 70000));  // red: 70000
    ASSERT_TRUE(Click(p, v10::DATAP_CALCCURVES));
    ASSERT_TRUE(Type(p, v10::DATAP_TEMP, 25));
    EXPECT_EQ(Int(p, v10::DATAP_SETPOINT_FIRST), 65535);
    ASSERT_EQ(popups.count("message"), 1u);
    EXPECT_NE(
        popups.popups.back().text.find("Red, temperature index 25: set point 70000 does not fit 0..65535."),
        std::string::npos)
        << popups.popups.back().text;

    // Green 1000 - 20x is 0 at x 50, where the factor shows as 65535, and negative at x 51, where
    // it shows as 0; the message count rises by exactly one, the last message naming index 50.
    ASSERT_TRUE(Type(p, v10::CoefCtrl(0, 0), 1000));
    ASSERT_TRUE(Type(p, v10::CoefCtrl(1, 1), -20));  // green: 1000 - 20 x, zero at 50
    ASSERT_TRUE(Click(p, v10::DATAP_CALCCURVES));
    ASSERT_TRUE(Type(p, v10::DATAP_TEMP, 10));
    ASSERT_TRUE(Click(p, v10::DATAP_CALCCALIB));
    EXPECT_EQ(v10::S.work.cf[1][50], 65535);
    EXPECT_EQ(v10::S.work.cf[1][51], 0);
    ASSERT_EQ(popups.count("message"), 2u);
    EXPECT_NE(popups.popups.back().text.find("Green, temperature index 50: correction factor is infinite"),
              std::string::npos)
        << popups.popups.back().text;
}

}  // namespace
