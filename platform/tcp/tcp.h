// TCP client conversations.
//
// A conversation is addressed by a handle, a small positive integer (0 is never a handle). Its
// callback gets TCP_DATAREADY when received bytes are waiting and TCP_DISCONNECT (once) when the
// server closes the conversation; the conversation is then ended and its handle no longer valid.
//
// The callback runs ONLY while events are processed (ProcessSystemEvents or the application's event
// loop), never inside one of the calls below: they block without processing events. When a callback
// returns and received bytes are still unread, TCP_DATAREADY comes again at the next event
// processing, provided the callback read something (a callback that reads nothing is called again
// only when new bytes arrive). The callback is never entered a second time for the same conversation
// while it runs (for instance when it processes events itself); the pending event follows after it
// returns. Call everything from the GUI thread; a QCoreApplication must exist for callbacks to run.
//
// Result codes (negative = failure), as the programs' error table reads them:
//   -2  kTcpUnableToEstablishConnection  the server name cannot be resolved to an address
//   -4  kTcpFailedToConnect              no server accepts at that address and port (refused,
//                                        unreachable, reset)
//   -6  kTcpTooManyConversations         no free handle
//   -7  kTcpReadFailed                   the read failed on the socket
//   -8  kTcpWriteFailed                  the write failed on the socket
//   -9  kTcpInvalidParameter             null pointer, empty server name, port 0 or > 65535, bad count
//   -11 kTcpTimeOutError                 connect, write or read not done within the time-out
//   -12 kTcpNoConnectionEstablished      the handle names no open conversation
//   -14 kTcpConnectionClosed             the server has closed the conversation (no data left)
#pragma once

namespace plat {

using TcpCallback = int (*)(unsigned handle, int event, int error, void* callbackData);

constexpr int TCP_CONNECT = 1;
constexpr int TCP_DISCONNECT = 2;
constexpr int TCP_DATAREADY = 3;

constexpr int kTcpUnableToEstablishConnection = -2;
constexpr int kTcpFailedToConnect = -4;
constexpr int kTcpTooManyConversations = -6;
constexpr int kTcpReadFailed = -7;
constexpr int kTcpWriteFailed = -8;
constexpr int kTcpInvalidParameter = -9;
constexpr int kTcpTimeOutError = -11;
constexpr int kTcpNoConnectionEstablished = -12;
constexpr int kTcpConnectionClosed = -14;

// Connects to `server` (name or address) at `port`, blocking up to `timeoutMs` (name lookup
// included) WITHOUT processing events. On success *handle is the new conversation's handle and the
// result is 0; on failure *handle is 0 and the result negative. `cb` may be null (no callbacks).
int ConnectToTCPServer(unsigned* handle, unsigned port, const char* server, TcpCallback cb, void* cbData,
                       unsigned timeoutMs);

// Sends `n` bytes, blocking until they have been handed to the system or `timeoutMs` passed.
// Returns n, or negative.
int ClientTCPWrite(unsigned handle, const void* buf, int n, unsigned timeoutMs);

// Reads what has arrived, at most `n` bytes. When nothing has arrived it waits up to `timeoutMs` for
// something. Returns the count (> 0), kTcpTimeOutError when nothing came, kTcpConnectionClosed when
// the server closed and nothing is left, or another negative code. n = 0 returns 0.
int ClientTCPRead(unsigned handle, void* buf, int n, unsigned timeoutMs);

// Ends the conversation (pending output is sent first, for a short while at most). No callback
// follows. 0, or kTcpNoConnectionEstablished for an unknown handle.
int DisconnectFromTCPServer(unsigned handle);

// Drops every byte received and not yet read, including what still sits in the system's buffer,
// so that a late reply is never taken for the next one. Returns the count dropped, or negative.
int ClientTCPDiscardInput(unsigned handle);

// Number of open conversations (for tests and diagnostics).
int OpenTCPConversationCount();

}  // namespace plat
