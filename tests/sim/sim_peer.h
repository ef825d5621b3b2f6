// The test's end of the simulated sensor's lines: request frames, a TCP client or the
// pseudo-terminal's slave opened like a serial port, and a simulator with a client on either.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include "sim/sensor_sim.h"

namespace simtest {

using namespace std::chrono_literals;
using sim::SensorSim;
using sim::Transport;
using Bytes = std::string;

// A request frame: 0x0055, the order, then the given words, the rest 0.
inline Bytes frame(std::uint16_t order, std::vector<std::uint16_t> payload = {}) {
    Bytes f(36, '\0');
    auto put = [&](int i, std::uint16_t v) {
        f[2 * i] = char(v >> 8);
        f[2 * i + 1] = char(v & 0xFF);
    };
    put(0, 0x0055);
    put(1, order);
    for (std::size_t i = 0; i < payload.size() && i < 16; ++i)
        put(int(2 + i), payload[i]);
    return f;
}

inline std::uint16_t wordAt(const Bytes& b, int i) {
    return std::uint16_t((std::uint8_t(b[2 * i]) << 8) | std::uint8_t(b[2 * i + 1]));
}

inline Bytes echoOf(Bytes request) {
    request[1] = char(0xAA);
    return request;
}

// The test's end of the line: a TCP client socket or the pseudo-terminal's slave.
class Peer {
  public:
    explicit Peer(int fd = -1) : fd_(fd) {}
    Peer(Peer&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    Peer& operator=(Peer&& o) noexcept {
        std::swap(fd_, o.fd_);
        return *this;
    }
    ~Peer() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    void send(const Bytes& b) const {
        std::size_t off = 0;
        while (off < b.size()) {
            ssize_t n = ::write(fd_, b.data() + off, b.size() - off);
            if (n > 0)
                off += std::size_t(n);
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
                return;
            else {
                pollfd p{fd_, POLLOUT, 0};  // full: wait for room
                ::poll(&p, 1, 100);
            }
        }
    }

    // Reads until n bytes are in or `seconds` passed; returns what came.
    Bytes read(std::size_t n, double seconds = 5.0) const {
        Bytes out;
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (out.size() < n) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, int(left.count())) <= 0) continue;
            char buf[512];
            ssize_t got = ::read(fd_, buf, std::min(sizeof buf, n - out.size()));
            if (got == 0) break;  // closed
            if (got > 0) out.append(buf, std::size_t(got));
        }
        return out;
    }

    // Bytes that can be read at once, without waiting.
    std::size_t available() const {
        int n = 0;
        return ::ioctl(fd_, FIONREAD, &n) == 0 && n > 0 ? std::size_t(n) : 0;
    }

    // Everything that arrives within `seconds`.
    Bytes readFor(double seconds) const { return read(SIZE_MAX, seconds); }

    // True when the other side closed the connection within `seconds`.
    bool closedWithin(double seconds) const {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, int(seconds * 1000)) <= 0) return false;
        char c;
        return ::read(fd_, &c, 1) == 0;
    }

  private:
    int fd_;
};

inline Peer connectTcp(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(std::uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return Peer();
    }
    return Peer(fd);
}

// Opens the slave like a serial program: raw, the given speed, XON/XOFF as asked.
inline Peer openSerial(const std::string& path, speed_t speed = B19200, bool xonxoff = false) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Peer();
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    if (xonxoff) t.c_iflag |= IXON | IXOFF;
    ::tcsetattr(fd, TCSANOW, &t);
    ::tcflush(fd, TCIOFLUSH);
    return Peer(fd);
}

// A simulator with a client on the chosen transport.
struct Rig {
    explicit Rig(Transport t) {
        if (t == Transport::Tcp) {
            int port = sensor.listenTcp(0);
            peer = connectTcp(port);
            // The client counts once the simulator has accepted it.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!sensor.tcpClientConnected() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(5ms);
        } else {
            peer = openSerial(sensor.openPty());
        }
    }
    Bytes ask(const Bytes& request, std::size_t replyBytes = 36, double seconds = 5.0) {
        peer.send(request);
        return peer.read(replyBytes, seconds);
    }
    SensorSim sensor;
    Peer peer;
};

inline const char* transportName(Transport t) {
    return t == Transport::Tcp ? "Tcp" : "Pty";
}

}  // namespace simtest

namespace sim {
// How test names and failure messages show a transport.
inline void PrintTo(Transport t, std::ostream* os) {
    *os << simtest::transportName(t);
}
}  // namespace sim
