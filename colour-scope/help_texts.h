// The help texts of QvHuex3V63: what a right click on a control shows, and under which popup title.
// Every control that has one is listed by its panel (resource number) and control constant of ids.h;
// a test checks that each of them exists in the panel file.
#pragma once

#include <span>

namespace colourscope {

inline constexpr const char* kHelpTitle = "INFO!";
// the table-attributes panel and its tab button
inline constexpr const char* kHelpTitleTableAttributes = "Info";

struct HelpText {
    int panel;    // resource number (MAINP, PARAP, ...)
    int control;  // control constant of that panel
    const char* title;
    const char* text;
};

// Every help text, one entry per control.
std::span<const HelpText> HelpTexts();
// The entry of a control, nullptr when it has no help text.
const HelpText* FindHelpText(int panel, int control);

// The texts that more than one control shows, or that the program names, by their names.
extern const char InfoButtonConnect[];
extern const char InfoButtonDiscard[];
extern const char InfoButtonAccept[];
extern const char InfoSelectTarget[];
extern const char InfoSelectSource[];
extern const char InfoDispX[];
extern const char InfoDispY[];
extern const char InfoDispINT[];
extern const char InfoDispRAW[];
extern const char InfoDispCOL[];
extern const char InfoDispGroup[];
extern const char InfoDispTemp[];
extern const char InfoStatus[];
extern const char InfoGraph[];
extern const char InfoButtonShowGraph[];
extern const char InfoButtonClosePanel[];
extern const char InfoEditSignal[];
extern const char InfoGraphPanel[];
extern const char InfoGraph3SidesView[];
extern const char InfoEditDynWinLoHi[];
extern const char InfoEditTrigger[];
extern const char InfoEditExteach[];
extern const char InfoEditOutmode[];
extern const char InfoStartRecord[];
extern const char InfoStopRecord[];
extern const char InfoDispRecordTime[];
extern const char InfoDispRecordedValues[];
extern const char InfoEditCF[];
extern const char InfoDispBarsRAW[];
extern const char InfoDispBars[];

}  // namespace colourscope
