/*
 * Implements the simulator's two lines and the queues behind them. Pacing turns a baud rate into
 * seconds per byte. A Channel takes output as timed chunks through enqueue and writes it out in
 * flush, with each byte held until its time when paced. readIn stamps each input byte with the
 * time it becomes due, and feedDue later hands it on. TcpEndpoint and PtyEndpoint own the
 * descriptors that their Channels use; a TCP channel is closed on a close chunk or a failed write,
 * while a pseudo-terminal only drops its queued output.
 */
#include "sim/transport.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {

using Seconds = std::chrono::duration<double>;
using wire::toDuration;

// Used when pacing over TCP with no baud given, and as the fallback when a pseudo-terminal's speed
// is unknown.
constexpr int kDefaultTcpBaud = 19200;

// A speed outside this table gives 0, which byteSeconds treats as unknown and replaces with 19200.
int baudFromSpeed(speed_t s) {
    switch (s) {
        case B50:
            return 50;
        case B75:
            return 75;
        case B110:
            return 110;
        case B134:
            return 134;
        case B150:
            return 150;
        case B200:
            return 200;
        case B300:
            return 300;
        case B600:
            return 600;
        case B1200:
            return 1200;
        case B1800:
            return 1800;
        case B2400:
            return 2400;
        case B4800:
            return 4800;
        case B9600:
            return 9600;
        case B19200:
            return 19200;
        case B38400:
            return 38400;
        case B57600:
            return 57600;
        case B115200:
            return 115200;
        case B230400:
            return 230400;
        case B460800:
            return 460800;
        case B500000:
            return 500000;
        case B576000:
            return 576000;
        case B921600:
            return 921600;
        case B1000000:
            return 1000000;
        default:
            return 0;
    }
}

}  // namespace

// --- pacing --------------------------------------------------------------------------------------

double Pacing::byteSeconds(Transport kind, int ptyBaud) const {
    if (!on) return 0.0;
    int b = baud;
    if (b <= 0) b = kind == Transport::Pty ? ptyBaud : kDefaultTcpBaud;
    if (b <= 0) b = kDefaultTcpBaud;
    // Ten bits per byte, so at 9600 baud each byte takes 10 / 9600, about 1.04 ms.
    return 10.0 / b;
}

// --- channel -------------------------------------------------------------------------------------

void Channel::reset() {
    // The byte counters written_ and received_ are kept, so they count across connections;
    // frame.reset() drops any half-assembled request.
    frame.reset();
    rx_.clear();
    tx_.clear();
    rxClock_ = {};
    lastDone_ = {};
    blocked_ = false;
}

void Channel::close() {
    // Resetting after closing keeps an old client's queued output from reaching the next one.
    if (fd >= 0) ::close(fd);
    fd = -1;
    reset();
}

void Channel::enqueue(std::string bytes, Clock::time_point notBefore, double gap, bool close) {
    if (fd < 0) return;
    TxChunk c;
    c.bytes = std::move(bytes);
    // Bytes made now cannot go out before now: on a line that has been idle, the end of its last
    // chunk lies in the past, and a paced chunk starting there would burst out faster than the baud.
    c.notBefore = notBefore == Clock::time_point{} ? Clock::now() : notBefore;
    c.gap = gap;
    c.close = close;
    tx_.push_back(std::move(c));
}

long Channel::writeFd(const char* p, std::size_t n) {
    if (kind == Transport::Tcp) return ::send(fd, p, n, MSG_NOSIGNAL);
    return ::write(fd, p, n);
}

// Sends chunks strictly in order: a chunk that is not yet due, or a blocked write, stops the whole
// queue.
void Channel::flush(Clock::time_point now, Clock::time_point& next, double bt) {
    const bool paced = bt > 0.0;
    while (fd >= 0 && !tx_.empty()) {
        TxChunk& c = tx_.front();
        if (!c.started) {
            // A chunk may start at its notBefore, but not before `gap` seconds after the previous
            // chunk finished.
            Clock::time_point eligible = std::max(c.notBefore, lastDone_ + toDuration(c.gap));
            if (now < eligible) {
                next = std::min(next, eligible);
                return;
            }
            c.started = true;
            // Pacing counts from the eligible time, not from now, so a late flush sends in one
            // write the bytes that are already overdue.
            c.start = eligible;
        }
        if (c.close) {
            // Closing resets the channel, so chunks queued after the close chunk are dropped as
            // well.
            if (kind == Transport::Tcp)
                close();
            else
                tx_.pop_front();
            return;
        }
        std::size_t want = c.bytes.size() - c.offset;
        if (paced && want > 0) {
            // A byte may go out once its ten bits would have been on the line.
            auto due = std::size_t(Seconds(now - c.start).count() / bt);
            due = std::min(due, c.bytes.size());
            if (due <= c.offset) {
                // Wakes the loop when byte offset+1 has had its full byte time, e.g. start + 4 ms
                // once three bytes are out.
                next = std::min(next, c.start + toDuration(double(c.offset + 1) * bt));
                return;
            }
            want = due - c.offset;
        }
        if (want > 0) {
            long n = writeFd(c.bytes.data() + c.offset, want);
            if (n < 0) {
                // A full line keeps the chunk and its offset; the write is tried again on a later
                // flush.
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                    blocked_ = true;
                    return;
                }
                if (kind == Transport::Tcp)
                    close();
                else
                    tx_.clear();
                return;
            }
            c.offset += std::size_t(n);
            written_ += std::uint64_t(n);
            // A partial write counts only the bytes taken, and the rest waits from the new offset.
            if (std::size_t(n) < want) {
                blocked_ = true;
                return;
            }
        }
        blocked_ = false;
        // When paced, the loop comes back here, and the due check then returns with `next` set.
        if (c.offset < c.bytes.size()) continue;  // paced: wait for the next byte's time
        // When paced, the gap to the next chunk counts from the time the last byte would have left
        // the line, not from when write returned.
        lastDone_ = paced ? c.start + toDuration(double(c.bytes.size()) * bt) : now;
        tx_.pop_front();
    }
}

Channel::ReadResult Channel::readIn(Clock::time_point now, double bt) {
    std::uint8_t buf[4096];
    // Takes at most 4096 bytes per call; anything more stays in the descriptor for the next call.
    ssize_t n = ::read(fd, buf, sizeof buf);
    // On a pseudo-terminal a zero-length read is not an end of stream; it just adds no bytes.
    if (n == 0 && kind == Transport::Tcp) {
        close();
        return ReadResult::Closed;
    }
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return ReadResult::Ok;
        if (kind == Transport::Tcp) {
            close();
            return ReadResult::Closed;
        }
        return ReadResult::Error;
    }
    received_ += std::uint64_t(n);
    for (ssize_t i = 0; i < n; ++i) {
        if (bt > 0.0) {
            // Each byte becomes due one byte time after the previous one, or after now if the line
            // was idle. Example: with bt = 1 ms, three bytes read at once are due at now+1, +2 and
            // +3 ms.
            rxClock_ = std::max(rxClock_, now) + toDuration(bt);
            rx_.emplace_back(buf[i], rxClock_);
        } else {
            rx_.emplace_back(buf[i], now);
        }
    }
    return ReadResult::Ok;
}

// --- TCP -----------------------------------------------------------------------------------------

int TcpEndpoint::listen(int port) {
    // Only one listening socket per endpoint: a second call fails.
    if (listenFd_ >= 0) return -1;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(std::uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd);
        return -1;
    }
    listenFd_ = fd;
    port_ = ntohs(a.sin_port);
    return port_;
}

bool TcpEndpoint::accept() {
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return false;
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Only after a new client is actually accepted is the old one closed, and its queue dropped.
    client.close();
    client.fd = fd;
    return true;
}

void TcpEndpoint::closeAll() {
    client.close();
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
}

// --- pseudo-terminal -----------------------------------------------------------------------------

std::string PtyEndpoint::open(const std::string& linkDir, int com) {
    // One pseudo-terminal per endpoint; a second open returns "".
    if (master.open()) return {};
    int fdMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fdMaster < 0) return {};
    char name[128];
    if (::grantpt(fdMaster) != 0 || ::unlockpt(fdMaster) != 0 ||
        ::ptsname_r(fdMaster, name, sizeof name) != 0) {
        ::close(fdMaster);
        return {};
    }
    ::fcntl(fdMaster, F_SETFL, ::fcntl(fdMaster, F_GETFL) | O_NONBLOCK);
    int slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0) {
        ::close(fdMaster);
        return {};
    }
    // Raw both ways (no echo, no line editing) until the program sets its own line.
    termios t{};
    if (::tcgetattr(slave, &t) == 0) {
        ::cfmakeraw(&t);
        // CLOCAL ignores modem-control lines and CREAD enables the receiver, so the raw line can
        // be read without carrier.
        t.c_cflag |= CLOCAL | CREAD;
        ::cfsetispeed(&t, B9600);
        ::cfsetospeed(&t, B9600);
        ::tcsetattr(slave, TCSANOW, &t);
    }
    std::string link;
    if (!linkDir.empty()) {
        link = linkDir + "/COM" + std::to_string(com);
        struct stat st {};
        // lstat inspects the link itself, so a dangling COM link is still found and replaced.
        if (::lstat(link.c_str(), &st) == 0) {
            if (!S_ISLNK(st.st_mode)) {  // never remove anything but a link
                ::close(slave);
                ::close(fdMaster);
                return {};
            }
            ::unlink(link.c_str());
        }
        // On failure both descriptors are closed and no state is kept, so the endpoint stays
        // unopened.
        if (::symlink(name, link.c_str()) != 0) {
            ::close(slave);
            ::close(fdMaster);
            return {};
        }
    }
    master.fd = fdMaster;
    slave_ = slave;
    path_ = name;
    linkPath_ = link;
    return path_;
}

void PtyEndpoint::close() {
    master.close();
    if (slave_ >= 0) ::close(slave_);
    slave_ = -1;
    if (!linkPath_.empty()) {
        // Remove the link only while it is still ours.
        char target[PATH_MAX];
        // readlink does not terminate the text, so only its returned length is compared.
        ssize_t n = ::readlink(linkPath_.c_str(), target, sizeof target - 1);
        // A link that now points elsewhere, for example to another simulator, is left in place.
        if (n > 0 && std::string(target, std::size_t(n)) == path_) ::unlink(linkPath_.c_str());
    }
}

int PtyEndpoint::baud() const {
    if (slave_ < 0) return 0;
    termios t{};
    if (::tcgetattr(slave_, &t) != 0) return 0;
    // The output speed stands for the line's baud; the input speed is not consulted.
    return baudFromSpeed(::cfgetospeed(&t));
}

bool PtyEndpoint::xonXoff() const {
    termios t{};
    // False without a slave descriptor or when the line settings cannot be read.
    return slave_ >= 0 && ::tcgetattr(slave_, &t) == 0 && (t.c_iflag & IXON);
}

}  // namespace sim
