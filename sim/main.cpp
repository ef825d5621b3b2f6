// sensor-sim: runs the simulated sensor until SIGINT or SIGTERM.
//
//   sensor-sim [--tcp PORT] [--pty DIR [--com N]] [--colour [--auto-interval S]] [--version TEXT]
//              [--pace [--baud N]] [--log]
//
// --tcp PORT     listen on 127.0.0.1:PORT (0 picks a free port; the port is printed)
// --pty DIR      open a pseudo-terminal and link DIR/COM<N> to it (N from --com, default 1)
// --colour       play a factory-set colour sensor: its version text, four taught colours, a
//                colour moving through them, and automatic data frames every S seconds (from
//                --auto-interval, default 1) while the program has them switched on (order 50)
// --version TEXT the version text; shorter texts are padded with blanks to 36 bytes
// --pace         send and take in bytes no faster than the line's baud rate (--baud N to fix it)
// --log          print every request frame in hex
#include "platform/util/numtext.h"
#include "sim/sensor_sim.h"

#include <cerrno>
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
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--tcp")
            tcpPort = std::atoi(value());
        else if (a == "--pty") {
            ptyDir = value();
            wantPty = true;
        } else if (a == "--com")
            com = std::atoi(value());
        else if (a == "--version")
            version = value();
        else if (a == "--pace")
            pace = true;
        else if (a == "--baud")
            baud = std::atoi(value());
        else if (a == "--log")
            log = true;
        else if (a == "--colour")
            colour = true;
        else if (a == "--auto-interval")
            autoInterval = plat::RealOf(value());  // a decimal point in any locale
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
        sensor.setAutoSendInterval(autoInterval > 0 ? autoInterval : 0.0);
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
