/*
 * Runs the simulated sensor on one background thread that serves a TCP client and a
 * pseudo-terminal master. All state lives in Impl behind one mutex; each public method takes it
 * briefly, and methods that change timing or queue output wake the thread through a self-pipe.
 * Each loop pass feeds due input bytes to the boot loader or to frame assembly, lets the boot
 * loader and colour sensor act, and flushes output, then polls with the lock released until the
 * earliest deadline. A completed request is logged, answered by SensorOrders, changed by the
 * faults that match it and queued on its channel.
 */
#include "sim/sensor_sim.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "sim/colour_sensor.h"
#include "sim/orders.h"
#include "sim/transport.h"

namespace sim {

namespace {

// Means no deadline: the steps lower next only when something falls due, and while it stays kNever
// run waits at most one second.
constexpr Clock::time_point kNever = Clock::time_point::max();

static_assert(std::char_traits<char>::length(SensorSim::kColourSensorVersion) == kFrameBytes,
              "the version reply is one frame of text");

}  // namespace

// Acts as host for both the boot loader and the colour sensor, which reach the channels, the fault
// queue and the version text through the overrides below.
struct SensorSim::Impl final : BootLoader::Host, ColourSensor::Host {
    // Guards every member below; run holds it except while it is inside ppoll.
    mutable std::mutex m;
    // Notified on each logged request, each accepted TCP client, each boot loader notify and at
    // the end of stop; the waitFor methods sleep on it.
    mutable std::condition_variable cv;
    std::thread thread;
    // stopping ends run's loop. stopped is set only after the thread has been joined and the
    // descriptors closed, so a second stop returns at once.
    bool stopping = false;
    bool stopped = false;
    // Self-pipe: a byte written to wakeWrite makes ppoll return, so the loop rebuilds its
    // descriptor set and deadline. Both ends stay -1 if pipe2 fails, and then wake writes nothing.
    int wakeRead = -1;
    int wakeWrite = -1;

    TcpEndpoint tcp;
    PtyEndpoint pty;
    Pacing pacing;
    FaultQueue faults;
    WordMemory memory;
    // Member order matters: orders holds references to memory and colour, and colour and boot take
    // *this, so those members are constructed above the ones that use them.
    ColourSensor colour{*this};
    SensorOrders orders{memory, colour};
    BootLoader boot{*this};

    // takeRequests and clearLog empty log, but count keeps growing, so request numbers stay unique
    // for the whole run.
    std::vector<Request> log;
    int count = 0;

    void wake() const {
        if (wakeWrite >= 0) {
            char c = 1;
            // The pipe is non-blocking: if it is full the write fails, and the bytes already in it
            // still wake the thread.
            [[maybe_unused]] auto r = ::write(wakeWrite, &c, 1);
        }
    }

    // Any transport other than Tcp maps to the pty master.
    Channel& channel(Transport t) { return t == Transport::Tcp ? tcp.client : pty.master; }

    double byteSeconds(const Channel& ch) const { return pacing.byteSeconds(ch.kind, pty.baud()); }

    // --- BootLoader::Host ---------------------------------------------------------------------

    void bootOutput(Transport line, std::string text, double gap) override {
        channel(line).enqueue(std::move(text), {}, gap);
    }
    void resetRequest(Transport line) override { channel(line).frame.reset(); }
    void setVersion(const std::string& text) override { orders.version = text; }
    // TCP has no baud rate and reports 0.
    int lineBaud(Transport line) const override { return line == Transport::Pty ? pty.baud() : 0; }
    void notify() override { cv.notify_all(); }

    // --- ColourSensor::Host -------------------------------------------------------------------

    Channel& line(Transport t) override { return channel(t); }
    FaultQueue& faultQueue() override { return faults; }

    // --- requests -----------------------------------------------------------------------------

    void handleRequest(Channel& ch, const std::array<std::uint8_t, kFrameBytes>& bytes,
                       Clock::time_point now) {
        Request r;
        // Numbering starts at 1. Match::Number faults and requestCount use this same number.
        r.number = ++count;
        r.transport = ch.kind;
        r.time = now;
        r.bytes = bytes;
        log.push_back(r);
        // The request is logged and announced before it is answered, so waitForRequests sees it
        // even when a fault suppresses the reply.
        cv.notify_all();

        SensorOrders::Answer a = orders.answer(r, ch.kind, now);
        // Faults are taken only after the answer exists, so content faults can rewrite it and
        // delivery faults decide whether and when it is queued. For example, a Number fault for 3
        // is used up here when r.number is 3.
        std::vector<Fault> hit = faults.take(r);
        applyContentFaults(a.reply, hit);
        deliverReply(ch, std::move(a.reply), hit, now);
        // The boot loader is entered only after the jump's reply has been queued, and only when
        // both the guard and the script allow it.
        if (a.jumpAccepted && boot.script.enterOnJump) boot.enter(ch.kind, now);
    }

    void feedByte(Channel& ch, std::uint8_t b, Clock::time_point now) {
        // While the boot loader is active, bytes on its line go to it and never form request
        // frames. Bytes on the other line still do.
        if (boot.active() && ch.kind == boot.line()) {
            boot.take(char(b));
            return;
        }
        // A request is answered only when push yields a complete frame; the bytes before that are
        // only collected.
        if (auto frame = ch.frame.push(b)) handleRequest(ch, *frame, now);
    }

    // --- the thread ---------------------------------------------------------------------------

    void step(Clock::time_point now, Clock::time_point& next) {
        for (Channel* ch : {&tcp.client, &pty.master})
            // A paced byte counts from the moment its last bit was on the line, not from when this
            // thread got round to it: a reply then starts no later than the line allows.
            ch->feedDue(now, next, [&](std::uint8_t b, Clock::time_point due) {
                // On an unpaced line each byte counts from the moment it is read.
                feedByte(*ch, b, byteSeconds(*ch) > 0 ? due : now);
            });
        // Input is handled first, so replies to it are queued in this same step. Then the boot
        // loader and colour sensor timers run, and flushing comes last so everything queued in the
        // step can go out. Each call lowers next to its own next deadline.
        boot.step(now, next);
        colour.step(now, next);
        for (Channel* ch : {&tcp.client, &pty.master})
            ch->flush(now, next, byteSeconds(*ch));
    }

    void readChannel(Channel& ch, Clock::time_point now) {
        // A read error on either channel keeps the pty out of the poll set for the next 20 ms.
        if (ch.readIn(now, byteSeconds(ch)) == Channel::ReadResult::Error)
            pty.quietUntil = now + std::chrono::milliseconds(20);
    }

    void run() {
        // Pacing wakes this thread for every byte: the system's default slack of 50 us per wake-up
        // would add up to a visible share of a frame's line time.
        ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        // Public methods get the lock only between steps or while the thread waits in ppoll.
        std::unique_lock lk(m);
        while (!stopping) {
            Clock::time_point now = Clock::now();
            Clock::time_point next = kNever;
            step(now, next);

            // There are at most four entries: the wake pipe, the listener, the TCP client and the
            // pty master. fds[0] is always the wake pipe.
            pollfd fds[4];
            int nfds = 0;
            fds[nfds++] = {wakeRead, POLLIN, 0};
            int listenIdx = -1, tcpIdx = -1, ptyIdx = -1;
            if (tcp.listenFd() >= 0) {
                listenIdx = nfds;
                fds[nfds++] = {tcp.listenFd(), POLLIN, 0};
            }
            if (tcp.client.open()) {
                tcpIdx = nfds;
                // POLLOUT is requested only while output is blocked; a writable descriptor would
                // otherwise end every ppoll at once.
                fds[nfds++] = {tcp.client.fd, short(POLLIN | (tcp.client.blocked() ? POLLOUT : 0)), 0};
            }
            if (pty.master.open()) {
                // While the pty is quiet it is left out of the poll set, and next is lowered so
                // the loop wakes when the quiet time ends.
                if (now >= pty.quietUntil) {
                    ptyIdx = nfds;
                    fds[nfds++] = {pty.master.fd, short(POLLIN | (pty.master.blocked() ? POLLOUT : 0)), 0};
                } else {
                    next = std::min(next, pty.quietUntil);
                }
            }
            // To the nanosecond: at 19200 baud a paced byte is due every 0.52 ms, and a time-out rounded
            // up to whole milliseconds would make the line slower than its baud rate.
            auto wait = std::chrono::nanoseconds(std::chrono::seconds(1));
            // A deadline already past gives a zero wait, so ppoll only checks for ready
            // descriptors. A deadline 0.52 ms ahead gives ts {0, 520000}.
            if (next != kNever)
                wait = std::clamp<std::chrono::nanoseconds>(next - now, std::chrono::nanoseconds(0), wait);
            const timespec ts{static_cast<time_t>(wait.count() / 1000000000),
                              static_cast<long>(wait.count() % 1000000000)};
            lk.unlock();
            int r = ::ppoll(fds, nfds_t(nfds), &ts, nullptr);
            lk.lock();
            // A time-out or a failed poll handles no descriptors; the next step deals with
            // whatever has fallen due.
            if (r <= 0) continue;
            now = Clock::now();
            if (fds[0].revents & POLLIN) {
                char drain[64];
                // The pipe is drained until the non-blocking read finds it empty, so leftover
                // bytes do not make every later ppoll return at once.
                while (::read(wakeRead, drain, sizeof drain) > 0) {
                }
            }
            if (listenIdx >= 0 && (fds[listenIdx].revents & POLLIN) && tcp.accept()) cv.notify_all();
            // accept on the line above may put a new client into tcp.client. The recorded index is
            // used only while it still holds the same descriptor, since the new client was not
            // polled.
            if (tcpIdx >= 0 && tcp.client.fd == fds[tcpIdx].fd) {
                if (fds[tcpIdx].revents & POLLOUT) tcp.client.unblock();
                if (fds[tcpIdx].revents & (POLLIN | POLLHUP | POLLERR)) readChannel(tcp.client, now);
            }
            if (ptyIdx >= 0) {
                if (fds[ptyIdx].revents & POLLOUT) pty.master.unblock();
                if (fds[ptyIdx].revents & (POLLIN | POLLHUP | POLLERR)) readChannel(pty.master, now);
            }
        }
    }
};

// ---------------------------------------------------------------------------------------------

SensorSim::SensorSim() : d(std::make_unique<Impl>()) {
    // The wake pipe is made before the thread starts. If pipe2 fails, fds[0] holds -1, which ppoll
    // ignores, so the thread wakes only on deadlines and other descriptors.
    int p[2];
    if (::pipe2(p, O_NONBLOCK | O_CLOEXEC) == 0) {
        d->wakeRead = p[0];
        d->wakeWrite = p[1];
    }
    // The thread starts with default state. Later setters act under the lock, and those that
    // change timing or queue output call wake.
    d->thread = std::thread([this] { d->run(); });
}

SensorSim::~SensorSim() {
    stop();
}

// Sets stopping under the lock and wakes the thread. It then joins without holding the lock,
// because run must retake the lock to leave its loop. Finally it closes the transports and the
// pipe; after that, stopped makes any later stop return at once.
void SensorSim::stop() {
    {
        std::lock_guard lk(d->m);
        if (d->stopped) return;
        d->stopping = true;
    }
    d->wake();
    if (d->thread.joinable()) d->thread.join();
    std::lock_guard lk(d->m);
    d->tcp.closeAll();
    d->pty.close();
    if (d->wakeRead >= 0) ::close(d->wakeRead);
    if (d->wakeWrite >= 0) ::close(d->wakeWrite);
    d->wakeRead = d->wakeWrite = -1;
    d->stopped = true;
    // Wakes any waitFor callers so they recheck their predicates.
    d->cv.notify_all();
}

// --- transports ----------------------------------------------------------------------------------

int SensorSim::listenTcp(int port) {
    std::lock_guard lk(d->m);
    // Once stop has begun, no endpoint is opened, and -1 is returned as on a failure.
    if (d->stopping) return -1;
    int bound = d->tcp.listen(port);
    // The wake lets the new listening descriptor join the next poll set, instead of waiting up to
    // a second.
    if (bound >= 0) d->wake();
    return bound;
}

int SensorSim::tcpPort() const {
    std::lock_guard lk(d->m);
    return d->tcp.port();
}

bool SensorSim::tcpClientConnected() const {
    std::lock_guard lk(d->m);
    return d->tcp.client.open();
}

std::string SensorSim::openPty(const std::string& linkDir, int com) {
    std::lock_guard lk(d->m);
    if (d->stopping) return {};
    std::string path = d->pty.open(linkDir, com);
    // The wake lets the new pty master join the next poll set straight away.
    if (!path.empty()) d->wake();
    return path;
}

std::string SensorSim::ptyPath() const {
    std::lock_guard lk(d->m);
    return d->pty.path();
}

std::string SensorSim::comLinkPath() const {
    std::lock_guard lk(d->m);
    return d->pty.linkPath();
}

int SensorSim::currentBaud() const {
    std::lock_guard lk(d->m);
    return d->pty.baud();
}

bool SensorSim::currentXonXoff() const {
    std::lock_guard lk(d->m);
    return d->pty.xonXoff();
}

// --- behaviour -----------------------------------------------------------------------------------

void SensorSim::setVersion(std::string text) {
    std::lock_guard lk(d->m);
    d->orders.version = std::move(text);
}

std::string SensorSim::version() const {
    std::lock_guard lk(d->m);
    return d->orders.version;
}

void SensorSim::setPacing(bool on, int baud) {
    std::lock_guard lk(d->m);
    d->pacing.on = on;
    d->pacing.baud = baud;
    // The wake makes the thread recompute byte due times with the new pacing.
    d->wake();
}

void SensorSim::pushFault(Fault fault) {
    std::lock_guard lk(d->m);
    d->faults.push(std::move(fault));
}

void SensorSim::clearFaults() {
    std::lock_guard lk(d->m);
    d->faults.clear();
}

void SensorSim::setJumpGuard(std::optional<std::array<std::uint16_t, 16>> guard) {
    std::lock_guard lk(d->m);
    d->orders.jumpGuard = guard;
}

void SensorSim::setEraseBlockSize(std::size_t words) {
    std::lock_guard lk(d->m);
    d->memory.setEraseBlockSize(words);
}

std::size_t SensorSim::eraseBlockSize() const {
    std::lock_guard lk(d->m);
    return d->memory.eraseBlockSize();
}

// --- word memory ---------------------------------------------------------------------------------

std::uint16_t SensorSim::word(std::uint16_t address) const {
    std::lock_guard lk(d->m);
    return d->memory.get(address);
}

void SensorSim::setWord(std::uint16_t address, std::uint16_t value) {
    std::lock_guard lk(d->m);
    d->memory.set(address, value);
}

std::vector<std::uint16_t> SensorSim::words(std::uint16_t address, std::size_t count) const {
    std::lock_guard lk(d->m);
    return d->memory.read(address, count);
}

void SensorSim::setWords(std::uint16_t address, const std::vector<std::uint16_t>& values) {
    std::lock_guard lk(d->m);
    d->memory.write(address, values);
}

void SensorSim::fillMemory(std::uint16_t value) {
    std::lock_guard lk(d->m);
    d->memory.fill(value);
}

std::array<std::uint16_t, kPageWords> SensorSim::page(int index) const {
    std::lock_guard lk(d->m);
    return d->memory.page(index);
}

void SensorSim::setPage(int index, const std::array<std::uint16_t, kPageWords>& values) {
    std::lock_guard lk(d->m);
    d->memory.setPage(index, values);
}

// --- colour sensor -------------------------------------------------------------------------------

void SensorSim::startAsColourSensor() {
    std::lock_guard lk(d->m);
    // Overwrites the version text; main calls setVersion after this, so a --version text replaces
    // it.
    d->orders.version = kColourSensorVersion;
    d->colour.factorySettings(Clock::now());
}

ParameterSet SensorSim::parameterSet(Store store) const {
    std::lock_guard lk(d->m);
    return d->colour.set(store);
}

void SensorSim::setParameterSet(Store store, const ParameterSet& set) {
    std::lock_guard lk(d->m);
    d->colour.set(store) = set;
}

ParameterBlock SensorSim::parameters() const {
    std::lock_guard lk(d->m);
    return d->colour.set(Store::Ram).parameters;
}

void SensorSim::setParameters(const ParameterBlock& words) {
    std::lock_guard lk(d->m);
    d->colour.set(Store::Ram).parameters = words;
}

TeachRow SensorSim::teachRow(int row) const {
    std::lock_guard lk(d->m);
    // Rows outside 0 to kTeachRows - 1 read as an empty TeachRow and are ignored by setTeachRow.
    if (row < 0 || row >= kTeachRows) return {};
    return d->colour.set(Store::Ram).rows[row];
}

void SensorSim::setTeachRow(int row, const TeachRow& words) {
    std::lock_guard lk(d->m);
    if (row >= 0 && row < kTeachRows) d->colour.set(Store::Ram).rows[row] = words;
}

CalibrationFactors SensorSim::calibration() const {
    std::lock_guard lk(d->m);
    return d->colour.calibration;
}

void SensorSim::setCalibration(const CalibrationFactors& factors) {
    std::lock_guard lk(d->m);
    d->colour.calibration = factors;
}

std::array<std::uint16_t, 256> SensorSim::cubeRootTable() const {
    std::lock_guard lk(d->m);
    std::array<std::uint16_t, 256> out{};
    for (unsigned i = 0; i < out.size(); ++i)
        out[i] = d->memory.get(kCubeRootAddress + i);
    return out;
}

void SensorSim::setDataBlock(const DataWords& words) {
    std::lock_guard lk(d->m);
    d->colour.setDataBlock(words);
}

void SensorSim::setDataBlocks(std::vector<DataWords> blocks) {
    std::lock_guard lk(d->m);
    d->colour.setDataBlocks(std::move(blocks));
}

void SensorSim::setReading(const ColourReading& reading) {
    std::lock_guard lk(d->m);
    d->colour.setReading(reading);
}

void SensorSim::setPath(std::vector<PathPoint> points, PathOptions options) {
    std::lock_guard lk(d->m);
    d->colour.setPath(std::move(points), options, Clock::now());
}

void SensorSim::setWhiteTarget(std::uint16_t level, std::uint16_t spread) {
    // One level for all three entries: level 800 becomes {800, 800, 800}.
    setWhiteTarget({level, level, level}, spread);
}

void SensorSim::setWhiteTarget(const std::array<std::uint16_t, 3>& levels, std::uint16_t spread) {
    std::lock_guard lk(d->m);
    d->colour.setWhiteTarget(levels, spread);
}

DataWords SensorSim::peekDataWords() const {
    std::lock_guard lk(d->m);
    return d->colour.peekDataWords(Clock::now());
}

DataWords SensorSim::lastDataWords() const {
    std::lock_guard lk(d->m);
    return d->colour.lastDataWords();
}

std::uint64_t SensorSim::dataFrameCount() const {
    std::lock_guard lk(d->m);
    return d->colour.dataFrameCount();
}

bool SensorSim::waitForDataFrames(std::uint64_t n, double timeoutSeconds) const {
    std::unique_lock lk(d->m);
    // n is compared with the total data frame count, not with frames sent after the call. For
    // example, if 5 frames are already counted, n = 5 returns true at once. It returns false on
    // time-out.
    return d->cv.wait_for(lk, wire::toDuration(timeoutSeconds),
                          [&] { return d->colour.dataFrameCount() >= n; });
}

bool SensorSim::autoSendOn() const {
    std::lock_guard lk(d->m);
    return d->colour.autoSendOn();
}

void SensorSim::setAutoSendInterval(double seconds) {
    std::lock_guard lk(d->m);
    d->colour.setAutoSendInterval(seconds, Clock::now());
    d->wake();
}

bool SensorSim::trigger() {
    std::lock_guard lk(d->m);
    const bool sent = d->colour.trigger(Clock::now());
    // The thread is woken only when trigger reports that a frame was sent.
    if (sent) d->wake();
    return sent;
}

std::uint64_t SensorSim::autoFrameCount() const {
    std::lock_guard lk(d->m);
    return d->colour.autoFrameCount();
}

void SensorSim::setAutoSendPieces(std::vector<std::size_t> pieceBytes, double gapSeconds) {
    std::lock_guard lk(d->m);
    d->colour.setAutoSendPieces(std::move(pieceBytes), gapSeconds);
    d->wake();
}

// --- boot loader ---------------------------------------------------------------------------------

void SensorSim::setBootScript(BootScript script) {
    std::lock_guard lk(d->m);
    d->boot.script = std::move(script);
}

void SensorSim::enterBootLoader() {
    std::lock_guard lk(d->m);
    // Enters on the pty when its master is open, otherwise on TCP.
    d->boot.enter(d->pty.master.open() ? Transport::Pty : Transport::Tcp, Clock::now());
    d->wake();
}

void SensorSim::leaveBootLoader() {
    std::lock_guard lk(d->m);
    d->boot.leave();
}

BootState SensorSim::bootState() const {
    std::lock_guard lk(d->m);
    return d->boot.state();
}

void SensorSim::sendBootText(const std::string& text) {
    std::lock_guard lk(d->m);
    d->boot.send(text);
    d->wake();
}

std::vector<std::string> SensorSim::bootLines() const {
    std::lock_guard lk(d->m);
    return d->boot.lines();
}

std::string SensorSim::bootReceived() const {
    std::lock_guard lk(d->m);
    return d->boot.received();
}

std::string SensorSim::bootSent() const {
    std::lock_guard lk(d->m);
    return d->boot.sent();
}

// --- log -----------------------------------------------------------------------------------------

std::vector<Request> SensorSim::requests() const {
    std::lock_guard lk(d->m);
    return d->log;
}

std::vector<Request> SensorSim::takeRequests() {
    std::lock_guard lk(d->m);
    std::vector<Request> out;
    // Swapping the log out returns each request once and leaves the log empty; count is not reset.
    out.swap(d->log);
    return out;
}

int SensorSim::requestCount() const {
    std::lock_guard lk(d->m);
    return d->count;
}

std::uint64_t SensorSim::bytesWritten() const {
    std::lock_guard lk(d->m);
    // Sums both channels, so the total does not say which line carried the bytes.
    return d->tcp.client.bytesWritten() + d->pty.master.bytesWritten();
}

bool SensorSim::outputQueued() const {
    std::lock_guard lk(d->m);
    return d->tcp.client.outputQueued() || d->pty.master.outputQueued();
}

std::uint64_t SensorSim::bytesReceived() const {
    std::lock_guard lk(d->m);
    return d->tcp.client.bytesReceived() + d->pty.master.bytesReceived();
}

bool SensorSim::inputQueued() const {
    std::lock_guard lk(d->m);
    return d->tcp.client.inputQueued() || d->pty.master.inputQueued();
}

std::size_t SensorSim::droppedBytes() const {
    std::lock_guard lk(d->m);
    return d->tcp.client.frame.dropped() + d->pty.master.frame.dropped();
}

void SensorSim::clearLog() {
    std::lock_guard lk(d->m);
    // count and the fault queue stay as they are, so Number faults keep referring to the running
    // count.
    d->log.clear();
    d->boot.clearLogs();
}

bool SensorSim::waitForRequests(std::size_t n, double timeoutSeconds) const {
    std::unique_lock lk(d->m);
    // n counts the requests still in the log, so after takeRequests or clearLog it counts only
    // those logged since then.
    return d->cv.wait_for(lk, wire::toDuration(timeoutSeconds), [&] { return d->log.size() >= n; });
}

bool SensorSim::waitForBootLines(std::size_t n, double timeoutSeconds) const {
    std::unique_lock lk(d->m);
    // Each check takes the whole line list and compares its size with n.
    return d->cv.wait_for(lk, wire::toDuration(timeoutSeconds), [&] { return d->boot.lines().size() >= n; });
}

bool SensorSim::waitForBootState(BootState state, double timeoutSeconds) const {
    std::unique_lock lk(d->m);
    return d->cv.wait_for(lk, wire::toDuration(timeoutSeconds), [&] { return d->boot.state() == state; });
}

}  // namespace sim
