#include "platform/tcp/tcp.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QObject>
#include <QTcpSocket>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <netdb.h>
#include <sys/socket.h>

#include "platform/util/utility.h"

namespace plat {

namespace {

// How callbacks reach the program: every signal of a socket only marks the conversation and posts a
// delivery to the event queue. The callback therefore runs only when events are processed, never
// inside Qt's socket code and never inside one of our blocking calls (whose waitFor...() calls may
// emit readyRead or disconnected synchronously, but process no posted events).

struct Conversation {
    unsigned handle = 0;
    std::unique_ptr<QTcpSocket> socket;
    TcpCallback callback = nullptr;
    void* callbackData = nullptr;
    bool deliveryPosted = false;
    bool inCallback = false;
    bool activityDuringCallback = false;
    bool peerClosed = false;
    bool stalled = false;                  // the last data-ready left bytes unread without reading any
    unsigned long long bytesConsumed = 0;  // read or discarded by the program
};

constexpr size_t kMaxConversations = 255;
constexpr int kDisconnectFlushMs = 1000;

void endAllConversations();

// Never destroyed at exit: open conversations are aborted while the application object goes away
// (a socket must not outlive its event dispatcher), or by the system when there is none.
std::map<unsigned, std::unique_ptr<Conversation>>& conversations() {
    static auto* table = new std::map<unsigned, std::unique_ptr<Conversation>>;
    static const bool cleanupRegistered = [] {
        qAddPostRoutine(endAllConversations);
        return true;
    }();
    (void)cleanupRegistered;
    return *table;
}

unsigned g_nextHandle = 1;

Conversation* find(unsigned handle) {
    const auto it = conversations().find(handle);
    return it == conversations().end() ? nullptr : it->second.get();
}

QObject* dispatcher() {
    static QObject* object = new QObject;  // lives for the whole run
    return object;
}

void deliver(unsigned handle);

void scheduleDelivery(Conversation& c) {
    if (c.deliveryPosted) return;
    c.deliveryPosted = true;
    const unsigned handle = c.handle;
    QMetaObject::invokeMethod(
        dispatcher(), [handle] { deliver(handle); }, Qt::QueuedConnection);
}

void onActivity(unsigned handle, bool closed) {
    Conversation* c = find(handle);
    if (c == nullptr) return;
    if (closed) c->peerClosed = true;
    if (c->inCallback) c->activityDuringCallback = true;
    scheduleDelivery(*c);
}

// Moves what the system holds for the socket into its buffer, without processing events.
void pullInput(QTcpSocket& s) {
    for (int pass = 0; pass < 64 && s.state() == QAbstractSocket::ConnectedState; ++pass) {
        if (!s.waitForReadyRead(0)) break;
    }
}

void endConversation(unsigned handle) {
    auto it = conversations().find(handle);
    if (it == conversations().end()) return;
    std::unique_ptr<Conversation> c = std::move(it->second);
    conversations().erase(it);
    QObject::disconnect(c->socket.get(), nullptr, nullptr, nullptr);
    c->socket->abort();
}

void endAllConversations() {
    while (!conversations().empty())
        endConversation(conversations().begin()->first);
}

void deliver(unsigned handle) {
    Conversation* c = find(handle);
    if (c == nullptr) return;
    if (c->inCallback) {
        // Not re-entered for the same conversation; picked up when the running callback returns.
        c->deliveryPosted = false;
        c->activityDuringCallback = true;
        return;
    }
    pullInput(*c->socket);  // may mark peerClosed; deliveryPosted still suppresses a new post
    c->deliveryPosted = false;

    // Bytes the callback left alone last time are not offered again once the server has closed:
    // the close must still get through.
    const bool offerData =
        c->callback != nullptr && c->socket->bytesAvailable() > 0 && !(c->peerClosed && c->stalled);
    if (offerData) {
        const unsigned long long before = c->bytesConsumed;
        c->inCallback = true;
        c->activityDuringCallback = false;
        c->callback(handle, TCP_DATAREADY, 0, c->callbackData);
        c = find(handle);
        if (c == nullptr) return;  // the program disconnected from inside its callback
        c->inCallback = false;
        const bool progress = c->bytesConsumed != before;
        c->stalled = c->socket->bytesAvailable() > 0 && !progress;
        if (c->socket->bytesAvailable() > 0 && (progress || c->activityDuringCallback)) {
            scheduleDelivery(*c);  // leftover bytes: raise data-ready again
            return;
        }
        if (c->peerClosed) scheduleDelivery(*c);  // the close follows as an event of its own
        return;
    }

    if (c->peerClosed) {
        if (c->callback != nullptr) {
            c->inCallback = true;
            c->callback(handle, TCP_DISCONNECT, 0, c->callbackData);
            if (find(handle) == nullptr) return;
        }
        endConversation(handle);  // the handle is spent: a server's close is reported once
    }
}

std::chrono::steady_clock::time_point deadlineAfterMs(unsigned ms) {
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
}

int msLeft(std::chrono::steady_clock::time_point deadline) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<int>(std::min<long long>(ms, INT_MAX));
}

// Name lookup that gives up at the deadline: the system resolver has its own, longer time-outs, and
// the connect must not block past the time-out the program gave. The lookup thread finishes on its
// own and its late answer is dropped.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::vector<QHostAddress> addresses;
};

enum class LookupResult { Ok, NotFound, TimedOut };

LookupResult resolve(const std::string& name, std::chrono::steady_clock::time_point deadline,
                     std::vector<QHostAddress>& out) {
    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, name] {
        std::vector<QHostAddress> found;
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        if (::getaddrinfo(name.c_str(), nullptr, &hints, &list) == 0) {
            for (addrinfo* ai = list; ai != nullptr; ai = ai->ai_next) {
                const QHostAddress address(ai->ai_addr);
                if (!address.isNull() && std::find(found.begin(), found.end(), address) == found.end())
                    found.push_back(address);
            }
            ::freeaddrinfo(list);
        }
        std::lock_guard<std::mutex> lock(lookup->mutex);
        lookup->addresses = std::move(found);
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();

    std::unique_lock<std::mutex> lock(lookup->mutex);
    if (!lookup->done.wait_until(lock, deadline, [&] { return lookup->finished; }))
        return LookupResult::TimedOut;
    out = lookup->addresses;
    return out.empty() ? LookupResult::NotFound : LookupResult::Ok;
}

unsigned allocateHandle() {
    for (;;) {
        const unsigned h = g_nextHandle;
        g_nextHandle = (g_nextHandle >= 0x7FFFFFFFu) ? 1u : g_nextHandle + 1u;
        if (find(h) == nullptr) return h;
    }
}

}  // namespace

int ConnectToTCPServer(unsigned* handle, unsigned port, const char* server, TcpCallback cb, void* cbData,
                       unsigned timeoutMs) {
    if (handle != nullptr) *handle = 0;
    if (handle == nullptr || server == nullptr || server[0] == '\0' || port == 0 || port > 65535)
        return kTcpInvalidParameter;
    if (conversations().size() >= kMaxConversations) return kTcpTooManyConversations;

    const auto deadline = deadlineAfterMs(timeoutMs);
    std::vector<QHostAddress> addresses;
    QHostAddress literal;
    if (literal.setAddress(QString::fromUtf8(server))) {
        addresses.push_back(literal);
    } else {
        switch (resolve(server, deadline, addresses)) {
            case LookupResult::Ok:
                break;
            case LookupResult::NotFound:
                return kTcpUnableToEstablishConnection;
            case LookupResult::TimedOut:
                return kTcpTimeOutError;
        }
    }

    auto socket = std::make_unique<QTcpSocket>();
    bool connected = false;
    int failure = kTcpFailedToConnect;
    for (const QHostAddress& address : addresses) {
        const int left = msLeft(deadline);
        if (left <= 0) {
            failure = kTcpTimeOutError;
            break;
        }
        socket->connectToHost(address, static_cast<quint16>(port));
        if (socket->waitForConnected(left)) {
            connected = true;
            break;
        }
        const bool timedOut = socket->error() == QAbstractSocket::SocketTimeoutError || msLeft(deadline) <= 0;
        socket->abort();
        if (timedOut) {
            failure = kTcpTimeOutError;
            break;
        }
        // Refused or unreachable at this address: the name may have another one.
    }
    if (!connected) return failure;

    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    auto c = std::make_unique<Conversation>();
    const unsigned h = allocateHandle();
    c->handle = h;
    c->callback = cb;
    c->callbackData = cbData;
    c->socket = std::move(socket);
    QObject::connect(c->socket.get(), &QTcpSocket::readyRead, dispatcher(), [h] { onActivity(h, false); });
    QObject::connect(c->socket.get(), &QTcpSocket::disconnected, dispatcher(), [h] { onActivity(h, true); });
    Conversation& conv = *c;
    conversations()[h] = std::move(c);
    if (conv.socket->bytesAvailable() > 0) scheduleDelivery(conv);
    *handle = h;
    return 0;
}

int ClientTCPWrite(unsigned handle, const void* buf, int n, unsigned timeoutMs) {
    Conversation* c = find(handle);
    if (c == nullptr) return kTcpNoConnectionEstablished;
    if (n < 0 || (n > 0 && buf == nullptr)) return kTcpInvalidParameter;
    if (n == 0) return 0;
    QTcpSocket& s = *c->socket;
    if (s.state() != QAbstractSocket::ConnectedState) return kTcpConnectionClosed;
    if (s.write(static_cast<const char*>(buf), n) != n) return kTcpWriteFailed;
    CountLineBytesWritten(static_cast<std::size_t>(n));  // they leave now or with the next events
    const auto deadline = deadlineAfterMs(timeoutMs);
    while (s.bytesToWrite() > 0) {
        const int left = msLeft(deadline);
        if (left <= 0) return kTcpTimeOutError;
        if (!s.waitForBytesWritten(left)) {
            if (s.state() != QAbstractSocket::ConnectedState) return kTcpConnectionClosed;
            if (s.error() == QAbstractSocket::SocketTimeoutError || msLeft(deadline) <= 0)
                return kTcpTimeOutError;
            return kTcpWriteFailed;
        }
    }
    return n;
}

int ClientTCPRead(unsigned handle, void* buf, int n, unsigned timeoutMs) {
    Conversation* c = find(handle);
    if (c == nullptr) return kTcpNoConnectionEstablished;
    if (n < 0 || (n > 0 && buf == nullptr)) return kTcpInvalidParameter;
    if (n == 0) return 0;
    QTcpSocket& s = *c->socket;
    if (s.bytesAvailable() < n) pullInput(s);
    if (s.bytesAvailable() == 0) {
        const auto deadline = deadlineAfterMs(timeoutMs);
        while (s.bytesAvailable() == 0) {
            if (s.state() != QAbstractSocket::ConnectedState) return kTcpConnectionClosed;
            const int left = msLeft(deadline);
            if (left <= 0) return kTcpTimeOutError;
            if (!s.waitForReadyRead(left) && s.bytesAvailable() == 0) {
                if (s.state() != QAbstractSocket::ConnectedState) return kTcpConnectionClosed;
                if (s.error() == QAbstractSocket::SocketTimeoutError || msLeft(deadline) <= 0)
                    return kTcpTimeOutError;
                return kTcpReadFailed;
            }
        }
    }
    const qint64 r = s.read(static_cast<char*>(buf), std::min<qint64>(n, s.bytesAvailable()));
    if (r < 0) return kTcpReadFailed;
    c->bytesConsumed += static_cast<unsigned long long>(r);
    return static_cast<int>(r);
}

int DisconnectFromTCPServer(unsigned handle) {
    Conversation* c = find(handle);
    if (c == nullptr) return kTcpNoConnectionEstablished;
    QTcpSocket& s = *c->socket;
    QObject::disconnect(&s, nullptr, nullptr, nullptr);  // no callback after this call
    if (s.state() == QAbstractSocket::ConnectedState) {
        const auto deadline = deadlineAfterMs(kDisconnectFlushMs);
        while (s.bytesToWrite() > 0 && msLeft(deadline) > 0 && s.waitForBytesWritten(msLeft(deadline))) {
        }
        s.disconnectFromHost();
        if (s.state() != QAbstractSocket::UnconnectedState) s.waitForDisconnected(msLeft(deadline));
    }
    endConversation(handle);
    return 0;
}

int ClientTCPDiscardInput(unsigned handle) {
    Conversation* c = find(handle);
    if (c == nullptr) return kTcpNoConnectionEstablished;
    QTcpSocket& s = *c->socket;
    long long dropped = 0;
    for (int pass = 0; pass < 4096; ++pass) {
        dropped += s.skip(s.bytesAvailable());
        if (s.state() != QAbstractSocket::ConnectedState || !s.waitForReadyRead(0)) break;
    }
    dropped += s.skip(s.bytesAvailable());
    c->bytesConsumed += static_cast<unsigned long long>(dropped);
    return static_cast<int>(std::min<long long>(dropped, INT_MAX));
}

int OpenTCPConversationCount() {
    return static_cast<int>(conversations().size());
}

}  // namespace plat
