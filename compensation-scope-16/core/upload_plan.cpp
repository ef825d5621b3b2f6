/*
 * Turns a profile and the factor tables into an upload plan. BuildUploadPlan first checks that the
 * profile is its type's current row and that every frame stays within the buffer, then stages all
 * six tables and adds the erase frames before the write frames. PrepareUpload recomputes curves,
 * references and tables, and only then builds the plan.
 */
#include "compensation-scope-16/core/upload_plan.h"

namespace v16 {

UploadPlanResult BuildUploadPlan(const SensorProfile& p, const CfTables& dataCf) {
    UploadPlanResult r;
    if (!UploadSettingsCurrent(p)) {
        r.error = kNoSensorTypeText;
        return r;
    }
    // The rows of the profile table satisfy these; checked so that a frame can never reach past
    // the staging buffer or the tables.
    const int staged = kMaxChannels * p.cfTableLen;
    const int sent = p.anzArea * p.anzBlock * kWordsPerFrame;
    // For type 100 the sent count is 3 areas × 10 blocks × 10 words = 300 = 3 channels × 100; for
    // type 400 it is 1 × 48 × 10 = 480 = 6 × 80.
    if (p.cfTableLen > kTempPoints || staged > kSendBufLen || sent != p.anzChannel * p.cfTableLen ||
        p.anzArea > kAreaAddrSlots || p.anzPrepare > kAreaAddrSlots ||
        (p.anzArea - 1) * p.cfTableLen + p.anzBlock * kWordsPerFrame > kSendBufLen) {
        r.error = kNoSensorTypeText;
        return r;
    }

    UploadPlan plan;
    for (int k = 0; k < kMaxChannels; ++k) {
        // Channel k+1's factors start at k*cfTableLen, so consecutive channels lie end to end in
        // the buffer.
        for (int x = 0; x < p.cfTableLen; ++x)
            plan.dataCfSendBuf[k * p.cfTableLen + x] = dataCf[k][x];
    }
    plan.frames.reserve(p.anzPrepare + p.anzArea * p.anzBlock);
    for (int i = 0; i < p.anzPrepare; ++i)
        plan.AddErase(p.areaAddr[i]);
    for (int j = 0; j < p.anzArea; ++j) {
        for (int b = 0; b < p.anzBlock; ++b) {
            // Area j sends from j*cfTableLen; for example, area 1, block 2 of type 100 sends words
            // 120..129 to areaAddr[1] + 20.
            const auto start = static_cast<std::uint16_t>(j * p.cfTableLen + kWordsPerFrame * b);
            const auto address = static_cast<std::uint16_t>(p.areaAddr[j] + kWordsPerFrame * b);
            plan.AddWrite(address, start, p.progressStep);
        }
    }
    r.plan = std::move(plan);
    return r;
}

UploadPreparation PrepareUpload(const CoefFields& fields, std::uint16_t setPointField,
                                const SensorProfile& profile, CfTables& dataCf) {
    UploadPreparation u;
    u.curves = CalcCurves(FieldsToCoef(fields));
    u.setPoint = CalcSetPoint(setPointField, u.curves);
    // dataCf is rewritten before the profile check, so even a refused upload leaves the new tables
    // for channels 1..anzChannel.
    u.cf = CalcCfCurves(u.setPoint.ref, u.curves, profile.anzChannel, dataCf);
    if (!UploadSettingsCurrent(profile)) {
        u.result.error = kNoSensorTypeText;
        return u;
    }
    // Checked before the plan is built, so a single unsendable value refuses the whole upload.
    u.unsendable = FirstUnsendable(profile, u.setPoint, u.cf);
    if (u.unsendable) {
        u.result.error = u.unsendable->Text() + "\nNothing was sent.";
        return u;
    }
    u.result = BuildUploadPlan(profile, dataCf);
    return u;
}

}  // namespace v16
