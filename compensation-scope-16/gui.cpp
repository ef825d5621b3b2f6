// The data file, the fit, the curves, the set point, the correction factors and the equation files.
#include <string>

#include "compensation-scope-16/varodyne16.h"
#include "compensation/equation_file.h"
#include "compensation/scope.h"
#include "platform/ui/ui.h"

namespace v16 {

namespace {

constexpr int kFitCurveDark = 0x000000;
constexpr int kFitCurveOrange = 0xFF6600;

CoefFields ReadCoefFields() {
    CoefFields f{};
    for (int i = 0; i < kCoefFields; ++i)
        plat::GetCtrlVal(S.mainpanel, MAINP_COEF_FIRST + i, f[static_cast<std::size_t>(i)]);
    return f;
}

void WriteCoefFields(const CoefFields& f) {
    for (int i = 0; i < kCoefFields; ++i)
        plat::SetCtrlVal(S.mainpanel, MAINP_COEF_FIRST + i, f[static_cast<std::size_t>(i)]);
}

void PlotCurve(int page, const double* y, int color, int style) {
    plat::PlotXY(page, PAGE_GRAPH, S.xAxis, y, kTempPoints, style, plat::VAL_NO_POINT, plat::VAL_SOLID, 1,
                 color);
}

int ChannelCount() {
    return S.profile.anzChannel > kMaxChannels ? kMaxChannels : S.profile.anzChannel;
}

void ClearAllGraphs() {
    ClearDataGraphs();
    ClearCurveGraphs();
    ClearCfGraphs();
}

// The file popup of both equation buttons, then the count of numbers of the type in force (five a
// channel); false when cancelled or when no type is in force.
bool ChooseEquationFile(std::string& path, std::size_t& n) {
    const int r =
        plat::FileSelectPopup(S.file_name, kEquationDefaultName, "*.equ", "equation", 0, 0, 1, 1, 1, path);
    if (r <= 0) return false;
    S.file_name = path;
    n = EquationValueCount(S.profile);
    if (n == 0)
        plat::MessagePopup("ATTENTION!", "No sensor type selected.\nSelect the sensor type and try again.");
    return n > 0;
}

}  // namespace

void ReadDataFile() {
    std::uint16_t ring = 0;
    plat::GetCtrlVal(S.mainpanel, MAINP_SENSOR, ring);
    const DataFileResult r = v16::ReadDataFile(S.dataFileName, ring, S.profile, S.store);
    if (r.status == DataFileStatus::NoDateMarker) {
        plat::MessagePopup(kNoDateTitle, kNoDateText);
        return;
    }
    if (r.status != DataFileStatus::Ok) {
        plat::MessagePopup("ATTENTION!", r.message);
        return;
    }
    if (r.badField || r.rowLimitReached) plat::MessagePopup("ATTENTION!", r.message);
    PlotDataFile();
    CalcPolyFit();
}

void PlotDataFile() {
    const int n = ChannelCount();
    const auto temp = TemperatureColumnInt(S.store, S.profile);
    for (int c = 1; c <= n; ++c) {
        const auto y = ChannelColumnInt(S.store, S.profile, c);
        const int count = static_cast<int>(std::min(temp.size(), y.size()));
        for (int page : {S.tabDatPanel[c - 1], S.tabDatPanel[6]})
            plat::PlotXY(page, PAGE_GRAPH, temp.data(), y.data(), count, plat::VAL_FAT_LINE,
                         plat::VAL_NO_POINT, plat::VAL_SOLID, 1, plotColor[c - 1]);
    }
    // The run's set-point temperature: the second-to-last row's (the last one may be incomplete).
    if (S.store.anzRow > 2 && temp.size() >= 2)
        plat::SetCtrlVal(S.mainpanel, MAINP_SETPOINT, temp[temp.size() - 2]);
}

void CalcPolyFit() {
    std::array<std::uint16_t, kMaxChannels> orders{};
    for (int c = 0; c < kMaxChannels; ++c)
        plat::GetCtrlVal(S.tabDatPanel[c], PAGE_ORDER, orders[static_cast<std::size_t>(c)]);
    const FitResult r = v16::CalcPolyFit(S.store, S.profile, orders);
    WriteCoefFields(CoefToFields(r.coef));
    CalcCurves();
    const int n = ChannelCount();
    for (int c = 1; c <= n; ++c) {
        const double* curve = S.dataCurve[static_cast<std::size_t>(c - 1)].data();
        PlotCurve(S.tabDatPanel[c - 1], curve, c <= 3 ? kFitCurveDark : kFitCurveOrange, plat::VAL_THIN_LINE);
        PlotCurve(S.tabDatPanel[6], curve, kFitCurveOrange, plat::VAL_THIN_LINE);
    }
    // A channel whose fit failed has a zero curve: say so rather than let its table go out unnoticed.
    if (r.AnyFailed()) plat::MessagePopup("ATTENTION!", r.FailureText());
}

namespace {

std::uint16_t SetPointField() {
    std::uint16_t t = 0;
    plat::GetCtrlVal(S.mainpanel, MAINP_SETPOINT, t);
    return t;
}

void ShowCurves(const Curves& curves) {
    S.dataCurve = curves;
    ClearCurveGraphs();
    for (int k = 0; k < kMaxChannels; ++k)
        PlotCurve(S.tabTlPanel[k], S.dataCurve[static_cast<std::size_t>(k)].data(), plotColor[k],
                  plat::VAL_FAT_LINE);
    for (int k = 0; k < ChannelCount(); ++k)
        PlotCurve(S.tabTlPanel[6], S.dataCurve[static_cast<std::size_t>(k)].data(), plotColor[k],
                  plat::VAL_FAT_LINE);
}

void ShowSetPoint(const SetPointResult& r) {
    S.setPoint = r;
    if (S.setPoint.clamped)
        plat::SetCtrlVal(S.mainpanel, MAINP_SETPOINT, static_cast<int>(S.setPoint.setPoint));
    for (int k = 0; k < kMaxChannels; ++k)
        plat::SetCtrlVal(S.mainpanel, RefCtrl(k + 1),
                         static_cast<int>(S.setPoint.ref[static_cast<std::size_t>(k)]));
}

// Plots the factor tables, which the calculation left in S.dataCf.
void ShowCfTables(const CfResult& r) {
    S.cf = r;
    ClearCfGraphs();
    auto plot = [](int page, int k) {
        plat::PlotXY(page, PAGE_GRAPH, S.xAxis, S.dataCf[static_cast<std::size_t>(k)].data(), kTempPoints,
                     plat::VAL_FAT_LINE, plat::VAL_NO_POINT, plat::VAL_SOLID, 1, plotColor[k]);
    };
    for (int k = 0; k < kMaxChannels; ++k)
        plot(S.tabCfPanel[k], k);
    for (int k = 0; k < ChannelCount(); ++k)
        plot(S.tabCfPanel[6], k);
}

}  // namespace

void CalcCurves() {
    ShowCurves(v16::CalcCurves(FieldsToCoef(ReadCoefFields())));
}

void CalcSetPoint() {
    ShowSetPoint(v16::CalcSetPoint(SetPointField(), S.dataCurve));
}

void CalcCfCurves() {
    CalcSetPoint();
    std::array<std::uint16_t, kMaxChannels> ref{};
    for (int k = 0; k < kMaxChannels; ++k)
        plat::GetCtrlVal(S.mainpanel, RefCtrl(k + 1), ref[static_cast<std::size_t>(k)]);
    ShowCfTables(v16::CalcCfCurves(ref, S.dataCurve, S.profile.anzChannel, S.dataCf));
}

UploadPlanResult CalcUpload() {
    const UploadPreparation u = PrepareUpload(ReadCoefFields(), SetPointField(), S.profile, S.dataCf);
    ShowCurves(u.curves);
    ShowSetPoint(u.setPoint);
    ShowCfTables(u.cf);
    return u.result;
}

// ---- callbacks (commit only; while the tables are written they are dimmed and do nothing, so that
// no dialogue holds the upload up and the panel keeps showing what is sent) ----

namespace {
bool Acts(int event) {
    return event == plat::EVENT_COMMIT && !S.uploading;
}
}  // namespace

int CBF_LoadDataFile(int, int, int event, void*, int, int) {
    if (!Acts(event)) return 0;
    std::string path;
    if (plat::FileSelectPopup(S.dataFileName, "*.dat", "*.dat", "Data File", 0, 0, 0, 1, 1, path) != 1)
        return 0;
    S.dataFileName = path;
    ClearAllGraphs();
    plat::SetActiveTabPage(S.mainpanel, MAINP_TABDATA, 6);
    ReadDataFile();
    return 0;
}

int CBF_EditPotence(int, int, int event, void*, int, int) {
    // Without data a new order has nothing to fit: the coefficient fields keep what they hold.
    if (!Acts(event) || S.store.anzRow == 0) return 0;
    ClearAllGraphs();
    PlotDataFile();
    CalcPolyFit();
    return 0;
}

int CBF_ButtonCalcCurves(int, int, int event, void*, int, int) {
    if (Acts(event)) CalcCurves();
    return 0;
}

int CBF_ButtonCalcCalib(int, int, int event, void*, int, int) {
    if (Acts(event)) CalcCfCurves();
    return 0;
}

int CBF_EditTemp(int, int, int event, void*, int, int) {
    if (Acts(event)) CalcSetPoint();
    return 0;
}

int CBF_ButtonSaveEquation(int, int, int event, void*, int, int) {
    if (!Acts(event)) return 0;
    std::string path;
    std::size_t n = 0;
    if (!ChooseEquationFile(path, n)) return 0;
    const CoefFields fields = ReadCoefFields();
    const EquationSaveResult r = SaveEquationFile(path, std::span<const double>(fields.data(), n));
    if (!r.ok) plat::MessagePopup("ATTENTION!", r.error);
    return 0;
}

int CBF_ButtonGetEquation(int, int, int event, void*, int, int) {
    if (!Acts(event)) return 0;
    std::string path;
    std::size_t n = 0;
    if (!ChooseEquationFile(path, n)) return 0;
    // A file that cannot be read, or holds a number that its field cannot hold, leaves the fields as
    // they are.
    const EquationLoadResult r =
        v16::LoadEquationFile(path, n, comp::FieldsRange(S.mainpanel, MAINP_COEF_FIRST, static_cast<int>(n)));
    if (!r.ok) {
        plat::MessagePopup("ATTENTION!", r.error + comp::kNothingLoaded);
        return 0;
    }
    ClearAllGraphs();
    plat::SetActiveTabPage(S.mainpanel, MAINP_TABDATA, 13);
    WriteCoefFields(EquationFieldsFromValues(r.values));
    CalcCurves();
    return 0;
}

int CBF_ButtonResetCoeff(int, int, int event, void*, int, int) {
    if (Acts(event)) WriteCoefFields(ResetCoefficientFields());
    return 0;
}

}  // namespace v16
