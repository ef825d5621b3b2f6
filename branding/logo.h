// The branding area that a program draws on its main panel once, at start-up: the colour of a
// decoration frame, the place and bitmap of a logo picture, the program title and up to three
// lines of maker information. What is drawn is chosen by a variant number: 5 is the suite's own
// branding, 0 the neutral one without logo or maker lines; any other number draws nothing.
#pragma once

#include <string>

namespace branding {

// The bitmap of variant 5, by its bare name; it is looked up in the program directory.
inline constexpr const char* kLogoFile = "Qv.bmp";

// The maker lines of variant 5.
inline constexpr const char* kMakerFirm = "Qv Sensor Service";
inline constexpr const char* kMakerPhone = "Phone +00 000 0000 000";
inline constexpr const char* kMakerWeb = "www.example.org";

// Where a program's branding goes.
struct BrandingConfig {
    int panel = 0;              // the main panel, on which the text lines are created
    int decoration = 0;         // its decoration control (frame colour)
    int picture = 0;            // its picture control (logo)
    std::string title;          // the program title, at most 51 characters
    int variant0TitleLeft = 0;  // where variant 0 puts the title
    std::string programDir;     // where the logo bitmap is looked up
};

// Sets the program's branding up; ShowLogo draws with it.
void SetUpBranding(const BrandingConfig& config);

// Draws the branding area in `variant` (0 or 5; any other value draws nothing and changes no
// control). A missing bitmap leaves the picture as the panel file made it, without a message.
void ShowLogo(int variant);

// Each creates a text control without a label on the branding's panel at (left, top), in the
// application font at `pointSize`, with its own colours, showing `text`:
// 1 grey on white, 2 black on white, 3 white on transparent.
void ShowInfoText1(const char* text, int left, int top, int pointSize);
void ShowInfoText2(const char* text, int left, int top, int pointSize);
void ShowInfoText3(const char* text, int left, int top, int pointSize);

}  // namespace branding
