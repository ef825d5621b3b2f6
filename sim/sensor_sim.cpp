#include "sim/sensor_sim.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {

using Seconds = std::chrono::duration<double>;

Clock::duration toDuration(double seconds) {
    return std::chrono::duration_cast<Clock::duration>(Seconds(seconds));
}

constexpr Clock::time_point kNever = Clock::time_point::max();
constexpr int kDefaultTcpBaud = 19200;
constexpr char kXon = 0x11;
constexpr char kXoff = 0x13;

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

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A well-formed S-record's bytes (count, address, data, checksum) add up to 0xFF.
bool checksumOk(const std::string& line) {
    if (line.size() < 6 || line.size() % 2 != 0) return false;
    unsigned sum = 0;
    for (std::size_t i = 2; i + 1 < line.size(); i += 2) {
        int hi = hexValue(line[i]), lo = hexValue(line[i + 1]);
        if (hi < 0 || lo < 0) return false;
        sum += unsigned(hi * 16 + lo);
    }
    return (sum & 0xFF) == 0xFF;
}

void putWord(std::string& frame, int index, std::uint16_t value) {
    frame[2 * index] = char(value >> 8);
    frame[2 * index + 1] = char(value & 0xFF);
}

std::string frameOf(std::uint16_t order, const std::uint16_t* payload, std::size_t payloadWords) {
    std::string f(kFrameBytes, '\0');
    putWord(f, 0, 0x00AA);
    putWord(f, 1, order);
    for (std::size_t i = 0; i < payloadWords && i < 16; ++i)
        putWord(f, int(2 + i), payload[i]);
    return f;
}

// A piece of output in the order it must go out.
struct TxChunk {
    std::string bytes;
    std::size_t offset = 0;
    Clock::time_point notBefore{};  // earliest start
    double gap = 0.0;               // seconds after the previous chunk was out
    bool close = false;             // close the connection instead of sending
    bool started = false;
    Clock::time_point start{};
};

struct Channel {
    explicit Channel(Transport t) : kind(t) {}
    Transport kind;
    int fd = -1;
    std::string frame;                                          // request being assembled
    std::deque<std::pair<std::uint8_t, Clock::time_point>> rx;  // input with its arrival time
    Clock::time_point rxClock{};
    std::deque<TxChunk> tx;
    Clock::time_point lastDone{};
    bool blocked = false;  // the last write could not take everything

    void reset() {
        frame.clear();
        rx.clear();
        tx.clear();
        rxClock = {};
        lastDone = {};
        blocked = false;
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Fault factories

Fault Fault::silence() {
    return Fault{};
}

Fault Fault::late(double s) {
    Fault f;
    f.kind = Kind::Late;
    f.seconds = s;
    return f;
}

Fault Fault::shortReply(std::size_t keep) {
    Fault f;
    f.kind = Kind::Short;
    f.bytes = keep;
    return f;
}

Fault Fault::longReply(std::size_t extra, std::uint8_t filler) {
    Fault f;
    f.kind = Kind::Long;
    f.bytes = extra;
    f.value = filler;
    return f;
}

Fault Fault::split(std::size_t piece, double gap) {
    Fault f;
    f.kind = Kind::Split;
    f.bytes = piece == 0 ? 1 : piece;
    f.seconds = gap;
    return f;
}

Fault Fault::wrongHeader(int byteIndex, std::uint8_t value) {
    Fault f;
    f.kind = Kind::WrongHeader;
    f.byteIndex = byteIndex;
    f.value = value;
    return f;
}

Fault Fault::wrongEcho(int byteIndex) {
    Fault f;
    f.kind = Kind::WrongEcho;
    f.byteIndex = byteIndex;
    return f;
}

Fault Fault::closeConnection() {
    Fault f;
    f.kind = Kind::Close;
    return f;
}

Fault Fault::replaceReply(std::string bytes) {
    Fault f;
    f.kind = Kind::Replace;
    f.data = std::move(bytes);
    return f;
}

Fault Fault::atRequest(int n) const {
    Fault f = *this;
    f.match = Match::Number;
    f.number = n;
    return f;
}

Fault Fault::forOrder(std::uint16_t o) const {
    Fault f = *this;
    f.match = Match::Order;
    f.order = o;
    return f;
}

// ---------------------------------------------------------------------------------------------

struct SensorSim::Impl {
    mutable std::mutex m;
    mutable std::condition_variable cv;
    std::thread thread;
    bool stopping = false;
    bool stopped = false;
    int wakeRead = -1;
    int wakeWrite = -1;

    int listenFd = -1;
    int port = -1;
    Channel tcp{Transport::Tcp};
    Channel pty{Transport::Pty};
    int ptySlave = -1;
    std::string ptyPath;
    std::string linkPath;
    Clock::time_point ptyQuietUntil{};

    std::string versionText;
    bool pacing = false;
    int pacingBaud = 0;
    std::deque<Fault> faults;
    std::optional<std::array<std::uint16_t, 16>> guard;
    std::size_t blockSize = 256;
    std::vector<std::uint16_t> mem = std::vector<std::uint16_t>(65536, 0xFFFF);

    std::array<std::uint16_t, 16> params{};
    std::array<std::array<std::uint16_t, 6>, 15> rows{};
    std::array<std::uint16_t, 16> storedParams{};
    std::array<std::array<std::uint16_t, 6>, 15> storedRows{};
    std::array<std::uint16_t, 3> calib{1024, 1024, 1024};
    std::array<std::uint16_t, 16> dataBlock{};
    bool autoSend = false;
    double autoInterval = 0.0;
    Transport autoChannel = Transport::Tcp;
    Clock::time_point nextAuto{};

    BootScript script;
    BootState boot = BootState::Off;
    Transport bootChannel = Transport::Pty;
    Clock::time_point bootSince{};
    bool baudSeen = false;
    Clock::time_point baudSeenAt{};
    int lineCount = 0;
    std::string lineBuf;
    std::size_t lineLen = 0;
    std::vector<std::string> bootLineLog;
    std::string bootRx;
    std::string bootTx;

    std::vector<Request> log;
    int count = 0;
    std::size_t dropped = 0;

    Impl() {
        // 36 bytes: a text that both compensation scopes recognise, padded with blanks.
        versionText = "QV-HUEX3 V6.3 simulated sensor";
        versionText.resize(kFrameBytes, ' ');
    }

    void wake() const {
        if (wakeWrite >= 0) {
            char c = 1;
            [[maybe_unused]] auto r = ::write(wakeWrite, &c, 1);
        }
    }

    Channel& channel(Transport t) { return t == Transport::Tcp ? tcp : pty; }

    int baudLocked() const {
        if (ptySlave < 0) return 0;
        termios t{};
        if (tcgetattr(ptySlave, &t) != 0) return 0;
        return baudFromSpeed(cfgetospeed(&t));
    }

    double byteSeconds(const Channel& ch) const {
        int b = pacingBaud;
        if (b <= 0) b = ch.kind == Transport::Pty ? baudLocked() : kDefaultTcpBaud;
        if (b <= 0) b = kDefaultTcpBaud;
        return 10.0 / b;
    }

    // --- output ---------------------------------------------------------------------------

    void enqueue(Channel& ch, std::string bytes, Clock::time_point notBefore = {}, double gap = 0.0,
                 bool close = false) {
        if (ch.fd < 0) return;
        TxChunk c;
        c.bytes = std::move(bytes);
        c.notBefore = notBefore;
        c.gap = gap;
        c.close = close;
        ch.tx.push_back(std::move(c));
    }

    ssize_t writeFd(Channel& ch, const char* p, std::size_t n) {
        if (ch.kind == Transport::Tcp) return ::send(ch.fd, p, n, MSG_NOSIGNAL);
        return ::write(ch.fd, p, n);
    }

    void closeTcpClient() {
        if (tcp.fd >= 0) ::close(tcp.fd);
        tcp.fd = -1;
        tcp.reset();
    }

    void flushTx(Channel& ch, Clock::time_point now, Clock::time_point& next) {
        while (ch.fd >= 0 && !ch.tx.empty()) {
            TxChunk& c = ch.tx.front();
            if (!c.started) {
                Clock::time_point eligible = std::max(c.notBefore, ch.lastDone + toDuration(c.gap));
                if (now < eligible) {
                    next = std::min(next, eligible);
                    return;
                }
                c.started = true;
                c.start = eligible;
            }
            if (c.close) {
                if (ch.kind == Transport::Tcp)
                    closeTcpClient();
                else
                    ch.tx.pop_front();
                return;
            }
            std::size_t want = c.bytes.size() - c.offset;
            double bt = pacing ? byteSeconds(ch) : 0.0;
            if (pacing && want > 0) {
                // A byte may go out once its ten bits would have been on the line.
                auto due = std::size_t(Seconds(now - c.start).count() / bt);
                due = std::min(due, c.bytes.size());
                if (due <= c.offset) {
                    next = std::min(next, c.start + toDuration(double(c.offset + 1) * bt));
                    return;
                }
                want = due - c.offset;
            }
            if (want > 0) {
                ssize_t n = writeFd(ch, c.bytes.data() + c.offset, want);
                if (n < 0) {
                    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                        ch.blocked = true;
                        return;
                    }
                    if (ch.kind == Transport::Tcp)
                        closeTcpClient();
                    else
                        ch.tx.clear();
                    return;
                }
                c.offset += std::size_t(n);
                if (std::size_t(n) < want) {
                    ch.blocked = true;
                    return;
                }
            }
            ch.blocked = false;
            if (c.offset < c.bytes.size()) continue;  // paced: wait for the next byte's time
            ch.lastDone = pacing ? c.start + toDuration(double(c.bytes.size()) * bt) : now;
            ch.tx.pop_front();
        }
    }

    // --- requests -------------------------------------------------------------------------

    std::uint16_t memWord(unsigned a) const { return mem[a & 0xFFFF]; }

    void enterBoot(Transport t, Clock::time_point now) {
        boot = script.sendPrompt ? BootState::Starting : BootState::Receiving;
        bootChannel = t;
        bootSince = now;
        baudSeen = false;
        lineCount = 0;
        lineBuf.clear();
        lineLen = 0;
        channel(t).frame.clear();
        cv.notify_all();
    }

    // The sensor application's answer to one request; nullopt = none.
    std::optional<std::string> answer(Channel& ch, const Request& r, bool& jump) {
        const std::uint16_t order = r.order();
        std::string echo(reinterpret_cast<const char*>(r.bytes.data()), kFrameBytes);
        putWord(echo, 0, 0x00AA);
        switch (order) {
            case 7:
                return versionText;
            case 180: {
                const unsigned start = r.word(2) & ~unsigned(blockSize - 1);
                for (unsigned i = 0; i < blockSize; ++i)
                    mem[(start + i) & 0xFFFF] = 0xFFFF;
                return echo;
            }
            case 182: {
                const unsigned addr = r.word(2);
                const unsigned n = std::min<unsigned>(r.word(3), 14);
                for (unsigned i = 0; i < n; ++i)
                    mem[(addr + i) & 0xFFFF] = r.word(int(4 + i));
                return echo;
            }
            case 184: {
                const unsigned addr = r.word(2);
                const unsigned n = std::min<unsigned>(r.word(3), 14);
                std::uint16_t payload[16]{};
                payload[0] = std::uint16_t(addr);
                payload[1] = r.word(3);
                for (unsigned i = 0; i < n; ++i)
                    payload[2 + i] = memWord(addr + i);
                return frameOf(order, payload, 16);
            }
            case 187: {
                bool ok = true;
                if (guard)
                    for (int i = 0; i < 16; ++i)
                        if (r.word(2 + i) != (*guard)[i]) ok = false;
                std::uint16_t payload[16]{};
                payload[0] = ok ? 0x00AA : 0x0000;
                jump = ok && script.enterOnJump;
                return frameOf(order, payload, 16);
            }
            case 1:
                for (int i = 0; i < 16; ++i)
                    params[i] = r.word(2 + i);
                return echo;
            case 2:
                if (r.word(2) < rows.size())
                    for (int k = 0; k < 6; ++k)
                        rows[r.word(2)][k] = r.word(3 + k);
                return echo;
            case 6:
                storedParams = params;
                storedRows = rows;
                return echo;
            case 8:
                params = storedParams;
                rows = storedRows;
                return echo;
            case 30:
                for (int k = 0; k < 3; ++k)
                    calib[k] = r.word(2 + k);
                return echo;
            case 3:
                return frameOf(order, params.data(), 16);
            case 4: {
                std::uint16_t payload[16]{};
                payload[0] = r.word(2);
                if (r.word(2) < rows.size())
                    for (int k = 0; k < 6; ++k)
                        payload[1 + k] = rows[r.word(2)][k];
                return frameOf(order, payload, 16);
            }
            case 5:
                return frameOf(order, dataBlock.data(), 16);
            case 31:
                return frameOf(order, calib.data(), 3);
            case 50:
                autoSend = r.word(2) != 0;
                autoChannel = ch.kind;
                nextAuto = Clock::now() + toDuration(autoInterval);
                return std::nullopt;
            default:
                return echo;
        }
    }

    void handleRequest(Channel& ch, Clock::time_point now) {
        Request r;
        r.number = ++count;
        r.transport = ch.kind;
        r.time = now;
        std::memcpy(r.bytes.data(), ch.frame.data(), kFrameBytes);
        ch.frame.clear();
        log.push_back(r);
        cv.notify_all();

        bool jump = false;
        std::optional<std::string> reply = answer(ch, r, jump);

        // Faults that match this request.
        std::vector<Fault> hit;
        bool nextTaken = false;
        for (auto it = faults.begin(); it != faults.end();) {
            bool match = false, consume = false;
            switch (it->match) {
                case Fault::Match::Next:
                    match = consume = !nextTaken;
                    nextTaken = nextTaken || match;
                    break;
                case Fault::Match::Number:
                    match = consume = it->number == r.number;
                    break;
                case Fault::Match::Order:
                    match = it->order == r.order();
                    break;
            }
            if (match) hit.push_back(*it);
            it = consume ? faults.erase(it) : std::next(it);
        }
        auto has = [&](Fault::Kind k) {
            return std::any_of(hit.begin(), hit.end(), [k](const Fault& f) { return f.kind == k; });
        };
        const Fault::Kind contentOrder[] = {Fault::Kind::Replace, Fault::Kind::WrongHeader,
                                            Fault::Kind::WrongEcho, Fault::Kind::Short, Fault::Kind::Long};
        for (Fault::Kind k : contentOrder) {
            for (const Fault& f : hit) {
                if (f.kind != k) continue;
                if (k == Fault::Kind::Replace) {
                    reply = f.data;
                    continue;
                }
                if (!reply) continue;
                std::string& b = *reply;
                switch (k) {
                    case Fault::Kind::WrongHeader:
                        if (f.byteIndex >= 0 && std::size_t(f.byteIndex) < b.size())
                            b[f.byteIndex] = char(f.value);
                        break;
                    case Fault::Kind::WrongEcho:
                        if (f.byteIndex >= 0 && std::size_t(f.byteIndex) < b.size())
                            b[f.byteIndex] ^= char(0xFF);
                        break;
                    case Fault::Kind::Short:
                        if (f.bytes < b.size()) b.resize(f.bytes);
                        break;
                    case Fault::Kind::Long:
                        b.append(f.bytes, char(f.value));
                        break;
                    default:
                        break;
                }
            }
        }

        Clock::time_point notBefore = now;
        for (const Fault& f : hit)
            if (f.kind == Fault::Kind::Late) notBefore = std::max(notBefore, now + toDuration(f.seconds));
        if (has(Fault::Kind::Silence)) {
            // no reply
        } else if (has(Fault::Kind::Close)) {
            if (ch.kind == Transport::Tcp) enqueue(ch, {}, notBefore, 0.0, true);
        } else if (reply) {
            const Fault* split = nullptr;
            for (const Fault& f : hit)
                if (f.kind == Fault::Kind::Split) split = &f;
            if (split && !reply->empty()) {
                for (std::size_t off = 0; off < reply->size(); off += split->bytes)
                    enqueue(ch, reply->substr(off, split->bytes), off == 0 ? notBefore : Clock::time_point{},
                            off == 0 ? 0.0 : split->seconds);
            } else {
                enqueue(ch, std::move(*reply), notBefore);
            }
        }
        if (jump) enterBoot(ch.kind, now);
    }

    // --- boot loader ----------------------------------------------------------------------

    void bootSend(const std::string& text, double gap = 0.0) {
        bootTx += text;
        enqueue(channel(bootChannel), text, {}, gap);
    }

    void bootStep(Clock::time_point now, Clock::time_point& next) {
        if (boot != BootState::Starting) return;
        bool lineReady = true;
        if (script.waitForBaud > 0 && bootChannel == Transport::Pty)
            lineReady = baudLocked() == script.waitForBaud;
        if (!lineReady) {
            baudSeen = false;
            if (script.startApplicationAfter > 0 &&
                now - bootSince >= toDuration(script.startApplicationAfter)) {
                boot = BootState::Off;
                channel(bootChannel).frame.clear();
                cv.notify_all();
                return;
            }
            next = std::min(next, now + std::chrono::milliseconds(10));
            return;
        }
        if (!baudSeen) {
            baudSeen = true;
            baudSeenAt = now;
        }
        Clock::time_point due = baudSeenAt + toDuration(script.promptDelay);
        if (now < due) {
            next = std::min(next, due);
            return;
        }
        if (!script.preamble.empty()) bootSend(script.preamble);
        const std::string& p = script.prompt;
        if (script.promptSplitAt > 0 && script.promptSplitAt < p.size()) {
            bootSend(p.substr(0, script.promptSplitAt));
            bootSend(p.substr(script.promptSplitAt), script.promptSplitGap);
        } else {
            bootSend(p);
        }
        boot = BootState::Receiving;
        cv.notify_all();
    }

    void finishLine(bool wellFormed) {
        std::string line;
        line.swap(lineBuf);
        lineLen = 0;
        bootLineLog.push_back(line);
        const int n = ++lineCount;
        cv.notify_all();
        if (boot == BootState::Error || boot == BootState::Silent || boot == BootState::Off) return;

        const bool bad = script.checkRecords && (!wellFormed || !checksumOk(line));
        const bool endRecord = wellFormed && (line[1] == '7' || line[1] == '8' || line[1] == '9');
        if (script.silentAfterLines > 0 && n == script.silentAfterLines) {
            boot = BootState::Silent;
        } else if ((script.errorAfterLines > 0 && n == script.errorAfterLines) || bad) {
            bootSend(script.errorText);
            boot = BootState::Error;
        } else if (endRecord || (script.successAfterLines > 0 && n == script.successAfterLines)) {
            if (script.successWithError) {
                bootSend(script.successText + script.errorText);
                boot = BootState::Error;
            } else {
                const std::string& t = script.successText;
                if (script.successSplitAt > 0 && script.successSplitAt < t.size()) {
                    bootSend(t.substr(0, script.successSplitAt));
                    bootSend(t.substr(script.successSplitAt), script.successSplitGap);
                } else {
                    bootSend(t);
                }
                boot = BootState::Off;
                channel(bootChannel).frame.clear();
                if (!script.versionAfterSuccess.empty()) versionText = script.versionAfterSuccess;
            }
        } else {
            const bool hold = script.xoffEvery > 0 && n % script.xoffEvery == 0;
            if (hold) bootSend(std::string(1, kXoff));
            if (!script.lineReply.empty()) bootSend(script.lineReply);
            if (hold && script.xoffSeconds > 0) bootSend(std::string(1, kXon), script.xoffSeconds);
        }
        cv.notify_all();
    }

    void bootByte(char c) {
        bootRx += c;
        if (lineBuf.empty()) {
            if (c == 'S') lineBuf = "S";
            return;
        }
        const std::size_t pos = lineBuf.size();
        const bool fits = pos == 1 ? (c >= '0' && c <= '9') : hexValue(c) >= 0;
        if (!fits) {
            finishLine(false);
            if (c == 'S') lineBuf = "S";
            return;
        }
        lineBuf += c;
        if (lineBuf.size() == 4)
            lineLen = 4 + 2 * std::size_t(hexValue(lineBuf[2]) * 16 + hexValue(lineBuf[3]));
        if (lineBuf.size() >= 4 && lineBuf.size() == lineLen) finishLine(true);
    }

    // --- input ----------------------------------------------------------------------------

    void feedByte(Channel& ch, std::uint8_t b, Clock::time_point now) {
        if (boot != BootState::Off && ch.kind == bootChannel) {
            bootByte(char(b));
            return;
        }
        // Resynchronise on the request header 0x00 0x55.
        ch.frame.push_back(char(b));
        if (ch.frame.size() == 1 && b != 0x00) {
            ch.frame.clear();
            ++dropped;
        } else if (ch.frame.size() == 2 && b != 0x55) {
            ch.frame.clear();
            ++dropped;
            if (b == 0x00)
                ch.frame.push_back(char(b));
            else
                ++dropped;
        }
        if (ch.frame.size() == kFrameBytes) handleRequest(ch, now);
    }

    void feedDue(Channel& ch, Clock::time_point now, Clock::time_point& next) {
        while (!ch.rx.empty()) {
            auto [b, t] = ch.rx.front();
            if (t > now) {
                next = std::min(next, t);
                return;
            }
            ch.rx.pop_front();
            // A paced byte counts from the moment its last bit was on the line, not from when this
            // thread got round to it: a reply then starts no later than the line allows.
            feedByte(ch, b, pacing ? t : now);
        }
    }

    void readChannel(Channel& ch, Clock::time_point now) {
        std::uint8_t buf[4096];
        ssize_t n = ::read(ch.fd, buf, sizeof buf);
        if (n == 0 && ch.kind == Transport::Tcp) {
            closeTcpClient();
            return;
        }
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
            if (ch.kind == Transport::Tcp)
                closeTcpClient();
            else
                ptyQuietUntil = now + std::chrono::milliseconds(20);
            return;
        }
        const double bt = pacing ? byteSeconds(ch) : 0.0;
        for (ssize_t i = 0; i < n; ++i) {
            if (pacing) {
                ch.rxClock = std::max(ch.rxClock, now) + toDuration(bt);
                ch.rx.emplace_back(buf[i], ch.rxClock);
            } else {
                ch.rx.emplace_back(buf[i], now);
            }
        }
    }

    void acceptClient() {
        int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        closeTcpClient();
        tcp.fd = fd;
        cv.notify_all();
    }

    // --- the thread -----------------------------------------------------------------------

    void step(Clock::time_point now, Clock::time_point& next) {
        for (Channel* ch : {&tcp, &pty})
            feedDue(*ch, now, next);
        bootStep(now, next);
        if (autoSend && autoInterval > 0) {
            if (now >= nextAuto) {
                enqueue(channel(autoChannel), frameOf(5, dataBlock.data(), 16));
                nextAuto = std::max(nextAuto + toDuration(autoInterval), now);
            }
            next = std::min(next, nextAuto);
        }
        for (Channel* ch : {&tcp, &pty})
            flushTx(*ch, now, next);
    }

    void run() {
        // Pacing wakes this thread for every byte: the system's default slack of 50 us per wake-up
        // would add up to a visible share of a frame's line time.
        ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        std::unique_lock lk(m);
        while (!stopping) {
            Clock::time_point now = Clock::now();
            Clock::time_point next = kNever;
            step(now, next);

            pollfd fds[4];
            int nfds = 0;
            fds[nfds++] = {wakeRead, POLLIN, 0};
            int listenIdx = -1, tcpIdx = -1, ptyIdx = -1;
            if (listenFd >= 0) {
                listenIdx = nfds;
                fds[nfds++] = {listenFd, POLLIN, 0};
            }
            if (tcp.fd >= 0) {
                tcpIdx = nfds;
                fds[nfds++] = {tcp.fd, short(POLLIN | (tcp.blocked ? POLLOUT : 0)), 0};
            }
            if (pty.fd >= 0) {
                if (now >= ptyQuietUntil) {
                    ptyIdx = nfds;
                    fds[nfds++] = {pty.fd, short(POLLIN | (pty.blocked ? POLLOUT : 0)), 0};
                } else {
                    next = std::min(next, ptyQuietUntil);
                }
            }
            // To the nanosecond: at 19200 baud a paced byte is due every 0.52 ms, and a time-out rounded
            // up to whole milliseconds would make the line slower than its baud rate.
            auto wait = std::chrono::nanoseconds(std::chrono::seconds(1));
            if (next != kNever)
                wait = std::clamp<std::chrono::nanoseconds>(next - now, std::chrono::nanoseconds(0), wait);
            const timespec ts{static_cast<time_t>(wait.count() / 1000000000),
                              static_cast<long>(wait.count() % 1000000000)};
            lk.unlock();
            int r = ::ppoll(fds, nfds_t(nfds), &ts, nullptr);
            lk.lock();
            if (r <= 0) continue;
            now = Clock::now();
            if (fds[0].revents & POLLIN) {
                char drain[64];
                while (::read(wakeRead, drain, sizeof drain) > 0) {
                }
            }
            if (listenIdx >= 0 && (fds[listenIdx].revents & POLLIN)) acceptClient();
            if (tcpIdx >= 0 && tcp.fd == fds[tcpIdx].fd) {
                if (fds[tcpIdx].revents & POLLOUT) tcp.blocked = false;
                if (fds[tcpIdx].revents & (POLLIN | POLLHUP | POLLERR)) readChannel(tcp, now);
            }
            if (ptyIdx >= 0) {
                if (fds[ptyIdx].revents & POLLOUT) pty.blocked = false;
                if (fds[ptyIdx].revents & (POLLIN | POLLHUP | POLLERR)) readChannel(pty, now);
            }
        }
    }
};

// ---------------------------------------------------------------------------------------------

SensorSim::SensorSim() : d(std::make_unique<Impl>()) {
    int p[2];
    if (::pipe2(p, O_NONBLOCK | O_CLOEXEC) == 0) {
        d->wakeRead = p[0];
        d->wakeWrite = p[1];
    }
    d->thread = std::thread([this] { d->run(); });
}

SensorSim::~SensorSim() {
    stop();
}

void SensorSim::stop() {
    {
        std::lock_guard lk(d->m);
        if (d->stopped) return;
        d->stopping = true;
    }
    d->wake();
    if (d->thread.joinable()) d->thread.join();
    std::lock_guard lk(d->m);
    d->closeTcpClient();
    if (d->listenFd >= 0) ::close(d->listenFd);
    d->listenFd = -1;
    if (d->pty.fd >= 0) ::close(d->pty.fd);
    d->pty.fd = -1;
    d->pty.reset();
    if (d->ptySlave >= 0) ::close(d->ptySlave);
    d->ptySlave = -1;
    if (!d->linkPath.empty()) {
        // Remove the link only while it is still ours.
        char target[PATH_MAX];
        ssize_t n = ::readlink(d->linkPath.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, std::size_t(n)) == d->ptyPath) ::unlink(d->linkPath.c_str());
    }
    if (d->wakeRead >= 0) ::close(d->wakeRead);
    if (d->wakeWrite >= 0) ::close(d->wakeWrite);
    d->wakeRead = d->wakeWrite = -1;
    d->stopped = true;
    d->cv.notify_all();
}

int SensorSim::listenTcp(int port) {
    std::lock_guard lk(d->m);
    if (d->stopping || d->listenFd >= 0) return -1;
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
    d->listenFd = fd;
    d->port = ntohs(a.sin_port);
    d->wake();
    return d->port;
}

int SensorSim::tcpPort() const {
    std::lock_guard lk(d->m);
    return d->port;
}

bool SensorSim::tcpClientConnected() const {
    std::lock_guard lk(d->m);
    return d->tcp.fd >= 0;
}

std::string SensorSim::openPty(const std::string& linkDir, int com) {
    std::lock_guard lk(d->m);
    if (d->stopping || d->pty.fd >= 0) return {};
    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) return {};
    char name[128];
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
        ::close(master);
        return {};
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    int slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0) {
        ::close(master);
        return {};
    }
    // Raw both ways (no echo, no line editing) until the program sets its own line.
    termios t{};
    if (::tcgetattr(slave, &t) == 0) {
        ::cfmakeraw(&t);
        t.c_cflag |= CLOCAL | CREAD;
        ::cfsetispeed(&t, B9600);
        ::cfsetospeed(&t, B9600);
        ::tcsetattr(slave, TCSANOW, &t);
    }
    std::string link;
    if (!linkDir.empty()) {
        link = linkDir + "/COM" + std::to_string(com);
        struct stat st {};
        if (::lstat(link.c_str(), &st) == 0) {
            if (!S_ISLNK(st.st_mode)) {  // never remove anything but a link
                ::close(slave);
                ::close(master);
                return {};
            }
            ::unlink(link.c_str());
        }
        if (::symlink(name, link.c_str()) != 0) {
            ::close(slave);
            ::close(master);
            return {};
        }
    }
    d->pty.fd = master;
    d->ptySlave = slave;
    d->ptyPath = name;
    d->linkPath = link;
    d->wake();
    return d->ptyPath;
}

std::string SensorSim::ptyPath() const {
    std::lock_guard lk(d->m);
    return d->ptyPath;
}

std::string SensorSim::comLinkPath() const {
    std::lock_guard lk(d->m);
    return d->linkPath;
}

int SensorSim::currentBaud() const {
    std::lock_guard lk(d->m);
    return d->baudLocked();
}

bool SensorSim::currentXonXoff() const {
    std::lock_guard lk(d->m);
    termios t{};
    return d->ptySlave >= 0 && ::tcgetattr(d->ptySlave, &t) == 0 && (t.c_iflag & IXON);
}

void SensorSim::setVersion(std::string text) {
    std::lock_guard lk(d->m);
    d->versionText = std::move(text);
}

std::string SensorSim::version() const {
    std::lock_guard lk(d->m);
    return d->versionText;
}

void SensorSim::setPacing(bool on, int baud) {
    std::lock_guard lk(d->m);
    d->pacing = on;
    d->pacingBaud = baud;
    d->wake();
}

void SensorSim::pushFault(Fault fault) {
    std::lock_guard lk(d->m);
    d->faults.push_back(std::move(fault));
}

void SensorSim::clearFaults() {
    std::lock_guard lk(d->m);
    d->faults.clear();
}

void SensorSim::setJumpGuard(std::optional<std::array<std::uint16_t, 16>> guard) {
    std::lock_guard lk(d->m);
    d->guard = guard;
}

void SensorSim::setEraseBlockSize(std::size_t words) {
    std::lock_guard lk(d->m);
    if (words >= 1 && words <= 65536 && (words & (words - 1)) == 0) d->blockSize = words;
}

std::size_t SensorSim::eraseBlockSize() const {
    std::lock_guard lk(d->m);
    return d->blockSize;
}

std::uint16_t SensorSim::word(std::uint16_t address) const {
    std::lock_guard lk(d->m);
    return d->mem[address];
}

void SensorSim::setWord(std::uint16_t address, std::uint16_t value) {
    std::lock_guard lk(d->m);
    d->mem[address] = value;
}

std::vector<std::uint16_t> SensorSim::words(std::uint16_t address, std::size_t count) const {
    std::lock_guard lk(d->m);
    std::vector<std::uint16_t> out(count);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = d->memWord(unsigned(address + i));
    return out;
}

void SensorSim::setWords(std::uint16_t address, const std::vector<std::uint16_t>& values) {
    std::lock_guard lk(d->m);
    for (std::size_t i = 0; i < values.size(); ++i)
        d->mem[(address + i) & 0xFFFF] = values[i];
}

void SensorSim::fillMemory(std::uint16_t value) {
    std::lock_guard lk(d->m);
    std::fill(d->mem.begin(), d->mem.end(), value);
}

std::array<std::uint16_t, kPageWords> SensorSim::page(int index) const {
    std::lock_guard lk(d->m);
    std::array<std::uint16_t, kPageWords> out{};
    if (index < 0 || index >= kPageCount) return out;
    std::copy_n(d->mem.begin() + kEepromBase + kPageWords * index, kPageWords, out.begin());
    return out;
}

void SensorSim::setPage(int index, const std::array<std::uint16_t, kPageWords>& values) {
    std::lock_guard lk(d->m);
    if (index < 0 || index >= kPageCount) return;
    std::copy(values.begin(), values.end(), d->mem.begin() + kEepromBase + kPageWords * index);
}

std::array<std::uint16_t, 16> SensorSim::parameters() const {
    std::lock_guard lk(d->m);
    return d->params;
}

void SensorSim::setParameters(const std::array<std::uint16_t, 16>& words) {
    std::lock_guard lk(d->m);
    d->params = words;
}

std::array<std::uint16_t, 6> SensorSim::teachRow(int row) const {
    std::lock_guard lk(d->m);
    if (row < 0 || row >= int(d->rows.size())) return {};
    return d->rows[row];
}

void SensorSim::setTeachRow(int row, const std::array<std::uint16_t, 6>& words) {
    std::lock_guard lk(d->m);
    if (row >= 0 && row < int(d->rows.size())) d->rows[row] = words;
}

std::array<std::uint16_t, 3> SensorSim::calibration() const {
    std::lock_guard lk(d->m);
    return d->calib;
}

void SensorSim::setCalibration(const std::array<std::uint16_t, 3>& factors) {
    std::lock_guard lk(d->m);
    d->calib = factors;
}

void SensorSim::setDataBlock(const std::array<std::uint16_t, 16>& words) {
    std::lock_guard lk(d->m);
    d->dataBlock = words;
}

bool SensorSim::autoSendOn() const {
    std::lock_guard lk(d->m);
    return d->autoSend;
}

void SensorSim::setAutoSendInterval(double seconds) {
    std::lock_guard lk(d->m);
    d->autoInterval = seconds;
    d->nextAuto = Clock::now() + toDuration(seconds);
    d->wake();
}

bool SensorSim::trigger() {
    std::lock_guard lk(d->m);
    if (!d->autoSend) return false;
    d->enqueue(d->channel(d->autoChannel), frameOf(5, d->dataBlock.data(), 16));
    d->wake();
    return true;
}

void SensorSim::setBootScript(BootScript script) {
    std::lock_guard lk(d->m);
    d->script = std::move(script);
}

void SensorSim::enterBootLoader() {
    std::lock_guard lk(d->m);
    d->enterBoot(d->pty.fd >= 0 ? Transport::Pty : Transport::Tcp, Clock::now());
    d->wake();
}

void SensorSim::leaveBootLoader() {
    std::lock_guard lk(d->m);
    d->boot = BootState::Off;
    d->lineBuf.clear();
    d->channel(d->bootChannel).frame.clear();
    d->cv.notify_all();
}

BootState SensorSim::bootState() const {
    std::lock_guard lk(d->m);
    return d->boot;
}

void SensorSim::sendBootText(const std::string& text) {
    std::lock_guard lk(d->m);
    d->bootSend(text);
    d->wake();
}

std::vector<std::string> SensorSim::bootLines() const {
    std::lock_guard lk(d->m);
    return d->bootLineLog;
}

std::string SensorSim::bootReceived() const {
    std::lock_guard lk(d->m);
    return d->bootRx;
}

std::string SensorSim::bootSent() const {
    std::lock_guard lk(d->m);
    return d->bootTx;
}

std::vector<Request> SensorSim::requests() const {
    std::lock_guard lk(d->m);
    return d->log;
}

std::vector<Request> SensorSim::takeRequests() {
    std::lock_guard lk(d->m);
    std::vector<Request> out;
    out.swap(d->log);
    return out;
}

int SensorSim::requestCount() const {
    std::lock_guard lk(d->m);
    return d->count;
}

std::size_t SensorSim::droppedBytes() const {
    std::lock_guard lk(d->m);
    return d->dropped;
}

void SensorSim::clearLog() {
    std::lock_guard lk(d->m);
    d->log.clear();
    d->bootLineLog.clear();
    d->bootRx.clear();
    d->bootTx.clear();
}

bool SensorSim::waitForRequests(std::size_t n, double timeoutSeconds) const {
    std::unique_lock lk(d->m);
    return d->cv.wait_for(lk, toDuration(timeoutSeconds), [&] { return d->log.size() >= n; });
}

bool SensorSim::waitForBootLines(std::size_t n, double timeoutSeconds) const {
    std::unique_lock lk(d->m);
    return d->cv.wait_for(lk, toDuration(timeoutSeconds), [&] { return d->bootLineLog.size() >= n; });
}

bool SensorSim::waitForBootState(BootState state, double timeoutSeconds) const {
    std::unique_lock lk(d->m);
    return d->cv.wait_for(lk, toDuration(timeoutSeconds), [&] { return d->boot == state; });
}

}  // namespace sim
