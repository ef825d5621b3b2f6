// The sensor's boot loader: the text dialogue of a firmware download after a jump order.
//
// Not thread-safe: the simulator calls all of it under its own lock.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sim/wire.h"

namespace sim {

// The boot loader's side of a firmware download.
//
// It starts after a jump order (187) or `enterBootLoader`. On a pseudo-terminal it waits until the
// program has set the line to `waitForBaud`, then `promptDelay` seconds, then sends `preamble`
// and `prompt`. It then takes S-record lines: they come without line ends, so each line is cut by
// its own length (type character, two hex digits of byte count, that many bytes in hex); CR, LF,
// XON, XOFF and NUL between lines are ignored and anything else before an 'S' is skipped. A line
// that breaks that form ends where it breaks and still counts as a line.
//
// Line n (counted from 1) is answered in this order of precedence:
//   silentAfterLines == n      nothing, and nothing more from now on
//   errorAfterLines == n, or a bad line while checkRecords
//                              errorText; then nothing more (state Error)
//   an end record (S7, S8, S9) or successAfterLines == n
//                              successText (successText + errorText in one write when
//                              successWithError, state Error); after success alone the sensor is
//                              back in application mode (frames are answered again) and, when
//                              set, the version text becomes versionAfterSuccess
//   otherwise                  XOFF when xoffEvery divides n, then lineReply (when not empty),
//                              then XON xoffSeconds later (no XON when xoffSeconds <= 0: send it
//                              with `sendBootText("\x11")`)
struct BootScript {
    bool enterOnJump = true;
    int waitForBaud = 115200;  // 0: do not wait for the line setting (always so over TCP)
    double promptDelay = 0.2;
    bool sendPrompt = true;
    std::string preamble;
    std::string prompt = "\r\n\r\n Waiting for application S-Record.";
    std::size_t promptSplitAt = 0;  // > 0: the prompt goes out in two writes, cut after this many bytes
    double promptSplitGap = 0.05;
    std::string lineReply;
    int xoffEvery = 0;
    double xoffSeconds = 0.05;
    int errorAfterLines = 0;
    std::string errorText = "\r\nError # 02\r\n";
    int successAfterLines = 0;
    std::string successText = "\r\nApplication started from address 0x00A4\r\n";
    std::size_t successSplitAt = 0;  // > 0: successText goes out in two writes, cut after this many bytes
    double successSplitGap = 0.05;
    bool successWithError = false;
    int silentAfterLines = 0;
    bool checkRecords = false;  // a malformed line or a wrong checksum is answered with errorText
    std::string versionAfterSuccess;
    // > 0: a boot loader whose line is not switched to waitForBaud within this many seconds starts
    // the application again (frames are answered), like a sensor restarting after a jump order
    // that no download follows. 0: it waits for ever.
    double startApplicationAfter = 0.0;
};

enum class BootState {
    Off,        // application mode: frames are answered
    Starting,   // boot loader started, prompt not sent yet
    Receiving,  // prompt sent (or not scripted), taking lines
    Error,      // error text sent; lines are still logged but not answered
    Silent,     // gone silent; lines are still logged but not answered
};
// Starting, Receiving, Error and Silent all count as boot-loader mode: frames are not answered
// until a successful download, leaveBootLoader() or, for a fresh start, enterBootLoader().

class BootLoader {
  public:
    // What the boot loader needs of the simulator around it.
    class Host {
      public:
        virtual void bootOutput(Transport line, std::string text, double gapSeconds) = 0;
        // The application runs again on this line (or the boot loader took it over): a request
        // that was half taken in is dropped.
        virtual void resetRequest(Transport line) = 0;
        virtual void setVersion(const std::string& text) = 0;
        virtual int lineBaud(Transport line) const = 0;  // 0 when unknown
        virtual void notify() = 0;                       // state or logs changed

      protected:
        ~Host() = default;
    };

    explicit BootLoader(Host& host) : host_(host) {}

    BootScript script;

    void enter(Transport line, Clock::time_point now);
    void leave();
    bool active() const { return state_ != BootState::Off; }
    BootState state() const { return state_; }
    Transport line() const { return line_; }

    // Sends the prompt once the line is ready; `next` is lowered to when to look again.
    void step(Clock::time_point now, Clock::time_point& next);
    // One byte from the boot loader's line.
    void take(char c);
    // Raw text to the line, logged as sent.
    void send(const std::string& text, double gapSeconds = 0.0);

    const std::vector<std::string>& lines() const { return lineLog_; }
    const std::string& received() const { return rx_; }
    const std::string& sent() const { return tx_; }
    void clearLogs();

  private:
    void finishLine(bool wellFormed);

    Host& host_;
    BootState state_ = BootState::Off;
    Transport line_ = Transport::Pty;
    Clock::time_point since_{};
    bool baudSeen_ = false;
    Clock::time_point baudSeenAt_{};
    int lineCount_ = 0;
    std::string lineBuf_;
    std::size_t lineLen_ = 0;
    std::vector<std::string> lineLog_;
    std::string rx_;
    std::string tx_;
};

}  // namespace sim
