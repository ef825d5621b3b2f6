#pragma once
// What both temperature-compensation scopes share of their start-up, their main panel and their
// end: each has one top-level main panel, whose status fields the link writes, and the link's
// connection panel beside it.

#include <functional>
#include <string>
#include <vector>

#include "compensation/equation_file.h"
#include "link/link.h"

namespace comp {

// The program's controls that refuse a click while a connect waits for the sensor's answer: they
// are dimmed during the first connect of StartLink and during TRY. Read at each connect.
void SetConnectBusyControls(std::function<std::vector<sensorlink::PanelControl>()> controls);

// The link's part of InitAll: its start values (status fields on `mainpanel`, connection panel
// `interfacepanel`, 18-word frames, COM port 1, no TCP conversation, sync 0x0055, order 1), its
// settings and server history files in `programDir`, the connection panel prepared with the kept
// settings, and the first connect. A complete version reply ends in the program's recognition.
void StartLink(int mainpanel, int interfacepanel, const std::string& programDir);

// What follows the event loop: the link ended (an open TCP conversation is closed, the server combo
// box goes) and both panels discarded.
void EndScope(int mainpanel, int interfacepanel);

// The connection panel's TRY: the link's connect, with the connect-busy controls dimmed meanwhile.
int CBF_ButtonTryToConnect(int panel, int control, int event, void* cbd, int e1, int e2);

// The values that each of the `count` numeric fields from control `first` on holds: the overlap of
// their ranges, so that a value inside it is kept as it is by any of them.
ValueRange FieldsRange(int panel, int first, int count);

// The main panel's callback: closing it ends the event loop.
int CBF_MAINP(int panel, int event, void* cbd, int e1, int e2);
// The link status display's callback: nothing.
int CBF_DispStatus(int panel, int control, int event, void* cbd, int e1, int e2);

}  // namespace comp
