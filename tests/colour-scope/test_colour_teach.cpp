// QvHuex3V63 end to end at the sensor: the live displays and graphs during GO with a steered colour,
// teaching rows and sending them, APPLY FROM ALL, RESET TABLE, the table attributes and their files,
// and the colour groups.
#include "tests/colour-scope/colour_fixture.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QMouseEvent>

using namespace colourtest;

namespace {

// A fixed colour: raw and calibrated red, green, blue (factors 1024), X, Y, INT as given.
sim::ColourReading Steered(std::uint16_t r, std::uint16_t g, std::uint16_t b, std::uint16_t x,
                           std::uint16_t y, std::uint16_t intensity) {
    // Sets only the raw red, green and blue, X, Y and intensity; colourNumber and group keep the
    // defaults of sim::ColourReading, and callers set them afterwards where a test needs them.
    sim::ColourReading c;
    c.rawR = r;
    c.rawG = g;
    c.rawB = b;
    c.x = x;
    c.y = y;
    c.intensity = intensity;
    // A fixed temperature of 31, which the SourceView test reads back from DATAP_TEMP.
    c.temperature = 31;
    return c;
}

// Fixture for the tests that run the live loop: helpers that run GO for a number of frames and
// read table cell colours, graph cursors, axis ranges and plots from the panels.
class Live : public ColourTest {
  protected:
    // GO until `frames` data frames were answered, then STOP from inside the loop.
    void RunFrames(std::size_t frames) {
        // Empties the request log first, so the condition below counts only the requests of this
        // run, whatever earlier runs or a SEND left in it.
        sensor.clearLog();
        // The condition is checked while GO runs; once the sensor has answered `frames` requests,
        // STOP is clicked from inside the loop, so Go() below returns instead of polling on.
        plat::test::When([this, frames] { return sensor.requests().size() >= frames; },
                         [this] { EXPECT_TRUE(Click(MAINP_STOP)); });
        ASSERT_TRUE(Go());
        // Drops any queued action that is still waiting, so none of it fires during a later Go()
        // in the same test.
        plat::test::ClearQueuedActions();
    }
    // The tab buttons of the main panel bring their child panel up, as a technician does.
    void ShowTeachTable() { ASSERT_TRUE(Click(MAINP_TEACHTABLE)); }
    // Each helper asserts that its tab button's click went through; a failed click ends the
    // calling test.
    void ShowAttributes() { ASSERT_TRUE(Click(MAINP_TABLEATTR)); }
    void ShowGroups() { ASSERT_TRUE(Click(MAINP_COLORGROUPS)); }
    // Returns the background colour of one table cell; −1 stays when nothing is read. Columns and
    // rows are passed as the table counts them, so teach row r is table row r + 1.
    int CellColour(int panel, int control, int column, int row) const {
        int c = -1;
        plat::GetTableCellAttribute(panel, control, plat::MakePoint(column, row), plat::ATTR_TEXT_BGCOLOR, c);
        return c;
    }
    // The three colour cells of teach row r, each as set.
    void ExpectRowColour(int r, int colour) const {
        EXPECT_EQ(CellColour(ttp(), TTP_TABLE, 6, r + 1), colour) << r;
        EXPECT_EQ(CellColour(S.tapanel, TAP_TABLE, 2, r + 1), colour) << r;
        EXPECT_EQ(CellColour(groupp(), PGROUP_TABLE, 2, r + 1), colour) << r;
        EXPECT_EQ(S.qvhuexarr[static_cast<std::size_t>(r)], colour) << r;
    }
    // Cursor 1 of the graph on the data panel; −1, −1 stays when nothing is read.
    std::pair<double, double> Cursor(int graph) const {
        double x = -1, y = -1;
        plat::GetGraphCursor(datap(), graph, 1, &x, &y);
        return {x, y};
    }
    // The scaling mode is read but dropped; both limits are cut to int for the comparison with
    // AxisRange.
    AxisRange Axis(int graph, int axis) const {
        int mode = 0;
        double lo = 0, hi = 0;
        plat::GetAxisScalingMode(datap(), graph, axis, &mode, &lo, &hi);
        return {static_cast<int>(lo), static_cast<int>(hi)};
    }
    // Keeps only the plots of one kind, in the order the graph returns them. ApplyFromAll's ring
    // checks index the result by row.
    std::vector<plat::PlotRecord> Plots(int graph, plat::PlotKind kind) const {
        std::vector<plat::PlotRecord> out;
        for (auto& p : plat::GetGraphPlots(datap(), graph))
            if (p.kind == kind) out.push_back(p);
        return out;
    }
};

// Tests on this fixture run once per wire kind; see the instantiation with Pty and Tcp further
// down.
class LiveWired : public Live, public ::testing::WithParamInterface<Wire> {};

// ---------------------------------------------------------------- live displays and graphs

class SourceView : public Live, public ::testing::WithParamInterface<int> {};

// One run per SOURCE item, 0 to 3. It checks which controls that source shows, then that every
// display and buffer has the steered colour whatever the view, and last what only the chosen view
// draws.
TEST_P(SourceView, GoShowsTheSteeredColourInTheViewSourceSelects) {
    const int source = GetParam();
    StartWith(Wire::Pty);
    // Picking the list item runs the program's own source callback, which sets the visibilities
    // compared below.
    ASSERT_TRUE(plat::test::PickListItem(datap(), DATAP_SOURCE, source));
    // Dereferenced without a check: each of the four parameter values needs an entry in the
    // visibility table.
    const SourceVisibility vis = *SourceVisibilityFor(static_cast<std::uint16_t>(source));
    EXPECT_EQ(Visible(datap(), DATAP_CHARTRED), vis.rgbDisplays);
    EXPECT_EQ(Visible(datap(), DATAP_X), vis.xyDisplays);
    EXPECT_EQ(Visible(datap(), DATAP_RGBCHART), vis.rgbChart);
    EXPECT_EQ(Visible(datap(), DATAP_XYGRAPH), vis.xyGraph);
    EXPECT_EQ(Visible(datap(), DATAP_INTCHART), vis.intChart);
    EXPECT_EQ(Visible(datap(), DATAP_ZOOMGRAPH), vis.zoomedGraph);
    EXPECT_EQ(Visible(datap(), DATAP_INTBAR), vis.intBar);

    sensor.setReading(Steered(1600, 2400, 5000, 1400, 1700, 3000));
    // Four frames of the same steered reading, so the buffers' newest positions and the chart
    // histories all end on it.
    RunFrames(4);
    // every display, whatever the source
    EXPECT_EQ(Int(datap(), DATAP_RED), 1600);
    EXPECT_EQ(Int(datap(), DATAP_BLUE), 5000);
    EXPECT_EQ(Int(datap(), DATAP_X), 1400);
    EXPECT_EQ(Int(datap(), DATAP_Y), 1700);
    EXPECT_EQ(Int(datap(), DATAP_INT), 3000);
    EXPECT_EQ(Int(datap(), DATAP_TEMP), 31);
    // The per-channel trace: red 1600 / 16 = 100 = 0x64 and green 2400 / 16 = 150 = 0x96 land in
    // their own bytes, and blue is the clamped 0xFF.
    EXPECT_EQ(S.rgbcolor, 0x6496FF);  // blue 5000 / 16 is clamped to 255, not carried into green
    int frame = -1;
    plat::GetCtrlAttribute(datap(), DATAP_COLORBOX, plat::ATTR_FRAME_COLOR, frame);
    EXPECT_EQ(frame, 0x6496FF);
    // the buffers hold the newest frame last; teach row 0 of the sensor: INT 3000, ITO 100
    EXPECT_EQ(S.graph.rawbuf[297], 1600);
    EXPECT_EQ(S.graph.rawbuf[299], 5000);
    EXPECT_EQ(S.graph.intbuf[297], 3000);
    // The intensity buffer holds INT followed by row 0's upper and lower band: 3000 + 100 = 3100
    // and 3000 − 100 = 2900.
    EXPECT_EQ(S.graph.intbuf[298], 3100);
    EXPECT_EQ(S.graph.intbuf[299], 2900);
    // GO drew the boundary line into the XY graph
    const auto lines = Plots(DATAP_XYGRAPH, plat::PlotKind::XY);
    ASSERT_EQ(lines.size(), 1u);
    // The boundary line has one point per x from 0 to 4095 and starts at the top of the y range,
    // 4095.
    EXPECT_EQ(lines[0].x.size(), 4096u);
    EXPECT_EQ(lines[0].y.front(), 4095);
    EXPECT_EQ(lines[0].color, 0xA0A0A0);
    EXPECT_EQ(lines[0].plotStyle, plat::VAL_FAT_LINE);
    EXPECT_EQ(lines[0].lineStyle, plat::VAL_SOLID);

    switch (source) {
        case 0: {
            const auto h = plat::GetStripChartHistory(datap(), DATAP_RGBCHART);
            ASSERT_EQ(h.size(), 3u);
            EXPECT_EQ(h[0].back(), 1600);
            EXPECT_EQ(h[1].back(), 2400);
            EXPECT_EQ(h[2].back(), 5000);
            // Only the chart that is shown is plotted: with source 0 the intensity chart gets no
            // points, and with source 2 the RGB chart gets none.
            EXPECT_EQ(plat::GetStripChartCount(datap(), DATAP_INTCHART), 0);
            break;
        }
        case 1:
            EXPECT_EQ(Cursor(DATAP_XYGRAPH), std::make_pair(1400.0, 1700.0));
            break;
        case 2: {
            const auto h = plat::GetStripChartHistory(datap(), DATAP_INTCHART);
            ASSERT_EQ(h.size(), 3u);
            EXPECT_EQ(h[0].back(), 3000);
            EXPECT_EQ(h[1].back(), 3100);
            EXPECT_EQ(h[2].back(), 2900);
            EXPECT_EQ(plat::GetStripChartCount(datap(), DATAP_RGBCHART), 0);
            break;
        }
        case 3: {
            // The expected zoom window comes from the fixture's ZoomedView for the current teach
            // table, calculation mode and the steered X and Y. Both spans must be equal, so the
            // view is square in data units.
            const ZoomRanges z = ZoomedView(S.ctt, S.calcmode, 1400, 1700);
            EXPECT_EQ(Axis(DATAP_ZOOMGRAPH, plat::VAL_XAXIS), z.x);
            EXPECT_EQ(Axis(DATAP_ZOOMGRAPH, plat::VAL_LEFT_YAXIS), z.y);
            EXPECT_EQ(z.x.max - z.x.min, z.y.max - z.y.min);
            EXPECT_EQ(Cursor(DATAP_ZOOMGRAPH), std::make_pair(1400.0, 1700.0));
            // The intensity bar's cursor stands at the measured INT, 3000, at height 50.
            EXPECT_EQ(Cursor(DATAP_INTBAR), std::make_pair(3000.0, 50.0));
            const auto bands = Plots(DATAP_INTBAR, plat::PlotKind::Rectangle);
            ASSERT_EQ(bands.size(), 1u);
            // The band covers row 0's INT ± 100, from 2900 to 3100.
            EXPECT_EQ(bands[0].x, (std::vector<double>{2900, 3100}));
            EXPECT_EQ(bands[0].color, 0x408080);
            // a ring per teach row in the zoomed view
            EXPECT_EQ(Plots(DATAP_ZOOMGRAPH, plat::PlotKind::Arc).size(), 45u);
            break;
        }
    }
}

// Names the instances Source0 to Source3 after the parameter.
INSTANTIATE_TEST_SUITE_P(Colour, SourceView, ::testing::Values(0, 1, 2, 3),
                         [](const auto& info) { return "Source" + std::to_string(info.param); });

TEST_P(LiveWired, StripChartsScrollWithAColourMovingAlongAPath) {
    StartWith(GetParam());
    // Frames are counted at the sensor, because RunFrames may stop a little after its sixth
    // request; n is the true number of frames the charts received.
    const std::uint64_t before = sensor.dataFrameCount();
    sensor.setPath(
        {{Steered(100, 200, 300, 1000, 1000, 500), 20}, {Steered(2100, 2200, 2300, 2000, 1500, 1500), 20}});
    RunFrames(6);
    const auto n = static_cast<std::size_t>(sensor.dataFrameCount() - before);
    ASSERT_GE(n, 6u);
    // Fewer than 20 frames stays on the first leg of the path, where each step is exactly 100.
    ASSERT_LT(n, 20u);
    const auto h = plat::GetStripChartHistory(datap(), DATAP_RGBCHART);
    ASSERT_EQ(h.size(), 3u);
    const std::vector<double>& red = h[0];
    // The history must be longer than n, so at least one leading position comes from before GO.
    ASSERT_GT(red.size(), n);
    // one step of 100 per frame, newest last; the older positions are zeros from the start
    for (std::size_t k = red.size() - n; k + 1 < red.size(); ++k)
        EXPECT_EQ(red[k + 1] - red[k], 100) << k;
    // Frame k shows red 100·k, so the last of n frames shows 100·n. For n = 6: 100, 200, …, 600.
    EXPECT_EQ(red.back(), 100.0 * static_cast<double>(n));
    EXPECT_EQ(red[red.size() - n - 1], 0);
    // Blue starts at 300 on the first frame, so after n frames it is 300 + 100·(n − 1).
    EXPECT_EQ(h[2].back(), 300.0 + 100.0 * static_cast<double>(n - 1));
}

// The strip charts' x axes are titled "frames": each frame gives a chart the whole window of the last
// 100 frames, so the axis numbers the frames of that window and does not count on from plot to plot.
TEST_F(Live, TheStripChartsNumberTheFramesOfTheirWindow) {
    // Plots on source 0 and then on source 2, so that the RGB chart and the intensity chart both
    // have had data before they are looked up by widget name.
    StartWith(Wire::Pty);
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_CALCMODE, 2));  // the 3-sides view's chart too
    sensor.setReading(Steered(1600, 2400, 3000, 1400, 1700, 3000));
    ASSERT_TRUE(plat::test::PickListItem(datap(), DATAP_SOURCE, 0));
    RunFrames(3);
    ASSERT_TRUE(plat::test::PickListItem(datap(), DATAP_SOURCE, 2));
    RunFrames(3);
    // Without this, widgets of earlier tests that wait for deletion could still match the name.
    // The search below keeps the last widget with that name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // earlier tests' panels
    for (const char* name : {"DATAP_RGBCHART", "DATAP_INTCHART", "P3SIDESVIEW_RGBCHART"}) {
        SCOPED_TRACE(name);
        QCustomPlot* chart = nullptr;
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == name) chart = qobject_cast<QCustomPlot*>(w);
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->xAxis->label(), "frames");
        // The axis runs from 0 to 100 and holds 101 points, keys 0 to 100. The newest frame has
        // key 100 on every plot, so the numbers do not count on from plot to plot.
        EXPECT_EQ(chart->xAxis->range().lower, 0);
        EXPECT_EQ(chart->xAxis->range().upper, 100);
        const QCPGraphDataContainer& red = *chart->graph(0)->data();
        ASSERT_EQ(red.size(), 101);
        EXPECT_EQ((red.constEnd() - 1)->key, 100) << "the newest frame on the right";
    }
}

// The views that are square in data units (the XY graph, the zoomed view and the three projections
// of the 3-sides view) have plot areas as wide as they are tall on screen, so a tolerance circle is
// drawn round, whatever room the zoomed tick labels take; the ranges stay as the program sets them.
TEST_F(Live, TheViewsSquareInDataUnitsHaveSquarePlotAreas) {
    StartWith(Wire::Pty);
    // Calculation mode 2 shows the 3-sides view, whose three projections are among the cases
    // below.
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_CALCMODE, 2));  // the 3-sides view is shown
    sensor.setReading(Steered(1600, 2400, 3000, 1400, 1700, 3000));
    struct Case {
        int source;
        const char* graph;
    };
    const Case cases[] = {{1, "DATAP_XYGRAPH"},
                          {3, "DATAP_ZOOMGRAPH"},
                          {3, "P3SIDESVIEW_XY"},
                          {3, "P3SIDESVIEW_XINT"},
                          {3, "P3SIDESVIEW_YINT"}};
    // Each case picks the SOURCE that shows its graph and runs three frames, so the graph is
    // visible and laid out before it is measured.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.graph);
        ASSERT_TRUE(plat::test::PickListItem(datap(), DATAP_SOURCE, c.source));
        RunFrames(3);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // earlier tests' panels
        QCustomPlot* plot = nullptr;
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == c.graph) plot = qobject_cast<QCustomPlot*>(w);
        ASSERT_NE(plot, nullptr);
        ASSERT_TRUE(plot->isVisible());
        // An immediate replot lays out the axis rect now, so its size reflects the tick labels of
        // the current ranges.
        plot->replot(QCustomPlot::rpImmediateRefresh);
        const QRect area = plot->axisRect()->rect();
        // Width and height may differ by one pixel.
        EXPECT_NEAR(area.width(), area.height(), 1) << area.width() << " x " << area.height();
        // More than half the widget's width, so a plot area squared by shrinking it to almost
        // nothing does not pass.
        EXPECT_GT(area.width(), plot->width() / 2) << "the plot area fills its side of the graph";
        // Equal x and y spans in data units, so a square area draws a circle round.
        EXPECT_EQ(plot->xAxis->range().size(), plot->yAxis->range().size());
    }
}

// The graphs' axis titles, and the intensity chart's legend, name what the displays name: X, Y, INT
// or s, i, M.
TEST_F(Live, TheGraphsAxisTitlesAndLegendFollowTheDisplays) {
    // Each title entry names a graph control, a title attribute and the display whose label it
    // must repeat. The loop goes through both families of calculation modes in turn.
    StartWith(Wire::Pty);
    struct Title {
        int control, attribute;
        std::size_t display;  // the display whose label the title repeats: 0 X, 1 Y, 2 INT
    };
    const Title titles[] = {{DATAP_XYGRAPH, plat::ATTR_XNAME, 0},   {DATAP_XYGRAPH, plat::ATTR_YNAME, 1},
                            {DATAP_ZOOMGRAPH, plat::ATTR_XNAME, 0}, {DATAP_ZOOMGRAPH, plat::ATTR_YNAME, 1},
                            {DATAP_INTBAR, plat::ATTR_XNAME, 2},    {DATAP_INTCHART, plat::ATTR_YNAME, 2}};
    const int displays[3] = {DATAP_X, DATAP_Y, DATAP_INT};
    for (int mode : {1, 0, 3, 2}) {
        SCOPED_TRACE("calculation mode " + std::to_string(mode));
        ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_CALCMODE, mode));
        // Modes 1 and 3 name the values s, i, M; modes 0 and 2 name them X, Y, INT. want holds the
        // expected first letter of each title, indexed by display.
        const char* want = (mode == 1 || mode == 3) ? "siM" : "XYI";
        for (const Title& t : titles) {
            std::string title, display;
            plat::GetCtrlAttribute(datap(), t.control, t.attribute, title);
            plat::GetCtrlAttribute(datap(), displays[t.display], plat::ATTR_LABEL_TEXT, display);
            EXPECT_EQ(title, display) << t.control << "/" << t.attribute;
            EXPECT_EQ(title.substr(0, 1), std::string(1, want[t.display])) << t.control << "/" << t.attribute;
        }
        std::string legend, intensity;
        // Trace 1 of the intensity chart carries the intensity's name in its legend, and trace 2
        // keeps the fixed text "upper" in every mode.
        plat::GetTraceAttribute(datap(), DATAP_INTCHART, 1, plat::ATTR_TRACE_LG_TEXT, legend);
        plat::GetCtrlAttribute(datap(), DATAP_INT, plat::ATTR_LABEL_TEXT, intensity);
        EXPECT_EQ(legend, intensity) << "the intensity trace in the legend";
        std::string bound;
        plat::GetTraceAttribute(datap(), DATAP_INTCHART, 2, plat::ATTR_TRACE_LG_TEXT, bound);
        EXPECT_EQ(bound, "upper");
    }
}

// The recorder's graph panel names X, Y, INT or s, i, M alike in the titles of its graphs, its
// newest-value displays and its SIGNAL ring, per calculation mode; red, green, blue and the
// temperature keep their names.
struct GraphPanelNames {
    // One case per calculation mode, with the three names that mode gives.
    int calcmode;
    std::array<const char*, 3> names;  // of the signals 3, 4, 5
};
void PrintTo(const GraphPanelNames& c, std::ostream* os) {
    *os << "calculation mode " << c.calcmode;
}

class GraphPanelTitles : public Live, public ::testing::WithParamInterface<GraphPanelNames> {};

// Checks on the recorder's graph panel that the title of each of the three value graphs, its
// newest-value display and items 3 to 5 of the SIGNAL ring all carry the mode's name.
TEST_P(GraphPanelTitles, FollowTheCalculationMode) {
    const GraphPanelNames& c = GetParam();
    StartWith(Wire::Pty);
    const int gp = S.graphpanel;
    // from the other family, so that the names change
    const int other = (c.calcmode == 1 || c.calcmode == 3) ? 0 : 1;
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_CALCMODE, other));
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_CALCMODE, c.calcmode));
    const int graphs[3] = {GRAPHP_GRAPHX, GRAPHP_GRAPHY, GRAPHP_GRAPHINT};
    const int displays[3] = {GRAPHP_X, GRAPHP_Y, GRAPHP_INT};
    for (int k = 0; k < 3; ++k) {
        std::string title, label, item;
        plat::GetCtrlAttribute(gp, graphs[k], plat::ATTR_YNAME, title);
        plat::GetCtrlAttribute(gp, displays[k], plat::ATTR_LABEL_TEXT, label);
        // Items 3, 4 and 5 of GRAPHP_SIGNAL belong to the three renamed signals.
        plat::GetLabelFromIndex(gp, GRAPHP_SIGNAL, 3 + k, item);
        EXPECT_EQ(title, c.names[static_cast<std::size_t>(k)]) << "graph " << graphs[k];
        EXPECT_EQ(label, title);
        EXPECT_EQ(item, title);
    }
    // The red, green, blue and temperature graphs keep their titles in every mode.
    const std::pair<int, const char*> fixed[] = {{GRAPHP_GRAPHRED, "RED"},
                                                 {GRAPHP_GRAPHGREEN, "GREEN"},
                                                 {GRAPHP_GRAPHBLUE, "BLUE"},
                                                 {GRAPHP_GRAPHTEMP, "TEMP"}};
    for (const auto& [graph, name] : fixed) {
        std::string title;
        plat::GetCtrlAttribute(gp, graph, plat::ATTR_YNAME, title);
        EXPECT_EQ(title, name);
    }
}

// The names follow the two families: modes 0 and 2 give X, Y, INT, and modes 1 and 3 give s, i, M.
INSTANTIATE_TEST_SUITE_P(Modes, GraphPanelTitles,
                         ::testing::Values(GraphPanelNames{0, {"X", "Y", "INT"}},
                                           GraphPanelNames{1, {"s", "i", "M"}},
                                           GraphPanelNames{2, {"X", "Y", "INT"}},
                                           GraphPanelNames{3, {"s", "i", "M"}}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.calcmode); });

// The demo's factory-set sensor, told the calculation mode with SEND, sends values that lie on the
// scales the program shows them on in that mode: X (s) on the XY graph's x axis, Y (i) on its y
// axis, INT (M) on the intensity chart's and the intensity bar's.
class DemoSensorInRange : public Live, public ::testing::WithParamInterface<int> {};

TEST_P(DemoSensorInRange, ValuesLieOnTheScalesOfTheMode) {
    const int mode = GetParam();
    // Set before StartWith, so the program connects to the demo sensor and not to the fixture's
    // usual one.
    sensor.startAsColourSensor();
    StartWith(Wire::Pty);
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_CALCMODE, mode));
    // SEND has to carry the mode to the sensor; the next line checks that it reached the RAM
    // parameter set.
    ASSERT_TRUE(Send());
    ASSERT_EQ(sensor.parameterSet(sim::Store::Ram).parameters[sim::ParamCalcMode], mode);
    // The axis ranges are read once, after the mode is committed, and every later frame is checked
    // against them.
    const AxisRange x = Axis(DATAP_XYGRAPH, plat::VAL_XAXIS), y = Axis(DATAP_XYGRAPH, plat::VAL_LEFT_YAXIS),
                    intensity = Axis(DATAP_INTCHART, plat::VAL_LEFT_YAXIS),
                    bar = Axis(DATAP_INTBAR, plat::VAL_XAXIS);
    // The intensity chart and the intensity bar share one range.
    EXPECT_EQ(intensity, bar);
    for (int k = 0; k < 3; ++k) {
        // Three rounds of two frames each, so a value that only sometimes leaves the scale has
        // three chances to show.
        RunFrames(2);
        SCOPED_TRACE("X/s " + std::to_string(S.dataX) + ", Y/i " + std::to_string(S.dataY) + ", INT/M " +
                     std::to_string(S.dataINT));
        // Only INT has a lower bound checked; X and Y are checked against their maxima.
        EXPECT_GT(S.dataINT, 0) << "a colour is measured";
        EXPECT_LE(S.dataX, x.max);
        EXPECT_LE(S.dataY, y.max);
        EXPECT_LE(S.dataINT, intensity.max);
        EXPECT_GE(S.dataINT, intensity.min);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, DemoSensorInRange, ::testing::Values(0, 1, 2, 3),
                         [](const auto& info) { return "Mode" + std::to_string(info.param); });

// Mode 1 renames the displays and sets fixed ranges of 0 to 10000 for x, 0 to 4000 for y and 0 to
// 1200 for the intensity bar. Back in mode 0, the x axis returns to 0 to 4096.
TEST_F(Live, CalculationModeFamiliesRenameTheDisplaysAndFixTheRanges) {
    StartWith(Wire::Pty);
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_CALCMODE, 1));
    std::string label;
    plat::GetCtrlAttribute(datap(), DATAP_X, plat::ATTR_LABEL_TEXT, label);
    EXPECT_EQ(label, "s");
    plat::GetCtrlAttribute(datap(), DATAP_INT, plat::ATTR_LABEL_TEXT, label);
    EXPECT_EQ(label, "M");
    EXPECT_EQ(Axis(DATAP_XYGRAPH, plat::VAL_XAXIS), (AxisRange{0, 10000}));
    EXPECT_EQ(Axis(DATAP_XYGRAPH, plat::VAL_LEFT_YAXIS), (AxisRange{0, 4000}));
    EXPECT_EQ(Axis(DATAP_INTBAR, plat::VAL_XAXIS), (AxisRange{0, 1200}));
    // the s/i family has no boundary line
    sensor.setReading(Steered(100, 100, 100, 5000, 2000, 600));
    RunFrames(2);
    // After two frames in mode 1 the XY graph has no boundary line, while GO in mode 0 draws one.
    EXPECT_TRUE(Plots(DATAP_XYGRAPH, plat::PlotKind::XY).empty());
    ASSERT_TRUE(plat::test::CommitValue(parap(), PARAP_CALCMODE, 0));
    plat::GetCtrlAttribute(datap(), DATAP_X, plat::ATTR_LABEL_TEXT, label);
    EXPECT_EQ(label, "X");
    EXPECT_EQ(Axis(DATAP_XYGRAPH, plat::VAL_XAXIS), (AxisRange{0, 4096}));
}

TEST_F(Live, OutputLedsShowTheColourNumberInEvaluationMode3) {
    // Parameter index 3 holds the evaluation mode; the edited set is handed to the sensor before
    // the program connects.
    Params p = SensorParams();
    p[3] = 3;  // evaluation mode 3
    sensor.setParameters(p);
    StartWith(Wire::Pty);
    // Read in order OUT3, OUT2, OUT1, OUT0, so the array reads as the binary number from its most
    // significant bit.
    auto leds = [&] {
        return std::array<int, 4>{Int(datap(), DATAP_OUT3), Int(datap(), DATAP_OUT2),
                                  Int(datap(), DATAP_OUT1), Int(datap(), DATAP_OUT0)};
    };
    sim::ColourReading c = Steered(100, 100, 100, 1000, 1000, 1000);
    c.colourNumber = 5;
    sensor.setReading(c);
    RunFrames(2);
    // Colour number 5 is binary 0101, so OUT2 and OUT0 are lit.
    EXPECT_EQ(leds(), (std::array<int, 4>{0, 1, 0, 1}));
    c.colourNumber = 255;
    sensor.setReading(c);
    RunFrames(2);
    // 255 has its lowest four bits set, so all four LEDs are lit; only the lowest four bits reach
    // them.
    EXPECT_EQ(leds(), (std::array<int, 4>{1, 1, 1, 1}));
}

// Double clicks open the two big displays; a right click on the panel hides one and closing hides
// the other. Frames still update both while they are hidden.
TEST_F(Live, DoubleClickOpensTheBigDisplaysRightClickAndCloseHideThem) {
    StartWith(Wire::Pty);
    ASSERT_TRUE(plat::test::DoubleClick(datap(), DATAP_COLNO));
    EXPECT_TRUE(plat::PanelVisible(S.colbigpanel));
    ASSERT_TRUE(plat::test::PanelEvent(S.colbigpanel, plat::EVENT_RIGHT_CLICK));
    EXPECT_FALSE(plat::PanelVisible(S.colbigpanel));
    // Without colour groups the group display would be hidden, and the double click below could
    // not reach it.
    ASSERT_TRUE(Visible(datap(), DATAP_GROUP));  // the sensor has colour groups on
    ASSERT_TRUE(plat::test::DoubleClick(datap(), DATAP_GROUP));
    EXPECT_TRUE(plat::PanelVisible(S.grpbigpanel));
    ASSERT_TRUE(plat::test::ClosePanel(S.grpbigpanel));
    EXPECT_FALSE(plat::PanelVisible(S.grpbigpanel));
    // the big displays follow every frame, shown or not
    sim::ColourReading c = Steered(100, 100, 100, 1000, 1000, 1000);
    c.colourNumber = 9;
    c.group = 3;
    sensor.setReading(c);
    RunFrames(2);
    EXPECT_EQ(Int(S.colbigpanel, COLBIGP_COLNO), 9);
    EXPECT_EQ(Int(S.grpbigpanel, GRPBIGP_GROUP), 3);
}

// A right click anywhere on a big display hides it: on its big number, on the sensor
// identification above it, on the label of the number or on the panel around them. Each case both
// through the test driver and as a real right mouse button press on the widget.
struct BigDisplayCase {
    // The case name is also the instance name.
    const char* name;
    bool group;  // the group display, else the colour number
    enum class Where { Number, NumberLabel, SensorId, Margin } where;
};
void PrintTo(const BigDisplayCase& c, std::ostream* os) {
    *os << c.name;
}

// Runs each place of a right click twice: through the test driver and as real Qt mouse events.
class BigDisplayRightClick : public Live, public ::testing::WithParamInterface<BigDisplayCase> {
  protected:
    // A right mouse button press and release at `at` of the widget, as the window system gives them.
    static void RightPress(QWidget* w, QPoint at) {
        // A press and a release with the same local and global position. They are sent straight to
        // the widget, so the handlers have run once sendEvent returns.
        const QPointF local(at), global(w->mapToGlobal(at));
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::RightButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
    // Returns the first visible widget with the name, or nullptr. Widgets of hidden or older
    // panels with the same name are skipped.
    static QWidget* Named(const QString& name) {
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == name && w->isVisible()) return w;
        return nullptr;
    }
};

TEST_P(BigDisplayRightClick, HidesTheBigDisplay) {
    using Where = BigDisplayCase::Where;
    const BigDisplayCase& c = GetParam();
    StartWith(Wire::Pty);
    // Every control and name below is chosen for the group display or the colour number display
    // alike.
    const int big = c.group ? S.grpbigpanel : S.colbigpanel;
    const int opener = c.group ? DATAP_GROUP : DATAP_COLNO;
    const int number = c.group ? GRPBIGP_GROUP : COLBIGP_COLNO;
    const int sensorId = c.group ? GRPBIGP_SENSORID : COLBIGP_SENSORID;
    const QString prefix = c.group ? "GRPBIGP_" : "COLBIGP_";
    ASSERT_TRUE(Visible(datap(), opener));  // the sensor has colour groups on
    // The panel is opened again by a double click at the start of each pass, because the previous
    // pass hid it.
    for (bool mouse : {false, true}) {
        SCOPED_TRACE(mouse ? "mouse" : "test driver");
        ASSERT_TRUE(plat::test::DoubleClick(datap(), opener));
        ASSERT_TRUE(plat::PanelVisible(big));
        // a left click on the number leaves it open
        ASSERT_TRUE(plat::test::LeftClick(big, number));
        ASSERT_TRUE(plat::PanelVisible(big));
        // Cleared here, so the last check sees only popups the right click caused.
        popups.popups.clear();
        if (!mouse) {
            switch (c.where) {
                case Where::Number:
                // The driver has no separate target for the label, so a right click on the number
                // control stands in for a click on the label.
                case Where::NumberLabel:
                    ASSERT_TRUE(plat::test::RightClick(big, number));
                    break;
                case Where::SensorId:
                    ASSERT_TRUE(plat::test::RightClick(big, sensorId));
                    break;
                case Where::Margin:
                    ASSERT_TRUE(plat::test::PanelEvent(big, plat::EVENT_RIGHT_CLICK));
                    break;
            }
        } else {
            QWidget* numberWidget = Named(prefix + (c.group ? "GROUP" : "COLNO"));
            ASSERT_NE(numberWidget, nullptr);
            switch (c.where) {
                case Where::Number:
                    RightPress(numberWidget, numberWidget->rect().center());
                    break;
                case Where::NumberLabel: {
                    // A number's label widget carries the number's object name plus "_LABEL".
                    QWidget* label = Named(numberWidget->objectName() + "_LABEL");
                    ASSERT_NE(label, nullptr);
                    RightPress(label, label->rect().center());
                    break;
                }
                case Where::SensorId: {
                    QWidget* id = Named(prefix + "SENSORID");
                    ASSERT_NE(id, nullptr);
                    RightPress(id, id->rect().center());
                    break;
                }
                case Where::Margin: {
                    // The top-level window is the panel. The point four pixels in from its bottom
                    // left corner lies in the margin, not on a control.
                    QWidget* panel = numberWidget->window();
                    RightPress(panel, QPoint(4, panel->height() - 4));
                    break;
                }
            }
        }
        // Hidden, and with no help text shown instead.
        EXPECT_FALSE(plat::PanelVisible(big));
        EXPECT_TRUE(popups.popups.empty()) << "no help text instead";
    }
}

INSTANTIATE_TEST_SUITE_P(
    BigDisplays, BigDisplayRightClick,
    ::testing::Values(BigDisplayCase{"ColourNumber", false, BigDisplayCase::Where::Number},
                      BigDisplayCase{"ColourNumberLabel", false, BigDisplayCase::Where::NumberLabel},
                      BigDisplayCase{"ColourSensorId", false, BigDisplayCase::Where::SensorId},
                      BigDisplayCase{"ColourMargin", false, BigDisplayCase::Where::Margin},
                      BigDisplayCase{"GroupNumber", true, BigDisplayCase::Where::Number},
                      BigDisplayCase{"GroupNumberLabel", true, BigDisplayCase::Where::NumberLabel},
                      BigDisplayCase{"GroupSensorId", true, BigDisplayCase::Where::SensorId},
                      BigDisplayCase{"GroupMargin", true, BigDisplayCase::Where::Margin}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- teach table

struct Taught {
    // A reading to steer the sensor to, and the table row teaching it must leave.
    sim::ColourReading reading;
    Row row;  // what the table row must hold afterwards (evaluation mode 1, calculation mode 0, STAT)
};

// Five colours spread across the XY plane. For k = 0 to 4, X runs 600 to 2200 in steps of 400, Y
// runs 2600 to 1200 in steps of 350, INT runs 1000 to 2200 in steps of 300, raw red rises from 100
// by 800, and raw blue falls from 3600 by 700.
std::vector<Taught> FiveColours() {
    std::vector<Taught> t;
    for (int k = 0; k < 5; ++k) {
        const auto x = static_cast<std::uint16_t>(600 + 400 * k),
                   y = static_cast<std::uint16_t>(2600 - 350 * k),
                   i = static_cast<std::uint16_t>(1000 + 300 * k);
        // The expected row is X, Y, 200, INT, 200 and group 0. The teach step leaves 200 in
        // columns 2 and 4; callers replace the group with the sensor's.
        t.push_back({Steered(static_cast<std::uint16_t>(800 * k + 100), 1200,
                             static_cast<std::uint16_t>(3600 - 700 * k), x, y, i),
                     Row{x, y, 200, i, 200, 0}});
    }
    return t;
}

// Teaches rows 2 to 6 with auto increment, checks the panel, the row colours and the model, then
// SEND. It also checks that the sensor then finds the second taught colour in its row.
TEST_P(LiveWired, TeachFiveRowsWithAutoIncrementThenSendToRam) {
    StartWith(GetParam());
    ShowAttributes();
    ASSERT_TRUE(plat::test::PickListItem(S.tapanel, TAP_COLORMODE, 1));  // row colours from the measurement
    ShowTeachTable();
    // The switch starts off; one toggle turns auto increment on, which the next line asserts.
    ASSERT_TRUE(plat::test::ToggleSwitch(ttp(), TTP_AUTOINC));
    ASSERT_EQ(Int(ttp(), TTP_AUTOINC), 1);
    // Teaching starts at row 2, so after the kth teach the row number reads 3 + k, and rows 2 to 6
    // are filled.
    ASSERT_TRUE(plat::test::CommitValue(ttp(), TTP_NO, 2));
    const auto colours = FiveColours();
    for (std::size_t k = 0; k < colours.size(); ++k) {
        sensor.setReading(colours[k].reading);
        // Two frames, so the teach takes this colour's reading and not the previous one.
        RunFrames(2);
        ASSERT_TRUE(plat::test::Click(ttp(), TTP_TEACHDATATO));
        EXPECT_EQ(Int(ttp(), TTP_NO), static_cast<int>(3 + k));
    }
    for (std::size_t k = 0; k < colours.size(); ++k) {
        const int r = static_cast<int>(2 + k);
        Row want = colours[k].row;
        want[5] = SensorRow(r)[5];  // the group stays
        EXPECT_EQ(PanelRow(r), want) << r;
        const auto& rd = colours[k].reading;
        // With measured row colours, each row takes the colour RgbColor makes from the raw red,
        // green and blue of its reading.
        ExpectRowColour(r, RgbColor(rd.rawR, rd.rawG, rd.rawB));
    }
    // the model follows the panel at once
    EXPECT_EQ(GetTeachRow(S.ctt, 2)[0], colours[0].row[0]);

    sensor.clearLog();
    ASSERT_TRUE(Send());
    // SEND writes every row: rows 2 to 6 carry the taught values, and all other rows keep the
    // sensor's own. The group column stays the sensor's in every row.
    for (int r = 0; r < kAnzVec; ++r) {
        Row want = SensorRow(r);
        if (r >= 2 && r < 7) {
            want = colours[static_cast<std::size_t>(r - 2)].row;
            want[5] = SensorRow(r)[5];
        }
        EXPECT_EQ(sensor.teachRow(r), want) << r;
    }
    // the sensor now finds the second taught colour in row 3, with that row's group
    sensor.setReading(colours[1].reading);
    RunFrames(2);
    // colours[1] was taught into row 2 + 1 = 3.
    EXPECT_EQ(Int(datap(), DATAP_COLNO), 3);
    EXPECT_EQ(Int(datap(), DATAP_GROUP), SensorRow(3)[5]);
    EXPECT_EQ(Int(S.colbigpanel, COLBIGP_COLNO), 3);
}

// Row 14 is the last of the 15 rows, so auto increment does not move past it.
TEST_F(Live, TeachingTheLastRowKeepsTheRowNumber) {
    StartWith(Wire::Pty);
    ShowTeachTable();
    ASSERT_TRUE(plat::test::ToggleSwitch(ttp(), TTP_AUTOINC));
    ASSERT_TRUE(plat::test::CommitValue(ttp(), TTP_NO, 14));
    sensor.setReading(Steered(100, 100, 100, 1200, 900, 2500));
    RunFrames(2);
    ASSERT_TRUE(plat::test::Click(ttp(), TTP_TEACHDATATO));
    EXPECT_EQ(Int(ttp(), TTP_NO), 14);
    // The teach fills X 1200, Y 900 and INT 2500 with 200 in both tolerance columns, and keeps the
    // group.
    EXPECT_EQ(PanelRow(14), (Row{1200, 900, 200, 2500, 200, SensorRow(14)[5]}));
    ExpectRowColour(14, DefaultRowColours()[14]);  // manual colour mode: the colour stays
}

TEST_F(Live, TeachWhileTheLoopRunsTakesTheLastFrameShown) {
    StartWith(Wire::Pty);
    ShowTeachTable();
    sensor.setReading(Steered(100, 100, 100, 1500, 1600, 1700));
    sensor.clearLog();
    // The teach click comes from inside the running loop after three frames. The row number is
    // still 0, so row 0 takes the values of the last frame shown.
    plat::test::When([&] { return sensor.requests().size() >= 3; },
                     [&] {
                         EXPECT_TRUE(plat::test::Click(ttp(), TTP_TEACHDATATO));
                         EXPECT_EQ(S.poll, 1);  // teaching leaves the loop running
                         EXPECT_TRUE(Click(MAINP_STOP));
                     });
    ASSERT_TRUE(Go());
    EXPECT_EQ(PanelRow(0), (Row{1500, 1600, 200, 1700, 200, SensorRow(0)[5]}));
}

TEST_F(Live, AnEditInTheTeachTableEndsTheLoop) {
    StartWith(Wire::Pty);
    ShowTeachTable();
    sensor.setReading(Steered(100, 100, 100, 1500, 1600, 1700));
    sensor.clearLog();
    // An edit of a teach table cell after three frames must end the loop by itself, without STOP.
    plat::test::When([&] { return sensor.requests().size() >= 3; },
                     [&] { EXPECT_TRUE(plat::test::EditTableCell(ttp(), TTP_TABLE, 1, 3, 1234)); });
    // A fallback STOP after 200 requests keeps Go() from running forever if the edit did not end
    // the loop; the request count below then shows that the edit failed to stop it.
    plat::test::When([&] { return sensor.requests().size() >= 200; },
                     [&] { Click(MAINP_STOP); });  // not reached
    ASSERT_TRUE(Go());
    EXPECT_LT(sensor.requests().size(), 10u);
    EXPECT_EQ(S.poll, 0);
    // The edit survives the end of the loop.
    EXPECT_EQ(Cell(ttp(), TTP_TABLE, 1, 3), 1234);
}

// Teaches five rows from row 0, gives row 1 its own colour by hand, then APPLY FROM ALL. It checks
// three circles per row, in row order, each in its row's colour and with its row's tolerance
// boxes.
TEST_P(LiveWired, ApplyFromAllDrawsARingPerRowInTheRowsColour) {
    StartWith(GetParam());
    ShowTeachTable();
    ASSERT_TRUE(plat::test::ToggleSwitch(ttp(), TTP_AUTOINC));
    const auto colours = FiveColours();
    for (const auto& c : colours) {
        sensor.setReading(c.reading);
        RunFrames(2);
        ASSERT_TRUE(plat::test::Click(ttp(), TTP_TEACHDATATO));
    }
    ShowAttributes();
    // Manual colour mode is the default, so TAP_ROW, TAP_COLOR and TAP_SETROWCOLOR are not dimmed
    // and can set row 1's colour.
    ASSERT_TRUE(plat::test::CommitValue(S.tapanel, TAP_ROW, 1));
    ASSERT_TRUE(plat::test::PickColor(S.tapanel, TAP_COLOR, 0x00A0FF));
    ASSERT_TRUE(plat::test::Click(S.tapanel, TAP_SETROWCOLOR));
    ShowTeachTable();
    ASSERT_TRUE(plat::test::Click(ttp(), TTP_APPLYFROMALL));
    // APPLY FROM ALL leaves the loop stopped.
    EXPECT_EQ(S.poll, 0);
    const auto arcs = Plots(DATAP_XYGRAPH, plat::PlotKind::Arc);
    ASSERT_EQ(arcs.size(), 45u);  // every row, active or not: three circles each
    for (int r = 0; r < kAnzVec; ++r) {
        const Row row = PanelRow(r);
        // The fixture's expected three boxes for a row, built from its X, Y and column 2. Arc 3r +
        // j is circle j of row r.
        const auto ring = ToleranceRing(row[0], row[1], row[2]);
        for (int j = 0; j < 3; ++j) {
            const auto& a = arcs[static_cast<std::size_t>(3 * r + j)];
            EXPECT_EQ(a.color, r == 1 ? 0x00A0FF : DefaultRowColours()[static_cast<std::size_t>(r)]) << r;
            EXPECT_EQ(a.fillColor, plat::VAL_TRANSPARENT);
            EXPECT_EQ(a.arcAngle, 3600);
            const Box& b = ring[static_cast<std::size_t>(j)];
            // Each circle's x pair is its box's left and right, and its y pair is bottom and top.
            EXPECT_EQ(a.x, (std::vector<double>{b.left, b.right})) << r << "/" << j;
            EXPECT_EQ(a.y, (std::vector<double>{b.bottom, b.top})) << r << "/" << j;
        }
    }
    // the taught colours sit where they were taught
    EXPECT_EQ(arcs[0].x[0], colours[0].reading.x - 200);
    // The XY graph keeps its boundary line beside the 45 circles.
    EXPECT_EQ(Plots(DATAP_XYGRAPH, plat::PlotKind::XY).size(), 1u);  // and the boundary line
}

TEST_F(Live, ResetTableSetsOnesEmptiesTheGraphsAndASendSendsThem) {
    StartWith(Wire::Pty);
    ShowTeachTable();
    sensor.setReading(Steered(100, 100, 100, 1500, 1600, 1700));
    RunFrames(2);
    // Row 6 is set before APPLY FROM ALL, so the check after the reset shows the row number going
    // back to 0.
    ASSERT_TRUE(plat::test::CommitValue(ttp(), TTP_NO, 6));
    ASSERT_TRUE(plat::test::Click(ttp(), TTP_APPLYFROMALL));
    ASSERT_FALSE(plat::GetGraphPlots(datap(), DATAP_XYGRAPH).empty());
    ASSERT_TRUE(plat::test::Click(ttp(), TTP_RESETTABLE));
    EXPECT_EQ(Int(ttp(), TTP_NO), 0);
    for (int r = 0; r < kAnzVec; ++r)
        EXPECT_EQ(PanelRow(r), (Row{1, 1, 1, 1, 1, SensorRow(r)[5]})) << r;
    // All three graphs are emptied: the XY graph, the zoomed view and the intensity bar.
    for (int g : {DATAP_XYGRAPH, DATAP_ZOOMGRAPH, DATAP_INTBAR})
        EXPECT_TRUE(plat::GetGraphPlots(datap(), g).empty()) << g;
    // The row colours are left as they were.
    ExpectRowColour(3, DefaultRowColours()[3]);
    ASSERT_TRUE(Send());
    for (int r = 0; r < kAnzVec; ++r)
        EXPECT_EQ(sensor.teachRow(r), (Row{1, 1, 1, 1, 1, SensorRow(r)[5]})) << r;
}

// Committing a row number redraws the intensity bar's band from that row. The band is clipped at
// the top of the range, and the strip chart's buffer takes the same bounds at the next frame.
TEST_F(Live, TheRowNumberRedrawsTheBandOfTheIntensityBar) {
    StartWith(Wire::Pty);
    ShowTeachTable();
    // Row 4 gets INT 4000 with 200 in column 4, so the band would run from 3800 to 4200 unclipped.
    SetPanelRow(4, {1000, 1000, 100, 4000, 200, 0});
    ASSERT_TRUE(plat::test::CommitValue(ttp(), TTP_NO, 4));
    const auto bands = Plots(DATAP_INTBAR, plat::PlotKind::Rectangle);
    ASSERT_EQ(bands.size(), 1u);
    // 4000 − 200 = 3800, and 4000 + 200 = 4200 is cut to 4096.
    EXPECT_EQ(bands[0].x, (std::vector<double>{3800, 4096}));  // the bar's band ends at 4096
    EXPECT_EQ(bands[0].y, (std::vector<double>{0, 100}));
    // the strip chart's band of the same row ends at 4095, and an edit shows at the next frame
    sensor.setReading(Steered(100, 100, 100, 1000, 1000, 3900));
    RunFrames(2);
    // The buffer's upper bound 4200 is cut to 4095, and its lower bound stays at 3800.
    EXPECT_EQ(S.graph.intbuf[298], 4095);
    EXPECT_EQ(S.graph.intbuf[299], 3800);
}

// Every LiveWired test above runs once over Pty and once over Tcp, named after the wire.
INSTANTIATE_TEST_SUITE_P(Colour, LiveWired, ::testing::Values(Wire::Pty, Wire::Tcp),
                         [](const auto& info) { return std::string(WireName(info.param)); });

// ---------------------------------------------------------------- table attributes

class Attributes : public Live {
  protected:
    // The start-up file in the test's folder, where SET STARTUP writes.
    std::string StartupPath() const { return dir.file(kStartupFile); }
    // Edits the text column (column 1) of the attributes table; row r is table row r + 1.
    void SetText(int r, const std::string& text) {
        ASSERT_TRUE(plat::test::EditTableCellText(S.tapanel, TAP_TABLE, 1, r + 1, text));
    }
    std::string RowText(int r) const {
        std::string s;
        plat::GetTableCellVal(S.tapanel, TAP_TABLE, plat::MakePoint(1, r + 1), s);
        return s;
    }
    // The expected file text for the given colours and texts, as the fixture's TableAttributesText
    // builds it.
    static std::string FileOf(const RowColours& colours, const RowTexts& texts) {
        return TableAttributesText(colours, texts);
    }
};

// Colour mode 1 dims the manual row colour controls and shows the data panel's colour box; mode 0
// gives the controls back and hides the box. Setting a row's colour by hand changes only that row.
TEST_F(Attributes, ManualAndAutomaticColourMode) {
    StartWith(Wire::Pty);
    ShowAttributes();
    EXPECT_FALSE(Visible(datap(), DATAP_COLORBOX));
    ASSERT_TRUE(plat::test::PickListItem(S.tapanel, TAP_COLORMODE, 1));
    for (int c : {TAP_ROW, TAP_COLOR, TAP_SETROWCOLOR})
        EXPECT_TRUE(Dimmed(S.tapanel, c)) << c;
    EXPECT_TRUE(Visible(datap(), DATAP_COLORBOX));
    ASSERT_TRUE(plat::test::PickListItem(S.tapanel, TAP_COLORMODE, 0));
    for (int c : {TAP_ROW, TAP_COLOR, TAP_SETROWCOLOR})
        EXPECT_FALSE(Dimmed(S.tapanel, c)) << c;
    EXPECT_FALSE(Visible(datap(), DATAP_COLORBOX));
    ASSERT_TRUE(plat::test::CommitValue(S.tapanel, TAP_ROW, 7));
    ASSERT_TRUE(plat::test::PickColor(S.tapanel, TAP_COLOR, 0x123456));
    ASSERT_TRUE(plat::test::Click(S.tapanel, TAP_SETROWCOLOR));
    ExpectRowColour(7, 0x123456);
    ExpectRowColour(6, DefaultRowColours()[6]);
}

// Without a start-up file the program starts with the default colours and shows no message. SET
// STARTUP writes the file, and a second start reads it back with no message.
TEST_F(Attributes, SetStartupWritesTheFileAndTheNextStartShowsIt) {
    StartWith(Wire::Pty);
    for (int r = 0; r < kAnzVec; ++r)
        ExpectRowColour(r, DefaultRowColours()[static_cast<std::size_t>(r)]);  // no start-up file
    EXPECT_EQ(popups.count("message"), 0u);
    ShowAttributes();
    ASSERT_TRUE(plat::test::CommitValue(S.tapanel, TAP_ROW, 2));
    ASSERT_TRUE(plat::test::PickColor(S.tapanel, TAP_COLOR, 0x00FF80));
    ASSERT_TRUE(plat::test::Click(S.tapanel, TAP_SETROWCOLOR));
    SetText(0, "red cap");
    SetText(14, std::string(99, 'z'));
    ASSERT_TRUE(plat::test::Click(S.tapanel, TAP_SETSTARTUP));
    EXPECT_TRUE(popups.contains("INFO!", "File has been saved as \nstartup configuration file."));
    // The program remembers the saved file's path, joined from the folder and the start-up name.
    EXPECT_EQ(S.file_name, plat::JoinPath(dir.path(), kStartupFile));
    RowColours want = DefaultRowColours();
    want[2] = 0x00FF80;
    RowTexts texts;
    texts[0] = "red cap";
    texts[14] = std::string(99, 'z');
    EXPECT_EQ(testsupport::ReadFile(StartupPath()), FileOf(want, texts));

    ShutDown();
    // Clears the fixture's started flag so that Start() runs the program's start-up again.
    started = false;
    popups.popups.clear();
    Start();
    ExpectRowColour(2, 0x00FF80);
    EXPECT_EQ(RowText(0), "red cap");
    EXPECT_EQ(RowText(14), std::string(99, 'z'));
    EXPECT_EQ(popups.count("message"), 0u);
}

TEST_F(Attributes, ARowTextIsSavedWithoutLineBreaksAndAtMost99Characters) {
    StartWith(Wire::Pty);
    ShowAttributes();
    // Set straight into the cell, so the line break gets in without the editor cutting it; only
    // the text before the break, "top", is saved.
    plat::SetTableCellVal(S.tapanel, TAP_TABLE, plat::MakePoint(1, 4), std::string("top\nbottom"));
    // Table row 4 is row 3, and row 8 is table row 9.
    SetText(8, std::string(150, 'y'));  // a row text keeps 99 characters
    ASSERT_TRUE(plat::test::Click(S.tapanel, TAP_SETSTARTUP));
    RowTexts texts;
    texts[3] = "top";
    texts[8] = std::string(99, 'y');
    EXPECT_EQ(testsupport::ReadFile(StartupPath()), FileOf(DefaultRowColours(), texts));
}

TEST_F(Attributes, ARowTextCellTakesNoMoreThanTheFileKeeps) {
    StartWith(Wire::Pty);
    ShowAttributes();
    SetText(8, std::string(150, 'y'));
    EXPECT_EQ(RowText(8), std::string(99, 'y'));
    // typed into the open cell and committed by the next button: the cell stops at 99 characters
    ASSERT_TRUE(plat::test::TypeTableCell(S.tapanel, TAP_TABLE, 1, 10, std::string(120, 't')));
    ASSERT_TRUE(plat::test::Click(S.tapanel, TAP_SETSTARTUP));
    EXPECT_EQ(RowText(9), std::string(99, 't'));
}

TEST_F(Attributes, AFailedSaveSaysSoAndNeverThatItWasSaved) {
    StartWith(Wire::Pty);
    ShowAttributes();
    // A folder at the file's path makes the write fail.
    std::filesystem::create_directory(StartupPath());  // a folder where the file should go
    ASSERT_TRUE(plat::test::Click(S.tapanel, TAP_SETSTARTUP));
    EXPECT_FALSE(popups.contains("INFO!", "File has been saved as \nstartup configuration file."));
    ASSERT_EQ(popups.count("message"), 1u);
    EXPECT_EQ(popups.popups.back().title, "ATTENTION!");
    // The failure message names the start-up file.
    EXPECT_NE(popups.popups.back().text.find(kStartupFile), std::string::npos) << popups.popups.back().text;
}

TEST_F(Attributes, SaveAndLoadThroughTheFileDialog) {
    StartWith(Wire::Pty);
    ShowAttributes();
    const std::string saved = dir.file("mine.cfg");
    // popups.files answers the next file dialogs in turn; the dialog's title, default name and
    // folder are recorded and checked below.
    popups.files = {saved};
    SetText(5, "lid");
    ASSERT_TRUE(plat::test::Click(S.tapanel, TAP_SAVE));
    ASSERT_EQ(popups.count("file"), 1u);
    const auto& dialog = popups.popups.back();
    EXPECT_EQ(dialog.title, "TableAttributes");
    EXPECT_EQ(dialog.text, kTableAttributesDefault);
    EXPECT_EQ(dialog.directory, S.proj_dir);
    RowTexts texts;
    texts[5] = "lid";
    EXPECT_EQ(testsupport::ReadFile(saved), FileOf(DefaultRowColours(), texts));

    // another file recolours all three tables at once and brings its texts
    RowColours other = DefaultRowColours();
    for (int i = 0; i < kColourEntries; ++i)
        other[static_cast<std::size_t>(i)] = 0x010101 * (i + 1);
    RowTexts otherTexts;
    otherTexts[9] = "label nine";
    testsupport::WriteFile(dir.file("other.cfg"), FileOf(other, otherTexts));
    popups.files = {dir.file("other.cfg")};
    ASSERT_TRUE(plat::test::Click(S.tapanel, TAP_LOAD));
    for (int r = 0; r < kAnzVec; ++r)
        ExpectRowColour(r, other[static_cast<std::size_t>(r)]);
    // The whole colour array, not only the shown rows, comes from the file.
    EXPECT_EQ(S.qvhuexarr, other);
    EXPECT_EQ(RowText(9), "label nine");
    // Loading replaces the texts too: row 5's "lid" is gone, because the file has no text there.
    EXPECT_EQ(RowText(5), "");

    // cancelled: nothing
    popups.files = {};
    // An empty answer list cancels the dialog, and the colours stay as loaded.
    ASSERT_TRUE(plat::test::Click(S.tapanel, TAP_LOAD));
    EXPECT_EQ(S.qvhuexarr, other);
}

// A file's content, and a phrase its error message must contain.
struct BadFile {
    const char* name;
    std::string content;
    std::string mention;
};
void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name << ", the message names " << ::testing::PrintToString(c.mention);
}
class BadAttributesLoad : public Attributes, public ::testing::WithParamInterface<BadFile> {};

// Builds the default file, replaces line `line` (1-based) with `text` and rejoins it. The split
// expects every line, the last included, to end in CR LF.
std::string WithLine(int line, const std::string& text) {
    std::string all = TableAttributesText(DefaultRowColours(), RowTexts{});
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < all.size()) {
        const std::size_t end = all.find("\r\n", at);
        lines.push_back(all.substr(at, end - at));
        at = end + 2;
    }
    lines[static_cast<std::size_t>(line - 1)] = text;
    std::string out;
    for (auto& l : lines)
        out += l + "\r\n";
    return out;
}

// Before the load, row 1 has a text and the colours are saved. A bad file must change neither, and
// it must give exactly one message that names what was wrong and says nothing was loaded.
TEST_P(BadAttributesLoad, ChangesNothingAndSaysWhy) {
    StartWith(Wire::Pty);
    ShowAttributes();
    SetText(1, "kept");
    const RowColours before = S.qvhuexarr;
    testsupport::WriteFile(dir.file("bad.cfg"), GetParam().content);
    popups.files = {dir.file("bad.cfg")};
    ASSERT_TRUE(plat::test::Click(S.tapanel, TAP_LOAD));
    EXPECT_EQ(S.qvhuexarr, before);
    ExpectRowColour(0, before[0]);
    EXPECT_EQ(RowText(1), "kept");
    ASSERT_EQ(popups.count("message"), 1u);
    EXPECT_NE(popups.popups.back().text.find(GetParam().mention), std::string::npos)
        << popups.popups.back().text;
    EXPECT_NE(popups.popups.back().text.find("Nothing was loaded."), std::string::npos);
}

// A correct file has 60 lines. The message names how many lines a short file holds, or the line
// number of a bad value. The numeric cases keep the ten-character right-aligned layout, so only
// the value is out: 16777216 is one past 0xFFFFFF, and −1 is below zero.
INSTANTIATE_TEST_SUITE_P(Colour, BadAttributesLoad,
                         ::testing::Values(BadFile{"Empty", "", "holds 0 of 60 lines"},
                                           BadFile{"Short", "  16711680\r\n", "holds 1 of 60 lines"},
                                           BadFile{"NoNumber", WithLine(3, "blue"), "line 3"},
                                           BadFile{"ColourTooLarge", WithLine(9, "  16777216"), "line 9"},
                                           BadFile{"NegativeColour", WithLine(1, "        -1"), "line 1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Attributes, ADamagedStartupFileIsLeftAsideWithAMessage) {
    testsupport::WriteFile(StartupPath(), WithLine(2, "green"));
    StartWith(Wire::Pty);
    // The damaged file changes no colour, and start-up shows one message naming its line.
    for (int r = 0; r < kAnzVec; ++r)
        ExpectRowColour(r, DefaultRowColours()[static_cast<std::size_t>(r)]);
    EXPECT_EQ(popups.count("message"), 1u);
    EXPECT_NE(popups.popups.back().text.find("line 2"), std::string::npos);
}

// ColourRow and CheckGroupCell are called directly with rows and colours outside their ranges;
// none of these calls may change a colour or show a message.
TEST_F(Attributes, RowsAndColoursOutsideTheirRangesChangeNothing) {
    StartWith(Wire::Pty);
    const RowColours before = S.qvhuexarr;
    // Rows run from 0 to 14, so −1, 15, 44 and 1000 all fall outside.
    for (int row : {-1, 15, 44, 1000})
        ColourRow(row, 0x00FF00);
    // Colours must lie from 0 to 0xFFFFFF; −1, one past that and the int maximum are refused.
    for (int colour : {-1, 0x1000000, 0x7FFFFFFF})
        ColourRow(2, colour);
    EXPECT_EQ(S.qvhuexarr, before);
    ExpectRowColour(2, before[2]);
    CheckGroupCell(1, 16);  // no such row: nothing read, nothing shown
    CheckGroupCell(1, 0);
    EXPECT_EQ(popups.count("message"), 0u);
}

// ---------------------------------------------------------------- colour groups

struct GroupCase {
    // The case name, the sensor's output mode, the group number typed in, the number the cell must
    // keep, and whether the group warning appears.
    const char* name;
    std::uint16_t outmode;
    int entered;
    int kept;
    bool warns;
};
void PrintTo(const GroupCase& c, std::ostream* os) {
    *os << c.name << ": output mode " << c.outmode << ", " << c.entered << " entered";
}
class GroupEntry : public Live, public ::testing::WithParamInterface<GroupCase> {};

// Types a group number into table row 6 and checks what the cell keeps, whether the warning
// appears, and that SEND carries the kept number in teach row 5.
TEST_P(GroupEntry, TheNumberIsCheckedAgainstTheOutputMode) {
    const GroupCase& c = GetParam();
    Params p = SensorParams();
    // Parameter 7 is the output mode, parameter 6 the number of active rows and parameter 13 the
    // colour groups switch, as the comments beside them say.
    p[7] = c.outmode;
    p[6] = 4;   // four active rows: no warning about them
    p[13] = 0;  // groups off: the check runs all the same
    sensor.setParameters(p);
    // Every row's group is set to 0, so only the number typed in can cause a warning.
    for (int r = 0; r < kAnzVec; ++r) {
        Row row = SensorRow(r);
        row[5] = 0;
        sensor.setTeachRow(r, row);
    }
    StartWith(Wire::Pty);
    ShowGroups();
    popups.popups.clear();
    // Table row 2 is selected first, so the edit of row 6 must not write into the cell that was
    // active; the check below expects row 2 still at 0.
    ASSERT_TRUE(plat::test::SelectTableCell(groupp(), PGROUP_TABLE, 1, 2));  // another cell was active
    ASSERT_TRUE(plat::test::EditTableCell(groupp(), PGROUP_TABLE, 1, 6, c.entered));
    // The cell keeps the number as checked; a refused number is kept as 14.
    EXPECT_EQ(Cell(groupp(), PGROUP_TABLE, 1, 6), c.kept);
    EXPECT_EQ(Cell(groupp(), PGROUP_TABLE, 1, 2), 0);
    EXPECT_EQ(popups.contains("INFO!", kGroupWarning), c.warns);
    // A warning comes as exactly one message, and no warning as none.
    EXPECT_EQ(popups.count("message"), c.warns ? 1u : 0u);
    // the number as kept goes to the sensor with its row
    sensor.clearLog();
    ASSERT_TRUE(Send());
    EXPECT_EQ(sensor.teachRow(5)[5], c.kept);
}

// Output mode 0 keeps 3 silently, and output mode 2 warns at 4, which is above 3. Output mode 0
// keeps 5 but warns, and refuses 300 and keeps 14. Output mode 1 takes 5 and 14 silently and
// refuses 15 and keeps 14.
INSTANTIATE_TEST_SUITE_P(
    Colour, GroupEntry,
    ::testing::Values(GroupCase{"DirectLo3", 0, 3, 3, false}, GroupCase{"DirectLo5", 0, 5, 5, true},
                      GroupCase{"DirectHi4", 2, 4, 4, true}, GroupCase{"Binary14", 1, 14, 14, false},
                      GroupCase{"Binary5", 1, 5, 5, false}, GroupCase{"Binary15IsRefused", 1, 15, 14, true},
                      GroupCase{"DirectLo300IsRefused", 0, 300, 14, true}),
    [](const auto& info) { return std::string(info.param.name); });

// RESET sets all 15 group cells to 0 and sends nothing to the sensor until a SEND.
TEST_F(Live, ResetGroupTableSetsZerosAndSendsNothing) {
    StartWith(Wire::Pty);
    ShowGroups();
    sensor.clearLog();
    ASSERT_TRUE(plat::test::Click(groupp(), PGROUP_RESET));
    for (int r = 1; r <= kAnzVec; ++r)
        EXPECT_EQ(Cell(groupp(), PGROUP_TABLE, 1, r), 0) << r;
    EXPECT_TRUE(sensor.requests().empty());
}

// Turning groups on with direct outputs checks every row, inactive ones included. Only row 12, an
// inactive row, has a group above 3, and it alone brings the warning.
TEST_F(Live, GroupsOnWithDirectOutputsChecksEveryRow) {
    Params p = SensorParams();
    p[7] = 2;  // DIRECT HI
    p[6] = 4;
    p[13] = 0;  // groups off
    sensor.setParameters(p);
    for (int r = 0; r < kAnzVec; ++r) {
        Row row = SensorRow(r);
        row[5] = r == 12 ? 7 : 0;  // an inactive row with a group above 3
        sensor.setTeachRow(r, row);
    }
    StartWith(Wire::Pty);
    EXPECT_FALSE(Visible(datap(), DATAP_GROUP));
    ShowGroups();
    popups.popups.clear();
    // Turning groups on shows the data panel's group display and leaves the group panel open.
    ASSERT_TRUE(plat::test::ToggleSwitch(groupp(), PGROUP_COLORGROUPS));
    EXPECT_TRUE(Visible(datap(), DATAP_GROUP));
    EXPECT_TRUE(plat::PanelVisible(groupp()));
    EXPECT_TRUE(popups.contains("INFO!", kGroupWarning));
    // groups off again: the display goes, the numbers stay and are still sent
    ASSERT_TRUE(plat::test::ToggleSwitch(groupp(), PGROUP_COLORGROUPS));
    EXPECT_FALSE(Visible(datap(), DATAP_GROUP));
    // After groups go off again, SEND still carries row 12's group 7, and parameter 13 goes as 0.
    ASSERT_TRUE(Send());
    EXPECT_EQ(sensor.teachRow(12)[5], 7);
    EXPECT_EQ(sensor.parameters()[13], 0);
}

// ---------------------------------------------------------------- how it looks

// Five rows taught from a colour moving through them, then the live loop on each SOURCE, the teach
// table and the XY graph after APPLY FROM ALL, grabbed for a person to look at.
class LiveScreens : public Live {
  protected:
    // Measured row colours, texts on rows 0 to 4 and empty texts on the others, then the five
    // colours taught with auto increment from row 0.
    void TeachFive() {
        ShowAttributes();
        ASSERT_TRUE(plat::test::PickListItem(S.tapanel, TAP_COLORMODE, 1));
        for (int r = 0; r < kAnzVec; ++r)
            plat::SetTableCellVal(S.tapanel, TAP_TABLE, plat::MakePoint(1, r + 1),
                                  r < 5 ? "cap colour " + std::to_string(r + 1) : std::string());
        ShowTeachTable();
        ASSERT_TRUE(plat::test::ToggleSwitch(ttp(), TTP_AUTOINC));
        for (const auto& c : FiveColours()) {
            sensor.setReading(c.reading);
            RunFrames(2);
            ASSERT_TRUE(plat::test::Click(ttp(), TTP_TEACHDATATO));
        }
    }
    // A looping path that spends 12 frames on each of the five colours in turn.
    void PathThroughTheFive() {
        std::vector<sim::PathPoint> path;
        for (const auto& c : FiveColours())
            path.push_back({c.reading, 12});
        sensor.setPath(path, {.loop = true});
    }
    std::string Png(const std::string& name) const { return testsupport::ScreenshotDir() + "/" + name; }
};

TEST_F(LiveScreens, EverySourceDuringGoTheTeachTableAndTheRings) {
    StartWith(Wire::Pty);
    TeachFive();
    ASSERT_TRUE(plat::test::GrabPanel(mainp(), Png("QvHuex3V63-teach-table-five-rows.png")));
    ASSERT_TRUE(plat::test::Click(ttp(), TTP_APPLYFROMALL));
    // 45 circles, three for each of the 15 rows, plus the boundary line.
    ASSERT_EQ(plat::GetGraphPlots(datap(), DATAP_XYGRAPH).size(), 46u);
    ASSERT_TRUE(plat::test::PickListItem(datap(), DATAP_SOURCE, 1));
    ASSERT_TRUE(plat::test::GrabPanel(mainp(), Png("QvHuex3V63-apply-from-all.png")));
    // After SEND the sensor holds the taught rows, so the colour numbers shown during GO come from
    // them.
    ASSERT_TRUE(Send());  // the sensor recognises the taught colours from now on
    for (int source = 0; source < 4; ++source) {
        ASSERT_TRUE(plat::test::PickListItem(datap(), DATAP_SOURCE, source));
        // The path starts again for each source. Frame 36 is 3 · 12, the fourth point, so the grab
        // after 37 requests shows that colour.
        PathThroughTheFive();  // frame 36 is the fourth taught colour
        sensor.clearLog();
        bool grabbed = false;
        const std::string png = Png("QvHuex3V63-go-source" + std::to_string(source) + ".png");
        // The grab is taken from inside the loop at the 37th request, and then STOP ends GO.
        plat::test::When([&] { return sensor.requests().size() >= 37; },
                         [&] {
                             grabbed = plat::test::GrabPanel(mainp(), png);
                             Click(MAINP_STOP);
                         });
        ASSERT_TRUE(Go());
        EXPECT_TRUE(grabbed) << source;
    }
}

}  // namespace
