// The TCP client against a real server socket on 127.0.0.1 driven by the test itself: the kernel
// completes the handshake, the test accepts, sends, receives and closes.
#include "platform/tcp/tcp.h"
#include "platform/util/events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// TestServer: a loopback listening socket whose one accepted connection the test drives
// synchronously from the server side. All waits in it are bounded by poll at 2000 ms, so a missing
// peer fails an assertion instead of hanging the test.
class TestServer {
  public:
    // Binding to port 0 lets the kernel choose a free port. getsockname then reads that port back
    // in network order, and ntohs turns it into port_. The backlog goes straight to listen.
    explicit TestServer(int backlog = 4) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        // Only the loopback interface is bound, so only local clients can reach the server.
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, backlog);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    // The accepted connection is closed before the listener. closeClient leaves client_ at -1, so
    // an earlier explicit close is not repeated here.
    ~TestServer() {
        closeClient();
        if (listener_ >= 0) ::close(listener_);
    }
    unsigned port() const { return port_; }

    // Returns false if no connection is pending within 2000 ms. Because the kernel has already
    // completed the handshake, accept only takes the connection from the queue.
    bool accept() {
        pollfd pfd{listener_, POLLIN, 0};
        if (::poll(&pfd, 1, 2000) <= 0) return false;
        client_ = ::accept(listener_, nullptr, nullptr);
        return client_ >= 0;
    }
    // ASSERT_EQ in a void member fails the test and returns from this method only. MSG_NOSIGNAL
    // makes a send to a closed peer return an error instead of raising SIGPIPE.
    void send(const std::string& bytes) const {
        ASSERT_EQ(::send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    // Receives until `n` bytes are in, the peer closed, or 2 s passed without data.
    std::string receive(size_t n) const {
        std::string out;
        // Data may arrive in several segments, so the loop appends until n bytes are in. For
        // example, receive(36) collects 10 bytes and then 26.
        while (out.size() < n) {
            pollfd pfd{client_, POLLIN, 0};
            if (::poll(&pfd, 1, 2000) <= 0) break;
            char buf[1024];
            const ssize_t r = ::recv(client_, buf, sizeof buf, 0);
            // recv returns 0 on an orderly close by the peer and a negative value on error. Either
            // one ends the loop with whatever has arrived so far.
            if (r <= 0) break;
            out.append(buf, static_cast<size_t>(r));
        }
        return out;
    }
    // True only if the socket becomes readable within 2 s and recv then reports end of stream (0).
    // A pending data byte gives false, and that byte is consumed.
    bool peerClosed() const {
        pollfd pfd{client_, POLLIN, 0};
        if (::poll(&pfd, 1, 2000) <= 0) return false;
        char c;
        return ::recv(client_, &c, 1, 0) == 0;
    }
    void closeClient() {
        if (client_ >= 0) ::close(client_);
        client_ = -1;
    }

  private:
    int listener_ = -1;
    int client_ = -1;
    unsigned port_ = 0;
};

// Returns a port that was free a moment ago and has no listener once probe is destroyed. A connect
// to it is therefore refused.
unsigned unusedPort() {
    TestServer probe;
    return probe.port();  // closed again when probe goes: nobody listens there afterwards
}

// What the programs' TCP callback does: collect an awaited reply in order, drop anything else.
struct Client {
    // Every event code the callback receives, in arrival order, so tests can check which event
    // came first and last.
    std::vector<int> events;
    // depth counts callback frames currently running. maxDepth is the highest depth seen, so a
    // value above 1 means the callback was re-entered.
    int depth = 0;
    int maxDepth = 0;
    bool processEventsInside = false;  // as the colour-sensor scope's callback does
    // dataSize is the awaited reply length and bytesToRead the part still missing. The next read
    // goes to offset dataSize - bytesToRead: after 10 of 36 bytes, it writes at reply + 10 and
    // asks for 26.
    int dataSize = 0;
    int bytesToRead = 0;
    char reply[1024] = {};
    // Bytes read and thrown away because no reply was awaited when data-ready came.
    int dropped = 0;
    std::function<void()> afterRead;  // runs after each read of an awaited reply

    // The third argument is unused. On data-ready with a reply awaited, the callback reads until
    // the reply is complete or a read returns 0 or less. Otherwise it reads up to 1024 bytes into
    // scratch and counts them as dropped. Depth goes up on entry and down before the return, which
    // gives the nesting measure.
    static int callback(unsigned handle, int event, int, void* data) {
        auto* self = static_cast<Client*>(data);
        self->events.push_back(event);
        ++self->depth;
        self->maxDepth = std::max(self->maxDepth, self->depth);
        if (event == plat::TCP_DATAREADY) {
            if (self->bytesToRead > 0) {
                while (self->bytesToRead > 0) {
                    // A read may return fewer bytes than asked. Each pass asks only for what is
                    // still missing, at the current offset.
                    const int r = plat::ClientTCPRead(
                        handle, self->reply + self->dataSize - self->bytesToRead, self->bytesToRead, 5000);
                    // afterRead runs before the result is checked. This lets a test send more
                    // bytes or process events between one read and the next.
                    if (self->afterRead) self->afterRead();
                    if (self->processEventsInside) plat::ProcessSystemEvents();
                    // A time-out, close or error code ends the loop and leaves bytesToRead above
                    // zero, which the tests' processUntil conditions then report.
                    if (r <= 0) break;
                    self->bytesToRead -= r;
                }
            } else {
                char scratch[1024];
                const int r = plat::ClientTCPRead(handle, scratch, sizeof scratch, 5000);
                if (r > 0) self->dropped += r;
            }
        }
        --self->depth;
        return 0;
    }
    // Setting both fields to n puts the next write offset at 0.
    void await(int n) { dataSize = bytesToRead = n; }
    int count(int event) const { return static_cast<int>(std::count(events.begin(), events.end(), event)); }
};

// Processes events until `done` holds (at most about two seconds).
template <typename Pred>
bool processUntil(Pred done) {
    // done is checked before each step and once more after the loop, so a condition met on the
    // last step still counts as success.
    for (int i = 0; i < 2000 && !done(); ++i)
        plat::ProcessSystemEvents();
    return done();
}

// Each test starts with one open conversation whose callback writes into client_ and whose server
// end server_ has accepted. TearDown expects no open conversations, so a test that opens another
// one must close it.
class Tcp : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(
            plat::ConnectToTCPServer(&handle_, server_.port(), "127.0.0.1", Client::callback, &client_, 5000),
            0);
        ASSERT_GT(handle_, 0u);
        // Accepting only after the connect returned works because the kernel completes the
        // handshake on its own.
        ASSERT_TRUE(server_.accept());
    }
    void TearDown() override {
        // When the server has already ended the conversation, this call just returns the
        // no-connection code; the count check still applies.
        plat::DisconnectFromTCPServer(handle_);
        EXPECT_EQ(plat::OpenTCPConversationCount(), 0);
    }

    TestServer server_;
    Client client_;
    unsigned handle_ = 0;
};

TEST_F(Tcp, WritesReachTheServer) {
    // The bytes 0x55 to 0x78 are all different, so a dropped, doubled or reordered byte changes
    // the received string.
    std::string frame(36, '\0');
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<char>(0x55 + i);
    EXPECT_EQ(plat::ClientTCPWrite(handle_, frame.data(), 36, 2000), 36);
    EXPECT_EQ(server_.receive(36), frame);
    // A zero-length write is expected to succeed with 0 bytes.
    EXPECT_EQ(plat::ClientTCPWrite(handle_, frame.data(), 0, 2000), 0);
}

TEST_F(Tcp, DataReadyComesOnlyInsideProcessSystemEvents) {
    client_.await(36);
    // The reply is sent before the client writes, so it can already be waiting in the socket
    // during both ClientTCPWrite calls.
    server_.send(std::string(36, 'r'));
    // Blocking calls that could see the bytes arrive must not run the callback.
    EXPECT_EQ(plat::ClientTCPWrite(handle_, "ping", 4, 2000), 4);
    EXPECT_EQ(server_.receive(4), "ping");
    EXPECT_EQ(plat::ClientTCPWrite(handle_, "ping", 4, 2000), 4);
    EXPECT_TRUE(client_.events.empty());

    // Only the event loop may deliver the waiting reply. Its data-ready must be the first event
    // recorded.
    ASSERT_TRUE(processUntil([&] { return client_.bytesToRead == 0; }));
    EXPECT_EQ(client_.events.front(), plat::TCP_DATAREADY);
    EXPECT_EQ(std::string(client_.reply, 36), std::string(36, 'r'));
}

TEST_F(Tcp, AWaitSleepsUntilDataArrivesAndRunsTheCallbackInside) {
    client_.await(36);
    // The server sends from another thread after 100 ms, while the main thread is blocked inside
    // WaitForSystemEvents.
    std::thread late([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        server_.send(std::string(36, 'w'));
    });
    const long long before = plat::ProcessSystemEventsCount();
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // The remaining budget is recomputed on each pass, so repeated wakeups never wait past 30 s in
    // total.
    while (client_.bytesToRead > 0 && elapsed() < 30.0)
        plat::WaitForSystemEvents(30.0 - elapsed());
    // Joined before the checks, so the thread no longer touches server_ when the test ends.
    late.join();
    EXPECT_EQ(client_.bytesToRead, 0);
    EXPECT_EQ(std::string(client_.reply, 36), std::string(36, 'w'));
    EXPECT_EQ(client_.events.front(), plat::TCP_DATAREADY);
    // Woken by the data, not by polling (a millisecond step would take about a hundred).
    EXPECT_LE(plat::ProcessSystemEventsCount() - before, 5);

    // Nothing comes: the step ends at its limit without a callback.
    const auto silentStart = std::chrono::steady_clock::now();
    plat::WaitForSystemEvents(0.1);
    // The 2 ms tolerance allows for clock granularity when checking that the wait used its whole
    // limit.
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - silentStart).count(),
              0.1 - 0.002);
    // The single event is the data-ready from above; the silent wait added none.
    EXPECT_EQ(client_.events.size(), 1u);
}

TEST_F(Tcp, AReplyInPiecesIsAssembledInOrder) {
    // The rest of the reply comes while the callback is still reading: its read waits for it.
    client_.await(36);
    int reads = 0;
    // On the first read the callback has the 10 digits and still misses 26 bytes. The letters are
    // sent now, so the second read (up to 5000 ms) receives them: 10 + 26 = 36 in two reads.
    client_.afterRead = [&] {
        if (++reads == 1) server_.send("abcdefghijklmnopqrstuvwxyz");
    };
    server_.send("0123456789");
    ASSERT_TRUE(processUntil([&] { return client_.bytesToRead == 0; }));
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(std::string(client_.reply, 36), "0123456789abcdefghijklmnopqrstuvwxyz");
}

TEST_F(Tcp, LeftoverBytesRaiseDataReadyAgainAndAreDropped) {
    client_.await(36);
    // The awaited read asks for at most 36 bytes, so the 4 extra bytes stay unread. Their own
    // data-ready then takes the scratch branch, because bytesToRead is 0 by then.
    server_.send(std::string(36, 'a') + "LATE");  // a long reply: 4 bytes too many
    ASSERT_TRUE(processUntil([&] { return client_.dropped == 4; }));
    EXPECT_EQ(client_.bytesToRead, 0);
    EXPECT_EQ(std::string(client_.reply, 36), std::string(36, 'a'));
    EXPECT_GE(client_.count(plat::TCP_DATAREADY), 2);
}

TEST_F(Tcp, TheCallbackIsNotReenteredWhenItProcessesEvents) {
    // The callback processes events after each read, and more bytes are already there by then:
    // their data-ready waits until the callback has returned.
    client_.processEventsInside = true;
    client_.await(36);
    int reads = 0;
    client_.afterRead = [&] {
        if (++reads == 1) {
            server_.send(std::string(25, 's'));
            for (int i = 0; i < 20; ++i)
                plat::ProcessSystemEvents();
        }
    };
    server_.send("first part ");
    ASSERT_TRUE(processUntil([&] { return client_.bytesToRead == 0; }));
    EXPECT_EQ(client_.maxDepth, 1);
    EXPECT_EQ(std::string(client_.reply, 36), "first part " + std::string(25, 's'));
}

TEST_F(Tcp, ServerCloseGivesOneDisconnectAfterTheData) {
    client_.await(5);
    server_.send("hello");
    server_.closeClient();
    ASSERT_TRUE(processUntil([&] { return client_.count(plat::TCP_DISCONNECT) > 0; }));
    // Twenty more steps give a second disconnect event the chance to appear before the count is
    // checked.
    for (int i = 0; i < 20; ++i)
        plat::ProcessSystemEvents();
    EXPECT_EQ(client_.count(plat::TCP_DISCONNECT), 1);
    EXPECT_EQ(client_.events.front(), plat::TCP_DATAREADY);
    EXPECT_EQ(client_.events.back(), plat::TCP_DISCONNECT);
    EXPECT_EQ(std::string(client_.reply, 5), "hello");
    // The conversation is over and its handle spent.
    EXPECT_EQ(plat::OpenTCPConversationCount(), 0);
    // After the server's close the handle is no longer valid. Write and disconnect both report
    // that no connection exists.
    EXPECT_EQ(plat::ClientTCPWrite(handle_, "x", 1, 100), plat::kTcpNoConnectionEstablished);
    EXPECT_EQ(plat::DisconnectFromTCPServer(handle_), plat::kTcpNoConnectionEstablished);
}

TEST_F(Tcp, UnreadBytesDoNotHoldBackTheDisconnect) {
    Client silent;
    unsigned h = 0;
    TestServer other;
    // A capture-less lambda converts to a plain function pointer. It only records events and never
    // reads, so "ignored" stays unread when the close arrives.
    ASSERT_EQ(plat::ConnectToTCPServer(
                  &h, other.port(), "127.0.0.1",
                  [](unsigned, int event, int, void* data) {
                      static_cast<Client*>(data)->events.push_back(event);
                      return 0;  // reads nothing
                  },
                  &silent, 5000),
              0);
    ASSERT_TRUE(other.accept());
    other.send("ignored");
    other.closeClient();
    ASSERT_TRUE(processUntil([&] { return silent.count(plat::TCP_DISCONNECT) == 1; }));
    // The second conversation is already gone after its disconnect event, without any explicit
    // disconnect.
    EXPECT_EQ(plat::OpenTCPConversationCount(), 1);  // only the fixture's conversation is left
}

TEST_F(Tcp, ReadAfterTheServerClosedReportsTheClose) {
    server_.closeClient();
    char buf[8];
    // With the peer closed, the read returns the closed code rather than waiting out its 2000 ms.
    EXPECT_EQ(plat::ClientTCPRead(handle_, buf, 8, 2000), plat::kTcpConnectionClosed);
}

TEST_F(Tcp, ReadWaitsForDataAndTimesOut) {
    char buf[16] = {};
    EXPECT_EQ(plat::ClientTCPRead(handle_, buf, 16, 150), plat::kTcpTimeOutError);  // real time-out
    server_.send("abc");
    EXPECT_EQ(plat::ClientTCPRead(handle_, buf, 16, 2000), 3);
    EXPECT_EQ(std::string(buf, 3), "abc");
    server_.send("0123456789");
    // Of the 10 bytes sent, 4 are read here and the next read returns the 6 that are left.
    EXPECT_EQ(plat::ClientTCPRead(handle_, buf, 4, 2000), 4);  // never more than asked
    EXPECT_EQ(plat::ClientTCPRead(handle_, buf, 16, 2000), 6);
    EXPECT_EQ(plat::ClientTCPRead(handle_, buf, 0, 2000), 0);
    // Reads made directly, outside ProcessSystemEvents, raise no callback.
    EXPECT_TRUE(client_.events.empty());
}

TEST_F(Tcp, DiscardInputDropsEverythingReceived) {
    server_.send(std::string(20, 'x'));
    char buf[32];
    EXPECT_EQ(plat::ClientTCPRead(handle_, buf, 5, 2000), 5);  // some in our buffer ...
    server_.send(std::string(100, 'y'));                       // ... and some in the system's
    ASSERT_EQ(plat::ClientTCPWrite(handle_, "sync", 4, 2000), 4);
    ASSERT_EQ(server_.receive(4), "sync");  // the server sent its bytes before this point
    // 20 - 5 bytes left in the client's buffer plus 100 from the system gives 115.
    EXPECT_EQ(plat::ClientTCPDiscardInput(handle_), 115);
    for (int i = 0; i < 20; ++i)
        plat::ProcessSystemEvents();
    EXPECT_TRUE(client_.events.empty()) << "data-ready for bytes that were dropped";

    // A read after the discard gets only the new bytes, showing that the stream stays usable.
    server_.send("fresh");
    EXPECT_EQ(plat::ClientTCPRead(handle_, buf, 32, 2000), 5);
    EXPECT_EQ(std::string(buf, 5), "fresh");
}

TEST_F(Tcp, DisconnectEndsTheConversationWithoutACallback) {
    // Data written before the disconnect still reaches the server, which then sees end of stream.
    ASSERT_EQ(plat::ClientTCPWrite(handle_, "bye", 3, 2000), 3);
    EXPECT_EQ(plat::DisconnectFromTCPServer(handle_), 0);
    EXPECT_EQ(server_.receive(3), "bye");
    EXPECT_TRUE(server_.peerClosed());
    for (int i = 0; i < 20; ++i)
        plat::ProcessSystemEvents();
    EXPECT_TRUE(client_.events.empty());
    EXPECT_EQ(plat::DisconnectFromTCPServer(handle_), plat::kTcpNoConnectionEstablished);
}

TEST_F(Tcp, EachConversationGetsItsOwnHandle) {
    TestServer second;
    unsigned h2 = 0;
    // A null callback and null data are accepted. "localhost" is resolved by name. h2 is closed
    // here so TearDown's count check holds.
    ASSERT_EQ(plat::ConnectToTCPServer(&h2, second.port(), "localhost", nullptr, nullptr, 5000), 0);
    EXPECT_GT(h2, 0u);
    EXPECT_NE(h2, handle_);
    ASSERT_TRUE(second.accept());
    EXPECT_EQ(plat::ClientTCPWrite(h2, "2", 1, 2000), 1);
    EXPECT_EQ(second.receive(1), "2");
    EXPECT_EQ(plat::DisconnectFromTCPServer(h2), 0);
}

TEST(TcpConnect, Failures) {
    const unsigned closedPort = unusedPort();
    struct Case {
        const char* name;
        unsigned port;
        const char* server;
        bool nullHandle;
        int result;
    };
    // The .invalid top-level domain never resolves. 70000 lies above the largest TCP port, 65535.
    const std::vector<Case> cases = {
        {"refused", closedPort, "127.0.0.1", false, plat::kTcpFailedToConnect},
        {"refused by name", closedPort, "localhost", false, plat::kTcpFailedToConnect},
        {"unknown host", 4000, "no-such-sensor.invalid", false, plat::kTcpUnableToEstablishConnection},
        {"empty server", 4000, "", false, plat::kTcpInvalidParameter},
        {"null server", 4000, nullptr, false, plat::kTcpInvalidParameter},
        {"port 0", 0, "127.0.0.1", false, plat::kTcpInvalidParameter},
        {"port too big", 70000, "127.0.0.1", false, plat::kTcpInvalidParameter},
        {"null handle", 4000, "127.0.0.1", true, plat::kTcpInvalidParameter},
    };
    for (const auto& c : cases) {
        // 99 is set beforehand, so the check that it becomes 0 shows that a failed connect clears
        // the handle.
        unsigned handle = 99;
        EXPECT_EQ(plat::ConnectToTCPServer(c.nullHandle ? nullptr : &handle, c.port, c.server, nullptr,
                                           nullptr, 5000),
                  c.result)
            << c.name;
        if (!c.nullHandle) {
            EXPECT_EQ(handle, 0u) << c.name;
        }
    }
    EXPECT_EQ(plat::OpenTCPConversationCount(), 0);
}

TEST(TcpConnect, TimesOutWhenTheServerDoesNotAnswer) {
    // A server whose accept queue is full leaves further handshakes unanswered.
    TestServer busy(0);
    unsigned first = 0;
    ASSERT_EQ(plat::ConnectToTCPServer(&first, busy.port(), "127.0.0.1", nullptr, nullptr, 2000), 0);
    unsigned second = 99;
    EXPECT_EQ(plat::ConnectToTCPServer(&second, busy.port(), "127.0.0.1", nullptr, nullptr, 300),
              plat::kTcpTimeOutError);  // real time-out
    EXPECT_EQ(second, 0u);
    EXPECT_EQ(plat::DisconnectFromTCPServer(first), 0);
}

TEST(TcpConnect, CallsOnUnknownHandles) {
    char buf[4];
    // 0 and 12345 are handles that no connect in this test returned.
    for (unsigned h : {0u, 12345u}) {
        EXPECT_EQ(plat::ClientTCPWrite(h, "x", 1, 100), plat::kTcpNoConnectionEstablished);
        EXPECT_EQ(plat::ClientTCPRead(h, buf, 1, 100), plat::kTcpNoConnectionEstablished);
        EXPECT_EQ(plat::ClientTCPDiscardInput(h), plat::kTcpNoConnectionEstablished);
        EXPECT_EQ(plat::DisconnectFromTCPServer(h), plat::kTcpNoConnectionEstablished);
    }
}

}  // namespace
