// The sensor-sim command's option values, run as the real command: a value that is no number in
// its option's range, or a missing one, ends the command with a message on stderr and a non-zero
// status before anything listens; good values are taken.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/scratch_dir.h"

extern char** environ;

namespace {

// What became of a run of the command.
struct Outcome {
    bool ready = false;  // it printed its version text, the last line of its start-up
    bool ended = false;  // it ended: by itself, or on the SIGTERM it was sent once ready
    int status = -1;     // its exit status, -1 when it did not exit normally
    std::string out, err;
};

// Runs sensor-sim with `args` and sends it SIGTERM once it is ready. A command that neither ends
// nor gets ready within 20 s is killed, and the outcome says it did not end.
Outcome RunCommand(const std::vector<std::string>& args) {
    Outcome o;
    int out[2], err[2];
    if (::pipe(out) != 0) return o;
    if (::pipe(err) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return o;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    for (int fd : {out[0], out[1], err[0], err[1]})
        posix_spawn_file_actions_addclose(&fa, fd);
    std::vector<char*> argv{const_cast<char*>(SENSOR_SIM_COMMAND)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, SENSOR_SIM_COMMAND, &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    ::close(err[1]);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    if (spawned != 0) {
        for (const pollfd& p : fds)
            ::close(p.fd);
        return o;
    }

    // A bound that only a command which neither ends nor gets ready reaches; below the test's own
    // time-out, so that such a command is not left running.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string* texts[2] = {&o.out, &o.err};
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        if (!o.ready && o.out.find("version text") != std::string::npos && o.out.back() == '\n') {
            o.ready = true;
            ::kill(pid, SIGTERM);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        if (::poll(fds, 2, int(left.count())) <= 0) continue;
        for (int k = 0; k < 2; ++k) {
            if (fds[k].fd < 0 || fds[k].revents == 0) continue;
            char buf[512];
            const ssize_t got = ::read(fds[k].fd, buf, sizeof buf);
            if (got > 0) {
                texts[k]->append(buf, std::size_t(got));
            } else if (got == 0 || errno != EINTR) {
                ::close(fds[k].fd);
                fds[k].fd = -1;
            }
        }
    }
    // Both outputs closed: the command is ending (it never closes them otherwise). Still open at the
    // bound: it is killed.
    const bool ending = fds[0].fd < 0 && fds[1].fd < 0;
    for (const pollfd& p : fds)
        if (p.fd >= 0) ::close(p.fd);
    if (!ending) ::kill(pid, SIGKILL);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !ending) return o;
    o.ended = true;
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

std::string Joined(const std::vector<std::string>& args) {
    std::string s;
    for (const std::string& a : args)
        s += (s.empty() ? "" : " ") + ("\"" + a + "\"");
    return s;
}

// ---- bad values ----

struct BadValue {
    const char* name;
    std::vector<std::string> args;
    std::string message;  // what stderr has to say
};

void PrintTo(const BadValue& c, std::ostream* os) {
    *os << c.name << ": sensor-sim " << Joined(c.args);
}

const char* const kTcpWanted = "a whole number from 0 to 65535";
const char* const kComWanted = "a whole number from 0 to 255";
const char* const kBaudWanted = "a whole number from 1 to 4000000";
const char* const kSecondsWanted = "a number of seconds from 0 to 86400";

std::string Refused(const std::string& option, const std::string& value, const std::string& wanted) {
    return "sensor-sim: " + option + " \"" + value + "\" refused: " + wanted + " is wanted\n";
}

const BadValue kBadValues[] = {
    {"TcpLetters", {"--tcp", "abc"}, Refused("--tcp", "abc", kTcpWanted)},
    {"TcpTrailingJunk", {"--tcp", "5000x"}, Refused("--tcp", "5000x", kTcpWanted)},
    {"TcpDecimal", {"--tcp", "5000.0"}, Refused("--tcp", "5000.0", kTcpWanted)},
    {"TcpLeadingBlank", {"--tcp", " 5000"}, Refused("--tcp", " 5000", kTcpWanted)},
    {"TcpEmpty", {"--tcp", ""}, Refused("--tcp", "", kTcpWanted)},
    {"TcpNegative", {"--tcp", "-1"}, Refused("--tcp", "-1", kTcpWanted)},
    {"TcpAbove65535", {"--tcp", "65536"}, Refused("--tcp", "65536", kTcpWanted)},
    {"TcpPastEveryInteger",
     {"--tcp", "99999999999999999999"},
     Refused("--tcp", "99999999999999999999", kTcpWanted)},
    {"TcpTakesTheNextOption", {"--tcp", "--colour"}, Refused("--tcp", "--colour", kTcpWanted)},
    {"TcpMissing", {"--tcp"}, "sensor-sim: --tcp needs a value\n"},
    {"ComLetters", {"--tcp", "0", "--com", "x"}, Refused("--com", "x", kComWanted)},
    {"ComAbove255", {"--tcp", "0", "--com", "256"}, Refused("--com", "256", kComWanted)},
    {"ComMissing", {"--tcp", "0", "--com"}, "sensor-sim: --com needs a value\n"},
    {"BaudLetters", {"--tcp", "0", "--pace", "--baud", "x"}, Refused("--baud", "x", kBaudWanted)},
    {"BaudTrailingJunk", {"--tcp", "0", "--baud", "19200bd"}, Refused("--baud", "19200bd", kBaudWanted)},
    {"BaudZero", {"--tcp", "0", "--baud", "0"}, Refused("--baud", "0", kBaudWanted)},
    {"BaudMissing", {"--tcp", "0", "--baud"}, "sensor-sim: --baud needs a value\n"},
    {"IntervalLetters",
     {"--tcp", "0", "--colour", "--auto-interval", "x"},
     Refused("--auto-interval", "x", kSecondsWanted)},
    {"IntervalTrailingJunk",
     {"--tcp", "0", "--auto-interval", "1s"},
     Refused("--auto-interval", "1s", kSecondsWanted)},
    {"IntervalDecimalComma",
     {"--tcp", "0", "--auto-interval", "0,5"},
     Refused("--auto-interval", "0,5", kSecondsWanted)},
    {"IntervalNegative",
     {"--tcp", "0", "--auto-interval", "-1"},
     Refused("--auto-interval", "-1", kSecondsWanted)},
    {"IntervalAboveADay",
     {"--tcp", "0", "--auto-interval", "86401"},
     Refused("--auto-interval", "86401", kSecondsWanted)},
    {"IntervalInfinite",
     {"--tcp", "0", "--auto-interval", "inf"},
     Refused("--auto-interval", "inf", kSecondsWanted)},
    {"IntervalNan",
     {"--tcp", "0", "--auto-interval", "nan"},
     Refused("--auto-interval", "nan", kSecondsWanted)},
    {"IntervalHexadecimal",
     {"--tcp", "0", "--auto-interval", "0x10"},
     Refused("--auto-interval", "0x10", kSecondsWanted)},
    {"IntervalHexadecimalReal",
     {"--tcp", "0", "--auto-interval", "0x1p3"},
     Refused("--auto-interval", "0x1p3", kSecondsWanted)},
    {"IntervalLeadingBlank",
     {"--tcp", "0", "--auto-interval", " 1"},
     Refused("--auto-interval", " 1", kSecondsWanted)},
    {"IntervalMissing", {"--tcp", "0", "--auto-interval"}, "sensor-sim: --auto-interval needs a value\n"},
};

class SensorSimBadValue : public ::testing::TestWithParam<BadValue> {};

TEST_P(SensorSimBadValue, IsRefusedWithAMessageBeforeAnythingListens) {
    const Outcome o = RunCommand(GetParam().args);
    EXPECT_FALSE(o.ready) << "started, stdout: " << o.out;
    ASSERT_TRUE(o.ended) << "still running, stdout: " << o.out;
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err.substr(0, GetParam().message.size()), GetParam().message) << o.err;
    EXPECT_EQ(o.out, "");
}

INSTANTIATE_TEST_SUITE_P(Options, SensorSimBadValue, ::testing::ValuesIn(kBadValues),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- good values ----

struct GoodValues {
    const char* name;
    std::vector<std::string> args;  // "DIR" stands for a scratch directory
    std::string shown;              // a line stdout has to show ("DIR" as in args)
};

void PrintTo(const GoodValues& c, std::ostream* os) {
    *os << c.name << ": sensor-sim " << Joined(c.args);
}

const GoodValues kGoodValues[] = {
    {"TcpZero", {"--tcp", "0"}, "sensor-sim: listening on 127.0.0.1:"},
    {"ComZero", {"--pty", "DIR", "--com", "0"}, ", linked as DIR/COM0\n"},
    {"Com255", {"--pty", "DIR", "--com", "255"}, ", linked as DIR/COM255\n"},
    {"BaudOne", {"--tcp", "0", "--pace", "--baud", "1"}, "sensor-sim: listening on 127.0.0.1:"},
    {"Baud4000000", {"--tcp", "0", "--pace", "--baud", "4000000"}, "sensor-sim: listening on 127.0.0.1:"},
    {"IntervalZero",
     {"--tcp", "0", "--colour", "--auto-interval", "0"},
     "sensor-sim: listening on 127.0.0.1:"},
    {"IntervalDecimal",
     {"--tcp", "0", "--colour", "--auto-interval", "0.25"},
     "sensor-sim: listening on 127.0.0.1:"},
    {"IntervalADay",
     {"--tcp", "0", "--colour", "--auto-interval", "86400"},
     "sensor-sim: listening on 127.0.0.1:"},
    {"AllTogether",
     {"--tcp", "0", "--pty", "DIR", "--com", "7", "--colour", "--auto-interval", "1.5", "--pace", "--baud",
      "19200"},
     ", linked as DIR/COM7\n"},
};

class SensorSimGoodValues : public ::testing::TestWithParam<GoodValues> {};

TEST_P(SensorSimGoodValues, AreTaken) {
    testsupport::ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    auto withDir = [&](std::string s) {
        if (const auto at = s.find("DIR"); at != std::string::npos) s.replace(at, 3, dir.path().string());
        return s;
    };
    std::vector<std::string> args;
    for (const std::string& a : GetParam().args)
        args.push_back(withDir(a));
    const Outcome o = RunCommand(args);
    ASSERT_TRUE(o.ready) << "not ready, stdout: " << o.out << "stderr: " << o.err;
    ASSERT_TRUE(o.ended) << "still running, stdout: " << o.out;
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_NE(o.out.find(withDir(GetParam().shown)), std::string::npos) << o.out;
}

INSTANTIATE_TEST_SUITE_P(Options, SensorSimGoodValues, ::testing::ValuesIn(kGoodValues),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
