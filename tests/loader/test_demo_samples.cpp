// The demo's update (tools/run-demo.sh QuillmoteV30), made by demo-samples: the INI file reads
// complete through the loader, its S-record files are sound, and ARM downloads the firmware into a
// boot loader that checks every record.
#include "platform/files/fileio.h"
#include "tests/loader/loader_fixture.h"
#include "tools/samples/demo_samples.h"

using namespace loadertest;
using quillmote::S;

namespace {

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The lines of a file as the loader reads them (ReadLine, no line ends).
std::vector<std::string> LoaderLines(const std::string& path) {
    std::vector<std::string> lines;
    const int fh = plat::OpenFile(path, plat::VAL_READ_ONLY, plat::VAL_OPEN_AS_IS, plat::VAL_ASCII);
    EXPECT_GT(fh, 0) << path;
    if (fh <= 0) return lines;
    char buf[quillmote::kSRecordLineMax + 1];
    for (int n; (n = plat::ReadLine(fh, buf, quillmote::kSRecordLineMax)) >= 0;)
        lines.emplace_back(buf, static_cast<std::size_t>(n));
    plat::CloseFile(fh);
    return lines;
}

// An S-record file of S0, S1 records from `start` on without gaps, and S9 `start`, each with
// its count and checksum right.
::testing::AssertionResult SoundRecords(const std::vector<std::string>& lines, unsigned start) {
    if (lines.size() < 3) return ::testing::AssertionFailure() << "only " << lines.size() << " lines";
    unsigned next = start;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        const char want = i == 0 ? '0' : i + 1 == lines.size() ? '9' : '1';
        if (l.size() < 10 || l[0] != 'S' || l[1] != want || l.size() % 2 != 0)
            return ::testing::AssertionFailure() << "line " << i << ": " << l;
        std::vector<unsigned> bytes;
        for (std::size_t k = 2; k < l.size(); k += 2) {
            if (Hex(l[k]) < 0 || Hex(l[k + 1]) < 0) return ::testing::AssertionFailure() << "hex: " << l;
            bytes.push_back(static_cast<unsigned>(Hex(l[k]) * 16 + Hex(l[k + 1])));
        }
        if (bytes[0] + 1 != bytes.size()) return ::testing::AssertionFailure() << "count: " << l;
        unsigned sum = 0;
        for (unsigned b : bytes)
            sum += b;
        if ((sum & 0xFF) != 0xFF) return ::testing::AssertionFailure() << "checksum: " << l;
        const unsigned address = bytes[1] << 8 | bytes[2];
        if (want == '1') {
            if (address != next) return ::testing::AssertionFailure() << "address gap: " << l;
            next += bytes[0] - 3;
        }
        if (want == '9' && address != start) return ::testing::AssertionFailure() << "start: " << l;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(LoaderTest, TheDemoUpdateReadsCompleteAndIsDownloaded) {
    sim::BootScript script;
    script.checkRecords = true;  // a bad record would be answered with "Error # 02"
    sensor.setBootScript(script);
    StartWithSensor();
    std::string error;
    ASSERT_TRUE(demo::WriteLoaderSamples(dir.path(), error)) << error;

    const auto firmware = LoaderLines(dir.file(demo::kFirmwareFile));
    EXPECT_TRUE(SoundRecords(firmware, demo::kFirmwareStart));
    EXPECT_TRUE(SoundRecords(LoaderLines(dir.file(demo::kProgramMemoryFile)), demo::kProgramMemoryStart));

    const std::size_t readMark = Status().size();
    ASSERT_TRUE(ReadFirmware(dir.file(demo::kUpdateIniFile))) << Status();
    EXPECT_NE(StatusSince(readMark).find("File read OK!"), std::string::npos) << StatusSince(readMark);
    EXPECT_NE(S.iniFileCommentBuf.find("Demo update"), std::string::npos);
    for (int k = 0; k < quillmote::kPages; ++k)
        EXPECT_EQ(S.iniFilePageBuf[k], k);
    EXPECT_EQ(S.iniFileProgMemFirst, 0);
    EXPECT_EQ(S.iniFileCreateEEBackup, 0);
    EXPECT_EQ(S.iniFileSPRecFileBuf, demo::kProgramMemoryFile);
    EXPECT_EQ(S.iniFileSRecFileBuf, demo::kFirmwareFile);

    sensor.clearLog();
    const std::size_t mark = Status().size();
    ASSERT_TRUE(plat::test::Click(fwud(), quillmote::FWUDP_ARM));
    const std::string log = StatusSince(mark);
    EXPECT_NE(log.find(" \n\nFirmeware Update successful! \n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Error # 02"), std::string::npos) << log;
    EXPECT_NE(log.find("\n" + Version36() + "\n"), std::string::npos) << log;  // connected again
    EXPECT_EQ(S.downloadOK, 1);
    EXPECT_EQ(sensor.bootLines(), firmware);
}

}  // namespace
