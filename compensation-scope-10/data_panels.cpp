// The data panels: coefficients, curves, set points, factors, their charts, the send sequence and
// the equation files. Three-channel panels (1, 2, 4, 5) and the six-channel panel (3) share the
// working data and these routines; `n` is the data panel.
#include <string>
#include <vector>

#include "compensation-scope-10/charts.h"
#include "compensation-scope-10/varodyne10.h"
#include "compensation/equation_file.h"
#include "compensation/scope.h"
#include "link/link.h"
#include "platform/ui/ui.h"

namespace v10 {

// Panel 3 is the only six-channel panel; every other number, valid or not, gets the three-channel
// ids.
const PanelIds& IdsOf(int n) {
    return n == 3 ? kSixChannelIds : kThreeChannelIds;
}

namespace {

// Panel n's handle is taken from slot n of S.datapanel, so n is used directly as the index.
int Handle(int n) {
    return S.datapanel[static_cast<std::size_t>(n)];
}

int Channels(int n) {
    return IdsOf(n).channels;
}

// The coefficient fields in control order (red x^4 first, last channel's constant last).
std::vector<double> ReadCoefFields(int n) {
    // The coefficient controls are read as consecutive ids from coefFirst: 15 fields on a
    // three-channel panel and 30 on the six-channel one.
    const PanelIds& ids = IdsOf(n);
    std::vector<double> f(static_cast<std::size_t>(5 * ids.channels));
    for (std::size_t i = 0; i < f.size(); ++i)
        plat::GetCtrlVal(Handle(n), ids.coefFirst + static_cast<int>(i), f[i]);
    return f;
}

// As many fields are written as f holds, starting at coefFirst; GetEquation only calls this once
// the file has supplied all 5 * channels values.
void WriteCoefFields(int n, const std::vector<double>& f) {
    const PanelIds& ids = IdsOf(n);
    for (std::size_t i = 0; i < f.size(); ++i)
        plat::SetCtrlVal(Handle(n), ids.coefFirst + static_cast<int>(i), f[i]);
}

// One message for the values that did not fit their 16 bits.
std::string IssuesText(const std::vector<RangeIssue>& issues) {
    // At most three issues are listed, one per line, and the rest are summed up; five issues give
    // three lines plus "... and 2 more values that do not fit."
    std::string text;
    const std::size_t shown = issues.size() < 3 ? issues.size() : 3;
    for (std::size_t i = 0; i < shown; ++i) {
        if (!text.empty()) text += "\n";
        text += issues[i].Text(kChannelNames);
    }
    if (issues.size() > shown)
        text += "\n... and " + std::to_string(issues.size() - shown) + " more values that do not fit.";
    return text;
}

void WarnIssues(const std::vector<RangeIssue>& issues) {
    // When every value fitted, no popup appears.
    if (issues.empty()) return;
    plat::MessagePopup("ATTENTION!", IssuesText(issues) +
                                         "\nThey are shown as 0 or 65535 and can not be sent to the sensor.");
}

// The file popup of both equation buttons; false when cancelled.
bool ChooseEquationFile(std::string& path) {
    // S.file_name changes only when the result is positive; a cancel or any result of zero or
    // below returns false.
    const int r = plat::FileSelectPopup(S.proj_dir, comp::kEquationDefaultName, "*.equ", "equation", 0, 0, 1,
                                        1, 1, path);
    if (r <= 0) return false;
    S.file_name = path;
    return true;
}

}  // namespace

// On the six-channel panel one chart takes the six interleaved curves. On a three-channel panel
// each curve goes to its own chart with its own range, and then the interleaved three go to the
// all-channel chart. The set-point and factor steps read the curves left here.
void CalcCurvesDataP(int n) {
    const PanelIds& ids = IdsOf(n);
    const std::vector<double> f = ReadCoefFields(n);
    const int p = Handle(n);
    if (ids.channels == kSixChannels) {
        const YRange r = CalcCurvesSix(S.work, std::span<const double, 30>(f.data(), 30));
        AppendToChart(p, ids.chartAll, Interleaved(S.work, kSixChannels), r);
        return;
    }
    const ThreeChannelCurves r = CalcCurvesThree(S.work, std::span<const double, 15>(f.data(), 15));
    // curve[c] is passed whole, so each chart gets that channel's 100 points.
    for (int c = 0; c < kThreeChannels; ++c)
        AppendToChart(p, ids.chart[c], S.work.curve[c], r.channel[c]);
    AppendToChart(p, ids.chartAll, Interleaved(S.work, kThreeChannels), r.all);
}

// Reads T, samples the curves last calculated, and shows each channel's curve value and 16-bit set
// point. The issues are returned to the caller, which decides whether to warn or to block a send.
std::vector<RangeIssue> CalcSetPointDataP(int n) {
    const PanelIds& ids = IdsOf(n);
    const int p = Handle(n);
    std::uint16_t t = 0;
    plat::GetCtrlVal(p, ids.temp, t);
    SetPoints sp = CalcSetPoints(S.work, t, ids.channels);
    // Only a clamped T is written back; for example, a typed 120 is replaced by 99.
    if (sp.clamped) plat::SetCtrlVal(p, ids.temp, static_cast<int>(sp.T));
    for (int c = 0; c < ids.channels; ++c)
        plat::SetCtrlVal(p, ids.curveFirst + c, sp.value[static_cast<std::size_t>(c)]);
    for (int c = 0; c < ids.channels; ++c)
        plat::SetCtrlVal(p, ids.setPointFirst + c,
                         static_cast<int>(sp.setPoint[static_cast<std::size_t>(c)]));
    return std::move(sp.issues);
}

// Factors come from the set-point fields as they stand, whether typed by hand or written by the
// last CalcSetPointDataP.
std::vector<RangeIssue> CalcCfCurvesDataP(int n) {
    const PanelIds& ids = IdsOf(n);
    const int p = Handle(n);
    std::vector<std::uint16_t> setPoints(static_cast<std::size_t>(ids.channels));
    for (int c = 0; c < ids.channels; ++c)
        plat::GetCtrlVal(p, ids.setPointFirst + c, setPoints[static_cast<std::size_t>(c)]);
    Factors fa = CalcFactors(S.work, setPoints);
    // Only the three-channel panels have per-channel factor charts.
    if (ids.channels == kThreeChannels) {
        for (int c = 0; c < kThreeChannels; ++c)
            AppendToChart(p, ids.cfChart[c], S.work.cf[c], fa.channel[c]);
    }
    // For the six-channel panel this is its only factor chart.
    AppendToChart(p, ids.cfChartAll, InterleavedFactors(S.work, ids.channels), fa.all);
    return std::move(fa.issues);
}

// Marks the panel busy, then recalculates curves, set points and factors from the fields. It sends
// only when no value that the panel's upload would carry failed to fit 16 bits. The status ends as
// SUCCESS or FAILURE and the LED returns to idle either way.
void SendSequence(int n) {
    const PanelIds& ids = IdsOf(n);
    const int p = Handle(n);
    plat::SetCtrlVal(p, ids.saveStatus, "TRY TO SAVE");
    plat::SetCtrlAttribute(p, ids.saveLed, plat::ATTR_CMD_BUTTON_COLOR, kLedBusy);
    // The set points are always recalculated from T before the factors: typed ones are replaced.
    CalcCurvesDataP(n);
    // FirstUnsendable reads only the issue lists, so the other members of sp and fa stay at their
    // defaults.
    SetPoints sp;
    sp.issues = CalcSetPointDataP(n);
    Factors fa;
    fa.issues = CalcCfCurvesDataP(n);
    bool ok = false;
    // Issues outside what the panel sends are ignored; for example, a factor at index 85 on panel
    // 2 does not block a send, since that panel sends only 0..79.
    if (const auto issue = FirstUnsendable(n, sp, fa)) {
        // Nothing goes out wrapped: the sensor keeps its tables.
        plat::MessagePopup("ATTENTION!", issue->Text(kChannelNames) + "\nNothing was sent.");
    } else {
        ok = SendParaDataP(n);
    }
    plat::SetCtrlVal(p, ids.saveStatus, ok ? "SUCCESS" : "FAILURE");
    plat::SetCtrlAttribute(p, ids.saveLed, plat::ATTR_CMD_BUTTON_COLOR, kLedIdle);
}

// Saves the coefficient fields as shown. A cancelled popup does nothing, and a failed save shows
// the returned error.
void SaveEquation(int n) {
    std::string path;
    if (!ChooseEquationFile(path)) return;
    const std::vector<double> f = ReadCoefFields(n);
    const comp::EquationSaveResult r = comp::SaveEquationFile(path, f);
    if (!r.ok) plat::MessagePopup("ATTENTION!", r.error);
}

void GetEquation(int n) {
    std::string path;
    if (!ChooseEquationFile(path)) return;
    // count is 15 for a three-channel panel and 30 for the six-channel one; the loader is also
    // given that many fields from coefFirst.
    const std::size_t count = static_cast<std::size_t>(5 * Channels(n));
    const comp::EquationLoadResult r = comp::LoadEquationFile(
        path, count, comp::FieldsRange(Handle(n), IdsOf(n).coefFirst, static_cast<int>(count)));
    // A file that cannot be read, does not hold every coefficient or holds one that its field
    // cannot hold changes nothing.
    if (!r.ok) {
        plat::MessagePopup("ATTENTION!", r.error + comp::kNothingLoaded);
        return;
    }
    // A file with too few numbers is refused as well; for example, 12 numbers on a three-channel
    // panel that needs 15.
    if (r.numbersRead < count) {
        plat::MessagePopup("ATTENTION!", "Equation file\n" + path + "\nholds only " +
                                             std::to_string(r.numbersRead) + " of the " +
                                             std::to_string(count) + " coefficients needed." +
                                             comp::kNothingLoaded);
        return;
    }
    // Only a complete load reaches the fields, so a refused file leaves every coefficient as it
    // was.
    WriteCoefFields(n, r.values);
    if (n != 3) return;  // three-channel panels recalculate nothing after a load
    // The six-channel panel recalculates curves, factors (from the set points shown before the
    // load) and then the set points.
    CalcCurvesDataP(n);
    std::vector<RangeIssue> issues = CalcCfCurvesDataP(n);
    const std::vector<RangeIssue> sp = CalcSetPointDataP(n);
    // Set-point issues go ahead of factor issues in the one combined warning, which names at most
    // three values.
    issues.insert(issues.begin(), sp.begin(), sp.end());
    WarnIssues(issues);
}

// Every listed control is hidden before `show` is made visible, so of the charts passed in only
// `show` stays visible.
void ShowOnly(int n, int show, std::initializer_list<int> hide) {
    const int p = Handle(n);
    for (int c : hide)
        plat::SetCtrlAttribute(p, c, plat::ATTR_VISIBLE, 0);
    plat::SetCtrlAttribute(p, show, plat::ATTR_VISIBLE, 1);
}

// ---- callbacks (commit only; while an upload runs they are dimmed and do nothing, so that what
// is sent is what the panel shows) ----

namespace {

// Only commits count, and none while an upload runs.
bool Acts(int event) {
    return event == plat::EVENT_COMMIT && !S.uploading;
}

// A click handled while SendSequence runs finds uploading set and returns at Acts.
int OnSend(int n, int event) {
    if (!Acts(event)) return 0;
    // The flag outlasts the dimming, whose end lets pending clicks run: they meet both.
    S.uploading = true;
    {
        const sensorlink::DimmedWhileBusy dimmed(UploadBusyControls(n));
        SendSequence(n);
    }
    S.uploading = false;
    return 0;
}

// A three-channel panel switches to its all-channel chart before recalculating; the six-channel
// panel has only that chart.
int OnCalcCurves(int n, int event) {
    if (!Acts(event)) return 0;
    if (n != 3) {
        const PanelIds& ids = IdsOf(n);
        ShowOnly(n, ids.chartAll, {ids.chart[0], ids.chart[1], ids.chart[2]});
    }
    CalcCurvesDataP(n);
    return 0;
}

// Makes the same view switch for the factor charts, then calculates the factors from the shown set
// points and warns about any that did not fit.
int OnCalcCalib(int n, int event) {
    if (!Acts(event)) return 0;
    if (n != 3) {
        const PanelIds& ids = IdsOf(n);
        ShowOnly(n, ids.cfChartAll, {ids.cfChart[0], ids.cfChart[1], ids.cfChart[2]});
    }
    WarnIssues(CalcCfCurvesDataP(n));
    return 0;
}

// Editing T recalculates only the set points; the factor tables and charts keep their last values
// until the next calculation.
int OnEditTemp(int n, int event) {
    if (Acts(event)) WarnIssues(CalcSetPointDataP(n));
    return 0;
}

int OnSave(int n, int event) {
    if (Acts(event)) SaveEquation(n);
    return 0;
}

int OnGet(int n, int event) {
    if (Acts(event)) GetEquation(n);
    return 0;
}

// Show one channel's chart (or its factor chart) of a three-channel panel, hide the other three.
int OnShow(int n, int event, bool factors, int channel) {
    // Only commits count here, but uploading is not checked, unlike the callbacks that go through
    // Acts.
    if (event != plat::EVENT_COMMIT) return 0;
    const PanelIds& ids = IdsOf(n);
    const auto& set = factors ? ids.cfChart : ids.chart;
    const int all = factors ? ids.cfChartAll : ids.chartAll;
    // The other two channels are (channel + 1) % 3 and (channel + 2) % 3; for example, blue (2)
    // hides red (0) and green (1), together with the all-channel chart.
    ShowOnly(n, set[static_cast<std::size_t>(channel)],
             {set[static_cast<std::size_t>((channel + 1) % 3)],
              set[static_cast<std::size_t>((channel + 2) % 3)], all});
    return 0;
}

}  // namespace

// Each panel's callbacks forward their event to the shared handlers together with the panel
// number; the panel callback itself does nothing and returns 0.
#define V10_DATAPANEL_CALLBACK_BODIES(N)                                         \
    int CBF_DATAP##N(int, int, void*, int, int) {                                \
        return 0;                                                                \
    }                                                                            \
    int CBF_DataP##N##ButtonSendCF(int, int, int event, void*, int, int) {       \
        return OnSend(N, event);                                                 \
    }                                                                            \
    int CBF_DataP##N##ButtonSaveEquation(int, int, int event, void*, int, int) { \
        return OnSave(N, event);                                                 \
    }                                                                            \
    int CBF_DataP##N##ButtonGetEquation(int, int, int event, void*, int, int) {  \
        return OnGet(N, event);                                                  \
    }                                                                            \
    int CBF_DataP##N##ButtonCalcCurves(int, int, int event, void*, int, int) {   \
        return OnCalcCurves(N, event);                                           \
    }                                                                            \
    int CBF_DataP##N##ButtonCalcCalib(int, int, int event, void*, int, int) {    \
        return OnCalcCalib(N, event);                                            \
    }                                                                            \
    int CBF_DataP##N##EditTemp(int, int, int event, void*, int, int) {           \
        return OnEditTemp(N, event);                                             \
    }
// The per-channel show buttons, for curves and for factors, map to channels 0, 1 and 2 of a
// three-channel panel.
#define V10_SHOW_CALLBACK_BODIES(N)                                             \
    int CBF_DataP##N##ButtonShowRed(int, int, int event, void*, int, int) {     \
        return OnShow(N, event, false, 0);                                      \
    }                                                                           \
    int CBF_DataP##N##ButtonShowGreen(int, int, int event, void*, int, int) {   \
        return OnShow(N, event, false, 1);                                      \
    }                                                                           \
    int CBF_DataP##N##ButtonShowBlue(int, int, int event, void*, int, int) {    \
        return OnShow(N, event, false, 2);                                      \
    }                                                                           \
    int CBF_DataP##N##ButtonShowCfRed(int, int, int event, void*, int, int) {   \
        return OnShow(N, event, true, 0);                                       \
    }                                                                           \
    int CBF_DataP##N##ButtonShowCfGreen(int, int, int event, void*, int, int) { \
        return OnShow(N, event, true, 1);                                       \
    }                                                                           \
    int CBF_DataP##N##ButtonShowCfBlue(int, int, int event, void*, int, int) {  \
        return OnShow(N, event, true, 2);                                       \
    }

// All five panels get the common callbacks, but only the three-channel panels get show callbacks,
// so panel 3 has none.
V10_DATAPANEL_CALLBACK_BODIES(1)
V10_DATAPANEL_CALLBACK_BODIES(2)
V10_DATAPANEL_CALLBACK_BODIES(3)
V10_DATAPANEL_CALLBACK_BODIES(4)
V10_DATAPANEL_CALLBACK_BODIES(5)
V10_SHOW_CALLBACK_BODIES(1)
V10_SHOW_CALLBACK_BODIES(2)
V10_SHOW_CALLBACK_BODIES(4)
V10_SHOW_CALLBACK_BODIES(5)

#define V10_REGISTER(N)                                                                 \
    t.panels["CBF_DATAP" #N] = CBF_DATAP##N;                                            \
    t.controls["CBF_DataP" #N "ButtonSendCF"] = CBF_DataP##N##ButtonSendCF;             \
    t.controls["CBF_DataP" #N "ButtonSaveEquation"] = CBF_DataP##N##ButtonSaveEquation; \
    t.controls["CBF_DataP" #N "ButtonGetEquation"] = CBF_DataP##N##ButtonGetEquation;   \
    t.controls["CBF_DataP" #N "ButtonCalcCurves"] = CBF_DataP##N##ButtonCalcCurves;     \
    t.controls["CBF_DataP" #N "ButtonCalcCalib"] = CBF_DataP##N##ButtonCalcCalib;       \
    t.controls["CBF_DataP" #N "EditTemp"] = CBF_DataP##N##EditTemp;
#define V10_REGISTER_SHOW(N)                                                          \
    t.controls["CBF_DataP" #N "ButtonShowRed"] = CBF_DataP##N##ButtonShowRed;         \
    t.controls["CBF_DataP" #N "ButtonShowGreen"] = CBF_DataP##N##ButtonShowGreen;     \
    t.controls["CBF_DataP" #N "ButtonShowBlue"] = CBF_DataP##N##ButtonShowBlue;       \
    t.controls["CBF_DataP" #N "ButtonShowCfRed"] = CBF_DataP##N##ButtonShowCfRed;     \
    t.controls["CBF_DataP" #N "ButtonShowCfGreen"] = CBF_DataP##N##ButtonShowCfGreen; \
    t.controls["CBF_DataP" #N "ButtonShowCfBlue"] = CBF_DataP##N##ButtonShowCfBlue;

void AddDataPanelCallbacks(plat::CallbackTable& t) {
    // Each callback is entered under the name it was built with, panel callbacks in t.panels and
    // control callbacks in t.controls; panel 3 again has no show entries.
    V10_REGISTER(1)
    V10_REGISTER(2)
    V10_REGISTER(3)
    V10_REGISTER(4)
    V10_REGISTER(5)
    V10_REGISTER_SHOW(1)
    V10_REGISTER_SHOW(2)
    V10_REGISTER_SHOW(4)
    V10_REGISTER_SHOW(5)
}

}  // namespace v10
