// QuillmoteV30, the firmware and EEPROM loader: start-up, panels and status box (quillmote.cpp), the
// loader's side of the sensor link and its frame codec (com232.cpp), the update INI file, the
// firmware update through the boot loader, the EEPROM backup and restore and the INI editor behind
// its password (gui.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "link/link.h"
#include "loader/bootwindow.h"
#include "loader/ids.h"

namespace quillmote {

// ---- sizes ----
constexpr int kBufSize = 4096;  // frame buffers, as large as the serial queues
constexpr int kPages = 16;
constexpr int kPageWords = 256;
constexpr int kEepromWords = kPages * kPageWords;
constexpr std::uint16_t kEepromBase = 0x1000;  // page p lives at word address 0x1000 + 256 p
constexpr int kBlockWords = 8;                 // words per read or write frame
constexpr int kMaxPath = 260;                  // a full path holds at most 259 characters
constexpr int kSRecordLineMax = 1000;          // longest S-record line that is sent
constexpr int kCommentMax = 511;
constexpr int kFileNameMax = 99;
constexpr int kPasswordMax = 20;

// The frame on the wire and the order codes are the sensor link's.
using sensorlink::SensorFrame;

// ---- line settings and waits (seconds) ----
// The normal line setting is the sensor link's (19200 baud); the boot loader's line is faster and
// its port waits longer.
constexpr long kBootLoaderBaud = 115200;
constexpr double kBootLoaderPortTimeout = 60.0;
constexpr double kVersionPause = 1.0;    // fixed, after the version request, no events
constexpr double kReplyLimit = 3.0;      // every echo and every frame read from the EEPROM
constexpr double kJumpReplyLimit = 2.0;  // the answer to the jump order, no events
constexpr double kErasePause = 0.2;      // after each erase frame, no events
// The boot loader's prompt, and its silence while a file goes out.
constexpr double kBootSilenceLimit = 30.0;
// After a download, before the sensor is spoken to again (no events).
constexpr double kFirmwareStartPause = 2.0;
// After the jump that ends a write-back (events run).
constexpr double kJumpBackPause = 2.0;

// Word 2 of the application's answer to the jump order; word 0 may also be 0x0000 there.
constexpr std::uint16_t kJumpAnswer = 0x00AA;

// The guard words the jump order carries in words 2 to 17. The sensor firmware jumps to its boot
// loader only when it finds exactly these words, so this must match the firmware of the sensors.
inline constexpr std::array<std::uint16_t, 16> JumpGuardPattern = {
    0x4A42, 0x4F4F, 0x5421, 0xB007, 0x1ADE, 0x5AA5, 0xA55A, 0x0187,
    0x7E81, 0x3C3C, 0xC3C3, 0x0F0F, 0xF0F0, 0x1234, 0xFEDC, 0x55AA,
};

// The password file in the program directory: a hash of the editor's password, created with the
// delivered password on the first start (see the README on how to change it).
inline constexpr const char* kPasswordFile = "QuillmoteV30.pwd";

// ---- the program's module state, alive for the whole run ----
struct State {
    // panels
    int mainpanel = 0, fwudpanel = 0, inifilepanel = 0, passwordpanel = 0;
    std::string proj_dir;

    // frame layer (the COM port, `ret` and `szStatus` are the sensor link's)
    unsigned char szWriteBuf[kBufSize] = {};
    unsigned char szReadBuf[kBufSize] = {};
    std::uint16_t pp[SensorFrame::kWords] = {};
    std::uint16_t anzframe = SensorFrame::kWords;
    std::uint16_t sync = SensorFrame::kRequestSync;
    std::uint16_t order = 1;
    int dataSize = 0;
    std::uint16_t nBytesW = 0;
    std::uint16_t comecho = 0;
    std::uint16_t downloadOK = 0;
    std::uint16_t disarm = 1;
    double tstart = 0, tdiff = 0;

    // update INI file
    std::uint16_t filereadOK = 0;
    std::string iniFileFileName;
    std::string iniFileCommentBuf;
    int iniFilePageBuf[kPages] = {};
    int iniFileProgMemFirst = 0;
    int iniFileCreateEEBackup = 0;
    std::string iniFileSPRecFileBuf;
    std::string iniFileSRecFileBuf;
    std::string spRecFileName;  // full paths, set only by READ FIRMWARE
    std::string sRecFileName;

    // EEPROM image and its backup file
    std::uint16_t backupEEBuf[kEepromWords] = {};
    std::string eeBackupFileName;

    // the received text of the running download
    BootTextWindow received;

    // true while an action runs (the five action buttons are dimmed): then nothing but DISARM acts
    bool busy = false;
    // the main panel was closed while an action ran: the program ends once the action is done
    bool closeAsked = false;
};

extern State S;

// ---- texts ----
namespace text {
inline constexpr const char* kAdvice =
    "It is STRONGLY recommended to UPDATE the FIRMWARE according to the MANUAL!\n";
inline constexpr const char* kConnectionFailure = "CONNECTION FAILURE \n";
inline constexpr const char* kJumpFailure = "\nCONNECTION FAILURE \n";
inline constexpr const char* kWaitResetRejected = "Waiting for HARDWARE RESET \n";
inline constexpr const char* kWaitResetSilent = "Waiting for HARDWARE RESET!";
inline constexpr const char* InfoEEPROMTransferError =
    " \nFailure! \nError occured while creating EEPROM backup! \nPlease verify sensor power supply, "
    "connection "
    "cables and comport settings! \nTry to establish connection again! \nSEE MANUAL!!!\n";
// help texts (shown under "INFO!")
inline constexpr const char* InfoEditConnect = "Select a serial COM-PORT.";
inline constexpr const char* InfoStatus = "Displays status of firmware update.";
inline constexpr const char* InfoDispEEPROMTransferFile = "Dislays EEPROM backup File.";
inline constexpr const char* InfoButtonTryToConnect = "Try to connect sensor.";
inline constexpr const char* InfoButtonReadEEPROM = "Read EEPROM data and store backup on hard disk!";
inline constexpr const char* InfoButtonSaveEEPROM = "Save a selectable backup of EEPROM data to sensor.";
inline constexpr const char* InfoButtonReadFW = "Load firmware from hard disk.";
inline constexpr const char* InfoButtonClearWindow = "Clear status window.";
inline constexpr const char* InfoButtonArmQM = "Update sensor with new firmware.";
inline constexpr const char* InfoButtonDisarmQM =
    "Cancle backup.\nWait at least 30 seconds before you use this button!";
}  // namespace text

// ---- start-up and panels (quillmote.cpp) ----
// The program entry (sensorlink::RunProgram with StartUp and ShutDown): -1 when the engine or a
// panel cannot be loaded.
int WinMain(int argc, char** argv);
// Start-up up to the event loop (engine, panels, InitAll); -1 on failure. Used by WinMain and tests.
int StartUp(int argc = 0, char** argv = nullptr);
// What follows the event loop: the COM port closed, the panels discarded.
void ShutDown();
void RegisterCallbacks();
void InitAll();
// The sensor link's set-up for this program: the serial part only, 4096-byte queues, XON/XOFF
// switched off, and a port that does not open reported in the status box.
sensorlink::LinkConfig LinkSetUp();
// Dims (1) or undims (0) what refuses a click while an action runs: the five action buttons, CLEAR
// and the backup-file display. Dimming runs the pending events after it; undimming runs them before
// it, so that what the user clicked while the action ran meets dimmed buttons, and then ends the
// program when its main panel was closed during the action.
void SetButtonsDimmed(int dimmed);
// The help text of a control in a popup titled "INFO!" on a right click (not while an action runs).
int Help(int event, const char* helpText);
// Appends a message to the status box.
void AppendStatus(const std::string& message);
std::string PasswordFilePath();
void PasswordFileOnFirstStart();

// ---- link and frame codec (com232.cpp) ----
bool FillTxBuf(std::uint16_t order, std::uint16_t page, std::uint16_t offset, std::uint16_t address,
               std::uint16_t count);
void GetRxBuf();
void CheckComLine();
void CheckEcho(int n);
void jmpBF();
void SetPopupTimeout();
void InitRS232QM();
void CopyVarsToPP();
void TryToConnect();  // serial only: COM port from FWUDP 3, normal setting, line check
void InitRS232();     // the sensor link's, loader setting (19200, 4096-byte queues, XON/XOFF off)
std::uint16_t ComPort();
// Waits, with events running, until a whole frame is queued or `limit` seconds have passed, then
// reads everything queued into szReadBuf; the count is in dataSize.
void WaitForFrame(double limit);

// ---- INI file, firmware update, EEPROM, editor (gui.cpp) ----
// 0, or the INI layer's negative result when the file could not be written; `why`, when given,
// then gets the reason.
int SaveIniFile(std::string* why = nullptr);
void LoadIniFile();
void ReadFwFromDisk();
void SendFW(int which);
void ReadEEPROM();
void SaveEEPROM();
void OpenPasswordPopup();

// ---- callbacks ----
int CBF_MAINP(int panel, int event, void* cbd, int e1, int e2);
int CBF_FWUDP(int panel, int event, void* cbd, int e1, int e2);
int CBF_INIFILEP(int panel, int event, void* cbd, int e1, int e2);
int CBF_PASSWORDP(int panel, int event, void* cbd, int e1, int e2);

int CBF_EditSelectComPort(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_DispStatus(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_DispEEPROMTransferFile(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonTryToConnect(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonReadEEPROM(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonSaveEEPROM(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonReadFW(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonClearWindow(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonArmQM(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonDisarmQM(int panel, int control, int event, void* cbd, int e1, int e2);

int CBF_StringEnterPW(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_TextboxComment(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_GridPage(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_EditCreateEEBackup(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_EditProgMemFirst(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_EditSrecFileNameP(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_EditSrecFileNameC(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonSaveInifile(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonLoadInifile(int panel, int control, int event, void* cbd, int e1, int e2);
int CBF_ButtonReturnToFWUDP(int panel, int control, int event, void* cbd, int e1, int e2);

}  // namespace quillmote
