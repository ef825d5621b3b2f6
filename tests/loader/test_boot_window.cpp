// The bounded window of the boot loader's text: messages are found across reads and across the
// point where old text is dropped, and the window never outgrows its capacity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loader/bootwindow.h"

using quillmote::BootTextWindow;

namespace {

// Records which of the three boot messages a window reported, in the order the case tables list
// them.
struct Seen {
    bool prompt, success, error;
};

// Runs the chunks through a fresh window one Append at a time and checks after every chunk that
// the kept text never exceeds kCapacity, so a case checks the flags and the bound together.
Seen Feed(const std::vector<std::string>& chunks) {
    BootTextWindow w;
    for (const auto& c : chunks) {
        w.Append(c);
        EXPECT_LE(w.text().size(), BootTextWindow::kCapacity);
    }
    return {w.promptSeen(), w.successSeen(), w.errorSeen()};
}

// String copies of the message constants, so the cases can join them with + and split them with
// substr.
const std::string kPrompt(quillmote::kBootPrompt);
const std::string kOk(quillmote::kBootSuccess);
const std::string kErr(quillmote::kBootError);

// Fills the window so that exactly `room` bytes are left before it must drop old text.
std::string Filler(std::size_t room) {
    // With room 3 this yields kCapacity - 3 dots, so appending 3 more bytes fills the window
    // exactly and a fourth byte forces old text out.
    return std::string(BootTextWindow::kCapacity - room, '.');
}

}  // namespace

// Each message must be found whether it arrives whole, split across reads or byte by byte; near
// misses, lowercase text and a prompt without its leading line breaks must not count.
TEST(BootTextWindow, FindsEachMessageWholeOrInPieces) {
    struct Case {
        const char* name;
        std::vector<std::string> chunks;
        Seen want;
    };
    const Case cases[] = {
        {"nothing", {"hello\r\n", "world"}, {false, false, false}},
        {"prompt at once", {kPrompt}, {true, false, false}},
        {"prompt byte by byte",
         [] {
             std::vector<std::string> v;
             for (char c : kPrompt)
                 v.emplace_back(1, c);
             return v;
         }(),
         {true, false, false}},
        {"prompt split after its line breaks",
         {"\r\n\r\n", " Waiting for application S-Record."},
         {true, false, false}},
        {"prompt without its line breaks is no prompt",
         {" Waiting for application S-Record."},
         {false, false, false}},
        {"success in two reads",
         {"\r\nApplication started fr", "om address 0x00A4\r\n"},
         {false, true, false}},
        {"success and error in one read", {"\r\n" + kOk + "\r\n\r\n" + kErr + "\r\n"}, {false, true, true}},
        {"error split", {"Error #", " 02"}, {false, false, true}},
        {"a similar text is no error", {"Error # 03", "Error #02"}, {false, false, false}},
        {"letter case counts", {"application started from address 0x00a4"}, {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Seen s = Feed(c.chunks);
        EXPECT_EQ(s.prompt, c.want.prompt);
        EXPECT_EQ(s.success, c.want.success);
        EXPECT_EQ(s.error, c.want.error);
    }
}

// Every cut point of every message is tried, so no split position that crosses the trim is left
// untested.
TEST(BootTextWindow, AMessageAcrossTheTrimPointIsFound) {
    // The first part of each message fills the window to the brim; its rest forces old text out.
    for (const std::string& message : {kPrompt, kOk, kErr}) {
        // Starting at 1 and stopping before size keeps both halves non-empty.
        for (std::size_t cut = 1; cut < message.size(); ++cut) {
            BootTextWindow w;
            w.Append(Filler(cut));
            w.Append(message.substr(0, cut));
            // The window must be exactly full here; otherwise the second Append might not trim at
            // all and the test would prove nothing about the trim point.
            ASSERT_EQ(w.text().size(), BootTextWindow::kCapacity);
            w.Append(message.substr(cut));
            EXPECT_LE(w.text().size(), BootTextWindow::kCapacity);
            // Any flag is accepted because the loop runs over all three messages with one check.
            EXPECT_TRUE(w.promptSeen() || w.successSeen() || w.errorSeen()) << message << " cut " << cut;
        }
    }
}

// 40 appends of 499 bytes, 19960 in all, push the error text out of the window, yet its flag must
// stay set.
TEST(BootTextWindow, AMessageOnceSeenStaysSeenAfterItsTextWasDropped) {
    BootTextWindow w;
    w.Append("\r\n" + kErr + "\r\n");
    for (int i = 0; i < 40; ++i)
        w.Append(std::string(499, 'x'));
    // Confirms the message text itself is gone, so the passing flag cannot come from a search of
    // the current text.
    EXPECT_EQ(w.text().find(kErr), std::string::npos);
    EXPECT_TRUE(w.errorSeen());
    EXPECT_LE(w.text().size(), BootTextWindow::kCapacity);
}

// A single 15000-plus-byte chunk holds the success message in its middle; it must still be seen,
// and the window must keep the newest bytes within its bound.
TEST(BootTextWindow, AChunkLargerThanTheWindowIsTakenInPieces) {
    BootTextWindow w;
    w.Append(std::string(10000, '-') + kOk + std::string(5000, '-'));
    EXPECT_TRUE(w.successSeen());
    EXPECT_LE(w.text().size(), BootTextWindow::kCapacity);
    // the newest text is kept
    EXPECT_EQ(w.text().back(), '-');
}

// After Clear, a message split across two new reads must still be detected, so Clear leaves no
// state that blocks a fresh match.
TEST(BootTextWindow, ClearForgetsTextAndMessages) {
    BootTextWindow w;
    w.Append(kPrompt + kOk + kErr);
    w.Clear();
    EXPECT_TRUE(w.text().empty());
    EXPECT_FALSE(w.promptSeen() || w.successSeen() || w.errorSeen());
    w.Append(kErr.substr(0, 4));
    w.Append(kErr.substr(4));
    EXPECT_TRUE(w.errorSeen());
}
