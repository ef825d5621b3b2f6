// sensor-sim: runs the simulated sensor until SIGINT or SIGTERM.
//
//   sensor-sim [--tcp PORT] [--pty DIR [--com N]] [--colour [--auto-interval S]] [--version TEXT]
//              [--pace [--baud N]] [--log]
//
// --tcp PORT     listen on 127.0.0.1:PORT, 0 to 65535 (0 picks a free port; the port is printed)
// --pty DIR      open a pseudo-terminal and link DIR/COM<N> to it (N from --com, 0 to 255 as the
//                programs' COM port fields take it, default 1)
// --colour       play a factory-set colour sensor: its version text, four taught colours, a
//                colour moving through them, and automatic data frames every S seconds (from
//                --auto-interval, 0 to 86400 with a decimal point, default 1; 0 sends none) while
//                the program has them switched on (order 50)
// --version TEXT the version text; shorter texts are padded with blanks to 36 bytes
// --pace         send and take in bytes no faster than the line's baud rate (--baud N, 1 to
//                4000000, to fix it)
// --log          print every request frame in hex
//
// An option without its value, or with a value that is not a number in the option's range (also
// one with anything after the number), ends the command with a message naming both and status 2.
#include "platform/util/numtext.h"
#include "sim/sensor_sim.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <pthread.h>
#include <signal.h>

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: sensor-sim [--tcp PORT] [--pty DIR [--com N]] [--colour [--auto-interval S]] "
                 "[--version TEXT]\n"
                 "                  [--pace [--baud N]] [--log]\n"
                 "At least one of --tcp and --pty is needed.\n");
}

// Ends the command on a bad option value, naming the option, the value and what it has to be.
[[noreturn]] void refuse(const std::string& option, const char* text, const std::string& wanted) {
    std::fprintf(stderr, "sensor-sim: %s \"%s\" refused: %s is wanted\n", option.c_str(), text,
                 wanted.c_str());
    std::exit(2);
}

// The whole of `text` as a whole number from `min` to `max` (decimal digits, an optional minus
// sign, nothing before or after); anything else ends the command.
int WholeOption(const std::string& option, const char* text, int min, int max) {
    const char* end = text + std::strlen(text);
    long long v = 0;
    const auto [ptr, ec] = std::from_chars(text, end, v);
    if (text == end || ec != std::errc() || ptr != end || v < min || v > max)
        refuse(option, text, "a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    return static_cast<int>(v);
}

// The whole of `text` as a decimal number of seconds from 0 to `max`, with a decimal point in any
// locale.
double SecondsOption(const std::string& option, const char* text, int max) {
    double v = 0;
    if (!plat::ParseDecimalReal(text, v) || v < 0 || v > max)
        refuse(option, text, "a number of seconds from 0 to " + std::to_string(max));
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    int tcpPort = -1;
    std::string ptyDir;
    bool wantPty = false;
    int com = 1;
    std::string version;
    bool pace = false;
    int baud = 0;
    bool log = false;
    bool colour = false;
    double autoInterval = 1.0;

    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "sensor-sim: %s needs a value\n", a.c_str());
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--tcp")
            tcpPort = WholeOption(a, value(), 0, 65535);
        else if (a == "--pty") {
            ptyDir = value();
            wantPty = true;
        } else if (a == "--com")
            com = WholeOption(a, value(), 0, 255);
        else if (a == "--version")
            version = value();
        else if (a == "--pace")
            pace = true;
        else if (a == "--baud")
            baud = WholeOption(a, value(), 1, 4000000);
        else if (a == "--log")
            log = true;
        else if (a == "--colour")
            colour = true;
        else if (a == "--auto-interval")
            autoInterval = SecondsOption(a, value(), 86400);
        else {
            usage();
            return a == "--help" || a == "-h" ? 0 : 2;
        }
    }
    if (tcpPort < 0 && !wantPty) {
        usage();
        return 2;
    }

    // Block the stop signals before the simulator's thread starts, so that only sigtimedwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    sim::SensorSim sensor;
    if (colour) {
        sensor.startAsColourSensor();
        sensor.setAutoSendInterval(autoInterval);
    }
    if (!version.empty()) {
        if (version.size() < sim::kFrameBytes) version.resize(sim::kFrameBytes, ' ');
        sensor.setVersion(version);
    }
    sensor.setPacing(pace, baud);

    if (tcpPort >= 0) {
        int port = sensor.listenTcp(tcpPort);
        if (port < 0) {
            std::fprintf(stderr, "sensor-sim: cannot listen on 127.0.0.1:%d: %s\n", tcpPort,
                         std::strerror(errno));
            return 1;
        }
        std::printf("sensor-sim: listening on 127.0.0.1:%d\n", port);
    }
    if (wantPty) {
        std::string dev = sensor.openPty(ptyDir, com);
        if (dev.empty()) {
            std::fprintf(stderr, "sensor-sim: cannot open a pseudo-terminal linked as %s/COM%d\n",
                         ptyDir.c_str(), com);
            return 1;
        }
        std::printf("sensor-sim: serial line %s, linked as %s\n", dev.c_str(), sensor.comLinkPath().c_str());
    }
    std::printf("sensor-sim: version text \"%s\"\n", sensor.version().c_str());
    std::fflush(stdout);

    timespec tick{0, 200 * 1000 * 1000};
    for (;;) {
        int sig = sigtimedwait(&stopSignals, nullptr, &tick);
        for (const sim::Request& r : sensor.takeRequests()) {
            if (!log) continue;
            std::printf("request %d order %u:", r.number, unsigned(r.order()));
            for (unsigned char b : r.bytes)
                std::printf(" %02X", b);
            std::printf("\n");
        }
        if (log) std::fflush(stdout);
        if (sig == SIGINT || sig == SIGTERM) break;
    }
    sensor.stop();
    std::printf("sensor-sim: stopped\n");
    return 0;
}
