// Graphs and strip charts: what the program plots is recorded with its styles, axes are fixed or follow
// the plots, cursors stay where the program put them, strip charts take interleaved values and scroll.
#include <qcustomplot.h>

#include <QFrame>
#include <QImage>
#include <filesystem>
#include <map>

#include "platform/ui/controls/minmaxline.h"
#include "platform/util/events.h"
#include "tests/platform/ui_fixture.h"

namespace uitest {
namespace {

enum { GRAPH = 2, STRIP = 3, WINDOW = 4 };

TEST_F(UiTest, AGraphRecordsEveryPlotWithItsStyles) {
    using namespace plat;
    const std::vector<double> x{0, 1, 2}, y{0.5, -0.5, 0.25};
    const int line = PlotXY(graphs, GRAPH, x, y, VAL_FAT_LINE, VAL_SIMPLE_DOT, VAL_SOLID, 1, 0xA0A0A0);
    const unsigned short ux[2] = {3, 4}, uy[2] = {7, 8};
    const int segment =
        PlotXY(graphs, GRAPH, ux, uy, 2, VAL_CONNECTED_POINTS, VAL_NO_POINT, VAL_DASH, 1, 0xFF0000);
    const int point = PlotPoint(graphs, GRAPH, 5, 0.5, VAL_SOLID_CIRCLE, 0x0000FF);
    const int arc = PlotArc(graphs, GRAPH, 1, 1, 3, 2, 0, 3600, 0x00FF00, VAL_TRANSPARENT);
    const int box = PlotRectangle(graphs, GRAPH, 2, 0, 4, 100, 0x408080, 0x408080);
    for (int h : {line, segment, point, arc, box})
        EXPECT_GT(h, 0);
    const auto plots = GetGraphPlots(graphs, GRAPH);
    ASSERT_EQ(plots.size(), 5u);
    EXPECT_EQ(plots[0].kind, PlotKind::XY);
    EXPECT_EQ(plots[0].y, y);
    EXPECT_EQ(plots[0].plotStyle, VAL_FAT_LINE);
    EXPECT_EQ(plots[0].pointStyle, VAL_SIMPLE_DOT);
    EXPECT_EQ(plots[0].color, 0xA0A0A0);
    EXPECT_EQ(plots[1].x, (std::vector<double>{3, 4}));
    EXPECT_EQ(plots[1].lineStyle, VAL_DASH);
    EXPECT_EQ(plots[2].kind, PlotKind::Point);
    EXPECT_EQ(plots[3].kind, PlotKind::Arc);
    EXPECT_EQ(plots[3].arcAngle, 3600);
    EXPECT_EQ(plots[3].fillColor, VAL_TRANSPARENT);
    EXPECT_EQ(plots[4].kind, PlotKind::Rectangle);
    EXPECT_EQ(plots[4].fillColor, 0x408080);
    EXPECT_EQ(plots[4].y, (std::vector<double>{0, 100}));
    // one plot goes, then all
    ASSERT_EQ(DeleteGraphPlot(graphs, GRAPH, arc, VAL_IMMEDIATE_DRAW), 0);
    EXPECT_EQ(GetGraphPlots(graphs, GRAPH).size(), 4u);
    EXPECT_EQ(DeleteGraphPlot(graphs, GRAPH, arc, VAL_IMMEDIATE_DRAW), UIE_INDEX);
    ASSERT_EQ(DeleteGraphPlot(graphs, GRAPH, -1, VAL_IMMEDIATE_DRAW), 0);
    EXPECT_TRUE(GetGraphPlots(graphs, GRAPH).empty());
    // handles are never reused
    EXPECT_GT(PlotPoint(graphs, GRAPH, 0, 0, VAL_X, 0), box);
    EXPECT_EQ(PlotXY(graphs, STRIP, x, y, 0, 0, 0, 1, 0), UIE_WRONG_KIND);
    EXPECT_EQ(PlotArc(kinds, STR, 0, 0, 1, 1, 0, 3600, 0, 0), UIE_WRONG_KIND);
}

TEST_F(UiTest, AxesAreFixedOrFollowThePlots) {
    using namespace plat;
    int mode = -1;
    double lo = 0, hi = 0;
    ASSERT_EQ(GetAxisScalingMode(graphs, GRAPH, VAL_XAXIS, &mode, &lo, &hi), 0);
    EXPECT_EQ(mode, VAL_MANUAL);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 10);
    ASSERT_EQ(SetAxisScalingMode(graphs, GRAPH, VAL_LEFT_YAXIS, VAL_MANUAL, -25, 10025), 0);
    GetAxisScalingMode(graphs, GRAPH, VAL_LEFT_YAXIS, &mode, &lo, &hi);
    EXPECT_EQ(lo, -25);
    EXPECT_EQ(hi, 10025);
    EXPECT_EQ(SetAxisScalingMode(graphs, GRAPH, VAL_LEFT_YAXIS, VAL_MANUAL, 5, 5), UIE_INDEX);
    EXPECT_EQ(SetAxisScalingMode(graphs, GRAPH, 7, VAL_MANUAL, 0, 1), UIE_INDEX);
    // autoscale takes in every plot, arcs and rectangles too
    ASSERT_EQ(SetAxisScalingMode(graphs, GRAPH, VAL_XAXIS, VAL_AUTOSCALE, 0, 0), 0);
    PlotRectangle(graphs, GRAPH, 100, 0, 200, 1, 0, VAL_TRANSPARENT);
    GetAxisScalingMode(graphs, GRAPH, VAL_XAXIS, &mode, &lo, &hi);
    EXPECT_EQ(mode, VAL_AUTOSCALE);
    EXPECT_LE(lo, 100);
    EXPECT_GE(hi, 200);
    // both axes at once, x first
    ASSERT_EQ(SetAxisRange(graphs, GRAPH, VAL_MANUAL, 925, 1125, VAL_MANUAL, 1100, 1300), 0);
    GetAxisScalingMode(graphs, GRAPH, VAL_XAXIS, &mode, &lo, &hi);
    EXPECT_EQ(lo, 925);
    GetAxisScalingMode(graphs, GRAPH, VAL_LEFT_YAXIS, &mode, &lo, &hi);
    EXPECT_EQ(hi, 1300);
    EXPECT_EQ(SetAxisRange(graphs, GRAPH, VAL_MANUAL, 1, 2, VAL_MANUAL, 3, 3), UIE_INDEX);
    GetAxisScalingMode(graphs, GRAPH, VAL_XAXIS, &mode, &lo, &hi);
    EXPECT_EQ(lo, 925) << "a refused range changes neither axis";
    // axis names
    SetCtrlAttribute(graphs, GRAPH, ATTR_XNAME, std::string("X"));
    std::string name;
    GetCtrlAttribute(graphs, GRAPH, ATTR_XNAME, name);
    EXPECT_EQ(name, "X");
}

TEST_F(UiTest, CursorsStayWhereTheProgramPutsThem) {
    using namespace plat;
    double x = -1, y = -1;
    ASSERT_EQ(GetGraphCursor(graphs, GRAPH, 1, &x, &y), 0);
    EXPECT_EQ(x, 0);
    ASSERT_EQ(SetGraphCursor(graphs, GRAPH, 1, 1100, 1200), 0);
    ASSERT_EQ(SetGraphCursor(graphs, GRAPH, 2, 4000, 50), 0);
    GetGraphCursor(graphs, GRAPH, 1, &x, &y);
    EXPECT_EQ(x, 1100);
    EXPECT_EQ(y, 1200);
    GetGraphCursor(graphs, GRAPH, 2, &x, &y);
    EXPECT_EQ(x, 4000);
    EXPECT_EQ(SetGraphCursor(graphs, GRAPH, 3, 0, 0), UIE_INDEX) << "the panel file gives two cursors";
    EXPECT_EQ(SetGraphCursor(graphs, GRAPH, 0, 0, 0), UIE_INDEX);
    int v = 0;
    GetCursorAttribute(graphs, GRAPH, 1, ATTR_CURSOR_COLOR, v);
    EXPECT_EQ(v, 0x00C000);
    ASSERT_EQ(SetCursorAttribute(graphs, GRAPH, 1, ATTR_CURSOR_POINT_STYLE, VAL_SOLID_SQUARE), 0);
    ASSERT_EQ(SetCursorAttribute(graphs, GRAPH, 1, ATTR_CROSS_HAIR_STYLE, VAL_SHORT_CROSS), 0);
    GetCursorAttribute(graphs, GRAPH, 1, ATTR_CROSS_HAIR_STYLE, v);
    EXPECT_EQ(v, VAL_SHORT_CROSS);
    EXPECT_EQ(SetCursorAttribute(graphs, GRAPH, 1, ATTR_CURSOR_POINT_STYLE, 99), UIE_INDEX);
    // clearing the plots leaves the cursors
    DeleteGraphPlot(graphs, GRAPH, -1, VAL_IMMEDIATE_DRAW);
    GetGraphCursor(graphs, GRAPH, 1, &x, &y);
    EXPECT_EQ(x, 1100);
    EXPECT_EQ(SetGraphCursor(graphs, STRIP, 1, 0, 0), UIE_WRONG_KIND);
}

TEST_F(UiTest, AStripChartTakesInterleavedValuesAndKeepsAScreenOfEach) {
    using namespace plat;
    // three traces: values go to R, G, B in turn
    const double frame1[6] = {1, 10, 100, 2, 20, 200};
    ASSERT_EQ(PlotStripChart(graphs, STRIP, frame1, 6, 0, 0), 0);
    auto h = GetStripChartHistory(graphs, STRIP);
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0], (std::vector<double>{1, 2}));
    EXPECT_EQ(h[1], (std::vector<double>{10, 20}));
    EXPECT_EQ(h[2], (std::vector<double>{100, 200}));
    // four points per screen: the oldest scroll out
    const unsigned short frame2[9] = {3, 30, 300, 4, 40, 400, 5, 50, 500};
    PlotStripChart(graphs, STRIP, frame2, 9, 0, 0);
    h = GetStripChartHistory(graphs, STRIP);
    EXPECT_EQ(h[0], (std::vector<double>{2, 3, 4, 5}));
    EXPECT_EQ(h[2], (std::vector<double>{200, 300, 400, 500}));
    EXPECT_EQ(GetStripChartCount(graphs, STRIP), 5);
    // more points per screen keep what comes from now on
    SetCtrlAttribute(graphs, STRIP, ATTR_POINTS_PER_SCREEN, 101);
    int pps = 0;
    GetCtrlAttribute(graphs, STRIP, ATTR_POINTS_PER_SCREEN, pps);
    EXPECT_EQ(pps, 101);
    // a start index and values skipped after each one taken
    const double skip[7] = {-1, 6, 0, 60, 0, 600, 0};
    PlotStripChart(graphs, STRIP, skip, 3, 1, 1);
    h = GetStripChartHistory(graphs, STRIP);
    EXPECT_EQ(h[0].back(), 6);
    EXPECT_EQ(h[1].back(), 60);
    EXPECT_EQ(h[2].back(), 600);
    // fewer points per screen cut the history
    SetCtrlAttribute(graphs, STRIP, ATTR_POINTS_PER_SCREEN, 2);
    h = GetStripChartHistory(graphs, STRIP);
    EXPECT_EQ(h[0], (std::vector<double>{5, 6}));
    EXPECT_EQ(SetCtrlAttribute(graphs, STRIP, ATTR_POINTS_PER_SCREEN, 0), UIE_INDEX);
    ASSERT_EQ(ClearStripChart(graphs, STRIP), 0);
    h = GetStripChartHistory(graphs, STRIP);
    EXPECT_TRUE(h[0].empty());
    EXPECT_EQ(GetStripChartCount(graphs, STRIP), 0);
    EXPECT_EQ(PlotStripChart(graphs, STRIP, frame1, 6, -1, 0), UIE_INDEX);
    EXPECT_EQ(PlotStripChart(graphs, GRAPH, frame1, 6, 0, 0), UIE_WRONG_KIND);
}

// What the x axis of a strip chart numbers: the values received (it scrolls), or, for a chart given
// its whole screen at every plot, the places on the screen.
TEST_F(UiTest, AStripChartsXAxisNumbersWhatItShows) {
    using namespace plat;
    struct Case {
        int chart;
        const char* what;
        double left, right;    // the x axis after three plots of a whole screen
        double firstX, lastX;  // where the oldest and the newest value of a trace lie
    };
    // each plot: four values for each of the traces of the chart (four points per screen)
    const Case cases[] = {{STRIP, "values received", 8, 11, 8, 11},
                          {WINDOW, "places on the screen", 0, 3, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* plot = WidgetNamed<QCustomPlot>(c.chart == STRIP ? "STRIP" : "WINDOW");
        ASSERT_NE(plot, nullptr);
        const int traces = plot->graphCount();
        const std::vector<double> screen(static_cast<std::size_t>(4 * traces), 1000.0);
        for (int plotNo = 0; plotNo < 3; ++plotNo)
            ASSERT_EQ(PlotStripChart(graphs, c.chart, screen), 0);
        EXPECT_EQ(GetStripChartCount(graphs, c.chart), 12);
        EXPECT_EQ(plot->xAxis->range().lower, c.left);
        EXPECT_EQ(plot->xAxis->range().upper, c.right);
        const QCPGraphDataContainer& data = *plot->graph(0)->data();
        ASSERT_EQ(data.size(), 4);
        EXPECT_EQ(data.constBegin()->key, c.firstX);
        EXPECT_EQ((data.constEnd() - 1)->key, c.lastX);
    }
}

TEST_F(UiTest, AStripChartsYAxisIsFixedOrFollowsItsValues) {
    using namespace plat;
    int mode = -1;
    double lo = 0, hi = 0;
    GetAxisScalingMode(graphs, STRIP, VAL_LEFT_YAXIS, &mode, &lo, &hi);
    EXPECT_EQ(mode, VAL_MANUAL);
    EXPECT_EQ(hi, 4096);
    ASSERT_EQ(SetAxisScalingMode(graphs, STRIP, VAL_LEFT_YAXIS, VAL_MANUAL, 1950, 2050), 0);
    GetAxisScalingMode(graphs, STRIP, VAL_LEFT_YAXIS, &mode, &lo, &hi);
    EXPECT_EQ(lo, 1950);
    EXPECT_EQ(hi, 2050);
    EXPECT_EQ(SetAxisScalingMode(graphs, STRIP, VAL_XAXIS, VAL_MANUAL, 0, 1), UIE_INDEX);
    SetAxisScalingMode(graphs, STRIP, VAL_LEFT_YAXIS, VAL_AUTOSCALE, 0, 0);
    const double v[3] = {500, 700, 900};
    PlotStripChart(graphs, STRIP, v, 3, 0, 0);
    GetAxisScalingMode(graphs, STRIP, VAL_LEFT_YAXIS, &mode, &lo, &hi);
    EXPECT_LE(lo, 500);
    EXPECT_GE(hi, 900);
}

// The element of the plot's layout beside the axis rect that holds an upright title, if any.
QCPLayoutElement* TitleBeside(QCustomPlot* plot) {
    for (QCPLayoutElement* e : plot->plotLayout()->elements(false))
        if (e && e != plot->axisRect()) return e;
    return nullptr;
}

// The smallest rectangle round the dark pixels of an area of the widget as it is drawn now.
QRect InkIn(QCustomPlot* plot, const QRect& area) {
    plot->replot(QCustomPlot::rpImmediateRefresh);
    const QImage img = plot->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.rect().contains(x, y) && qGray(img.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    return ink;
}

// A y axis's title lies on its side, as usual, unless it is a single letter: turned over, an "i"
// reads as a minus sign in front of the tick label beside it, so a letter stands upright in a
// column of its own left of the axis, centred on it.
TEST_F(UiTest, AYAxisTitleOfOneLetterStandsUprightBesideTheAxis) {
    using namespace plat;
    struct Case {
        const char* title;
        bool upright;
    };
    const Case cases[] = {{"i", true}, {"M", true}, {"INT", false},
                          {"", false}, {"s", true}, {"R, G, B", false}};
    for (const char* name : {"GRAPH", "STRIP"}) {
        auto* plot = WidgetNamed<QCustomPlot>(name);
        ASSERT_NE(plot, nullptr);
        const int control = std::string(name) == "GRAPH" ? GRAPH : STRIP;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " \"" + c.title + "\"");
            ASSERT_EQ(SetCtrlAttribute(graphs, control, ATTR_YNAME, std::string(c.title)), 0);
            std::string title;
            GetCtrlAttribute(graphs, control, ATTR_YNAME, title);
            EXPECT_EQ(title, c.title) << "the program reads back what it set";
            plot->replot(QCustomPlot::rpImmediateRefresh);
            QCPLayoutElement* beside = TitleBeside(plot);
            if (!c.upright) {
                EXPECT_EQ(plot->yAxis->label().toStdString(), c.title);
                EXPECT_EQ(beside, nullptr);
                continue;
            }
            EXPECT_TRUE(plot->yAxis->label().isEmpty()) << "not on its side as well";
            ASSERT_NE(beside, nullptr);
            const QRect axisRect = plot->axisRect()->rect();
            EXPECT_LT(beside->outerRect().right(), plot->axisRect()->outerRect().left())
                << "left of the tick labels";
            const QRect ink = InkIn(plot, beside->outerRect());
            ASSERT_FALSE(ink.isEmpty());
            EXPECT_NEAR(ink.center().y(), axisRect.center().y(), 3);
            if (std::string(c.title) == "i") {
                EXPECT_GT(ink.height(), 2 * ink.width()) << "an i, not a dash";
            }
        }
        EXPECT_EQ(plot->plotLayout()->elementCount(), 1) << "the last title lies on its side: no column";
    }
    // x axes keep their titles under the axis, one letter or more
    ASSERT_EQ(SetCtrlAttribute(graphs, GRAPH, ATTR_XNAME, std::string("s")), 0);
    auto* plot = WidgetNamed<QCustomPlot>("GRAPH");
    EXPECT_EQ(plot->xAxis->label(), "s");
}

// Only the y axis's own title decides about the upright letter: an x title set before or after it,
// one letter or more, leaves it standing, and a later y title replaces or removes it.
TEST_F(UiTest, AnUprightYTitleStaysWhateverTheXAxisIsCalled) {
    using namespace plat;
    struct Step {
        int attr;
        const char* title;
        const char* upright;  // the letter drawn upright after this step, "" none
    };
    struct Order {
        const char* name;
        std::vector<Step> steps;
    };
    const Order orders[] = {
        {"x then y", {{ATTR_XNAME, "time [s]", ""}, {ATTR_YNAME, "i", "i"}}},
        {"y then x", {{ATTR_YNAME, "i", "i"}, {ATTR_XNAME, "time [s]", "i"}, {ATTR_XNAME, "t", "i"}}},
        {"y changed after x",
         {{ATTR_YNAME, "i", "i"},
          {ATTR_XNAME, "time [s]", "i"},
          {ATTR_YNAME, "M", "M"},
          {ATTR_XNAME, "n", "M"},
          {ATTR_YNAME, "INT", ""},
          {ATTR_XNAME, "u", ""},
          {ATTR_YNAME, "s", "s"}}},
    };
    for (const char* name : {"GRAPH", "STRIP"}) {
        auto* plot = WidgetNamed<QCustomPlot>(name);
        ASSERT_NE(plot, nullptr);
        const int control = std::string(name) == "GRAPH" ? GRAPH : STRIP;
        for (const Order& order : orders) {
            // Start from titles on their sides only.
            ASSERT_EQ(SetCtrlAttribute(graphs, control, ATTR_YNAME, std::string("INT")), 0);
            ASSERT_EQ(SetCtrlAttribute(graphs, control, ATTR_XNAME, std::string("X")), 0);
            std::string x = "X", y = "INT";
            int iWidth = 0;
            for (const Step& step : order.steps) {
                SCOPED_TRACE(std::string(name) + ", " + order.name + ": " +
                             (step.attr == ATTR_XNAME ? "x" : "y") + " \"" + step.title + "\"");
                ASSERT_EQ(SetCtrlAttribute(graphs, control, step.attr, std::string(step.title)), 0);
                (step.attr == ATTR_XNAME ? x : y) = step.title;
                std::string title;
                GetCtrlAttribute(graphs, control, ATTR_XNAME, title);
                EXPECT_EQ(title, x);
                GetCtrlAttribute(graphs, control, ATTR_YNAME, title);
                EXPECT_EQ(title, y);
                EXPECT_EQ(plot->xAxis->label().toStdString(), x) << "under the x axis";
                // What is drawn left of the axis rect, its tick labels and a title on its side.
                plot->replot(QCustomPlot::rpImmediateRefresh);  // lays the plot out anew
                const QRect left(0, 0, plot->axisRect()->outerRect().left(), plot->height());
                const QRect ink = InkIn(plot, left);
                if (!*step.upright) {
                    EXPECT_EQ(TitleBeside(plot), nullptr);
                    EXPECT_TRUE(ink.isEmpty()) << "nothing drawn beside the axis";
                    EXPECT_EQ(plot->yAxis->label().toStdString(), y) << "on its side";
                    continue;
                }
                EXPECT_TRUE(plot->yAxis->label().isEmpty()) << "not on its side as well";
                ASSERT_NE(TitleBeside(plot), nullptr);
                ASSERT_FALSE(ink.isEmpty()) << "the letter is drawn upright beside the axis";
                EXPECT_NEAR(ink.center().y(), plot->axisRect()->rect().center().y(), 3);
                if (std::string(step.upright) == "i") {
                    EXPECT_GT(ink.height(), 2 * ink.width()) << "an i, not a dash";
                    iWidth = ink.width();
                } else if (std::string(step.upright) == "M") {
                    EXPECT_GT(ink.width(), 2 * iWidth) << "the new letter, not the old one";
                }
            }
        }
    }
}

// A strip chart's legend names each trace as the program last named it.
TEST_F(UiTest, AStripChartsLegendNamesTheTracesAsTheProgramNamesThem) {
    using namespace plat;
    auto* plot = WidgetNamed<QCustomPlot>("STRIP");
    ASSERT_NE(plot, nullptr);
    std::string name;
    ASSERT_EQ(GetTraceAttribute(graphs, STRIP, 1, ATTR_TRACE_LG_TEXT, name), 0);
    EXPECT_EQ(name, "R") << "as the panel file names it";
    EXPECT_TRUE(plot->legend->visible());
    ASSERT_EQ(SetTraceAttribute(graphs, STRIP, 1, ATTR_TRACE_LG_TEXT, "M"), 0);
    GetTraceAttribute(graphs, STRIP, 1, ATTR_TRACE_LG_TEXT, name);
    EXPECT_EQ(name, "M");
    EXPECT_EQ(plot->graph(0)->name(), "M");
    EXPECT_EQ(plot->graph(1)->name(), "G") << "the other traces keep their names";
    // a chart whose traces have no name shows no legend
    for (int trace : {1, 2, 3})
        ASSERT_EQ(SetTraceAttribute(graphs, STRIP, trace, ATTR_TRACE_LG_TEXT, ""), 0);
    EXPECT_FALSE(plot->legend->visible());
    ASSERT_EQ(SetTraceAttribute(graphs, STRIP, 3, ATTR_TRACE_LG_TEXT, "B"), 0);
    EXPECT_TRUE(plot->legend->visible());
    // refused: traces the panel file does not give, other attributes, other kinds of control
    for (int trace : {0, 4}) {
        EXPECT_EQ(SetTraceAttribute(graphs, STRIP, trace, ATTR_TRACE_LG_TEXT, "x"), UIE_INDEX) << trace;
        EXPECT_EQ(GetTraceAttribute(graphs, STRIP, trace, ATTR_TRACE_LG_TEXT, name), UIE_INDEX) << trace;
    }
    EXPECT_EQ(SetTraceAttribute(graphs, STRIP, 1, ATTR_LABEL_TEXT, "x"), UIE_WRONG_KIND);
    EXPECT_EQ(SetTraceAttribute(graphs, GRAPH, 1, ATTR_TRACE_LG_TEXT, "x"), UIE_WRONG_KIND);
    EXPECT_EQ(SetTraceAttribute(graphs, 99, 1, ATTR_TRACE_LG_TEXT, "x"), UIE_INVALID_CONTROL);
    EXPECT_EQ(plot->graph(0)->name(), "") << "a refused call changes nothing";
}

TEST_F(UiTest, GraphsRenderOffscreen) {
    using namespace plat;
    const std::vector<double> x{0, 5, 10}, y{-1, 1, 0};
    PlotXY(graphs, GRAPH, x, y, VAL_THIN_LINE, VAL_EMPTY_SQUARE, VAL_SOLID, 1, 0xFF0000);
    PlotArc(graphs, GRAPH, 2, -0.5, 4, 0.5, 0, 3600, 0x0000FF, 0x8080FF);
    SetGraphCursor(graphs, GRAPH, 1, 5, 0);
    const double v[6] = {1000, 2000, 3000, 1100, 2100, 3100};
    PlotStripChart(graphs, STRIP, v, 6, 0, 0);
    const std::string png = (std::filesystem::temp_directory_path() / "plat-ui-graphs.png").string();
    ASSERT_TRUE(test::GrabPanel(graphs, png));
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
    std::filesystem::remove(png);
}

// Pixels of a widget, as it paints itself now (no refresh asked for first), that lean clearly
// towards one hue; lines are smoothed, so their pixels are blends with the background.
using Hue = bool (*)(QRgb);
bool Magenta(QRgb p) {
    return qRed(p) > qGreen(p) + 80 && qBlue(p) > qGreen(p) + 80;
}
bool Red(QRgb p) {
    return qRed(p) > qGreen(p) + 80 && qRed(p) > qBlue(p) + 80;
}
bool Green(QRgb p) {
    return qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p) + 40;
}
int PixelsOf(QWidget* w, Hue hue, QRect area = {}) {
    const QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (area.isNull()) area = img.rect();
    area &= img.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += hue(img.pixel(x, y));
    return n;
}

// Drawing is put off a few milliseconds; whatever paints a plot before then paints what the
// program last gave it.
TEST_F(UiTest, APlotPaintedAtOnceShowsWhatWasJustPlotted) {
    using namespace plat;
    auto* graph = WidgetNamed<QCustomPlot>("GRAPH");
    auto* strip = WidgetNamed<QCustomPlot>("STRIP");
    ASSERT_TRUE(graph && strip);
    plat::WaitForSystemEvents(0.05);  // what the panel's start left pending is done
    const std::vector<double> x{0, 10}, y{0, 0};
    PlotXY(graphs, GRAPH, x, y, VAL_FAT_LINE, VAL_NO_POINT, VAL_SOLID, 1, 0xFF00FF);
    EXPECT_GT(PixelsOf(graph, Magenta), 100);
    const double v[3] = {2000, 2000, 2000};
    PlotStripChart(graphs, STRIP, v, 3, 0, 0);
    EXPECT_GT(PixelsOf(strip, Red), 0);
    ASSERT_EQ(DeleteGraphPlot(graphs, GRAPH, -1, VAL_IMMEDIATE_DRAW), 0);
    EXPECT_EQ(PixelsOf(graph, Magenta), 0);
}

// A cursor that follows live data is drawn again on its own, over plots that stay as they were.
TEST_F(UiTest, AMovingCursorIsDrawnAtItsNewPlaceOverTheUnchangedPlots) {
    using namespace plat;
    auto* graph = WidgetNamed<QCustomPlot>("GRAPH");
    ASSERT_TRUE(graph);
    const std::vector<double> x{0, 10}, y{0.5, 0.5};
    PlotXY(graphs, GRAPH, x, y, VAL_FAT_LINE, VAL_NO_POINT, VAL_SOLID, 1, 0xFF00FF);
    // a column above the cursor's horizontal line, which crosses every column
    auto column = [graph](double at) {
        const int px = static_cast<int>(graph->xAxis->coordToPixel(at));
        const int above = static_cast<int>(graph->yAxis->coordToPixel(-0.5)) - 8;
        return QRect(px - 1, 0, 3, above);
    };
    for (double at : {2.0, 8.0, 5.0}) {
        ASSERT_EQ(SetGraphCursor(graphs, GRAPH, 1, at, -0.5), 0);
        plat::WaitForSystemEvents(0.05);  // the delayed drawing happens in here
        EXPECT_GT(PixelsOf(graph, Green, column(at)), 10) << at;
        for (double other : {2.0, 8.0, 5.0}) {
            if (other != at) {
                EXPECT_EQ(PixelsOf(graph, Green, column(other)), 0) << at << " " << other;
            }
        }
        EXPECT_GT(PixelsOf(graph, Magenta), 100) << at;
    }
}

// A line the program extends point by point, as the graph panel does with each recorded line:
// long, and with x going back once (a line number that wrapped round).
TEST_F(UiTest, ALineExtendedPointByPointKeepsEveryPointAndIsDrawnWhole) {
    using namespace plat;
    auto* graph = WidgetNamed<QCustomPlot>("GRAPH");
    ASSERT_TRUE(graph);
    const std::vector<double> x0{0, 0.001}, y0{0.5, 0.5};
    const int line = PlotXY(graphs, GRAPH, x0, y0, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 1, 0xFF00FF);
    std::vector<double> xs = x0, ys = y0;
    auto append = [&](double x, double y) {
        ASSERT_EQ(AppendToGraphPlot(graphs, GRAPH, line, std::span<const double>(&x, 1),
                                    std::span<const double>(&y, 1)),
                  0);
        xs.push_back(x);
        ys.push_back(y);
    };
    for (int i = 2; i <= 6000; ++i)  // along the top to x = 9
        append(9.0 * i / 6000, 0.5);
    for (int i = 0; i <= 100; ++i)  // back to the left, along the bottom
        append(5.0 * i / 100, -0.5);
    const auto plots = GetGraphPlots(graphs, GRAPH);
    ASSERT_EQ(plots.size(), 1u);
    EXPECT_EQ(plots[0].x, xs);
    EXPECT_EQ(plots[0].y, ys);
    auto at = [graph](double x, double y) {
        const QPoint p(static_cast<int>(graph->xAxis->coordToPixel(x)),
                       static_cast<int>(graph->yAxis->coordToPixel(y)));
        return QRect(p - QPoint(2, 2), QSize(5, 5));
    };
    EXPECT_GT(PixelsOf(graph, Magenta, at(8, 0.5)), 0);            // the first piece
    EXPECT_GT(PixelsOf(graph, Magenta, at(2, -0.5)), 0);           // the piece after x went back
    EXPECT_GT(PixelsOf(graph, Magenta, at(7, 0.5 - 2.0 / 9)), 0);  // the join from (9, 0.5) to (0, -0.5)
    EXPECT_EQ(PixelsOf(graph, Magenta, at(8, -0.5)), 0);           // the bottom stops at x = 5
    // errors: no such plot, a plot that is not a line
    const double one = 1;
    EXPECT_EQ(AppendToGraphPlot(graphs, GRAPH, line + 100, std::span<const double>(&one, 1),
                                std::span<const double>(&one, 1)),
              UIE_INDEX);
    const int point = PlotPoint(graphs, GRAPH, 1, 0, VAL_X, 0);
    EXPECT_EQ(AppendToGraphPlot(graphs, GRAPH, point, std::span<const double>(&one, 1),
                                std::span<const double>(&one, 1)),
              UIE_INDEX);
}

// The lowest and highest of any run of points, from the blocks kept as the line grows, are those
// that looking at every point finds (the first of equal ones).
TEST(MinMaxLine, TheLowestAndHighestOfARunAreThoseOfItsPoints) {
    std::vector<double> xs, ys;
    plat::detail::MinMaxLine line(xs, ys);
    unsigned r = 12345;
    for (int i = 0; i < 5000; ++i) {
        r = r * 1103515245u + 12345u;
        xs.push_back(i);
        ys.push_back(static_cast<double>((r >> 16) % 200));  // many equal values
        line.Grow();
    }
    struct Run {
        std::size_t from, to;
    };
    for (const Run run : {Run{0, 1}, Run{0, 5000}, Run{3, 4}, Run{7, 9}, Run{8, 16}, Run{5, 1029},
                          Run{1024, 2048}, Run{1023, 2049}, Run{4095, 5000}, Run{4999, 5000}, Run{17, 4983},
                          Run{15, 17}, Run{16, 48}, Run{31, 2049}}) {
        std::size_t lo = run.from, hi = run.from;
        for (std::size_t i = run.from; i < run.to; ++i) {
            if (ys[i] < ys[lo]) lo = i;
            if (ys[i] > ys[hi]) hi = i;
        }
        const auto e = line.Find(run.from, run.to);
        EXPECT_EQ(e.lowest, lo) << run.from << ".." << run.to;
        EXPECT_EQ(e.highest, hi) << run.from << ".." << run.to;
    }
}

// Each column is drawn with the lowest and the highest of its points, joined to its neighbours by
// its first and last; a column of a few points keeps them all; nothing but recorded points is
// drawn.
TEST(MinMaxLine, EachColumnShowsItsLowestAndHighestPoint) {
    using Point = plat::detail::MinMaxLine::Point;
    std::vector<double> xs, ys;
    plat::detail::MinMaxLine line(xs, ys);
    std::vector<Point> all;
    for (int i = 0; i < 3000; ++i) {
        const Point p{i * 0.5, i == 1234 ? 50.0 : i == 2222 ? -50.0 : (i * 7) % 11 - 5.0};
        xs.push_back(p.x);
        ys.push_back(p.y);
        line.Grow();
        all.push_back(p);
    }
    std::vector<Point> out;
    // 100 columns of width 10 (20 points each) from x = 100: x 100..1100 is shown
    line.Columns(100, 10, 100, out);
    EXPECT_LE(out.size(), 4u * 100 + 2);
    EXPECT_EQ(out.front(), all[199]);  // the last point before, joining the line to the left edge
    EXPECT_EQ(out.back(), all[2201]);  // the first point after
    EXPECT_TRUE(
        std::is_sorted(out.begin(), out.end(), [](const Point& a, const Point& b) { return a.x < b.x; }));
    for (const Point& p : out)
        EXPECT_NE(std::find(all.begin(), all.end(), p), all.end()) << p.x;
    for (int c = 0; c < 100; ++c) {
        const double left = 100 + 10.0 * c, right = left + 10;
        double lo = 1e9, hi = -1e9, drawnLo = 1e9, drawnHi = -1e9;
        for (const Point& p : all) {
            if (p.x >= left && p.x < right) {
                lo = std::min(lo, p.y);
                hi = std::max(hi, p.y);
            }
        }
        for (const Point& p : out) {
            if (p.x >= left && p.x < right) {
                drawnLo = std::min(drawnLo, p.y);
                drawnHi = std::max(drawnHi, p.y);
            }
        }
        EXPECT_EQ(drawnLo, lo) << c;
        EXPECT_EQ(drawnHi, hi) << c;
    }
    EXPECT_NE(std::find(out.begin(), out.end(), all[1234]), out.end());  // the spike
    // zoomed in: two points a column, all drawn as they are
    line.Columns(100, 1, 10, out);
    EXPECT_EQ(out, std::vector<Point>(all.begin() + 199, all.begin() + 222));
    // nothing in view on the left: only the first point, which the line starts from
    line.Columns(-100, 1, 10, out);
    EXPECT_EQ(out, std::vector<Point>{all.front()});
}

// However the points of a line are spaced (evenly, sparser and sparser, in bursts with gaps
// between), each column hands the points that looking at every point of it finds: all of them
// where it has four or fewer, else its first, lowest, highest and last (the first of equal ones)
// in their order, with the last point before the columns and the first after them. The line starts
// behind points of the arrays that are not its own (a piece of a line that went on after its x went
// back), which it never hands.
TEST(MinMaxLine, ColumnsHandTheSamePointsHoweverThePointsAreSpaced) {
    using Point = plat::detail::MinMaxLine::Point;
    struct Case {
        const char* what;
        double (*x)(int);
    };
    const Case cases[] = {
        {"evenly", [](int i) { return i * 0.5; }},
        {"sparser and sparser", [](int i) { return 0.0005 * i * i; }},
        {"in bursts", [](int i) { return (i / 100) * 60.0 + (i % 100) * 0.01; }},
        {"a long gap", [](int i) { return i < 1500 ? i * 0.1 : 900 + i * 0.1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> xs = {30, 40, 50}, ys = {1000, -1000, 1000};
        plat::detail::MinMaxLine line(xs, ys, xs.size());
        std::vector<Point> all;
        for (int i = 0; i < 3000; ++i) {
            const Point p{c.x(i), double((i * 37) % 101) + (i % 500 == 0 ? 500 : 0)};
            xs.push_back(p.x);
            ys.push_back(p.y);
            line.Grow();
            all.push_back(p);
        }
        const double left = 20, width = 7;
        const int columns = 100;
        std::vector<Point> want;
        std::size_t i = 0;
        while (i < all.size() && all[i].x < left)
            ++i;
        if (i > 0) want.push_back(all[i - 1]);
        for (int col = 0; col < columns; ++col) {
            const double right = left + width * (col + 1);
            std::size_t j = i;
            while (j < all.size() && (all[j].x < right || (col + 1 == columns && all[j].x == right)))
                ++j;
            if (j - i <= 4) {
                want.insert(want.end(), all.begin() + long(i), all.begin() + long(j));
            } else {
                std::size_t lo = i, hi = i;
                for (std::size_t k = i; k < j; ++k) {
                    if (all[k].y < all[lo].y) lo = k;
                    if (all[k].y > all[hi].y) hi = k;
                }
                std::vector<std::size_t> picked{i, std::min(lo, hi), std::max(lo, hi), j - 1};
                picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
                for (std::size_t k : picked)
                    want.push_back(all[k]);
            }
            i = j;
        }
        if (i < all.size()) want.push_back(all[i]);
        std::vector<Point> out;
        line.Columns(left, width, columns, out);
        EXPECT_EQ(out, want);
    }
}

// The rectangles that fill a line's column bars fill each bar's pixels once and no others, and
// fill most of them in rectangles wider than a pixel where the bars side by side share most of
// their rows, also where the first of them is short (where a line starts or joins another).
TEST(BarRects, FillEachBarOnceMostlyInWideRectangles) {
    using plat::detail::ColumnBar;
    using plat::detail::PixelRect;
    struct Case {
        const char* what;
        std::vector<ColumnBar> bars;
        bool mostlyWide;
    };
    std::vector<ColumnBar> shortFirst{{0, 100, 110}}, swinging, apart;
    for (int x = 1; x < 300; ++x) {
        shortFirst.push_back({x, x % 7, 200 + x % 5});
        swinging.push_back({x, (x * 37) % 150, 150 + (x * 37) % 150});  // no rows most of them share
        apart.push_back({2 * x, 10, 20});                               // not side by side
    }
    const Case cases[] = {
        {"a short bar, then tall ones", shortFirst, true},
        {"tall bars", std::vector<ColumnBar>(shortFirst.begin() + 1, shortFirst.end()), true},
        {"bars swinging up and down", swinging, false},
        {"bars with gaps between", apart, false},
        {"none", {}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PixelRect> rects{{1, 1, 1, 1}};  // replaced
        plat::detail::BarRects(c.bars, rects);
        std::map<std::pair<int, int>, int> filled;  // times each pixel is filled
        long wide = 0, all = 0;
        for (const PixelRect& r : rects) {
            ASSERT_GT(r.width, 0);
            ASSERT_GT(r.height, 0);
            for (int x = r.x; x < r.x + r.width; ++x)
                for (int y = r.y; y < r.y + r.height; ++y)
                    ++filled[{x, y}];
            all += long(r.width) * r.height;
            if (r.width > 1) wide += long(r.width) * r.height;
        }
        std::map<std::pair<int, int>, int> want;
        for (const ColumnBar& b : c.bars)
            for (int y = b.top; y <= b.bottom; ++y)
                want[{b.x, y}] = 1;
        EXPECT_EQ(filled, want);
        if (c.mostlyWide) {
            EXPECT_GT(wide, all * 3 / 4);
        }
    }
}

// The points a line's piece hands its graph to draw, as last drawn.
std::vector<std::pair<double, double>> Handed(QCustomPlot* plot) {
    std::vector<std::pair<double, double>> out;
    for (int i = 0; i < plot->plottableCount(); ++i)
        if (auto* g = qobject_cast<QCPGraph*>(plot->plottable(i)))
            for (const QCPGraphData& d : *g->data())
                out.emplace_back(d.key, d.value);
    return out;
}

// A long line extended point by point, as the graph panel's line of a recording is: however many
// points share a pixel column, the column shows the lowest and the highest of them, so a single
// spike stays in the picture; zoomed in far, the line is drawn from the recorded points as they
// are. The graph is handed a few points per column, not the whole line.
TEST_F(UiTest, ALongLineShowsEverySpikeAndZoomedInEveryPoint) {
    using namespace plat;
    auto* graph = WidgetNamed<QCustomPlot>("GRAPH");
    ASSERT_TRUE(graph);
    ASSERT_EQ(SetAxisRange(graphs, GRAPH, VAL_MANUAL, 0, 40000, VAL_MANUAL, -1, 1), 0);
    constexpr int kSpike = 23457;
    const std::vector<double> x0{0, 1}, y0{-0.5, -0.5};
    const int line = PlotXY(graphs, GRAPH, x0, y0, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 1, 0xFF00FF);
    for (int i = 2; i < 40000; ++i) {
        const double x = i, y = i == kSpike ? 0.8 : -0.5;
        ASSERT_EQ(AppendToGraphPlot(graphs, GRAPH, line, std::span<const double>(&x, 1),
                                    std::span<const double>(&y, 1)),
                  0);
    }
    test::PaintNow();
    const int columns = graph->axisRect()->width();
    EXPECT_LE(Handed(graph).size(), 4u * static_cast<std::size_t>(columns) + 2);
    const auto handed = Handed(graph);
    EXPECT_NE(std::find(handed.begin(), handed.end(), std::make_pair(double(kSpike), 0.8)), handed.end());
    // in the picture: the spike's column is coloured up to near its top, its neighbours are not
    const int px = static_cast<int>(graph->xAxis->coordToPixel(kSpike));
    const int top = static_cast<int>(graph->yAxis->coordToPixel(0.8)),
              base = static_cast<int>(graph->yAxis->coordToPixel(-0.5));
    EXPECT_GT(PixelsOf(graph, Magenta, QRect(px - 1, top, 3, 4)), 0);
    EXPECT_EQ(PixelsOf(graph, Magenta, QRect(px - 40, top, 30, base - top - 10)), 0);
    // zoomed in far: 11 lines over the whole width, drawn from the recorded points, one beyond
    // each edge joining the line to what lies outside
    ASSERT_EQ(SetAxisRange(graphs, GRAPH, VAL_MANUAL, kSpike - 5, kSpike + 5, VAL_NO_CHANGE, 0, 0), 0);
    test::PaintNow();
    std::vector<std::pair<double, double>> want;
    for (int i = kSpike - 6; i <= kSpike + 6; ++i)
        want.emplace_back(i, i == kSpike ? 0.8 : -0.5);
    EXPECT_EQ(Handed(graph), want);
}

// A long line whose x went back (a line number that wrapped round) lies over itself, whether it
// goes on as the same plot or as a new one: in each pixel column where both pieces fall, the
// column shows the lowest and the highest of both, spikes of either included, and nothing beyond.
TEST_F(UiTest, AWrappedLineShowsEachColumnsLowestAndHighestOfBothPieces) {
    using namespace plat;
    auto* graph = WidgetNamed<QCustomPlot>("GRAPH");
    ASSERT_TRUE(graph);
    ASSERT_EQ(SetAxisRange(graphs, GRAPH, VAL_MANUAL, 0, 40000, VAL_MANUAL, -1, 1), 0);
    constexpr int kLow = 10001, kHigh = 15001;  // a spike down in the first piece, up in the second
    for (const bool newPlot : {false, true}) {
        SCOPED_TRACE(newPlot ? "a new plot" : "the same plot");
        ASSERT_EQ(DeleteGraphPlot(graphs, GRAPH, -1, VAL_IMMEDIATE_DRAW), 0);
        const std::vector<double> x0{0, 1}, y0{-0.5, 0.5};
        int line = PlotXY(graphs, GRAPH, x0, y0, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 1, 0xFF00FF);
        auto append = [&](double x, double y) {
            ASSERT_EQ(AppendToGraphPlot(graphs, GRAPH, line, std::span<const double>(&x, 1),
                                        std::span<const double>(&y, 1)),
                      0);
        };
        for (int i = 2; i < 40000; ++i)  // the first piece between -0.5 and 0.5
            append(i, i == kLow ? -0.9 : (i % 2 ? 0.5 : -0.5));
        int i = 0;
        if (newPlot) {
            const std::vector<double> x1{0, 1}, y1{0, 0.8};
            line = PlotXY(graphs, GRAPH, x1, y1, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 1, 0xFF00FF);
            i = 2;
        }
        for (; i < 20000; ++i)  // back to the left: the second between 0 and 0.8
            append(i, i == kHigh ? 0.95 : (i % 2 ? 0.8 : 0.0));
        test::PaintNow();
        const QImage img = graph->grab().toImage().convertToFormat(QImage::Format_RGB32);
        auto row = [graph](double y) { return static_cast<int>(std::lround(graph->yAxis->coordToPixel(y))); };
        // the rows of the column at x that are magenta, from the row of `from` to that of `to`
        auto inked = [&](double x, double from, double to) {
            const int px = static_cast<int>(graph->xAxis->coordToPixel(x));
            int n = 0;
            for (int r = row(from); r <= row(to); ++r)
                n += Magenta(img.pixel(px, r));
            return n;
        };
        struct Case {
            double x, lowest, highest;
        };
        for (const Case& c : {Case{5000, -0.5, 0.8}, Case{kLow, -0.9, 0.8}, Case{kHigh, -0.5, 0.95},
                              Case{19000, -0.5, 0.8}, Case{30000, -0.5, 0.5}}) {
            SCOPED_TRACE(c.x);
            const double pad = 0.04;  // a few rows inside the run, clear of the smoothed ends
            EXPECT_EQ(inked(c.x, c.highest - pad, c.lowest + pad),
                      row(c.lowest + pad) - row(c.highest - pad) + 1);
            EXPECT_EQ(inked(c.x, c.highest + 0.03, 0.999), 0);  // nothing above the highest
            EXPECT_EQ(inked(c.x, -0.999, c.lowest - 0.03), 0);  // nor below the lowest
        }
    }
}

// A long line drawn in columns shows in each pixel column the run from the lowest to the highest
// of its points, and nothing beyond what the line reaches there and on its way to its neighbours:
// whether a column's points swing up and down, or rise all the way across it, or the line jumps a
// gap between two stretches of swinging points. Drawn again unchanged, it looks the same.
TEST_F(UiTest, ALongLineShowsEachColumnsRunAndTheWayBetweenThem) {
    using namespace plat;
    auto* graph = WidgetNamed<QCustomPlot>("GRAPH");
    ASSERT_TRUE(graph);
    ASSERT_EQ(SetAxisRange(graphs, GRAPH, VAL_MANUAL, 0, 40000, VAL_MANUAL, -1, 1), 0);
    struct Case {
        const char* what;
        bool (*has)(int);  // whether the line has a point at x = i
        double (*y)(int);
        double gapX = 0, gapY = 0;  // a place in a gap that the line crosses
    };
    const Case cases[] = {
        {"swinging", [](int) { return true; }, [](int i) { return i % 2 ? 0.7 : -0.6; }},
        {"rising across columns", [](int) { return true; },
         [](int i) { return -0.8 + 1.6 * (i % 397) / 397.0; }},
        {"a gap between swings", [](int i) { return i <= 10000 || i >= 30000; },
         [](int i) { return i % 2 ? 0.2 : -0.2; }, 20000, -0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(DeleteGraphPlot(graphs, GRAPH, -1, VAL_IMMEDIATE_DRAW), 0);
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i < 40000; ++i)
            if (c.has(i)) points.emplace_back(i, c.y(i));
        const std::vector<double> x0{points[0].first, points[1].first},
            y0{points[0].second, points[1].second};
        const int line = PlotXY(graphs, GRAPH, x0, y0, VAL_THIN_LINE, VAL_NO_POINT, VAL_SOLID, 1, 0xFF00FF);
        for (std::size_t k = 2; k < points.size(); ++k)
            ASSERT_EQ(AppendToGraphPlot(graphs, GRAPH, line, std::span<const double>(&points[k].first, 1),
                                        std::span<const double>(&points[k].second, 1)),
                      0);
        test::PaintNow();
        const QImage img = graph->grab().toImage().convertToFormat(QImage::Format_RGB32);
        auto row = [graph](double y) { return static_cast<int>(std::lround(graph->yAxis->coordToPixel(y))); };
        auto column = [graph](double x) {
            return static_cast<int>(std::floor(graph->xAxis->coordToPixel(x)));
        };
        // each pixel column's lowest and highest point, and how far the line reaches there, with the
        // points it comes from and goes on to
        struct Run {
            double lo = 2, hi = -2, reachLo = 2, reachHi = -2;
        };
        std::map<int, Run> runs;
        for (std::size_t k = 0; k < points.size(); ++k) {
            Run& r = runs[column(points[k].first)];
            const double y = points[k].second;
            r.lo = std::min(r.lo, y);
            r.hi = std::max(r.hi, y);
            for (std::size_t n : {k == 0 ? k : k - 1, k, k + 1 < points.size() ? k + 1 : k}) {
                r.reachLo = std::min(r.reachLo, points[n].second);
                r.reachHi = std::max(r.reachHi, points[n].second);
            }
        }
        // clear of the axes' ticks, which reach a few pixels into the plot
        const int left = graph->axisRect()->left() + 8, right = graph->axisRect()->right() - 8;
        int checked = 0;
        for (const auto& [px, r] : runs) {
            if (px < left || px > right) continue;
            const int pad = 2;  // the ends are smoothed, and a step between columns ends half way
            for (int y = row(r.hi) + pad; y <= row(r.lo) - pad; ++y)
                EXPECT_TRUE(Magenta(img.pixel(px, y))) << "column " << px << " row " << y;
            for (int y = graph->axisRect()->top() + 1; y < graph->axisRect()->bottom(); ++y) {
                if (y < row(r.reachHi) - pad || y > row(r.reachLo) + pad) {
                    EXPECT_FALSE(Magenta(img.pixel(px, y))) << "column " << px << " row " << y;
                }
            }
            ++checked;
        }
        EXPECT_GT(checked, 100);
        if (c.gapX != 0) {
            // the line crosses the gap from its last point before to its first point after it
            int inked = 0;
            for (int y = row(c.gapY) - 1; y <= row(c.gapY) + 1; ++y)
                inked += Magenta(img.pixel(static_cast<int>(graph->xAxis->coordToPixel(c.gapX)), y));
            EXPECT_GT(inked, 0);
        }
        for (int again = 0; again < 2; ++again) {
            graph->replot(QCustomPlot::rpImmediateRefresh);
            EXPECT_TRUE(graph->grab().toImage().convertToFormat(QImage::Format_RGB32) == img) << again;
        }
    }
}

TEST_F(UiTest, ClicksOnGraphsReachTheirCallback) {
    using namespace plat;
    EXPECT_TRUE(test::LeftClick(graphs, GRAPH));
    EXPECT_TRUE(test::RightClick(graphs, STRIP));
    EXPECT_EQ(EventsOf(graphs, GRAPH), std::vector<int>{EVENT_LEFT_CLICK});
    EXPECT_EQ(EventsOf(graphs, STRIP), std::vector<int>{EVENT_RIGHT_CLICK});
}

}  // namespace
}  // namespace uitest
