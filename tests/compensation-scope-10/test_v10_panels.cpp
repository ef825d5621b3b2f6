// The panel file agrees with the program: every control the code addresses exists with the kind the
// code expects (the same numbers on the four three-channel panels), the names match the ids header,
// every callback name resolves, and no two controls that show at the same time overlap.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <map>
#include <string>
#include <vector>

#include "compensation-scope-10/varodyne10.h"
#include "platform/ui/testdriver.h"
#include "platform/ui/ui.h"
#include "tests/support/testsupport.h"

namespace {

// One row of the expectation tables: the control id, the kind string that plat::test::ControlKind
// must report for it, and the name suffix that check joins to the panel prefix, e.g. "DATAP2_" +
// "SEND".
struct Expect {
    int control;
    const char* kind;
    const char* name;  // the constant name without its panel's prefix
};

// Rereads the panel file on every call and returns its "panels" array; a failed open is recorded
// as a non-fatal failure, and the empty data then yields an empty array, so later lookups find
// nothing.
QJsonArray Panels() {
    QFile f(QString(PANELS_DIR) + "/" + v10::kPanelFile);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(f.readAll()).object().value("panels").toArray();
}

// Linear search by "resource" that returns the first match; an unknown resource gives an empty
// object, so its names and types show up as failed expectations rather than a crash.
QJsonObject PanelDef(int resource) {
    for (const auto& p : Panels())
        if (p.toObject().value("resource").toInt() == resource) return p.toObject();
    return {};
}

// Keys each control definition by its "id"; a duplicate id keeps the later definition, and a
// control without "id" lands under 0.
std::map<int, QJsonObject> ControlsOf(const QJsonObject& panel) {
    std::map<int, QJsonObject> out;
    for (const auto& c : panel.value("controls").toArray())
        out[c.toObject().value("id").toInt()] = c.toObject();
    return out;
}

// Shared by DATAP1, DATAP2, DATAP4 and DATAP5, which address their controls through the same
// DATAP_ ids; only the name prefix differs per panel.
const std::vector<Expect> kThreeChannel = {
    {v10::DATAP_TEMP, "numeric", "TEMP"},
    {v10::DATAP_SAVELED, "button", "SAVELED"},
    {v10::DATAP_SAVESTATUS, "string", "SAVESTATUS"},
    {v10::DATAP_PROGRESS, "numeric", "PROGRESS"},
    {v10::DATAP_CHART_RED, "stripchart", "CHART_RED"},
    {v10::DATAP_CHART_GREEN, "stripchart", "CHART_GREEN"},
    {v10::DATAP_CHART_BLUE, "stripchart", "CHART_BLUE"},
    {v10::DATAP_CHART_ALL, "stripchart", "CHART_ALL"},
    {v10::DATAP_CFCHART_RED, "stripchart", "CFCHART_RED"},
    {v10::DATAP_CFCHART_GREEN, "stripchart", "CFCHART_GREEN"},
    {v10::DATAP_CFCHART_BLUE, "stripchart", "CFCHART_BLUE"},
    {v10::DATAP_CFCHART_ALL, "stripchart", "CFCHART_ALL"},
    {v10::DATAP_CALCCURVES, "button", "CALCCURVES"},
    {v10::DATAP_SHOWRED, "button", "SHOWRED"},
    {v10::DATAP_SHOWGREEN, "button", "SHOWGREEN"},
    {v10::DATAP_SHOWBLUE, "button", "SHOWBLUE"},
    {v10::DATAP_CALCCALIB, "button", "CALCCALIB"},
    {v10::DATAP_SHOWCFRED, "button", "SHOWCFRED"},
    {v10::DATAP_SHOWCFGREEN, "button", "SHOWCFGREEN"},
    {v10::DATAP_SHOWCFBLUE, "button", "SHOWCFBLUE"},
    {v10::DATAP_SEND, "button", "SEND"},
    {v10::DATAP_SAVEEQU, "button", "SAVEEQU"},
    {v10::DATAP_GETEQU, "button", "GETEQU"},
};

// The six-channel panel has one curve chart and one factor chart instead of a chart per colour
// plus a combined one.
const std::vector<Expect> kSixChannel = {
    {v10::DATAP3_TEMP, "numeric", "TEMP"},
    {v10::DATAP3_SAVELED, "button", "SAVELED"},
    {v10::DATAP3_SAVESTATUS, "string", "SAVESTATUS"},
    {v10::DATAP3_PROGRESS, "numeric", "PROGRESS"},
    {v10::DATAP3_CFCHART, "stripchart", "CFCHART"},
    {v10::DATAP3_CHART, "stripchart", "CHART"},
    {v10::DATAP3_SEND, "button", "SEND"},
    {v10::DATAP3_SAVEEQU, "button", "SAVEEQU"},
    {v10::DATAP3_GETEQU, "button", "GETEQU"},
    {v10::DATAP3_CALCCURVES, "button", "CALCCURVES"},
    {v10::DATAP3_CALCCALIB, "button", "CALCCALIB"},
};

TEST(V10PanelFile, EveryControlTheCodeUsesExistsWithItsKindAndName) {
    testsupport::ProgramDir dir(v10::kPanelFile);
    // Registered before any panel is loaded, so that the callback names in the panel file can be
    // resolved while loading.
    v10::RegisterCallbacks();
    std::map<int, int> handle;
    // The data panels are loaded as children of the main panel; the interface panel, like the main
    // panel, has parent 0.
    const int mainp = plat::LoadPanel(0, v10::kPanelFile, v10::MAINP);
    ASSERT_GT(mainp, 0);
    for (int r : {v10::DATAP1, v10::DATAP2, v10::DATAP3, v10::DATAP4, v10::DATAP5}) {
        handle[r] = plat::LoadPanel(mainp, v10::kPanelFile, r);
        ASSERT_GT(handle[r], 0) << r;
    }
    const int ifp = plat::LoadPanel(0, v10::kPanelFile, v10::INTERFACEP);
    ASSERT_GT(ifp, 0);

    // The kind comes from the loaded panel and the name from the JSON definition;
    // ControlsOf(def)[id] on an absent id inserts an empty object, so the name compares as empty
    // and fails.
    auto check = [](int panel, const QJsonObject& def, const std::string& prefix, const Expect& e) {
        EXPECT_EQ(plat::test::ControlKind(panel, e.control), e.kind) << prefix << e.name;
        EXPECT_EQ(ControlsOf(def)[e.control].value("name").toString().toStdString(), prefix + e.name);
    };
    const std::vector<Expect> mainControls = {
        {v10::MAINP_SENSOR, "ring", "SENSOR"},      {v10::MAINP_SERVER, "textmsg", "SERVER"},
        {v10::MAINP_COMPORT, "numeric", "COMPORT"}, {v10::MAINP_STATUS, "textmsg", "STATUS"},
        {v10::MAINP_PICTURE, "picture", "PICTURE"}, {v10::MAINP_DECORATION, "decoration", "DECORATION"},
        {v10::MAINP_CONNECT, "button", "CONNECT"},
    };
    for (const auto& e : mainControls)
        check(mainp, PanelDef(v10::MAINP), "MAINP_", e);
    const std::vector<Expect> ifControls = {
        {v10::INTERFACEP_PROTOCOL, "ring", "PROTOCOL"},  {v10::INTERFACEP_SERVER, "string", "SERVER"},
        {v10::INTERFACEP_COMPORT, "numeric", "COMPORT"}, {v10::INTERFACEP_PORT, "string", "PORT"},
        {v10::INTERFACEP_TRY, "button", "TRY"},          {v10::INTERFACEP_STATUS, "textmsg", "STATUS"},
        {v10::INTERFACEP_ACCEPT, "button", "ACCEPT"},    {v10::INTERFACEP_DISCARD, "button", "DISCARD"},
    };
    for (const auto& e : ifControls)
        check(ifp, PanelDef(v10::INTERFACEP), "INTERFACEP_", e);

    // The prefix is built from r itself, which relies on DATAP1 to DATAP5 having the values 1 to
    // 5.
    for (int r : {v10::DATAP1, v10::DATAP2, v10::DATAP4, v10::DATAP5}) {
        const std::string prefix = "DATAP" + std::to_string(r) + "_";
        const QJsonObject def = PanelDef(r);
        for (const auto& e : kThreeChannel)
            check(handle[r], def, prefix, e);
        // The coefficient range is inclusive at both ends.
        for (int c = v10::DATAP_COEF_FIRST; c <= v10::DATAP_COEF_LAST; ++c)
            EXPECT_EQ(plat::test::ControlKind(handle[r], c), "numeric") << prefix << c;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(plat::test::ControlKind(handle[r], v10::DATAP_CURVE_FIRST + k), "numeric");
            EXPECT_EQ(plat::test::ControlKind(handle[r], v10::DATAP_SETPOINT_FIRST + k), "numeric");
        }
        // Each three-channel panel names its own callback, e.g. "CBF_DATAP4" for resource 4.
        EXPECT_EQ(def.value("callback").toString().toStdString(), "CBF_DATAP" + std::to_string(r));
    }
    const QJsonObject six = PanelDef(v10::DATAP3);
    for (const auto& e : kSixChannel)
        check(handle[v10::DATAP3], six, "DATAP3_", e);
    for (int c = v10::DATAP3_COEF_FIRST; c <= v10::DATAP3_COEF_LAST; ++c)
        EXPECT_EQ(plat::test::ControlKind(handle[v10::DATAP3], c), "numeric") << c;
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(plat::test::ControlKind(handle[v10::DATAP3], v10::DATAP3_CURVE_FIRST + k), "numeric");
        EXPECT_EQ(plat::test::ControlKind(handle[v10::DATAP3], v10::DATAP3_SETPOINT_FIRST + k), "numeric");
    }

    // The types the program relies on: T and the set points unsigned 16 bits, the rest real.
    for (const auto& [r, ids] :
         std::map<int, const v10::PanelIds*>{{1, &v10::kThreeChannelIds}, {3, &v10::kSixChannelIds}}) {
        // controls.at throws std::out_of_range for an absent id, and gtest reports that as a
        // failure of the whole test.
        const auto controls = ControlsOf(PanelDef(r));
        EXPECT_EQ(controls.at(ids->temp).value("type").toString(), "ushort");
        EXPECT_EQ(controls.at(ids->temp).value("callback").toString().toStdString(),
                  "CBF_DataP" + std::to_string(r) + "EditTemp");
        for (int k = 0; k < ids->channels; ++k) {
            EXPECT_EQ(controls.at(ids->setPointFirst + k).value("type").toString(), "ushort");
            EXPECT_EQ(controls.at(ids->curveFirst + k).value("type").toString(), "double");
        }
        // Five coefficients per channel; with three channels that is coefFirst to coefFirst + 14.
        for (int c = ids->coefFirst; c < ids->coefFirst + 5 * ids->channels; ++c) {
            EXPECT_EQ(controls.at(c).value("type").toString(), "double");
            // the neutral set: constant 1000, every other coefficient 0
            EXPECT_EQ(controls.at(c).value("value").toDouble(), (c - ids->coefFirst) % 5 == 4 ? 1000.0 : 0.0);
        }
        EXPECT_EQ(controls.at(ids->progress).value("type").toString(), "double");
    }
    // The sensor ring carries the six type codes (and 0 for no type).
    int count = 0;
    // Reads the ring's item count, then each item's value by index, so the order of the items is
    // checked as well.
    plat::GetNumListItems(mainp, v10::MAINP_SENSOR, &count);
    std::vector<int> values;
    for (int i = 0; i < count; ++i) {
        int v = 0;
        plat::GetValueFromIndex(mainp, v10::MAINP_SENSOR, i, &v);
        values.push_back(v);
    }
    EXPECT_EQ(values, (std::vector<int>{0, 100, 200, 300, 400, 500, 600}));

    // Only the two top-level panels are discarded; the data panels were loaded as children of the
    // main panel.
    plat::DiscardPanel(mainp);
    plat::DiscardPanel(ifp);
}

// Controls that are on screen together never cover each other; the data panels fit the main panel
// at their place (top 105, left 8).
TEST(V10PanelFile, NothingOverlapsAndTheDataPanelsFit) {
    // Reads only the JSON; no panel is loaded and no callback is registered for this test.
    const QJsonObject mainDef = PanelDef(v10::MAINP);
    for (const auto& pv : Panels()) {
        const QJsonObject p = pv.toObject();
        const std::string name = p.value("name").toString().toStdString();
        std::vector<std::pair<std::string, QRect>> rects;
        for (const auto& cv : p.value("controls").toArray()) {
            const QJsonObject c = cv.toObject();
            const std::string kind = c.value("kind").toString().toStdString();
            // Decorations and controls marked "visible": false take part in no check; a control
            // without "visible" counts as shown.
            if (kind == "decoration" || c.value("visible").toBool(true) == false) continue;
            // The server display shares its place with the COM-port display; one is hidden.
            if (c.value("name").toString() == "MAINP_SERVER") continue;
            // A QRect has right = x + w - 1, so two controls that only touch, such as (0,0,10,10)
            // and (10,0,5,5), do not count as intersecting.
            const QRect r(c.value("x").toInt(), c.value("y").toInt(), c.value("w").toInt(),
                          c.value("h").toInt());
            // Each control must lie wholly inside the rectangle from the origin to the panel's
            // width and height.
            EXPECT_TRUE(QRect(0, 0, p.value("width").toInt(), p.value("height").toInt()).contains(r))
                << name << " " << c.value("name").toString().toStdString();
            // Compared against every earlier control of the same panel, so each pair is checked
            // once.
            for (const auto& [other, o] : rects)
                EXPECT_FALSE(r.intersects(o))
                    << name << ": " << c.value("name").toString().toStdString() << " and " << other;
            rects.emplace_back(c.value("name").toString().toStdString(), r);
        }
        // Any panel whose name starts with "DATAP" is checked against the main panel's size.
        if (name.rfind("DATAP", 0) == 0) {
            // With the left offset 8, a data panel may be at most the main panel's width minus 8
            // wide; the height check below works the same way with 105.
            EXPECT_LE(8 + p.value("width").toInt(), mainDef.value("width").toInt()) << name;
            EXPECT_LE(105 + p.value("height").toInt(), mainDef.value("height").toInt()) << name;
        }
    }
}

}  // namespace
