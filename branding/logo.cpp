/*
 * Keeps a copy of the configuration given to SetUpBranding and draws from it when ShowLogo is
 * called, so SetUpBranding has to come first; before that the panel and control ids are 0 and the
 * title is empty. ShowLogo looks the variant up in a fixed table of two rows, recolours the
 * decoration frame, moves the picture, and for variant 5 loads the bitmap. It then draws the title
 * through the row's text-style function and, for variant 5, the maker lines. Each text line is a
 * new text control made on the configured panel, so each call adds controls rather than reusing
 * them.
 */
#include "branding/logo.h"

#include <cstdio>

#include "platform/ui/ui.h"
#include "platform/util/utility.h"

namespace branding {

namespace {

// Value-initialised until SetUpBranding replaces it with a copy.
BrandingConfig g_config;
// 51 characters and the terminator; snprintf cuts a longer title to its first 51 characters.
char g_title[52] = {};  // the title as drawn

struct Variant {
    int number;
    int frameColor;
    int pictureTop, pictureLeft;
    bool loadBitmap;
    int titleLeft, titleTop, titleSize;  // titleLeft -1: the program's variant-0 place
    void (*titleStyle)(const char*, int, int, int);
    bool makerLines;
};

// Colours are 0xRRGGBB. Variant 0 puts black-on-white title text at the configured left with a
// white frame; variant 5 puts white text on transparent at (323, 30) with a blue frame, the bitmap
// and the maker lines.
const Variant kVariants[] = {
    {0, 0xFFFFFF, 5, 800, false, -1, 20, 22, ShowInfoText2, false},
    {5, 0x0080FF, 6, 325, true, 323, 30, 18, ShowInfoText3, true},
};

// NewCtrl takes top before left. If the control cannot be made (id below 0), nothing is drawn and
// nothing is reported.
void ShowInfoText(const char* text, int left, int top, int pointSize, int bgColor, int textColor) {
    const int id = plat::NewCtrl(g_config.panel, plat::CTRL_TEXT_MSG, "", top, left);
    if (id < 0) return;
    plat::SetCtrlAttribute(g_config.panel, id, plat::ATTR_TEXT_FONT, plat::VAL_APP_META_FONT);
    plat::SetCtrlAttribute(g_config.panel, id, plat::ATTR_TEXT_BGCOLOR, bgColor);
    plat::SetCtrlAttribute(g_config.panel, id, plat::ATTR_TEXT_COLOR, textColor);
    plat::SetCtrlAttribute(g_config.panel, id, plat::ATTR_TEXT_POINT_SIZE, pointSize);
    plat::SetCtrlVal(g_config.panel, id, text);
}

}  // namespace

void SetUpBranding(const BrandingConfig& config) {
    g_config = config;
}

void ShowInfoText1(const char* text, int left, int top, int pointSize) {
    ShowInfoText(text, left, top, pointSize, 0xFFFFFF, 0x808080);
}

void ShowInfoText2(const char* text, int left, int top, int pointSize) {
    ShowInfoText(text, left, top, pointSize, 0xFFFFFF, 0x000000);
}

void ShowInfoText3(const char* text, int left, int top, int pointSize) {
    ShowInfoText(text, left, top, pointSize, plat::VAL_TRANSPARENT, 0xFFFFFF);
}

void ShowLogo(int variant) {
    // The title is copied before the variant is looked up, so an unknown variant still refreshes
    // g_title while drawing nothing.
    std::snprintf(g_title, sizeof g_title, "%s", g_config.title.c_str());
    const Variant* v = nullptr;
    // No break: the last matching row would win, but the numbers in kVariants are distinct.
    for (const Variant& candidate : kVariants) {
        if (candidate.number == variant) v = &candidate;
    }
    if (v == nullptr) return;
    const int panel = g_config.panel;
    plat::SetCtrlAttribute(panel, g_config.decoration, plat::ATTR_FRAME_COLOR, v->frameColor);
    plat::SetCtrlAttribute(panel, g_config.picture, plat::ATTR_TOP, v->pictureTop);
    plat::SetCtrlAttribute(panel, g_config.picture, plat::ATTR_LEFT, v->pictureLeft);
    if (v->loadBitmap) {
        // A missing file leaves the picture as it was; nothing is reported.
        plat::DisplayImageFile(panel, g_config.picture, plat::JoinPath(g_config.programDir, kLogoFile));
    }
    // A titleLeft of -1 takes the program's own place; for example, variant 0 uses
    // config.variant0TitleLeft and variant 5 uses 323.
    const int titleLeft = v->titleLeft < 0 ? g_config.variant0TitleLeft : v->titleLeft;
    v->titleStyle(g_title, titleLeft, v->titleTop, v->titleSize);
    if (v->makerLines) {
        ShowInfoText3(kMakerFirm, 15, 5, 12);
        ShowInfoText3(kMakerPhone, 15, 20, 12);
        ShowInfoText3(kMakerWeb, 15, 35, 12);
    }
}

}  // namespace branding
