#include "platform/rs232/rs232.h"

#include "platform/util/utility.h"

#include <QCoreApplication>
#include <QSerialPort>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace plat {

namespace {

struct ComPort {
    std::unique_ptr<QSerialPort> serial;
    double timeout = kDefaultComTimeout;
    qint64 inQueue = kDefaultQueueSize;
    int outQueue = kDefaultQueueSize;
    bool cts = false;
    bool xonXoff = false;
};

void closeAllPorts();

// Never destroyed at exit: the ports are closed while the application object goes away (a
// QSerialPort must not outlive its event dispatcher), or by the system when there is none.
std::map<int, ComPort>& ports() {
    static auto* table = new std::map<int, ComPort>;
    static const bool cleanupRegistered = [] {
        qAddPostRoutine(closeAllPorts);
        return true;
    }();
    (void)cleanupRegistered;
    return *table;
}

void closeAllPorts() {
    for (auto& entry : ports())
        if (entry.second.serial) entry.second.serial->close();  // also releases the device lock
    ports().clear();
}

int g_lastError = 0;

int fail(int code) {
    g_lastError = code;
    return code;
}

int succeed(int result = 0) {
    g_lastError = 0;
    return result;
}

bool validPort(int port) {
    return port >= 1 && port <= 255;
}

// The open port, or null with the matching error code in *code.
ComPort* openPort(int port, int* code) {
    if (!validPort(port)) {
        *code = kRs232InvalidPortNumber;
        return nullptr;
    }
    auto it = ports().find(port);
    if (it == ports().end() || !it->second.serial || !it->second.serial->isOpen()) {
        *code = kRs232PortNotOpen;
        return nullptr;
    }
    return &it->second;
}

// The device path a port number stands for; empty when nothing exists there.
std::string devicePath(int port, const char* deviceName) {
    std::string candidate;
    if (deviceName != nullptr && deviceName[0] != '\0') {
        candidate = (deviceName[0] == '/') ? std::string(deviceName) : JoinPath(GetProjectDir(), deviceName);
    } else {
        const std::string link = JoinPath(GetProjectDir(), "COM" + std::to_string(port));
        struct stat st {};
        if (::lstat(link.c_str(), &st) == 0)
            candidate = link;
        else
            candidate = "/dev/ttyS" + std::to_string(port - 1);
    }
    // Resolve links: the device is then locked under its own name, so that two program directories
    // that both call their pseudo-terminal "COM1" never get in each other's way.
    char resolved[PATH_MAX];
    if (::realpath(candidate.c_str(), resolved) == nullptr) return {};
    return resolved;
}

std::chrono::steady_clock::time_point deadlineAfter(double seconds) {
    const double s = std::clamp(seconds, 0.0, 1.0e6);
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

int msLeft(std::chrono::steady_clock::time_point deadline) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<int>(std::min<long long>(ms, INT_MAX));
}

// Moves what has reached the device into the input queue, up to the queue size. Processes no
// events (the port's readyRead has no receivers, so nothing runs).
void pullInput(ComPort& p) {
    QSerialPort& s = *p.serial;
    for (int pass = 0; pass < 64 && s.bytesAvailable() < p.inQueue; ++pass) {
        if (!s.waitForReadyRead(0)) break;
    }
}

bool hardError(const QSerialPort& s) {
    const auto e = s.error();
    return e != QSerialPort::NoError && e != QSerialPort::TimeoutError;
}

// Waits up to `ms` for more input; false when none can come (time-out or a device error).
bool waitForInput(ComPort& p, int ms, bool* deviceFailed) {
    QSerialPort& s = *p.serial;
    s.clearError();
    if (s.waitForReadyRead(ms)) return true;
    if (hardError(s)) *deviceFailed = true;
    return false;
}

void applyFlowControl(ComPort& p) {
    QSerialPort::FlowControl fc = QSerialPort::NoFlowControl;
    if (p.xonXoff)
        fc = QSerialPort::SoftwareControl;
    else if (p.cts)
        fc = QSerialPort::HardwareControl;
    p.serial->setFlowControl(fc);
    if (p.xonXoff) {
        // Only XON resumes output, not any byte: a data byte from the line must not undo an XOFF.
        termios tio{};
        const int fd = static_cast<int>(p.serial->handle());
        if (fd >= 0 && ::tcgetattr(fd, &tio) == 0) {
            tio.c_iflag &= ~static_cast<tcflag_t>(IXANY);
            ::tcsetattr(fd, TCSANOW, &tio);
        }
    }
}

}  // namespace

int OpenComConfig(int port, const char* deviceName, long baud, int parity, int dataBits, int stopBits,
                  int inQueueSize, int outQueueSize) {
    if (!validPort(port)) return fail(kRs232InvalidPortNumber);
    if (baud <= 0 || baud > 4000000 || parity < 0 || parity > 4 || dataBits < 5 || dataBits > 8 ||
        (stopBits != 1 && stopBits != 2))
        return fail(kRs232InvalidParameter);

    // A port is reopened, never reused with old settings.
    ports().erase(port);

    const std::string path = devicePath(port, deviceName);
    if (path.empty()) return fail(kRs232NoSerialPort);

    ComPort p;
    p.inQueue = inQueueSize >= 1 ? inQueueSize : kDefaultQueueSize;
    p.outQueue = outQueueSize >= 1 ? outQueueSize : kDefaultQueueSize;
    p.serial = std::make_unique<QSerialPort>();
    QSerialPort& s = *p.serial;
    s.setPortName(QString::fromStdString(path));
    s.setReadBufferSize(p.inQueue);
    if (!s.open(QIODevice::ReadWrite)) {
        return fail(s.error() == QSerialPort::DeviceNotFoundError ? kRs232NoSerialPort : kRs232CannotOpen);
    }

    static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                   QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                   QSerialPort::SpaceParity};
    const bool configured = s.setBaudRate(static_cast<qint32>(baud)) && s.setParity(parities[parity]) &&
                            s.setDataBits(static_cast<QSerialPort::DataBits>(dataBits)) &&
                            s.setStopBits(stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) &&
                            s.setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        s.close();
        return fail(kRs232UnknownSystemError);
    }
    ports()[port] = std::move(p);
    return succeed();
}

int CloseCom(int port) {
    int code = 0;
    ComPort* p = openPort(port, &code);
    if (p == nullptr) {
        if (validPort(port)) ports().erase(port);
        return fail(code);
    }
    p->serial->close();
    ports().erase(port);
    return succeed();
}

bool IsComOpen(int port) {
    int code = 0;
    return openPort(port, &code) != nullptr;
}

int SetComTime(int port, double seconds) {
    int code = 0;
    ComPort* p = openPort(port, &code);
    if (p == nullptr) return fail(code);
    if (!std::isfinite(seconds) || seconds < 0.0) return fail(kRs232InvalidParameter);
    p->timeout = seconds;
    return succeed();
}

int FlushInQ(int port) {
    int code = 0;
    ComPort* p = openPort(port, &code);
    if (p == nullptr) return fail(code);
    QSerialPort& s = *p->serial;
    // Pull what the device holds so that none of it survives, then drop all of it.
    for (int pass = 0; pass < 1024; ++pass) {
        s.skip(s.bytesAvailable());
        if (!s.waitForReadyRead(0)) break;
    }
    s.skip(s.bytesAvailable());
    s.clear(QSerialPort::Input);
    return succeed();
}

int FlushOutQ(int port) {
    int code = 0;
    ComPort* p = openPort(port, &code);
    if (p == nullptr) return fail(code);
    p->serial->clear(QSerialPort::Output);
    return succeed();
}

int SetCTSMode(int port, int mode) {
    int code = 0;
    ComPort* p = openPort(port, &code);
    if (p == nullptr) return fail(code);
    if (mode != 0 && mode != 1) return fail(kRs232InvalidParameter);
    p->cts = (mode == 1);
    applyFlowControl(*p);
    return succeed();
}

int SetXMode(int port, int on) {
    int code = 0;
    ComPort* p = openPort(port, &code);
    if (p == nullptr) return fail(code);
    p->xonXoff = (on != 0);
    applyFlowControl(*p);
    return succeed();
}

int GetInQLen(int port) {
    int code = 0;
    ComPort* p = openPort(port, &code);
    if (p == nullptr) return fail(code);
    pullInput(*p);
    return succeed(static_cast<int>(std::min(p->serial->bytesAvailable(), p->inQueue)));
}

int WaitForComInput(int port, double seconds) {
    int code = 0;
    ComPort* p = openPort(port, &code);
    if (p == nullptr) return fail(code);
    if (std::isnan(seconds)) return fail(kRs232InvalidParameter);
    int ms = 0;
    if (seconds > 0.0) ms = static_cast<int>(std::min(std::ceil(seconds * 1000.0), 3600.0e3));
    if (HasTestClock()) ms = std::min(ms, 1);
    bool failed = false;
    if (p->serial->bytesAvailable() < p->inQueue) waitForInput(*p, ms, &failed);
    return failed ? fail(kRs232IoError) : succeed();
}

int ComWrt(int port, const char* buf, int n) {
    int code = 0;
    ComPort* p = openPort(port, &code);
    if (p == nullptr) return fail(code);
    if (n < 0 || (n > 0 && buf == nullptr)) return fail(kRs232InvalidParameter);
    if (n == 0) return succeed(0);

    // Written straight to the device (not through QSerialPort's own buffer, which only drains while
    // events are processed): the bytes must leave even when the program then waits without events.
    const int fd = static_cast<int>(p->serial->handle());
    const auto deadline = deadlineAfter(p->timeout);
    int written = 0;
    while (written < n) {
        int room = n - written;
        int queued = 0;
        if (::ioctl(fd, TIOCOUTQ, &queued) == 0) room = std::min(room, p->outQueue - queued);
        if (room > 0) {
            const ssize_t r = ::write(fd, buf + written, static_cast<size_t>(room));
            if (r > 0) {
                written += static_cast<int>(r);
                CountLineBytesWritten(static_cast<std::size_t>(r));
                continue;
            }
            if (r < 0 && errno == EINTR) continue;
            if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                g_lastError = kRs232IoError;
                return written;
            }
        }
        // The output queue is full: wait for room, up to the port time-out.
        const int left = msLeft(deadline);
        if (left <= 0) {
            g_lastError = kRs232Timeout;
            return written;
        }
        if (room > 0) {
            pollfd pfd{fd, POLLOUT, 0};
            ::poll(&pfd, 1, left);
        } else {
            // Our own cap is reached while the device still has room; it drains at the line's pace.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return succeed(written);
}

int ComRd(int port, char* buf, int n) {
    int code = 0;
    ComPort* p = openPort(port, &code);
    if (p == nullptr) return fail(code);
    if (n < 0 || (n > 0 && buf == nullptr)) return fail(kRs232InvalidParameter);
    if (n == 0) return succeed(0);

    QSerialPort& s = *p->serial;
    const auto deadline = deadlineAfter(p->timeout);
    int got = 0;
    for (;;) {
        if (s.bytesAvailable() < n - got) pullInput(*p);
        const qint64 r = s.read(buf + got, n - got);
        if (r > 0) got += static_cast<int>(r);
        if (got >= n) return succeed(got);
        const int left = msLeft(deadline);
        bool failed = false;
        if (left <= 0 || !waitForInput(*p, left, &failed)) {
            if (s.bytesAvailable() > 0) continue;  // arrived at the last moment
            g_lastError = failed ? kRs232IoError : kRs232Timeout;
            return got;
        }
    }
}

int ComRdTerm(int port, char* buf, int n, int terminatorByte) {
    int code = 0;
    ComPort* p = openPort(port, &code);
    if (p == nullptr) return fail(code);
    if (n < 0 || (n > 0 && buf == nullptr)) return fail(kRs232InvalidParameter);
    if (n == 0) return succeed(0);

    QSerialPort& s = *p->serial;
    const auto deadline = deadlineAfter(p->timeout);
    const char terminator = static_cast<char>(terminatorByte & 0xFF);
    int got = 0;
    for (;;) {
        if (s.bytesAvailable() == 0) pullInput(*p);
        char c = 0;
        while (got < n && s.getChar(&c)) {
            if (c == terminator) return succeed(got);
            buf[got++] = c;
        }
        if (got >= n) return succeed(got);
        const int left = msLeft(deadline);
        bool failed = false;
        if (left <= 0 || !waitForInput(*p, left, &failed)) {
            if (s.bytesAvailable() > 0) continue;
            g_lastError = failed ? kRs232IoError : kRs232Timeout;
            return got;
        }
    }
}

int ReturnRS232Err() {
    return g_lastError;
}

}  // namespace plat
