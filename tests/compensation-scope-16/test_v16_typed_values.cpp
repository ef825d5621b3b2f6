// VarodyneV16 with values typed and not committed with Enter: what the fields show is what goes to the
// sensor, and looking into a field without changing it refits nothing.
#include <cmath>
#include <sstream>

#include "tests/link/link_fixture.h"

using namespace linktest;

namespace {

class V16Typed : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        std::string version = "QV-HUEX3 V6.2";
        version.resize(36, ' ');
        sensor.setVersion(version);
        SettingsFor(Wire::Tcp);
        Start();
        ASSERT_EQ(Int(mainp(), v16::MAINP_SENSOR), 100);
    }
    double Field(int control) {
        double v = 0;
        plat::GetCtrlVal(mainp(), control, v);
        return v;
    }
    // The table of channel 1 in the sensor (type 100: 100 factors from 0x1400).
    void ExpectChannel1Table(double a0, double a1, int setPoint) {
        const double ref = std::trunc(a0 + a1 * setPoint);
        for (int x = 0; x < 100; ++x) {
            const auto want = static_cast<std::uint16_t>(static_cast<long long>(ref * 1024 / (a0 + a1 * x)));
            ASSERT_EQ(sensor.word(static_cast<std::uint16_t>(0x1400 + x)), want) << "x " << x;
        }
    }
    static std::string DataFile() {
        std::ostringstream s;
        s << "Temperature run\r\nDATE TIME C1 C2 C3 F3 F4 F5 F6 F7 TEMP X\r\n";
        for (int t = 0; t < 100; ++t)
            s << "12-01-2026 10:" << (t % 60) << ":00 " << (1000 + 3 * t) << ' ' << (2000 - t) << ' '
              << (1500 + t) << " 0 0 0 0 0 " << t << " end\r\n";
        return s.str();
    }
    std::vector<double> Coefficients() {
        std::vector<double> c;
        for (int i = v16::MAINP_COEF_FIRST; i <= v16::MAINP_COEF_LAST; ++i)
            c.push_back(Field(i));
        return c;
    }
};

TEST_F(V16Typed, ACoefficientTypedWithoutEnterIsWhatSendUploads) {
    ASSERT_TRUE(plat::test::Click(mainp(), v16::MAINP_RESETCOEF));
    ASSERT_TRUE(plat::test::TypeText(mainp(), v16::CoefCtrl(1, 1), "5"));
    EXPECT_EQ(Field(v16::CoefCtrl(1, 1)), 5.0) << "the field shows 5";
    ASSERT_TRUE(plat::test::Click(mainp(), v16::MAINP_SEND));
    EXPECT_EQ(Text(mainp(), v16::MAINP_UPLOADSTATUS), "SUCCESS");
    EXPECT_EQ(Int(mainp(), v16::RefCtrl(1)), 1125);  // 1000 + 5 * 25
    ExpectChannel1Table(1000, 5, 25);
}

TEST_F(V16Typed, ASetPointTypedWithoutEnterIsWhatSendUses) {
    ASSERT_TRUE(plat::test::Click(mainp(), v16::MAINP_RESETCOEF));
    plat::SetCtrlVal(mainp(), v16::CoefCtrl(1, 1), 2.0);
    ASSERT_TRUE(plat::test::TypeText(mainp(), v16::MAINP_SETPOINT, "60"));
    ASSERT_TRUE(plat::test::Click(mainp(), v16::MAINP_SEND));
    EXPECT_EQ(Text(mainp(), v16::MAINP_UPLOADSTATUS), "SUCCESS");
    EXPECT_EQ(Int(mainp(), v16::MAINP_SETPOINT), 60);
    EXPECT_EQ(Int(mainp(), v16::RefCtrl(1)), 1120);
    ExpectChannel1Table(1000, 2, 60);
}

TEST_F(V16Typed, LookingIntoAnOrderFieldKeepsCoefficientsLoadedFromAnEquationFile) {
    // data loaded and fitted, then an equation file's coefficients
    const std::string data = dir.file("run.dat"), equ = dir.file("mine.equ");
    testsupport::WriteFile(data, DataFile());
    testsupport::WriteFile(equ, "1.5\n-2.25\n3\n4\n1234.5\n6\n7\n8\n9\n1000\n0\n0\n0\n1\n1500\n");
    popups.files = {data, equ};
    ASSERT_TRUE(plat::test::Click(mainp(), v16::MAINP_LOAD));
    ASSERT_TRUE(plat::test::Click(mainp(), v16::MAINP_GETEQU));
    const std::vector<double> loaded = Coefficients();
    ASSERT_EQ(loaded[4], 1234.5);
    ASSERT_TRUE(plat::test::SelectTab(mainp(), v16::MAINP_TABDATA, 0));
    const int page = v16::S.tabDatPanel[0];
    // into the order field and out again, by a click elsewhere
    ASSERT_TRUE(plat::test::FocusControl(page, v16::PAGE_ORDER));
    ASSERT_TRUE(plat::test::FocusControl(mainp(), v16::MAINP_SETPOINT));
    EXPECT_EQ(Coefficients(), loaded);
    // into it, then a button that opens a file popup
    ASSERT_TRUE(plat::test::FocusControl(page, v16::PAGE_ORDER));
    popups.files = {dir.file("saved.equ")};
    ASSERT_TRUE(plat::test::Click(mainp(), v16::MAINP_SAVEEQU));
    EXPECT_EQ(Coefficients(), loaded);
    // the same order typed again is no change either
    ASSERT_TRUE(plat::test::TypeText(page, v16::PAGE_ORDER, "2"));
    ASSERT_TRUE(plat::test::PressTab(page, v16::PAGE_ORDER));
    EXPECT_EQ(Coefficients(), loaded);
    // a new order typed and left without Enter does refit
    ASSERT_TRUE(plat::test::TypeText(page, v16::PAGE_ORDER, "1"));
    ASSERT_TRUE(plat::test::FocusControl(mainp(), v16::MAINP_SETPOINT));
    EXPECT_NEAR(Field(v16::CoefCtrl(1, 1)), 3.0, 1e-9);  // channel 1 fitted again: 1000 + 3t
    EXPECT_NEAR(Field(v16::CoefCtrl(1, 0)), 1000.0, 1e-6);
    EXPECT_EQ(Field(v16::CoefCtrl(1, 2)), 0.0);
}

}  // namespace
