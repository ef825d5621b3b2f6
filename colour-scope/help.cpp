// Help texts on a right click, the callbacks of controls whose only action is their help or that
// commit or give their help, and the checked registration of callbacks by name.
#include <stdexcept>

#include "colour-scope/help_texts.h"
#include "colour-scope/qvhuex.h"

namespace colourscope {

// Maps a runtime panel handle to its resource ID, which is the key of the help table; a handle of
// 0 or below, or an unknown one, gives 0.
int ResourceOf(int panelHandle) {
    if (panelHandle <= 0) return 0;
    const std::pair<int, int> panels[] = {
        {S.mainpanel, MAINP},     {S.parapanel, PARAP},
        {S.ttpanel, TTP},         {S.datapanel, DATAP},
        {S.tapanel, TAP},         {S.interfacepanel, INTERFACEP},
        {S.grouppanel, PGROUP},   {S.recpanel, RECP},
        {S.calibpanel, CALIBP},   {S.graphpanel, GRAPHP},
        {S.teachpanel, TEACHP},   {S.colbigpanel, COLBIGP},
        {S.grpbigpanel, GRPBIGP}, {S.p3sidesview, P3SIDESVIEW},
    };
    // Handles are compared in list order and the first match wins.
    for (const auto& [handle, resource] : panels)
        if (handle == panelHandle) return resource;
    return 0;
}

// Returns whether a help text was found and shown; nothing appears for a control without an entry.
bool ShowHelp(int panel, int control) {
    const HelpText* h = FindHelpText(ResourceOf(panel), control);
    if (!h) return false;
    plat::MessagePopup(h->title, h->text);
    return true;
}

// Callback for controls whose only response is help on a right click; every other event is
// ignored.
int CBF_HelpOnly(int panel, int control, int event, void*, int, int) {
    if (event == plat::EVENT_RIGHT_CLICK) ShowHelp(panel, control);
    return 0;
}

// Panel callback that ignores every event and returns 0.
int CBF_PanelNoAction(int, int, void*, int, int) {
    return 0;
}

// Commit runs the action and right click shows help; every other event does nothing, and the
// result is always 0.
int OnCommit(int panel, int control, int event, const std::function<void()>& action) {
    if (event == plat::EVENT_COMMIT)
        action();
    else if (event == plat::EVENT_RIGHT_CLICK)
        ShowHelp(panel, control);
    return 0;
}

// Once a quit is requested, the outcome is no longer shown in a popup.
void TellOutcome(const std::string& title, const std::string& text) {
    if (!plat::QuitRequested()) plat::MessagePopup(title, text);
}

namespace {
template <class Callback>
void AddNamed(std::map<std::string, Callback>& table, const std::string& name, Callback callback) {
    // emplace keeps the first entry and reports false for a duplicate name, which is turned into a
    // logic_error so that no registration is silently lost.
    if (!table.emplace(name, callback).second)
        throw std::logic_error("the callback name " + name + " is registered twice");
}
}  // namespace

// Overload for control callbacks; the duplicate check is shared through AddNamed.
void AddCallback(std::map<std::string, plat::CtrlCallbackPtr>& table, const std::string& name,
                 plat::CtrlCallbackPtr callback) {
    AddNamed(table, name, callback);
}

// Overload for panel callbacks; this map is separate from the control-callback map, so the same
// name may appear in both.
void AddCallback(std::map<std::string, plat::PanelCallbackPtr>& table, const std::string& name,
                 plat::PanelCallbackPtr callback) {
    AddNamed(table, name, callback);
}

}  // namespace colourscope
