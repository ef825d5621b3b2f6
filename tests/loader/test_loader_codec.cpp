// The loader's frame codec: the request builder, the reply unpacker, the echo check, the jump order
// and the two line settings, against the simulated sensor over a pseudo-terminal.
#include <cstring>

#include "tests/loader/loader_fixture.h"

using namespace loadertest;
using namespace quillmote;
using sim::Fault;

// COM1 leads nowhere here; FillTxBuf only fills S.szWriteBuf, so no sensor is needed.
TEST_F(LoaderTest, FillTxBufBuildsEachOrderAndKeepsTheRest) {
    StartWithoutSensor();
    // Distinct pp words 0x0100 to 0x010F make each carried word traceable to its source slot.
    for (int i = 0; i < 16; ++i)
        S.pp[i] = static_cast<std::uint16_t>(0x0100 + i);
    // Each image word holds its own index, so a written word shows where it came from: page 3,
    // offset 16 gives 3 * 256 + 16 = 784.
    for (int i = 0; i < kEepromWords; ++i)
        S.backupEEBuf[i] = static_cast<std::uint16_t>(i);
    struct Case {
        const char* name;
        std::uint16_t order, page, offset, address, count;
        std::vector<int> words;  // words 0.. that must match; the rest keep 0x5A5A
    };
    const Case cases[] = {
        {"version request carries pp",
         7,
         9,
         9,
         0x1234,
         3,
         {0x55, 7, 0x100, 0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x108, 0x109, 0x10A, 0x10B, 0x10C,
          0x10D, 0x10E, 0x10F}},
        {"erase: the address only", 180, 1, 2, 0x1500, 8, {0x55, 180, 0x1500}},
        {"write: address, count, words of the backup page",
         182,
         3,
         16,
         0x1510,
         8,
         {0x55, 182, 0x1510, 8, 784, 785, 786, 787, 788, 789, 790, 791}},
        {"write: the last words of the image",
         182,
         15,
         248,
         0x1FF8,
         8,
         {0x55, 182, 0x1FF8, 8, 4088, 4089, 4090, 4091, 4092, 4093, 4094, 4095}},
        {"read: address and count", 184, 0, 0, 0x1F08, 8, {0x55, 184, 0x1F08, 8}},
        {"jump carries pp",
         187,
         0,
         0,
         0,
         0,
         {0x55, 187, 0x100, 0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107, 0x108, 0x109, 0x10A, 0x10B,
          0x10C, 0x10D, 0x10E, 0x10F}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 0x5A fill marks every byte FillTxBuf leaves alone, so stray writes show up as
        // changed bytes.
        std::memset(S.szWriteBuf, 0x5A, 64);
        ASSERT_TRUE(FillTxBuf(c.order, c.page, c.offset, c.address, c.count));
        for (int w = 0; w < 18; ++w) {
            // Words are sent high byte first; byte 2w is the high half of word w.
            const int got = S.szWriteBuf[2 * w] * 256 + S.szWriteBuf[2 * w + 1];
            const int want =
                w < static_cast<int>(c.words.size()) ? c.words[static_cast<std::size_t>(w)] : 0x5A5A;
            EXPECT_EQ(got, want) << "word " << w;
        }
        // The frame is 18 words, 36 bytes; byte 36 must keep its fill.
        EXPECT_EQ(S.szWriteBuf[36], 0x5A) << "nothing past the frame";
    }
    // words outside the image or the frame are refused, nothing is written
    for (auto [page, offset, count] : {std::tuple{15, 250, 8}, std::tuple{16, 0, 1}, std::tuple{0, 0, 15}}) {
        // Refused cases: page 15 offset 250 with count 8 ends at word 4098, past the 4096-word
        // image; page 16 is past the last page; count 15 exceeds the 14 data words left after the
        // four header words.
        std::memset(S.szWriteBuf, 0x5A, 64);
        EXPECT_FALSE(FillTxBuf(182, static_cast<std::uint16_t>(page), static_cast<std::uint16_t>(offset),
                               0x1000, static_cast<std::uint16_t>(count)));
        // A refused request must leave all 36 frame bytes untouched, not a partly built frame.
        for (int i = 0; i < 36; ++i)
            EXPECT_EQ(S.szWriteBuf[i], 0x5A);
    }
}

// Bytes 0xF0 and up would turn negative if taken as signed chars; with unsigned bytes, word 0 is
// 0xF0F1, word 7 takes bytes 14 and 15 (0xFEFF), word 17 takes bytes 34 and 35 (0xF2F3).
TEST_F(LoaderTest, GetRxBufTakesTheBytesUnsigned) {
    StartWithoutSensor();
    for (int i = 0; i < 36; ++i)
        S.szReadBuf[i] = static_cast<unsigned char>(0xF0 + i % 16);
    GetRxBuf();
    EXPECT_EQ(S.pp[0], 0xF0F1);
    EXPECT_EQ(S.pp[7], 0xFEFF);
    EXPECT_EQ(S.pp[17], 0xF2F3);
    // CopyVarsToPP replaces pp[0..15] with the jump guard pattern, whatever GetRxBuf left there.
    CopyVarsToPP();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(S.pp[i], JumpGuardPattern[static_cast<std::size_t>(i)]);
}

// An erase frame (order 180) is written raw, and CheckEcho alone judges the reply, with one
// injected fault per case.
TEST_F(LoaderTest, CheckEchoJudgesTheReplyToAnEraseFrame) {
    StartWithSensor();
    struct Case {
        const char* name;
        std::optional<Fault> fault;
        bool ok;
    };
    const Case cases[] = {
        {"echo", std::nullopt, true},
        {"0x55 as second byte", Fault::wrongHeader(1, 0x55), true},
        {"first byte not zero", Fault::wrongHeader(0, 0x01), false},
        {"second byte neither 0xAA nor 0x55", Fault::wrongHeader(1, 0x12), false},
        {"order byte wrong", Fault::wrongEcho(3), false},
        {"only the order word counts for an erase", Fault::wrongEcho(4), true},
        {"no reply", Fault::silence(), false},
        {"35 bytes", Fault::shortReply(35), false},
        {"37 bytes", Fault::longReply(1), false},
        {"reply in pieces", Fault::split(7, 0.005), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fault) sensor.pushFault(*c.fault);
        FillTxBuf(180, 0, 0, 0x1300, 0);
        // Drops bytes left over from the previous case, so each judgement sees only its own reply.
        plat::FlushInQ(ComPort());
        plat::ComWrt(ComPort(), reinterpret_cast<const char*>(S.szWriteBuf), 36);
        // Preset to 1 so that a failed check visibly clears it.
        S.downloadOK = 1;
        const std::size_t mark = Status().size();
        CheckEcho(2);
        EXPECT_EQ(S.comecho, c.ok ? 1 : 0);
        EXPECT_EQ(S.downloadOK, c.ok ? 1 : 0);
        // A good echo adds nothing to the status box; a bad one adds exactly the EEPROM transfer
        // error text.
        EXPECT_EQ(StatusSince(mark), c.ok ? "" : text::InfoEEPROMTransferError);
    }
}

// With enterOnJump off the sensor answers the jump from its application. A wrong header, order or
// word 2 clears comecho; silence or a wrong length leaves it at 1 but shows a message ending in
// "!".
TEST_F(LoaderTest, TheJumpOrderAndItsReplies) {
    StartWithSensor();
    sim::BootScript script;
    script.enterOnJump = false;  // the sensor stays in its application
    sensor.setBootScript(script);
    struct Case {
        const char* name;
        std::optional<Fault> fault;
        int comecho;
        std::string texts;
    };
    const Case cases[] = {
        {"accepted", std::nullopt, 1, ""},
        {"header 0x0055", Fault::wrongHeader(1, 0x55), 1, ""},
        {"header 0x0000", Fault::wrongHeader(1, 0x00), 1, ""},
        {"header 0x0001", Fault::wrongHeader(1, 0x01), 0,
         "\nCONNECTION FAILURE \nWaiting for HARDWARE RESET \n"},
        {"word 2 not 0x00AA", Fault::wrongEcho(5), 0, "\nCONNECTION FAILURE \nWaiting for HARDWARE RESET \n"},
        {"order word wrong", Fault::wrongEcho(3), 0, "\nCONNECTION FAILURE \nWaiting for HARDWARE RESET \n"},
        {"silence", Fault::silence(), 1, "\nCONNECTION FAILURE \nWaiting for HARDWARE RESET!"},
        {"too short", Fault::shortReply(20), 1, "\nCONNECTION FAILURE \nWaiting for HARDWARE RESET!"},
        {"too long", Fault::longReply(3), 1, "\nCONNECTION FAILURE \nWaiting for HARDWARE RESET!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fault) sensor.pushFault(*c.fault);
        // Clearing the log leaves only this case's frame, so each jump must send exactly one
        // request.
        sensor.clearLog();
        const std::size_t mark = Status().size();
        jmpBF();
        EXPECT_EQ(S.comecho, c.comecho);
        EXPECT_EQ(StatusSince(mark), c.texts);
        ASSERT_EQ(sensor.requests().size(), 1u);
        const auto r = sensor.requests()[0];
        EXPECT_EQ(r.order(), 187);
        // The jump frame carries the guard pattern in words 2 to 17 in every case, even after an
        // earlier case was answered.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(r.word(2 + i), JumpGuardPattern[static_cast<std::size_t>(i)]);
    }
}

TEST_F(LoaderTest, AVersionRequestCarriesTheWordsOfTheLastReplyOrTheGuard) {
    StartWithSensor();
    sim::BootScript script;
    script.enterOnJump = false;
    sensor.setBootScript(script);
    // after a jump that got no 36-byte reply, pp still holds the guard words
    sensor.pushFault(Fault::silence());
    jmpBF();
    sensor.clearLog();
    ASSERT_TRUE(plat::test::Click(fwud(), FWUDP_TRY));
    ASSERT_EQ(sensor.requests().size(), 1u);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(sensor.requests()[0].word(2 + i), JumpGuardPattern[static_cast<std::size_t>(i)]);
    // after an answered jump, pp holds the reply's words 0..15
    jmpBF();
    sensor.clearLog();
    ASSERT_TRUE(plat::test::Click(fwud(), FWUDP_TRY));
    const auto r = sensor.requests()[0];
    EXPECT_EQ(r.word(2), 0x00AA);
    EXPECT_EQ(r.word(3), 187);
    EXPECT_EQ(r.word(4), 0x00AA);
    for (int i = 5; i < 18; ++i)
        EXPECT_EQ(r.word(i), 0);
}

TEST_F(LoaderTest, TheBootLoaderLineSettingAndBack) {
    StartWithSensor();
    EXPECT_EQ(sensor.currentBaud(), 19200);
    EXPECT_FALSE(sensor.currentXonXoff());
    // The boot loader setting is 115200 baud with XON/XOFF; InitRS232 restores 19200 without flow
    // control.
    InitRS232QM();
    EXPECT_TRUE(plat::IsComOpen(1));
    EXPECT_EQ(sensor.currentBaud(), 115200);
    EXPECT_TRUE(sensor.currentXonXoff());
    InitRS232();
    EXPECT_EQ(sensor.currentBaud(), 19200);
    EXPECT_FALSE(sensor.currentXonXoff());
    // a port that cannot be opened says why in the status box; the line stays closed
    sensorlink::g.comport = 9;
    const std::size_t mark = Status().size();
    InitRS232QM();
    const std::string log = StatusSince(mark);
    // Either failure text is accepted, as long as one line explains why the port did not open.
    EXPECT_TRUE(log == "No serial port found\n" || log == "Cannot open port\n") << log;
    EXPECT_FALSE(plat::IsComOpen(9));
}
