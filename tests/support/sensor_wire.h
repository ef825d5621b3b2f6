// The wire between a program under test and the simulated sensor: a pseudo-terminal linked as a COM
// port in the program directory, or TCP on 127.0.0.1, and the connection settings file that makes
// the program take it.
#pragma once

#include <ostream>
#include <string>

#include "link/link.h"
#include "sim/sensor_sim.h"
#include "tests/support/testsupport.h"

namespace testsupport {

enum class Wire { Pty, Tcp };
inline const char* WireName(Wire w) {
    return w == Wire::Pty ? "Pty" : "Tcp";
}
inline void PrintTo(Wire w, std::ostream* os) {
    *os << WireName(w);
}

// Opens the simulator's end and writes the settings file: protocol, COM port, the baud index when
// the program has a baud ring (index 1, 19200), server, port. Returns the TCP port (0 over the
// pseudo-terminal), or -1 when the simulator could not open its end.
inline int ReachSensor(sim::SensorSim& sensor, Wire w, const ProgramDir& dir, int com, bool baudRing) {
    const std::string baud = baudRing ? "1\n" : "";
    std::string settings;
    int port = 0;
    if (w == Wire::Pty) {
        if (sensor.openPty(dir.path(), com).empty()) return -1;
        settings = "0\n" + std::to_string(com) + "\n" + baud + "localhost\n5000\n";
    } else {
        port = sensor.listenTcp();
        if (port <= 0) return -1;
        settings = "1\n1\n" + baud + "127.0.0.1\n" + std::to_string(port) + "\n";
    }
    WriteFile(dir.file(sensorlink::kConnectionSettingsFile), settings);
    return port;
}

}  // namespace testsupport
