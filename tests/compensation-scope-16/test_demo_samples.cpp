// The demo's temperature run, made by demo-samples, reads and fits for every sensor type, and its
// tables can be sent: a new user can do the main job at once.
#include "compensation-scope-16/core/compensation.h"
#include "compensation-scope-16/core/data_file.h"
#include "tests/support/scratch_dir.h"
#include "tools/samples/demo_samples.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::ScratchDir;

class DemoRun : public ::testing::TestWithParam<v16::SensorTypeCode> {};

TEST_P(DemoRun, ReadsWholeFitsAndGivesSendableTables) {
    const v16::SensorTypeCode type = GetParam();
    ScratchDir dir;
    std::string error;
    ASSERT_TRUE(demo::WriteV16Samples(dir.path(), type, error)) << error;

    v16::SensorProfile profile;
    v16::DataFileStore store;
    const auto read = v16::ReadDataFile(dir.path() / demo::kTemperatureRunFile, type, profile, store);
    ASSERT_EQ(read.status, v16::DataFileStatus::Ok) << read.message;
    EXPECT_FALSE(read.monitoringLayout);
    EXPECT_FALSE(read.badField) << read.message;
    EXPECT_FALSE(read.incompleteRowDropped);
    EXPECT_EQ(store.anzRow, demo::kRunRows);
    ASSERT_TRUE(read.setPoint.has_value());
    EXPECT_EQ(*read.setPoint, demo::kRunSetPoint);
    const auto temps = v16::TemperatureColumn(store, profile);
    EXPECT_EQ(temps.front(), 20.0);
    EXPECT_EQ(*std::max_element(temps.begin(), temps.end()), 90.0);

    std::array<std::uint16_t, v16::kMaxChannels> orders;
    orders.fill(2);  // the panel's default order
    const v16::FitResult fit = v16::CalcPolyFit(store, profile, orders);
    ASSERT_FALSE(fit.AnyFailed()) << fit.FailureText();
    for (int c = 1; c <= profile.anzChannel; ++c) {
        EXPECT_EQ(fit.status[c - 1], v16::FitStatus::Ok) << c;
        EXPECT_LT(fit.mse[c - 1], 4.0) << c;  // the noise is at most 2 counts
    }

    const v16::Curves curves = v16::CalcCurves(fit.coef);
    const v16::SetPointResult sp = v16::CalcSetPoint(static_cast<std::uint16_t>(*read.setPoint), curves);
    v16::CfTables cf{};
    const v16::CfResult cfr = v16::CalcCfCurves(sp.ref, curves, profile.anzChannel, cf);
    EXPECT_FALSE(v16::FirstUnsendable(profile, sp, cfr).has_value());
    for (int c = 1; c <= profile.anzChannel; ++c) {
        // 1.0 at the set point, more below and less above it: the channels fall as it gets warmer
        EXPECT_NEAR(cf[c - 1][demo::kRunSetPoint], 1024, 1) << c;
        EXPECT_LT(cf[c - 1][0], 1024) << c;
        EXPECT_GT(cf[c - 1][99], 1024) << c;
    }
}

INSTANTIATE_TEST_SUITE_P(AllTypes, DemoRun, ::testing::ValuesIn(v16::kKnownTypes),
                         [](const auto& info) { return "type" + std::to_string(info.param); });

TEST(DemoRunText, IsTheSameOnEveryRunAndRefusesUnknownTypes) {
    EXPECT_EQ(demo::TemperatureRunText(100), demo::TemperatureRunText(100));
    EXPECT_TRUE(demo::TemperatureRunText(0).empty());
    EXPECT_TRUE(demo::TemperatureRunText(123).empty());
    ScratchDir dir;
    std::string error;
    EXPECT_FALSE(demo::WriteV16Samples(dir.path(), 123, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
