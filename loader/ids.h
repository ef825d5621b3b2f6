// Panel and control numbers of QuillmoteV30.uir. A test checks that the panel file agrees.
#pragma once

namespace quillmote {

inline constexpr const char* kPanelFile = "QuillmoteV30.uir";

// panels (resource numbers)
constexpr int FWUDP = 1;
constexpr int INIFILEP = 2;
constexpr int MAINP = 3;
constexpr int PASSWORDP = 4;

// firmware-update panel
constexpr int FWUDP_COMPORT = 3;
constexpr int FWUDP_TRY = 4;  // the five action buttons 4, 5, 6, 11, 12
constexpr int FWUDP_READEEPROM = 5;
constexpr int FWUDP_SAVEEEPROM = 6;
constexpr int FWUDP_CLEAR = 7;
constexpr int FWUDP_DISARM = 8;
constexpr int FWUDP_STATUS = 9;
constexpr int FWUDP_READFW = 11;
constexpr int FWUDP_ARM = 12;
constexpr int FWUDP_BACKUPFILE = 13;

// INI editor
constexpr int INIFILEP_SAVE = 2;
constexpr int INIFILEP_LOAD = 3;
constexpr int INIFILEP_RETURN = 4;
constexpr int INIFILEP_COMMENT = 5;
constexpr int INIFILEP_PAGES = 6;
constexpr int INIFILEP_CREATEBACKUP = 7;
constexpr int INIFILEP_PROGMEMFIRST = 8;
constexpr int INIFILEP_SPRECFILE = 9;
constexpr int INIFILEP_SRECFILE = 10;

// password popup
constexpr int PASSWORDP_PASSWORD = 3;

}  // namespace quillmote
