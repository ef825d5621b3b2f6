// Equation files of the data panels: the file as written, round trips, files that cannot be read or
// are short, and what each kind of panel recalculates after a load.
#include <sys/stat.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLocale>
#include <clocale>

#include "compensation/equation_file.h"
#include "tests/compensation-scope-10/v10_fixture.h"
#include "tests/support/huge_file.h"
#include "tests/support/scoped_locale.h"
#include "tests/support/user_input.h"

using namespace v10test;

namespace {

class Equations : public V10Test {
  protected:
    std::vector<double> Fields(int n) {
        const auto& ids = v10::IdsOf(n);
        std::vector<double> f;
        for (int c = ids.coefFirst; c < ids.coefFirst + 5 * ids.channels; ++c)
            f.push_back(Real(dp(n), c));
        return f;
    }
};

TEST_F(Equations, SaveWritesFifteenNumbersAtFullPrecision) {
    StartWith(Wire::Tcp, kTypes[0].version);
    const int p = dp(1);
    ASSERT_TRUE(Type(p, v10::CoefCtrl(0, 4), 1.25e-7));
    ASSERT_TRUE(Type(p, v10::CoefCtrl(0, 1), -0.1));
    ASSERT_TRUE(Type(p, v10::CoefCtrl(2, 0), 512.5));
    const std::string path = dir.file("coef.equ");
    popups.files = {path};
    ASSERT_TRUE(Click(p, v10::DATAP_SAVEEQU));
    EXPECT_EQ(popups.count("message"), 0u);
    ASSERT_EQ(popups.count("file"), 1u);
    EXPECT_EQ(popups.popups[0].title, "equation");
    EXPECT_EQ(popups.popups[0].text, "equation.equ");
    EXPECT_EQ(popups.popups[0].directory, dir.path());
    EXPECT_EQ(v10::S.file_name, path);
    EXPECT_EQ(testsupport::ReadFile(path),
              "1.2499999999999999e-07\n"
              "         0\n"
              "         0\n"
              "-0.10000000000000001\n"
              "      1000\n"
              "         0\n"
              "         0\n"
              "         0\n"
              "         0\n"
              "      1000\n"
              "         0\n"
              "         0\n"
              "         0\n"
              "         0\n"
              "     512.5\n");
}

TEST_F(Equations, RoundTripBetweenPanelsAndBitExact) {
    StartWith(Wire::Tcp, kTypes[3].version);  // the six-channel panel
    const int p = dp(3);
    const double values[] = {1.0 / 3.0e6, -2.5e-9, 0.1 / 3.0, 7.0 / 3.0, 1234.5678901234567};
    for (int c = 0; c < 30; ++c)
        ASSERT_TRUE(Type(p, v10::DATAP3_COEF_FIRST + c, values[c % 5] * (c + 1)));
    const auto saved = Fields(3);
    const std::string path = dir.file("six.equ");
    popups.files = {path};
    ASSERT_TRUE(Click(p, v10::DATAP3_SAVEEQU));
    // Every field changed, then loaded back: the same bits.
    for (int c = 0; c < 30; ++c)
        ASSERT_TRUE(Type(p, v10::DATAP3_COEF_FIRST + c, 0.0));
    popups.files = {path};
    ASSERT_TRUE(Click(p, v10::DATAP3_GETEQU));
    EXPECT_EQ(Fields(3), saved);
    // A three-channel panel takes the first fifteen numbers (the red, green and blue polynomials).
    ASSERT_TRUE(plat::test::CommitValue(mainp(), v10::MAINP_SENSOR, 300));
    popups.files = {path};
    ASSERT_TRUE(Click(dp(2), v10::DATAP_GETEQU));
    EXPECT_EQ(Fields(2), std::vector<double>(saved.begin(), saved.begin() + 15));
    for (const auto& m : popups.popups)
        EXPECT_EQ(m.kind, "file") << m.text;
}

// Started on a machine whose locale writes a decimal comma, the program shows, takes, saves and
// loads numbers with a decimal point: the file reads back there and on any other machine.
TEST_F(Equations, SaveAndLoadInACommaLocale) {
    testsupport::ScopedLocale comma(testsupport::ScopedLocale::kComma);
    ASSERT_EQ(comma.failure(), "");
    struct QtLocaleBack {
        QLocale before;
        ~QtLocaleBack() { QLocale::setDefault(before); }
    } qtBack;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // as Qt takes it from such a machine
    StartWith(Wire::Tcp, kTypes[0].version);
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C") << "the start leaves printf in the user's locale";
    EXPECT_EQ(QLocale().decimalPoint().toStdString(), ".")
        << "the start leaves Qt's numbers in the user's locale";

    const int p = dp(1);
    ASSERT_TRUE(plat::test::CommitText(p, v10::CoefCtrl(0, 0), "1000.5"));
    ASSERT_TRUE(plat::test::CommitText(p, v10::CoefCtrl(1, 2), "-0.25"));
    EXPECT_EQ(Real(p, v10::CoefCtrl(0, 0)), 1000.5);
    EXPECT_EQ(plat::test::ShownText(p, v10::CoefCtrl(0, 0)), "1000.5");
    const std::string path = dir.file("comma.equ");
    popups.files = {path};
    ASSERT_TRUE(Click(p, v10::DATAP_SAVEEQU));
    EXPECT_EQ(testsupport::ReadFile(path),
              "         0\n"
              "         0\n"
              "         0\n"
              "         0\n"
              "    1000.5\n"
              "         0\n"
              "         0\n"
              "     -0.25\n"
              "         0\n"
              "      1000\n"
              "         0\n"
              "         0\n"
              "         0\n"
              "         0\n"
              "      1000\n");

    const auto saved = Fields(1);
    ASSERT_TRUE(Type(p, v10::CoefCtrl(0, 0), 0.0));
    ASSERT_TRUE(Type(p, v10::CoefCtrl(1, 2), 0.0));
    popups.files = {path};
    ASSERT_TRUE(Click(p, v10::DATAP_GETEQU));
    EXPECT_EQ(Fields(1), saved);
    EXPECT_EQ(plat::test::ShownText(p, v10::CoefCtrl(0, 0)), "1000.5");
    EXPECT_EQ(popups.count("message"), 0u);
}

// On a machine whose locale writes a decimal comma, coefficients typed with a comma as keys into
// the real fields (Enter or Tab after each) are the numbers meant, and the file holds them with a
// decimal point; a number past a field's range comes to its end.
TEST_F(Equations, CoefficientsTypedWithADecimalCommaAreSavedWithAPoint) {
    testsupport::ScopedLocale comma(testsupport::ScopedLocale::kComma);
    ASSERT_EQ(comma.failure(), "");
    StartWith(Wire::Tcp, kTypes[0].version);
    const int p = dp(1);
    struct Typed {
        int channel, power;
        const char* keys;
        Qt::Key then;
    };
    const Typed typed[] = {{0, 0, "1,5", Qt::Key_Return},
                           {0, 1, "2,75", Qt::Key_Tab},
                           {1, 2, "-1,5e-3", Qt::Key_Return},
                           {1, 0, "1e400", Qt::Key_Return},
                           {2, 0, "6,0", Qt::Key_Tab}};
    for (const Typed& t : typed) {
        const std::string name =
            "DATAP1_COEF" + std::to_string(t.channel + 1) + "_" + std::to_string(4 - t.power);
        QAbstractSpinBox* field = nullptr;
        for (QWidget* w : QApplication::allWidgets())  // panels of earlier tests may not be deleted yet
            if (w->objectName() == QString::fromStdString(name) && w->isVisible())
                field = qobject_cast<QAbstractSpinBox*>(w);
        ASSERT_NE(field, nullptr) << name;
        ASSERT_NO_FATAL_FAILURE(testsupport::TypeKeysInto(field, t.keys, t.then)) << name;
    }
    EXPECT_EQ(Real(p, v10::CoefCtrl(0, 0)), 1.5);
    EXPECT_EQ(plat::test::ShownText(p, v10::CoefCtrl(0, 0)), "1.5");
    EXPECT_EQ(Real(p, v10::CoefCtrl(0, 1)), 2.75);
    EXPECT_EQ(Real(p, v10::CoefCtrl(1, 2)), -1.5e-3);
    EXPECT_EQ(Real(p, v10::CoefCtrl(1, 0)), 1e12);
    EXPECT_EQ(Real(p, v10::CoefCtrl(2, 0)), 6);

    const std::string path = dir.file("typed.equ");
    popups.files = {path};
    ASSERT_TRUE(Click(p, v10::DATAP_SAVEEQU));
    EXPECT_EQ(popups.count("message"), 0u);
    EXPECT_EQ(testsupport::ReadFile(path),
              "         0\n"
              "         0\n"
              "         0\n"
              "      2.75\n"
              "       1.5\n"
              "         0\n"
              "         0\n"
              "   -0.0015\n"
              "         0\n"
              "1000000000000\n"
              "         0\n"
              "         0\n"
              "         0\n"
              "         0\n"
              "         6\n");
}

struct BadFile {
    const char* name;
    std::string content;  // "" with missing: no file at all
    bool missing;
    const char* says;
};
void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name << ": " << (c.missing ? "no file" : ::testing::PrintToString(c.content));
}

class BadEquationFiles : public Equations, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadEquationFiles, ChangeNothingAndSaySo) {
    const auto& b = GetParam();
    StartWith(Wire::Tcp, kTypes[0].version);
    const int p = dp(1);
    ASSERT_TRUE(Type(p, v10::CoefCtrl(1, 2), 0.25));
    const auto before = Fields(1);
    const std::string path = dir.file("bad.equ");
    if (!b.missing) testsupport::WriteFile(path, b.content);
    popups.files = {path};
    ASSERT_TRUE(Click(p, v10::DATAP_GETEQU));
    EXPECT_EQ(Fields(1), before);
    ASSERT_EQ(popups.count("message"), 1u);
    EXPECT_EQ(popups.popups.back().title, "ATTENTION!");
    EXPECT_NE(popups.popups.back().text.find(b.says), std::string::npos) << popups.popups.back().text;
    EXPECT_TRUE(popups.popups.back().text.ends_with("\nNothing was loaded.")) << popups.popups.back().text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadEquationFiles,
    ::testing::Values(
        BadFile{"missing", "", true, "Can not open equation file"},
        BadFile{"empty", "", false, "holds no numbers"},
        BadFile{"short", "1\n2\n3\n4\n5\n", false, "holds only 5 of the 15 coefficients needed"},
        BadFile{"garbage", "1\n2\nthree\n", false, "number 3 is not a number: \"three\""},
        BadFile{"hexadecimal", "1 0x10 3 4 5 6 7 8 9 10 11 12 13 14 15", false,
                "number 2 is not a number: \"0x10\""},
        BadFile{"not_finite", "1 2 3 inf 5 6 7 8 9 10 11 12 13 14 15", false, "number 4 is not a number"},
        // A coefficient field holds -1e12 to 1e12: a number beyond
        // is refused, not cut to the end of the range.
        BadFile{"beyond_the_fields_range", "1 2 3 5e15 5 6 -7e20 8 9 10 11 1e308 13 1.7e308 15", false,
                "number 4 is outside the range -1e+12 to 1e+12: \"5e15\""},
        BadFile{"below_the_fields_range", "1 2 3 4 5 6 -7e20 8 9 10 11 12 13 14 15", false,
                "number 7 is outside the range -1e+12 to 1e+12: \"-7e20\""},
        BadFile{"near_the_largest_double", "1 2 1.7e308 4 5 6 7 8 9 10 11 12 13 14 15", false,
                "number 3 is outside the range -1e+12 to 1e+12: \"1.7e308\""},
        BadFile{"just_past_the_range_end", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 1000000000000.001", false,
                "number 15 is outside the range -1e+12 to 1e+12: "
                "\"1000000000000.001\""}),
    [](const auto& info) { return std::string(info.param.name); });

// The ends of the fields' range and numbers of full precision load as the file writes them: loaded
// and saved again, the file is the same.
TEST_F(Equations, AFileAtTheRangeEndsIsSavedBackTheSame) {
    StartWith(Wire::Tcp, kTypes[0].version);
    const std::vector<double> values = {1e12, -1e12,  999999999999.99988, 1.0 / 3.0, -2.5e-9, 5e-324, 0.0,
                                        -0.0, 1000.0, -123456789.125,     1e11,      7.0,     8.0,    9.0,
                                        10.0};
    const std::string in = dir.file("ends.equ"), out = dir.file("again.equ");
    ASSERT_TRUE(comp::SaveEquationFile(in, values).ok);
    popups.files = {in};
    ASSERT_TRUE(Click(dp(1), v10::DATAP_GETEQU));
    EXPECT_EQ(Fields(1), values);
    popups.files = {out};
    ASSERT_TRUE(Click(dp(1), v10::DATAP_SAVEEQU));
    EXPECT_EQ(popups.count("message"), 0u);
    EXPECT_EQ(testsupport::ReadFile(out), testsupport::ReadFile(in));
}

// LOAD EQUATION on 2 GB of zero bytes gives up at the first impossibly long token: the file is not
// read through, the message shows printable text only, and a good file loads afterwards.
TEST_F(Equations, AHugeFileOfZeroBytesIsRefusedWithoutReadingIt) {
    StartWith(Wire::Tcp, kTypes[0].version);
    const int p = dp(1);
    ASSERT_TRUE(Type(p, v10::CoefCtrl(1, 2), 0.25));
    const auto before = Fields(1);
    const std::string huge = dir.file("huge.equ");
    ASSERT_TRUE(testsupport::MakeSparseFile(huge, std::int64_t{2} << 30));
    popups.files = {huge};
    const std::int64_t read0 = testsupport::BytesReadSoFar();
    ASSERT_TRUE(Click(p, v10::DATAP_GETEQU));
    EXPECT_LT(testsupport::BytesReadSoFar() - read0, std::int64_t{16} << 20);
    EXPECT_EQ(Fields(1), before);
    ASSERT_EQ(popups.count("message"), 1u);
    const std::string& text = popups.popups.back().text;
    EXPECT_EQ(text, "Equation file\n" + huge + "\nnumber 1 is not a number: \"...\"\nNothing was loaded.");
    for (char c : text)
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << "byte " << int(static_cast<unsigned char>(c));

    std::vector<double> good(15);
    for (std::size_t i = 0; i < good.size(); ++i)
        good[i] = 0.5 * static_cast<double>(i + 1);
    ASSERT_TRUE(comp::SaveEquationFile(dir.file("good.equ"), good).ok);
    popups.files = {dir.file("good.equ")};
    ASSERT_TRUE(Click(p, v10::DATAP_GETEQU));
    EXPECT_EQ(Fields(1), good);
    EXPECT_EQ(popups.count("message"), 1u);
}

TEST_F(Equations, AFolderCannotBeSavedOverAndCancelDoesNothing) {
    StartWith(Wire::Tcp, kTypes[0].version);
    std::filesystem::create_directory(dir.file("d.equ"));
    popups.files = {dir.file("d.equ")};
    ASSERT_TRUE(Click(dp(1), v10::DATAP_SAVEEQU));
    ASSERT_EQ(popups.count("message"), 1u);
    EXPECT_NE(popups.popups.back().text.find("Can not write equation file"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("d.equ")));
    popups.files = {};  // cancelled
    ASSERT_TRUE(Click(dp(1), v10::DATAP_SAVEEQU));
    ASSERT_TRUE(Click(dp(1), v10::DATAP_GETEQU));
    EXPECT_EQ(popups.count("message"), 1u);
}

// Write-protected means no write permission bit, whoever runs the program (root too, as CI runs).
TEST_F(Equations, AWriteProtectedFileIsNotSavedOver) {
    StartWith(Wire::Tcp, kTypes[0].version);
    const std::string path = dir.file("kept.equ");
    testsupport::WriteFile(path, "1\n2\n3\n");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    popups.files = {path};
    ASSERT_TRUE(Click(dp(1), v10::DATAP_SAVEEQU));
    ASSERT_EQ(popups.count("message"), 1u);
    const std::string& said = popups.popups.back().text;
    EXPECT_EQ(said.rfind("Can not write equation file\n" + path + "\n", 0), 0u) << said;
    EXPECT_NE(said.find("write-protected"), std::string::npos) << said;
    EXPECT_EQ(testsupport::ReadFile(path), "1\n2\n3\n");
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                  std::filesystem::perms::others_read);
}

// SAVE EQUATION as root into a shared sticky folder where another user's link leads on to root's
// own folder: that folder's file is not replaced, whether the kernel would follow the link or not.
// A link of our own there is followed.
TEST_F(Equations, AnotherUsersFolderLinkInASharedFolderIsNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
    StartWith(Wire::Tcp, kTypes[0].version);
    ASSERT_EQ(::mkdir(dir.file("st").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dir.file("st").c_str(), 01777), 0);
    ASSERT_EQ(::mkdir(dir.file("roots").c_str(), 0755), 0);
    testsupport::WriteFile(dir.file("roots/x.equ"), "1\n2\n3\n");
    ASSERT_EQ(::symlink(dir.file("roots").c_str(), dir.file("st/sub").c_str()), 0);
    ASSERT_EQ(::lchown(dir.file("st/sub").c_str(), 12345, 12345), 0);
    const std::string path = dir.file("st/sub/x.equ");
    popups.files = {path};
    ASSERT_TRUE(Click(dp(1), v10::DATAP_SAVEEQU));
    ASSERT_EQ(popups.count("message"), 1u);
    const std::string& said = popups.popups.back().text;
    EXPECT_EQ(said.rfind("Can not write equation file\n" + path + "\n", 0), 0u) << said;
    EXPECT_NE(said.find("shared folder"), std::string::npos) << said;
    EXPECT_EQ(testsupport::ReadFile(dir.file("roots/x.equ")), "1\n2\n3\n");
    EXPECT_EQ(std::filesystem::read_symlink(dir.file("st/sub")), dir.file("roots"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("roots")),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file left";

    ASSERT_EQ(::lchown(dir.file("st/sub").c_str(), 0, 0), 0);
    popups.files = {path};
    ASSERT_TRUE(Click(dp(1), v10::DATAP_SAVEEQU));
    EXPECT_EQ(popups.count("message"), 1u) << "no new message";
    EXPECT_NE(testsupport::ReadFile(dir.file("roots/x.equ")), "1\n2\n3\n");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("st/sub")));
}

// A three-channel panel only fills its fields; the six-channel panel recalculates curves, factors
// (from the set points it showed before) and then the set points.
TEST_F(Equations, WhatALoadRecalculates) {
    StartWith(Wire::Tcp, kTypes[0].version);
    const std::string path = dir.file("flat2000.equ");
    std::vector<double> flat(30, 0.0);
    for (int c = 0; c < 6; ++c)
        flat[5 * c + 4] = 2000.0;
    ASSERT_TRUE(comp::SaveEquationFile(path, flat).ok);

    // Three channels: the neutral curves stay until a calculation.
    ASSERT_TRUE(Click(dp(1), v10::DATAP_SEND));
    popups.files = {path};
    ASSERT_TRUE(Click(dp(1), v10::DATAP_GETEQU));
    EXPECT_EQ(Real(dp(1), v10::CoefCtrl(0, 0)), 2000.0);
    EXPECT_EQ(v10::S.work.curve[0][0], 1000.0);
    EXPECT_EQ(Int(dp(1), v10::DATAP_SETPOINT_FIRST), 1000);

    // Six channels: set points 1000 from a first calculation, then the load of flat 2000 curves.
    ASSERT_TRUE(plat::test::CommitValue(mainp(), v10::MAINP_SENSOR, 400));
    const int p = dp(3);
    ASSERT_TRUE(Click(p, v10::DATAP3_CALCCURVES));
    ASSERT_TRUE(Type(p, v10::DATAP3_TEMP, 25));
    ASSERT_EQ(Int(p, v10::DATAP3_SETPOINT_FIRST + 4), 1000);
    popups.files = {path};
    ASSERT_TRUE(Click(p, v10::DATAP3_GETEQU));
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(v10::S.work.curve[c][50], 2000.0);
        EXPECT_EQ(v10::S.work.cf[c][50], 512) << c;  // 1000 * 1024 / 2000: the set points before the load
        EXPECT_EQ(Int(p, v10::DATAP3_SETPOINT_FIRST + c), 2000) << c;
        EXPECT_EQ(Real(p, v10::DATAP3_CURVE_FIRST + c), 2000.0) << c;
    }
    // CALC FACTORS brings the tables into line.
    ASSERT_TRUE(Click(p, v10::DATAP3_CALCCALIB));
    EXPECT_EQ(v10::S.work.cf[3][50], 1024);
}

}  // namespace
