// Serial ports addressed by COM port number.
//
// COM port n (1 to 255) opens the device that the link (or file) "COMn" in the program directory
// (GetProjectDir) points to, e.g. `ln -s /dev/ttyUSB0 COM1`; without such a link it opens
// /dev/ttyS<n-1>. A non-empty device name given to OpenComConfig takes the place of "COMn": an
// absolute path is used as it is, a bare name is looked up in the program directory.
//
// None of these calls processes events: no program callback can run inside them. Call them from the
// GUI thread only. A QCoreApplication should exist (the port then also fills its input queue while
// the event loop runs); the calls themselves work by polling the device.
//
// Result codes (negative = failure), as the programs' error table reads them:
//   -1  kRs232UnknownSystemError  an unexpected failure of the system (e.g. applying the settings)
//   -2  kRs232InvalidPortNumber   port number outside 1..255
//   -3  kRs232PortNotOpen         the call needs an open port
//   -4  kRs232IoError             a read or write on the device failed
//   -6  kRs232NoSerialPort        no device at the path the port number maps to
//   -7  kRs232CannotOpen          the device exists but cannot be opened (busy, no permission, no UART)
//   -10 kRs232InvalidParameter    baud rate, parity, data/stop bits, queue size, count or time-out invalid
//   -99 kRs232Timeout             ComRd/ComRdTerm/ComWrt did not complete within the port time-out
// ComRd, ComRdTerm and ComWrt return the byte count even on a time-out; ReturnRS232Err() then tells
// -99 (or -4). Every other call returns 0 on success.
#pragma once

namespace plat {

constexpr int kRs232UnknownSystemError = -1;
constexpr int kRs232InvalidPortNumber = -2;
constexpr int kRs232PortNotOpen = -3;
constexpr int kRs232IoError = -4;
constexpr int kRs232NoSerialPort = -6;
constexpr int kRs232CannotOpen = -7;
constexpr int kRs232InvalidParameter = -10;
constexpr int kRs232Timeout = -99;

constexpr double kDefaultComTimeout = 10.0;  // seconds, until SetComTime
constexpr int kDefaultQueueSize = 512;       // used for a queue size below 1

// Opens (or, when it is open, closes and reopens) COM port `port`. parity 0 none, 1 odd, 2 even,
// 3 mark, 4 space; dataBits 5 to 8; stopBits 1 or 2. inQueueSize caps the bytes held in the input
// queue; outQueueSize caps the bytes waiting to be sent. Flow control starts off; the port
// time-out starts at kDefaultComTimeout. 0 on success.
int OpenComConfig(int port, const char* deviceName, long baud, int parity, int dataBits, int stopBits,
                  int inQueueSize, int outQueueSize);
// Closes the port. Closing a port that is not open does nothing and returns kRs232PortNotOpen.
int CloseCom(int port);
// True while the port is open (for tests and diagnostics).
bool IsComOpen(int port);

// Port time-out in seconds for ComRd, ComRdTerm and ComWrt.
int SetComTime(int port, double seconds);
// Drops every byte received and not yet read (also what still sits in the device).
int FlushInQ(int port);
// Drops every byte written and not yet sent.
int FlushOutQ(int port);
// Hardware (RTS/CTS) handshake: mode 0 off, 1 on.
int SetCTSMode(int port, int mode);
// Software (XON/XOFF) flow control: 0 off, 1 on. While on, XON and XOFF bytes from the line pace our
// output and are not delivered as data. (When both are requested, XON/XOFF wins.)
int SetXMode(int port, int on);

// Bytes waiting in the input queue, including those that reached the device while no events were
// processed; never more than the input queue size.
int GetInQLen(int port);

// Sleeps, without processing events, until new input reaches the port or `seconds` have passed
// (under a test clock at most about a millisecond, as Timer() may run faster than real time). Bytes
// that GetInQLen already counted do not end it; bytes still waiting in the device end it at once.
// For a wait without events: check GetInQLen, then call this with the time that is left. 0, or a
// negative code.
int WaitForComInput(int port, double seconds);

// Writes `n` bytes. Blocks while the output queue is full, up to the port time-out. Returns the count
// written (less than n after a time-out), or a negative code.
int ComWrt(int port, const char* buf, int n);
// Reads `n` bytes, waiting up to the port time-out for them. Returns the count read (less than n
// after a time-out), or a negative code.
int ComRd(int port, char* buf, int n);
// Reads up to `n` bytes, stopping after the byte `terminatorByte` (which is consumed but neither
// stored nor counted), waiting up to the port time-out. Returns the count stored, or a negative code.
// No NUL is added. Pass n no larger than the bytes known to be queued to avoid waiting for a
// terminator that may never come.
int ComRdTerm(int port, char* buf, int n, int terminatorByte);

// The result of the last serial call that failed or timed out (0 after a call that succeeded fully).
int ReturnRS232Err();

}  // namespace plat
