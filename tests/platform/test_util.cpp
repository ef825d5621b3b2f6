// Clock, program directory, file information, date/time strings and event processing.
#include "platform/util/events.h"
#include "platform/util/utility.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// Owns a QTemporaryDir, which by default removes the directory and every file written into it when
// the TempDir is destroyed, so each test's files go away at the end of its scope.
class TempDir {
  public:
    // EXPECT rather than ASSERT: a directory that could not be made is reported, and the test goes
    // on to fail at the paths it uses.
    TempDir() { EXPECT_TRUE(dir_.isValid()); }
    std::string path() const { return dir_.path().toStdString(); }
    // Writes `content` in binary mode so no line endings are translated; the stream is a temporary
    // closed at the end of the statement, so the file is complete before its full path is
    // returned.
    std::string file(const std::string& name, const std::string& content) const {
        const std::string p = path() + "/" + name;
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }

  private:
    QTemporaryDir dir_;
};

// The test clock is a function read on every Timer call; the lambda captures `now` by reference,
// so changing `now` moves the clock, and an empty function puts back the real one.
TEST(Timer, FollowsTheTestClockAndReturnsToTheRealClock) {
    double now = 100.0;
    plat::SetTestClock([&now] { return now; });
    EXPECT_EQ(plat::Timer(), 100.0);
    now = 103.5;
    EXPECT_EQ(plat::Timer(), 103.5);

    plat::SetTestClock({});
    const double a = plat::Timer();
    const double b = plat::Timer();
    EXPECT_GE(a, 0.0);
    EXPECT_GE(b, a);
    EXPECT_LT(a, 1.0e6);  // seconds since about the program start, not an epoch
}

// The queued lambda stands for a pending event: none of the three sleeps, including zero and
// negative ones, may run it, while ProcessSystemEvents must, within 100 tries so a broken wait
// cannot hang the test.
TEST(Sleep, ProcessesNoEvents) {
    bool ran = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
    plat::Sleep(2);
    plat::Sleep(0);
    plat::Sleep(-5);
    EXPECT_FALSE(ran);
    for (int i = 0; i < 100 && !ran; ++i)
        plat::ProcessSystemEvents();
    EXPECT_TRUE(ran);
}

// Result 1 for an existing file, 0 for anything that is no file, -1 for an empty path; the size
// starts at -7 so each case proves the size is written, as 0, even when nothing is found.
TEST(GetFileInfo, ReportsExistenceAndSize) {
    TempDir dir;
    const std::string file = dir.file("data.dat", std::string(1234, 'x'));
    const std::string empty = dir.file("empty.dat", "");

    struct Case {
        std::string path;
        int result;
        long size;
    };
    const std::vector<Case> cases = {
        {file, 1, 1234},
        {empty, 1, 0},
        {dir.path() + "/missing.dat", 0, 0},
        {dir.path(), 0, 0},              // a directory is not a file
        {file + "/below-a-file", 0, 0},  // a path through a file names nothing
        {"", -1, 0},
    };
    for (const auto& c : cases) {
        long size = -7;
        EXPECT_EQ(plat::GetFileInfo(c.path, &size), c.result) << c.path;
        EXPECT_EQ(size, c.size) << c.path;
    }
    // A null size pointer is accepted and the result is still reported.
    EXPECT_EQ(plat::GetFileInfo(file, nullptr), 1);
}

// The second delete finds nothing and gives -1; an empty path need only give some negative value.
TEST(DeleteFile, DeletesOnceThenReportsMissing) {
    TempDir dir;
    const std::string file = dir.file("record.dat", "abc");
    EXPECT_EQ(plat::DeleteFile(file), 0);
    EXPECT_EQ(plat::GetFileInfo(file, nullptr), 0);
    EXPECT_EQ(plat::DeleteFile(file), -1);
    EXPECT_LT(plat::DeleteFile(""), 0);
}

// An empty project directory means the executable's directory; a set one is returned without its
// trailing slash.
TEST(ProjectDir, DefaultsToTheExecutablesDirectoryAndCanBeOverridden) {
    const std::string exeDir = QCoreApplication::applicationDirPath().toStdString();
    EXPECT_EQ(plat::GetProjectDir(), exeDir);

    TempDir dir;
    plat::SetProjectDir(dir.path() + "/");
    EXPECT_EQ(plat::GetProjectDir(), dir.path());  // no trailing separator
    char buf[plat::kMaxPathnameLen];
    ASSERT_EQ(plat::GetProjectDir(buf), 0);
    EXPECT_EQ(std::string(buf), dir.path());

    // A directory too long for the programs' buffer is refused, not cut.
    plat::SetProjectDir("/" + std::string(plat::kMaxPathnameLen, 'd'));
    // The slash plus kMaxPathnameLen letters and the terminator need two bytes more than the
    // buffer; filling it with 'z' first shows the refusal still writes an empty string at buf[0].
    std::memset(buf, 'z', sizeof buf);
    EXPECT_EQ(plat::GetProjectDir(buf), -1);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(plat::GetProjectDir(nullptr), -1);

    // Setting an empty directory restores the default, so later tests are not left with the
    // deleted temporary directory.
    plat::SetProjectDir("");
    EXPECT_EQ(plat::GetProjectDir(), exeDir);
}

TEST(SetDir, ChangesTheCurrentDirectory) {
    const QString before = QDir::currentPath();
    TempDir dir;
    ASSERT_EQ(plat::SetDir(dir.path()), 0);
    // Compared through canonicalPath, since the current path may resolve links that the temporary
    // path contains.
    EXPECT_EQ(QDir::currentPath(), QDir(QString::fromStdString(dir.path())).canonicalPath());
    EXPECT_EQ(plat::SetDir(dir.path() + "/missing"), -1);
    EXPECT_EQ(plat::SetDir(""), -1);
    // Restores the starting directory, so tests that follow see the same relative paths.
    ASSERT_EQ(plat::SetDir(before.toStdString()), 0);
}

// DateStr is month-day-year with a four-digit year and TimeStr a 24-hour clock; each field is
// checked against its range, e.g. month 01 to 12, hour 00 to 23.
TEST(DateTimeStrings, HaveTheFixedLayouts) {
    const std::string date = plat::DateStr();
    const std::string time = plat::TimeStr();
    EXPECT_TRUE(std::regex_match(date, std::regex(R"((0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])-[0-9]{4})")))
        << date;
    EXPECT_TRUE(std::regex_match(time, std::regex(R"(([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9])"))) << time;
}

// One slash joins the two whether or not the directory ends with one; an empty directory gives the
// name alone.
TEST(JoinPath, JoinsWithOneSlash) {
    struct Case {
        const char* dir;
        const char* name;
        const char* joined;
    };
    for (const Case& c : {Case{"/opt/app", "ComSettings.cfg", "/opt/app/ComSettings.cfg"},
                          Case{"/opt/app/", "ComSettings.cfg", "/opt/app/ComSettings.cfg"},
                          Case{"/", "x", "/x"}, Case{"", "x", "x"}}) {
        EXPECT_EQ(plat::JoinPath(c.dir, c.name), c.joined);
    }
}

// The hook list is shared by all tests and its hooks capture test locals, so it is emptied before
// and after every test.
class ProcessEvents : public ::testing::Test {
  protected:
    void SetUp() override { plat::ClearProcessEventsHooks(); }
    void TearDown() override { plat::ClearProcessEventsHooks(); }
};

// Both queued calls run within one ProcessSystemEvents call, nested in the caller's own stack.
TEST_F(ProcessEvents, RunsPendingEventsNestedInTheCaller) {
    int ran = 0;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&ran] { ++ran; }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&ran] { ++ran; }, Qt::QueuedConnection);
    EXPECT_EQ(ran, 0);
    plat::ProcessSystemEvents();
    EXPECT_EQ(ran, 2);
}

TEST_F(ProcessEvents, ReturnsWhenNothingIsPending) {
    // Nothing is pending: every call must come back on its own (it may wait about a millisecond).
    for (int i = 0; i < 20; ++i)
        plat::ProcessSystemEvents();
    SUCCEED();
}

// Hooks run once per call in the order added, giving 1,2,1,2; the empty one is skipped; after
// clearing, calls still count, 2 then 3.
TEST_F(ProcessEvents, CountsCallsAndRunsHooksInOrder) {
    plat::ResetProcessSystemEventsCount();
    std::vector<int> calls;
    plat::AddProcessEventsHook([&calls] { calls.push_back(1); });
    plat::AddProcessEventsHook([&calls] { calls.push_back(2); });
    plat::AddProcessEventsHook({});  // an empty hook is ignored
    plat::ProcessSystemEvents();
    plat::ProcessSystemEvents();
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1, 2}));
    EXPECT_EQ(plat::ProcessSystemEventsCount(), 2);

    plat::ClearProcessEventsHooks();
    plat::ProcessSystemEvents();
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(plat::ProcessSystemEventsCount(), 3);
}

// A hook added inside a hook waits for the next call, so `later` stays 0; in the second part the
// depth guard stops the nested call from recursing further, so depth reaches exactly 2.
TEST_F(ProcessEvents, HooksMayChangeTheHookListAndNest) {
    int later = 0;
    int nestedDepth = 0;
    int maxDepth = 0;
    plat::AddProcessEventsHook([&] {
        // Adding a hook from inside a hook takes effect from the next call.
        plat::AddProcessEventsHook([&later] { ++later; });
    });
    plat::ProcessSystemEvents();
    EXPECT_EQ(later, 0);
    plat::ClearProcessEventsHooks();

    // A hook that fires an action which waits itself: the hooks run nested, once more.
    plat::AddProcessEventsHook([&] {
        ++nestedDepth;
        maxDepth = std::max(maxDepth, nestedDepth);
        if (nestedDepth == 1) plat::ProcessSystemEvents();
        --nestedDepth;
    });
    plat::ProcessSystemEvents();
    EXPECT_EQ(maxDepth, 2);
    EXPECT_EQ(nestedDepth, 0);
}

// The first hook clears the list, yet the second still runs in that call because the call iterates
// a copy; the next call finds no hooks, so runs ends at 2.
TEST_F(ProcessEvents, HooksCanBeClearedFromInsideAHook) {
    int runs = 0;
    plat::AddProcessEventsHook([&runs] {
        ++runs;
        plat::ClearProcessEventsHooks();
    });
    plat::AddProcessEventsHook([&runs] { ++runs; });  // still runs in this call (list was copied)
    plat::ProcessSystemEvents();
    plat::ProcessSystemEvents();
    EXPECT_EQ(runs, 2);
}

// ---- waits ----

double RealSeconds() {
    // Real steady time, which the test clock cannot change, so waits are measured against how long
    // they truly took.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Posts `action` to the GUI thread from another thread after `ms` milliseconds: something arriving
// while the GUI thread waits.
class LatePost {
  public:
    // The thread sleeps, then queues `action` on the application object so it runs on the GUI
    // thread's event loop; the destructor joins, so the thread ends before the captured locals of
    // the test go away.
    LatePost(int ms, std::function<void()> action)
        : thread_([ms, action = std::move(action)] {
              std::this_thread::sleep_for(std::chrono::milliseconds(ms));
              QMetaObject::invokeMethod(QCoreApplication::instance(), action, Qt::QueuedConnection);
          }) {}
    ~LatePost() { thread_.join(); }

  private:
    std::thread thread_;
};

class Waits : public ::testing::Test {
  protected:
    // Real clock, no hooks and an empty event queue, so each wait starts from a known state.
    void SetUp() override {
        plat::ClearProcessEventsHooks();
        plat::SetTestClock({});
        QCoreApplication::processEvents();  // nothing left over from earlier tests
    }
    void TearDown() override {
        plat::ClearProcessEventsHooks();
        plat::SetTestClock({});
    }
};

// Each wait gets what is left of a 30 s budget; at most 3 counted steps for a 100 ms delay shows
// the step slept until the post arrived rather than polling.
TEST_F(Waits, AWaitSleepsUntilSomethingArrivesAndRunsIt) {
    bool ran = false;
    LatePost post(100, [&ran] { ran = true; });
    const long long before = plat::ProcessSystemEventsCount();
    const double start = RealSeconds();
    while (!ran && RealSeconds() - start < 30.0)
        plat::WaitForSystemEvents(30.0 - (RealSeconds() - start));
    EXPECT_TRUE(ran);
    // One step, woken by the arrival (a polling step of a millisecond would take about a hundred).
    EXPECT_LE(plat::ProcessSystemEventsCount() - before, 3);
    EXPECT_LT(RealSeconds() - start, 30.0);
}

// Nothing arrives, so exactly one step is counted and it lasts the full 0.1 s, less 2 ms of timer
// slack.
TEST_F(Waits, ASilentWaitEndsAtItsLimit) {
    const long long before = plat::ProcessSystemEventsCount();
    const double start = plat::Timer();
    plat::WaitForSystemEvents(0.1);
    EXPECT_GE(plat::Timer() - start, 0.1 - 0.002);  // a wake-up timer is good to the millisecond
    EXPECT_EQ(plat::ProcessSystemEventsCount() - before, 1);
}

// Within a step the hooks run before the pending event; zero, negative and NaN limits never block,
// so a thousand such steps stay far below 30 s.
TEST_F(Waits, AStepRunsHooksAndWhatIsPendingAndZeroNeverBlocks) {
    std::vector<std::string> order;
    plat::AddProcessEventsHook([&order] { order.push_back("hook"); });
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&order] { order.push_back("event"); }, Qt::QueuedConnection);
    plat::WaitForSystemEvents(30.0);  // something is pending: it runs, and the step is over
    EXPECT_EQ(order, (std::vector<std::string>{"hook", "event"}));
    plat::ClearProcessEventsHooks();

    const double start = RealSeconds();
    for (int i = 0; i < 1000; ++i)
        plat::WaitForSystemEvents(0.0);
    plat::WaitForSystemEvents(-1.0);
    plat::WaitForSystemEvents(std::nan(""));
    EXPECT_LT(RealSeconds() - start, 30.0);  // a thousand steps that never slept
}

// Each 1000 s wait must return early; the hook runs once per step, 3 in all.
TEST_F(Waits, UnderATestClockOrWithHooksAStepIsShort) {
    // Neither can be noticed by a sleeping step, so a step comes back soon whatever it was given.
    plat::SetTestClock([] { return 7.0; });
    const double start = RealSeconds();
    for (int i = 0; i < 3; ++i)
        plat::WaitForSystemEvents(1000.0);
    plat::SetTestClock({});
    int hookRuns = 0;
    plat::AddProcessEventsHook([&hookRuns] { ++hookRuns; });
    for (int i = 0; i < 3; ++i)
        plat::WaitForSystemEvents(1000.0);
    EXPECT_EQ(hookRuns, 3);
    EXPECT_LT(RealSeconds() - start, 30.0);
}

// The pause counts no step, runs no hook and no queued event; under a clock that adds 0.01 per
// read, a 2 s pause from 50 takes at least 200 reads, ending at 52 or later.
TEST_F(Waits, APauseWithoutEventsRunsNothingAndLastsItsTime) {
    bool ran = false;
    int hookRuns = 0;
    plat::AddProcessEventsHook([&hookRuns] { ++hookRuns; });
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
    const long long before = plat::ProcessSystemEventsCount();
    const double start = plat::Timer();
    plat::PauseWithoutEvents(0.05);
    EXPECT_GE(plat::Timer() - start, 0.05);
    EXPECT_FALSE(ran);
    EXPECT_EQ(hookRuns, 0);
    EXPECT_EQ(plat::ProcessSystemEventsCount(), before);

    // On a test clock it ends when the test clock says so.
    double now = 50.0;
    plat::SetTestClock([&now] { return now += 0.01; });
    plat::PauseWithoutEvents(2.0);
    EXPECT_GE(now, 52.0);
    plat::PauseWithoutEvents(0.0);
    plat::PauseWithoutEvents(-1.0);
    plat::PauseWithoutEvents(std::nan(""));
    EXPECT_FALSE(ran);
    plat::WaitForSystemEvents(0.0);  // what waited runs at the next step
    EXPECT_TRUE(ran);
}

// The post arriving after 20 ms runs inside the 0.2 s pause, which still lasts its full time.
TEST_F(Waits, APauseWithEventsRunsThemAndLastsItsTime) {
    bool ran = false;
    LatePost post(20, [&ran] { ran = true; });
    const double start = plat::Timer();
    plat::PauseWithEvents(0.2);
    EXPECT_GE(plat::Timer() - start, 0.2);
    EXPECT_TRUE(ran);
}

}  // namespace
