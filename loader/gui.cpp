// The update INI file, READ FIRMWARE, the firmware download and the update sequence, the EEPROM
// backup and its write-back, and the INI editor behind its password.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "link/link.h"
#include "loader/quillmote.h"
#include "platform/files/fileio.h"
#include "platform/files/safewrite.h"
#include "platform/rs232/rs232.h"
#include "platform/toolslib/inifile.h"
#include "platform/toolslib/passwordfile.h"
#include "platform/ui/passwordctrl.h"
#include "platform/ui/ui.h"
#include "platform/util/events.h"
#include "platform/util/utility.h"

namespace quillmote {

namespace {

inline constexpr const char* kNoFile = "No file name available";

// The file popups of the loader: no default directory (the program directory is the current one).
int SelectIniFile(std::string& path) {
    return plat::FileSelectPopup("", "IniFile.ini", "*.ini", "IniFile", 0, 0, 0, 1, 1, path);
}
int SelectBackupFile(std::string& path) {
    return plat::FileSelectPopup("", "EEPROM_Backup.dat", "*.dat", "Select EEPROM Backup File ", 0, 0, 0, 1,
                                 1, path);
}
int ConfirmExisting() {
    return plat::ConfirmPopup("ATTENTION!", "File already exist! \nDo you want to select existing file?");
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// An S-record file is named by a bare file name in the INI file's directory.
bool BareFileName(const std::string& name) {
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

// The file name of one S-record file of the INI file: the full path into `full`, or a message and
// false when the name or the path cannot be used.
bool BuildSRecordPath(const std::string& dir, const std::string& name, std::string& full, bool report) {
    full.clear();
    if (!BareFileName(name)) {
        if (report)
            AppendStatus(
                "\nATTENTION! \nInvalid s record file name:\n" + name +
                "\nThe IniFile must name a file in its own directory.\nFirmware update can not be done!\n");
        return false;
    }
    const std::string path = plat::JoinPath(dir, name);
    if (path.size() >= static_cast<std::size_t>(kMaxPath)) {
        if (report)
            AppendStatus("\nATTENTION! \nPath of s record file is too long:\n" + path +
                         "\nFirmware update can not be done!\n");
        return false;
    }
    full = path;
    return true;
}

// ---- the boot loader's text ----

// Takes at most 499 queued bytes (the rest stays queued) into the status box and the received text.
// False when nothing was queued.
bool TakeBootText() {
    const int queued = plat::GetInQLen(ComPort());
    if (queued <= 0) return false;
    char chunk[500] = {};
    const int got = plat::ComRdTerm(ComPort(), chunk, std::min(queued, 499), 0);
    chunk[std::clamp(got, 0, 499)] = '\0';
    const std::string text(chunk);
    AppendStatus(text);
    S.received.Append(text);
    return true;
}

// One pass's event processing while the boot loader's text is awaited: sleeps until bytes arrive, a
// user acts or `seconds` pass. Bytes still queued (a pass takes at most 499) are no reason to sleep.
void WaitForBootText(double seconds) {
    plat::WaitForSystemEvents(plat::GetInQLen(ComPort()) > 0 ? 0.0 : seconds);
}

// A line longer than the line buffer is never cut and sent: such a file is refused before the
// sensor is asked to jump. A file that cannot be opened is left to the download, which then hears
// nothing.
bool HasOverlongLine(const std::string& path) {
    const int fh = plat::OpenFile(path, plat::VAL_READ_ONLY, plat::VAL_OPEN_AS_IS, plat::VAL_ASCII);
    if (fh <= 0) return false;
    static char line[kSRecordLineMax + 2];
    bool overlong = false;
    for (;;) {
        const int n = plat::ReadLine(fh, line, kSRecordLineMax + 1);
        if (n < 0) break;
        if (n > kSRecordLineMax) {
            overlong = true;
            break;
        }
    }
    plat::CloseFile(fh);
    return overlong;
}

// Writes the EEPROM image as a backup file through the safe write: into a temporary file beside it
// first, then renamed, so an earlier backup is only replaced by a complete one; a symbolic link is
// written through, a target that is not a regular file is refused. `why` gets the reason of a
// failure.
bool WriteBackupFile(const std::string& path, std::string& why) {
    std::string bytes;
    if (plat::ArrayToBytes(bytes, S.backupEEBuf, plat::VAL_UNSIGNED_SHORT_INTEGER, kEepromWords, kPages,
                           plat::VAL_GROUPS_TOGETHER, plat::VAL_GROUPS_AS_ROWS, plat::VAL_SEP_BY_TAB, 10,
                           plat::VAL_ASCII) != plat::kFileOk) {
        why = "The backup cannot be formatted.";
        return false;
    }
    return plat::SafeWriteFile(path, bytes, why);
}

}  // namespace

// ---- update INI file ----

int SaveIniFile(std::string* why) {
    const int ip = S.inifilepanel;
    for (int c = 1; c <= kPages; ++c)
        plat::GetTableCellVal(ip, INIFILEP_PAGES, plat::MakePoint(c, 2), S.iniFilePageBuf[c - 1]);
    plat::IniTextOwner ini(plat::Ini_New(0));
    if (!ini) return plat::IniErr_OutOfMemory;
    std::string value;
    plat::GetCtrlVal(ip, INIFILEP_COMMENT, value);
    S.iniFileCommentBuf = value.substr(0, kCommentMax);
    plat::Ini_PutString(ini.get(), "Comment", "Comment", S.iniFileCommentBuf);
    for (int k = 0; k < kPages; ++k)
        plat::Ini_PutInt(ini.get(), "Page", "Page " + std::to_string(k), S.iniFilePageBuf[k]);
    plat::GetCtrlVal(ip, INIFILEP_PROGMEMFIRST, S.iniFileProgMemFirst);
    plat::Ini_PutInt(ini.get(), "Program Memory", "Program Memory First", S.iniFileProgMemFirst);
    plat::GetCtrlVal(ip, INIFILEP_CREATEBACKUP, S.iniFileCreateEEBackup);
    plat::Ini_PutInt(ini.get(), "EEPROM", "Create EEPROM Backup", S.iniFileCreateEEBackup);
    plat::GetCtrlVal(ip, INIFILEP_SPRECFILE, value);
    S.iniFileSPRecFileBuf = value.substr(0, kFileNameMax);
    plat::Ini_PutString(ini.get(), "File Names", "P.S Record File", S.iniFileSPRecFileBuf);
    plat::GetCtrlVal(ip, INIFILEP_SRECFILE, value);
    S.iniFileSRecFileBuf = value.substr(0, kFileNameMax);
    plat::Ini_PutString(ini.get(), "File Names", "S Record File", S.iniFileSRecFileBuf);
    return plat::Ini_WriteToFile(ini.get(), S.iniFileFileName, why);
}

void LoadIniFile() {
    const int ip = S.inifilepanel;
    plat::IniTextOwner ini(plat::Ini_New(0));
    if (ini) plat::Ini_ReadFromFile(ini.get(), S.iniFileFileName);  // unreadable: every item is missing
    plat::ResetTextBox(ip, INIFILEP_COMMENT, "");

    auto getString = [&](const char* section, const char* item, std::size_t size, const char* def,
                         std::string& out) {
        std::string buf(size, '\0');
        if (!ini || plat::Ini_GetStringIntoBuffer(ini.get(), section, item, buf.data(), size) < 1) {
            out = def;
            S.filereadOK = 0;
        } else {
            out = buf.c_str();
        }
    };
    auto getInt = [&](const char* section, const std::string& item, int def, int& out) {
        if (!ini || plat::Ini_GetInt(ini.get(), section, item, &out) < 1) {
            out = def;
            S.filereadOK = 0;
        }
    };

    getString("Comment", "Comment", kCommentMax + 1, "No Comment", S.iniFileCommentBuf);
    plat::SetCtrlVal(ip, INIFILEP_COMMENT, S.iniFileCommentBuf);
    for (int k = 0; k < kPages; ++k)
        getInt("Page", "Page " + std::to_string(k), -1, S.iniFilePageBuf[k]);
    for (int c = 1; c <= kPages; ++c)
        plat::SetTableCellVal(ip, INIFILEP_PAGES, plat::MakePoint(c, 2), S.iniFilePageBuf[c - 1]);
    getInt("Program Memory", "Program Memory First", 0, S.iniFileProgMemFirst);
    plat::SetCtrlVal(ip, INIFILEP_PROGMEMFIRST, S.iniFileProgMemFirst);
    getInt("EEPROM", "Create EEPROM Backup", 0, S.iniFileCreateEEBackup);
    plat::SetCtrlVal(ip, INIFILEP_CREATEBACKUP, S.iniFileCreateEEBackup);
    getString("File Names", "P.S Record File", kFileNameMax + 1, kNoFile, S.iniFileSPRecFileBuf);
    plat::SetCtrlVal(ip, INIFILEP_SPRECFILE, S.iniFileSPRecFileBuf);
    getString("File Names", "S Record File", kFileNameMax + 1, kNoFile, S.iniFileSRecFileBuf);
    plat::SetCtrlVal(ip, INIFILEP_SRECFILE, S.iniFileSRecFileBuf);
}

// ---- READ FIRMWARE ----

void ReadFwFromDisk() {
    S.filereadOK = 0;
    if (SelectIniFile(S.iniFileFileName) != 1) {
        AppendStatus("\nATTENTION! \nNo IniFile was choosen!\n");
        return;
    }
    S.filereadOK = 1;
    LoadIniFile();
    if (S.filereadOK == 0) {
        AppendStatus("\nATTENTION! \nCould not load File:\n" + S.iniFileFileName +
                     "\nFile is not complete or damaged!\nFirmware update can not be done!\n");
        return;
    }
    AppendStatus("\nFile loaded: \n" + S.iniFileFileName + "\n");
    const std::string dir = DirectoryOf(S.iniFileFileName);
    if (dir.empty()) {
        S.filereadOK = 0;
        AppendStatus(
            "Could not load firmware file (s record file).\nMake sure that the s record file is in the same "
            "directory like the IniFile.\n");
        return;
    }
    auto missing = [](const std::string& name) {
        AppendStatus(
            "\nATTENTION! \nCould not load File:\n" + name +
            "\nFile does not exist or is damaged!\nFirmware update can not be done!\nMake sure that the s "
            "record file is in the same directory like the IniFile.\n");
    };
    // The program-memory file counts only when it is to be sent first; otherwise an unusable name just
    // leaves its path empty.
    const bool progMemFirst = S.iniFileProgMemFirst == 1;
    if (BuildSRecordPath(dir, S.iniFileSPRecFileBuf, S.spRecFileName, progMemFirst)) {
        if (progMemFirst && plat::GetFileInfo(S.spRecFileName, nullptr) != 1) {
            S.filereadOK = 0;
            missing(S.iniFileSPRecFileBuf);
        }
    } else if (progMemFirst) {
        S.filereadOK = 0;
    }
    if (BuildSRecordPath(dir, S.iniFileSRecFileBuf, S.sRecFileName, true)) {
        if (plat::GetFileInfo(S.sRecFileName, nullptr) != 1) {
            S.filereadOK = 0;
            missing(S.iniFileSRecFileBuf);
        }
    } else {
        S.filereadOK = 0;
    }
    if (S.filereadOK == 1)
        AppendStatus("\n" + S.iniFileCommentBuf + "\n" +
                     "\nFile read OK! \nPress ARM QUILLMOTE to start firmware update.\n");
}

// ---- one download through the boot loader ----

void SendFW(int which) {
    S.received.Clear();
    const std::string path = which == 0 ? S.spRecFileName : S.sRecFileName;
    if (HasOverlongLine(path)) {
        AppendStatus("\nATTENTION! \nS record line longer than " + std::to_string(kSRecordLineMax) +
                     " characters in file:\n" + path + "\nFirmeware Update aborted!\n");
        S.downloadOK = 0;
        return;
    }
    jmpBF();
    if (S.comecho == 0) return;  // the sensor refused to jump: this download is skipped
    InitRS232QM();

    // Prompt phase: wait for the boot loader's prompt (sent all the same after 30 s).
    S.tstart = plat::Timer();
    S.disarm = 1;
    for (;;) {
        bool end = false;
        if (TakeBootText() && S.received.promptSeen()) end = true;
        if (plat::Timer() - S.tstart > kBootSilenceLimit) end = true;
        if (S.disarm == 0) {
            AppendStatus("\nFirmeware Update aborted!\n");
            S.downloadOK = 0;
            InitRS232();
            return;
        }
        // Sleeps until the boot loader says something, a user acts or the silence limit passes.
        WaitForBootText(end ? 0.0 : kBootSilenceLimit - (plat::Timer() - S.tstart));
        if (end) break;
    }

    // Send phase: one line per pass, without its line end; every answer restarts the silence limit.
    const int fh = plat::OpenFile(path, plat::VAL_READ_ONLY, plat::VAL_OPEN_AS_IS, plat::VAL_ASCII);
    bool atEnd = fh <= 0;  // a file that cannot be opened sends nothing
    static char line[kSRecordLineMax + 2];
    S.tstart = plat::Timer();
    for (;;) {
        bool end = false;
        if (!atEnd) {
            const int n = plat::ReadLine(fh, line, kSRecordLineMax + 1);
            if (n < 0) {
                atEnd = true;
            } else if (n > kSRecordLineMax) {  // the file grew a long line since it was checked
                AppendStatus(" \nFirmeware Update aborted! \n");
                S.downloadOK = 0;
                break;
            } else if (n > 0) {
                const int written = plat::ComWrt(ComPort(), line, n);
                if (written != n) {  // the line did not go out whole within the port time-out
                    AppendStatus(" \n\nFirmeware Update failed! \n");
                    S.downloadOK = 0;
                    break;
                }
            }
        }
        if (plat::GetInQLen(ComPort()) > 0) {
            S.tstart = plat::Timer();
            TakeBootText();
            if (S.received.successSeen()) {
                AppendStatus(" \n\nFirmeware Update successful! \n");
                end = true;
            }
            if (S.received.errorSeen()) {
                AppendStatus(" \n\nFirmeware Update failed! \n");
                S.downloadOK = 0;
                end = true;
            }
        }
        if (!end && (S.disarm == 0 || plat::Timer() - S.tstart > kBootSilenceLimit)) {
            AppendStatus(" \nFirmeware Update aborted! \n");
            S.downloadOK = 0;
            end = true;
        }
        if (atEnd && !end)  // all sent: only the boot loader's answer is awaited
            WaitForBootText(kBootSilenceLimit - (plat::Timer() - S.tstart));
        else
            plat::ProcessSystemEvents();
        if (end) break;
    }
    if (fh > 0) plat::CloseFile(fh);
    InitRS232();
}

// ---- the update sequence ----

int CBF_ButtonArmQM(int, int, int event, void*, int, int) {
    Help(event, text::InfoButtonArmQM);
    if (event != plat::EVENT_COMMIT || S.busy) return 0;
    SetButtonsDimmed(1);
    if (S.filereadOK != 1) {
        AppendStatus(" \nATTENTION! \nNo Firmware file was specified. \n");
        SetButtonsDimmed(0);
        return 0;
    }
    S.downloadOK = 1;
    if (S.iniFileProgMemFirst == 1 && S.iniFileCreateEEBackup == 1) {
        AppendStatus("\nDownload of program memory.");
        SendFW(0);
    }
    if (S.downloadOK == 1 && S.iniFileCreateEEBackup == 1) {
        const int r = SelectBackupFile(S.eeBackupFileName);
        if (r <= 0) {
            AppendStatus("\nATTENTION! \nNo EEPROM Backup file was choosen! \nFirmeware Update aborted!");
            S.downloadOK = 0;
        } else if (r == 2) {
            ReadEEPROM();
        } else if (ConfirmExisting() == 1) {
            ReadEEPROM();
        } else {
            AppendStatus(" \nFailure! \nNo Backup File has been created! \nFirmeware Update aborted!");
            S.downloadOK = 0;
        }
    }
    if (S.downloadOK == 1) {
        AppendStatus("\nDownload of new firmware.");
        SendFW(1);
    }
    if (S.downloadOK == 1 && S.iniFileCreateEEBackup == 1) {
        plat::PauseWithoutEvents(kFirmwareStartPause);
        SaveEEPROM();
    }
    if (S.downloadOK == 1) {
        AppendStatus("\n");
        plat::PauseWithoutEvents(kFirmwareStartPause);
        TryToConnect();
    }
    SetButtonsDimmed(0);
    return 0;
}

// ---- EEPROM backup and write-back ----

void ReadEEPROM() {
    plat::SetCtrlVal(S.fwudpanel, FWUDP_BACKUPFILE, S.eeBackupFileName);
    AppendStatus("\nEEPROM data will be read from sensor.\n");
    plat::FlushInQ(ComPort());
    plat::FlushOutQ(ComPort());
    S.comecho = 1;
    S.order = sensorlink::ReadWordsOrder;
    bool dotOwed = false;  // the progress dot of the frame read last
    for (int p = 0; p < kPages && S.comecho == 1; ++p) {
        for (int b = 0; b < kPageWords / kBlockWords; ++b) {
            FillTxBuf(sensorlink::ReadWordsOrder, 0, 0,
                      static_cast<std::uint16_t>(kEepromBase + kPageWords * p + kBlockWords * b),
                      kBlockWords);
            plat::FlushInQ(ComPort());  // a late reply is never taken for this one
            plat::ComWrt(ComPort(), reinterpret_cast<const char*>(S.szWriteBuf), SensorFrame::kBytes);
            // The previous frame's dot goes up while this request is on the line, and the wait's first
            // pass draws it: the status box never holds up the transfer.
            if (dotOwed) AppendStatus(".");
            dotOwed = false;
            WaitForFrame(kReplyLimit);
            bool accepted = false;
            if (S.dataSize == SensorFrame::kBytes) {
                GetRxBuf();
                accepted = (S.pp[0] == SensorFrame::kReplyHeader || S.pp[0] == SensorFrame::kRequestSync) &&
                           S.pp[1] == sensorlink::ReadWordsOrder;
            }
            if (accepted) {
                for (int k = 0; k < kBlockWords; ++k)
                    S.backupEEBuf[kPageWords * p + kBlockWords * b + k] = S.pp[4 + k];
            } else {
                SetPopupTimeout();
            }
            if (S.comecho == 0) break;
            dotOwed = true;
        }
    }
    if (dotOwed) AppendStatus(".");
    std::string why;
    if (S.comecho == 1 && !WriteBackupFile(S.eeBackupFileName, why)) {
        // A backup that is not on disk is no backup: the update must not go on without it.
        AppendStatus("\nATTENTION! \nCould not write File:\n" + S.eeBackupFileName + "\n" + why + "\n");
        S.comecho = 0;
        S.downloadOK = 0;
    }
    if (S.comecho == 1)
        AppendStatus(" \nSuccess! \nBackup File has been created! \n");
    else
        AppendStatus(" \nFailure! \nNo Backup File has been created! \n");
}

void SaveEEPROM() {
    plat::SetCtrlVal(S.fwudpanel, FWUDP_BACKUPFILE, S.eeBackupFileName);
    // Only words read from the file are ever sent: a file that does not hold every page the map
    // writes is refused as a whole.
    static std::uint16_t fromFile[kEepromWords];
    std::copy(std::begin(S.backupEEBuf), std::end(S.backupEEBuf), fromFile);
    const int got =
        plat::FileToArray(S.eeBackupFileName, fromFile, plat::VAL_UNSIGNED_SHORT_INTEGER, kEepromWords,
                          kPages, plat::VAL_GROUPS_TOGETHER, plat::VAL_GROUPS_AS_ROWS, plat::VAL_ASCII);
    int needed = 0;
    for (int i = 0; i < kPages; ++i)
        if (static_cast<std::uint16_t>(S.iniFilePageBuf[i]) < kPages) needed = kPageWords * (i + 1);
    if (got < needed || got < 0) {
        AppendStatus("\nATTENTION! \nEEPROM Backup file is not complete or damaged:\n" + S.eeBackupFileName +
                     "\n");
        AppendStatus(" \nFailure! \nBackup File has not been saved to EEPROM!\n");
        S.comecho = 0;
        S.downloadOK = 0;
        return;
    }
    std::copy(fromFile, fromFile + got, S.backupEEBuf);

    AppendStatus("\nEEPROM data will be send to sensor.\n");
    plat::FlushInQ(ComPort());
    plat::FlushOutQ(ComPort());
    S.comecho = 1;
    for (int i = 0; i < kPages && S.comecho == 1; ++i) {
        const auto t = static_cast<std::uint16_t>(S.iniFilePageBuf[i]);
        if (t >= kPages) continue;
        const auto a = static_cast<std::uint16_t>(kEepromBase + kPageWords * t);
        S.order = sensorlink::EraseBlockOrder;
        FillTxBuf(sensorlink::EraseBlockOrder, 0, 0, a, 0);
        plat::FlushInQ(ComPort());
        plat::ComWrt(ComPort(), reinterpret_cast<const char*>(S.szWriteBuf), SensorFrame::kBytes);
        CheckEcho(2);
        if (S.comecho == 0) break;
        plat::PauseWithoutEvents(kErasePause);
        S.order = sensorlink::WriteWordsOrder;
        for (int b = 0; b < kPageWords / kBlockWords; ++b) {
            FillTxBuf(sensorlink::WriteWordsOrder, static_cast<std::uint16_t>(i),
                      static_cast<std::uint16_t>(kBlockWords * b),
                      static_cast<std::uint16_t>(a + kBlockWords * b), kBlockWords);
            plat::FlushInQ(ComPort());
            const int w =
                plat::ComWrt(ComPort(), reinterpret_cast<const char*>(S.szWriteBuf), SensorFrame::kBytes);
            S.nBytesW = static_cast<std::uint16_t>(std::max(w, 0));
            if (S.nBytesW != SensorFrame::kBytes) {
                SetPopupTimeout();
                break;
            }
            CheckEcho(kBlockWords + 4);
            if (S.comecho == 0) break;
            AppendStatus(".");
        }
    }
    if (S.comecho == 1) {
        jmpBF();
        if (S.comecho == 1) {
            plat::PauseWithEvents(kJumpBackPause);
            AppendStatus(" \nSuccess! \nBackup File has been saved to EEPROM!\n");
        } else {
            AppendStatus(" \nFailure! \nBackup File has not been saved to EEPROM!\n");
        }
    } else {
        AppendStatus(" \nFailure! \nBackup File has not been saved to EEPROM!\n");
    }
}

int CBF_ButtonReadEEPROM(int, int, int event, void*, int, int) {
    Help(event, text::InfoButtonReadEEPROM);
    if (event != plat::EVENT_COMMIT || S.busy) return 0;
    SetButtonsDimmed(1);
    const int r = SelectBackupFile(S.eeBackupFileName);
    if (r <= 0) {
        AppendStatus(
            "\nATTENTION! \nNo EEPROM Backup file was choosen! \nEEPROM Backup will not be done! \n");
    } else if (r == 2 || ConfirmExisting() == 1) {
        ReadEEPROM();
    } else {
        AppendStatus(" \nFailure! \nNo Backup File has been created! \nEEPROM Backup will not be done! \n");
    }
    SetButtonsDimmed(0);
    return 0;
}

int CBF_ButtonSaveEEPROM(int, int, int event, void*, int, int) {
    Help(event, text::InfoButtonSaveEEPROM);
    if (event != plat::EVENT_COMMIT || S.busy) return 0;
    if (S.filereadOK != 1) {  // no page map without a loaded update INI file
        AppendStatus(" \nATTENTION! \nNo Firmware file was specified. \n");
        return 0;
    }
    SetButtonsDimmed(1);
    if (SelectBackupFile(S.eeBackupFileName) == 1) {
        SaveEEPROM();
    } else {
        AppendStatus(
            "\nATTENTION! \nNo existing EEPROM Backup file was choosen! \nEEPROM Saving will not be done! "
            "\n");
    }
    SetButtonsDimmed(0);
    return 0;
}

// ---- password popup and INI editor ----

void OpenPasswordPopup() {
    plat::PasswordCtrl_SetAttribute(S.passwordpanel, PASSWORDP_PASSWORD, plat::ATTR_PASSWORD_VAL,
                                    std::string());
    plat::InstallPopup(S.passwordpanel);
}

int CBF_StringEnterPW(int panel, int control, int event, void*, int, int) {
    if (event != plat::EVENT_COMMIT || S.busy) return 0;
    char entry[kPasswordMax + 1] = {};
    plat::PasswordCtrl_GetAttribute(panel, control, plat::ATTR_PASSWORD_VAL, entry, sizeof entry);
    const std::string path = PasswordFilePath();
    // A password file that was deleted stands for the delivered password again.
    PasswordFileOnFirstStart();
    const int r = plat::PasswordFile_Verify(path, entry);
    volatile char* wipe = entry;  // the entry does not outlive the check
    for (std::size_t i = 0; i < sizeof entry; ++i)
        wipe[i] = 0;
    if (r == plat::PwFile_Match) {
        plat::DisplayPanel(S.inifilepanel);
        plat::HidePanel(S.fwudpanel);
        plat::RemovePopup(0);
    } else {
        plat::MessagePopup("ATTENTION!", "Wrong password. \nPlease try again.");
    }
    return 0;
}

int CBF_TextboxComment(int, int, int, void*, int, int) {
    return 0;
}
int CBF_GridPage(int, int, int, void*, int, int) {
    return 0;
}
int CBF_EditCreateEEBackup(int, int, int, void*, int, int) {
    return 0;
}
int CBF_EditProgMemFirst(int, int, int, void*, int, int) {
    return 0;
}
int CBF_EditSrecFileNameP(int, int, int, void*, int, int) {
    return 0;
}
int CBF_EditSrecFileNameC(int, int, int, void*, int, int) {
    return 0;
}

int CBF_ButtonSaveInifile(int, int, int event, void*, int, int) {
    if (event != plat::EVENT_COMMIT || S.busy) return 0;
    const int r = SelectIniFile(S.iniFileFileName);
    if (r < 1) {
        plat::MessagePopup("ATTENTION!", "No IniFile was choosen!");
        return 0;
    }
    if (r == 1 && ConfirmExisting() != 1) return 0;
    std::string why;
    if (SaveIniFile(&why) < 0)
        plat::MessagePopup("ATTENTION!", "File has not been saved!\n" + why);
    else
        plat::MessagePopup("Info!", "File has been saved!");
    return 0;
}

int CBF_ButtonLoadInifile(int, int, int event, void*, int, int) {
    if (event != plat::EVENT_COMMIT || S.busy) return 0;
    if (SelectIniFile(S.iniFileFileName) == 1)
        LoadIniFile();
    else
        plat::MessagePopup("ATTENTION!", "No IniFile was choosen!");
    return 0;
}

int CBF_ButtonReturnToFWUDP(int, int, int event, void*, int, int) {
    if (event != plat::EVENT_COMMIT || S.busy) return 0;
    plat::DisplayPanel(S.fwudpanel);
    plat::HidePanel(S.inifilepanel);
    return 0;
}

}  // namespace quillmote
