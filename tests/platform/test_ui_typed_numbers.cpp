// Numbers typed as keys into a real field or table cell, then Enter or Tab, in the C locale and in
// one that writes decimal commas: a comma is the decimal point where the locale writes it so and
// makes the text no number elsewhere, a whole-number field takes no fraction, a number past the
// range comes to its end, and what is no number gives the field back its value. Every number is
// shown with a decimal point afterwards. No key typed is dropped so that the digits beside it join.
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>

#include "platform/ui/controls/control.h"
#include "tests/platform/ui_fixture.h"
#include "tests/support/case_names.h"
#include "tests/support/scoped_locale.h"
#include "tests/support/user_input.h"

namespace uitest {
namespace {

using namespace plat;

constexpr double kStart = 42;  // every field and cell holds it before the keys are typed

// What a committed text gives: a number, the field's value given back, or an end of its range.
struct Outcome {
    enum How { Number, GivenBack, RangeMax, RangeMin } how;
    double number = 0;
};
Outcome N(double v) {
    return {Outcome::Number, v};
}
constexpr Outcome kBack{Outcome::GivenBack};
constexpr Outcome kMax{Outcome::RangeMax};
constexpr Outcome kMin{Outcome::RangeMin};

enum class Key { Enter, Tab };

// One typed text and what it gives in a real and in a whole-number field or cell, in the C locale
// and in a comma-decimal one.
struct TypedCase {
    const char* typed;
    Key then;
    Outcome realC, realComma, wholeC, wholeComma;
};

// typed, the key after it; in a real field or cell: C, comma locale; in a whole-number one: C, comma
const TypedCase kCases[] = {
    {"1,5", Key::Enter, kBack, N(1.5), kBack, kBack},
    {"-1,5", Key::Tab, kBack, N(-1.5), kBack, kBack},
    {"2,75", Key::Tab, kBack, N(2.75), kBack, kBack},
    {"6,0", Key::Enter, kBack, N(6), kBack, N(6)},
    {"6.0", Key::Enter, N(6), N(6), N(6), N(6)},
    {"6,5", Key::Enter, kBack, N(6.5), kBack, kBack},
    {"1,000", Key::Tab, kBack, N(1), kBack, N(1)},
    {"1,5e3", Key::Enter, kBack, N(1500), kBack, N(1500)},
    {"1e400", Key::Enter, kMax, kMax, kMax, kMax},
    {"-1e400", Key::Tab, kMin, kMin, kMin, kMin},
    {"1e3", Key::Enter, N(1000), N(1000), N(1000), N(1000)},
    {"1.2.3", Key::Enter, kBack, kBack, kBack, kBack},
};

enum { GRID = 2 };  // the TABLES panel's table

// Where the keys are typed: a field of the KINDS panel or a cell of the TABLES panel's GRID.
struct Target {
    const char* name;
    bool cell;
    bool whole;
    int control;      // the field, or the table
    int column, row;  // the cell
    double min, max;  // the range
};
const Target kTargets[] = {
    {"RealField", false, false, NUM_DBL, 0, 0, -1e12, 1e12},  // no range given: +-1e12
    {"WholeField", false, true, NUM_USHORT, 0, 0, 0, 65535},
    {"RealCell", true, false, GRID, 3, 2, -1e300, 1e300},  // type double
    {"WholeCell", true, true, GRID, 2, 2, 0, 65535},       // type ushort
};

struct Locale {
    const char* name;
};
const Locale kLocales[] = {{"C"}, {testsupport::ScopedLocale::kComma}};

void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << '"' << c.typed << "\" + " << (c.then == Key::Enter ? "Enter" : "Tab");
}
void PrintTo(const Target& t, std::ostream* os) {
    *os << t.name;
}
void PrintTo(const Locale& l, std::ostream* os) {
    *os << l.name;
}

using Param = std::tuple<TypedCase, Target, Locale>;

std::string CaseName(const ::testing::TestParamInfo<Param>& info) {
    const auto& [c, target, locale] = info.param;
    std::string where;
    for (char ch : std::string(locale.name))
        if (std::isalnum(static_cast<unsigned char>(ch))) where += ch;
    return testsupport::TextName(c.typed) + "_" + target.name + "_" + where;
}

class TypedNumber : public UiTest, public ::testing::WithParamInterface<Param> {
  protected:
    static Qt::Key QtKey(Key k) { return k == Key::Enter ? Qt::Key_Return : Qt::Key_Tab; }

    // Clicks into the field, selects its text and types the keys.
    void TypeIntoField(const Target& t, const TypedCase& c) {
        ASSERT_EQ(SetCtrlVal(kinds, t.control, kStart), 0);
        auto* field = WidgetNamed<QAbstractSpinBox>(t.control == NUM_DBL ? "NUM_DBL" : "NUM_USHORT");
        testsupport::TypeKeysInto(field, c.typed, QtKey(c.then));
    }

    // Makes the cell the current one and types the keys: the first opens its editor, as any key on
    // a table does, and the others go to that editor.
    void TypeIntoCell(const Target& t, const TypedCase& c) {
        ASSERT_EQ(SetTableCellVal(tables, t.control, MakePoint(t.column, t.row), kStart), 0);
        auto* table = WidgetNamed<QTableWidget>("GRID");
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(testsupport::ActivateWindowOf(table));
        table->setFocus(Qt::MouseFocusReason);
        table->setCurrentCell(t.row - 1, t.column - 1);
        const std::string typed = c.typed;
        QTest::keyClick(table, typed[0]);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "a key opens the cell's editor";
        QTest::keyClicks(editor, QString::fromStdString(typed.substr(1)));
        EXPECT_EQ(editor->text().toStdString(), c.typed) << "every key typed stands in the cell";
        testsupport::PressKey(QtKey(c.then));
    }
};

TEST_P(TypedNumber, IsReadAsTheLocaleWritesNumbersOrGivenBack) {
    const auto& [c, t, locale] = GetParam();
    testsupport::ScopedLocale scoped(locale.name);
    ASSERT_EQ(scoped.failure(), "");
    const bool comma = locale.name != std::string("C");
    const Outcome want = t.whole ? (comma ? c.wholeComma : c.wholeC) : (comma ? c.realComma : c.realC);
    const double value = want.how == Outcome::Number     ? want.number
                         : want.how == Outcome::RangeMax ? t.max
                         : want.how == Outcome::RangeMin ? t.min
                                                         : kStart;

    Events().clear();
    if (t.cell)
        TypeIntoCell(t, c);
    else
        TypeIntoField(t, c);
    if (HasFatalFailure()) return;

    double got = -12345;
    std::string shown;
    if (t.cell) {
        EXPECT_EQ(GetTableCellVal(tables, t.control, MakePoint(t.column, t.row), got), 0);
        EXPECT_EQ(GetTableCellVal(tables, t.control, MakePoint(t.column, t.row), shown), 0);
    } else {
        got = Num(kinds, t.control);
        shown = test::ShownText(kinds, t.control);
    }
    EXPECT_EQ(got, value);
    bool isNumber = false;
    const double read = QString::fromStdString(shown).toDouble(&isNumber);  // a decimal point only
    EXPECT_TRUE(isNumber) << shown;
    EXPECT_EQ(read, value) << shown;
    const int panel = t.cell ? tables : kinds;
    const std::vector<int> events = EventsOf(panel, t.control);
    EXPECT_EQ(std::count(events.begin(), events.end(), EVENT_VAL_CHANGED), value != kStart ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, TypedNumber,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::ValuesIn(kTargets),
                                            ::testing::ValuesIn(kLocales)),
                         CaseName);

// A number field and a number cell take the same text while it is typed: digits, signs, points,
// commas, exponent letters and blanks, up to 40 of them; any other key is refused in both.
class TypeableText : public UiTest {};

TEST_F(TypeableText, IsTheSameInAFieldAndInACell) {
    struct Case {
        std::string typed;
        bool taken;
    };
    const Case cases[] = {
        {"1,5e-3", true}, {" -2.5 ", true}, {"1.2.3", true},
        {"+-e,", true},   {"", true},       {std::string(40, '9'), true},
        {"12a", false},   {"0x10", false},  {"0x1p3", false},
        {"inf", false},   {"1_000", false}, {std::string(41, '9'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.typed + "\"");
        EXPECT_EQ(test::TypeText(kinds, NUM_DBL, c.typed), c.taken) << "field";
        EXPECT_EQ(test::TypeTableCell(tables, GRID, 3, 2, c.typed), c.taken) << "cell";
    }
}

// Whose decimal separator counts: the locale the environment names for numbers, as the C library
// picks it (LC_ALL, else LC_NUMERIC, else LANG), not the "C" the run-time sets for itself.
TEST(UserLocale, TheEnvironmentsNumericLocaleDecidesWhetherACommaIsDecimal) {
    struct Env {
        const char *all, *numeric, *lang;  // "" for unset
        bool comma;
    };
    const Env cases[] = {
        {"", "", "de_DE.UTF-8", true},
        {"", "C", "de_DE.UTF-8", false},
        {"C.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", false},
        {"fr_FR.UTF-8", "", "C", true},
        {"", "", "en_US.UTF-8", false},
        {"", "", "", false},
    };
    const char* const vars[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i)
        if (const char* v = std::getenv(vars[i])) saved[i] = v;
    for (const Env& e : cases) {
        const char* const values[] = {e.all, e.numeric, e.lang};
        for (int i = 0; i < 3; ++i)
            if (*values[i])
                ::setenv(vars[i], values[i], 1);
            else
                ::unsetenv(vars[i]);
        EXPECT_EQ(detail::UserWritesDecimalComma(), e.comma)
            << "LC_ALL=" << e.all << " LC_NUMERIC=" << e.numeric << " LANG=" << e.lang;
    }
    for (int i = 0; i < 3; ++i)
        if (saved[i])
            ::setenv(vars[i], saved[i]->c_str(), 1);
        else
            ::unsetenv(vars[i]);
}

}  // namespace
}  // namespace uitest
