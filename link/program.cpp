// What every program of the link does at its start and at its end, and the interface panel's
// callbacks that they all take from the link as they are.
#include "link/link.h"
#include "platform/ui/ui.h"

namespace sensorlink {

bool StartProgram(int argc, char** argv, const LinkConfig& cfg, void (*registerCallbacks)()) {
    ResetLink(cfg);
    if (plat::InitCVIRTE(argc, argv) == 0) return false;
    registerCallbacks();
    return true;
}

int RunProgram(int argc, char** argv, int (*startUp)(int, char**), void (*shutDown)()) {
    if (startUp(argc, argv) < 0) return -1;
    plat::RunUserInterface();
    shutDown();
    return 0;
}

void AddInterfacePanelCallbacks(plat::CallbackTable& t) {
    t.controls.emplace("CBF_EditCommunicationProtocol", CBF_EditCommunicationProtocol);
    t.controls.emplace("CBF_StringIpAdress", CBF_StringIpAdress);
    t.controls.emplace("CBF_EditSelectComPort", CBF_EditSelectComPort);
    t.controls.emplace("CBF_StringPortNumber", CBF_StringPortNumber);
}

}  // namespace sensorlink
