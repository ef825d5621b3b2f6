// The panel file agrees with the program: every control the code addresses exists with the kind the code
// expects, and the file's callback names all resolve (LoadPanel refuses a panel with an unknown name).
#include <gtest/gtest.h>

#include <filesystem>

#include "compensation-scope-16/varodyne16.h"
#include "platform/ui/testdriver.h"
#include "platform/ui/ui.h"
#include "platform/util/utility.h"
#include "tests/support/callback_names.h"
#include "tests/support/testsupport.h"

namespace {

struct Expect {
    int control;
    const char* kind;
};

// Registers the callbacks first, because the panel file names them and LoadPanel looks each name
// up; a positive handle from LoadPanel means the panel loaded.
TEST(V16PanelFile, EveryControlTheCodeUsesExistsWithItsKind) {
    testsupport::ProgramDir dir(v16::kPanelFile);
    v16::RegisterCallbacks();
    const int mainp = plat::LoadPanel(0, v16::kPanelFile, v16::MAINP);
    const int ifp = plat::LoadPanel(0, v16::kPanelFile, v16::INTERFACEP);
    ASSERT_GT(mainp, 0);
    ASSERT_GT(ifp, 0);

    // Each entry pairs a control constant from the program's header with the kind name that
    // plat::test::ControlKind reports for it.
    std::vector<Expect> mainControls = {
        {v16::MAINP_SETPOINT, "numeric"},     {v16::MAINP_UPLOADLED, "button"},
        {v16::MAINP_UPLOADSTATUS, "textmsg"}, {v16::MAINP_PROGRESS, "numeric"},
        {v16::MAINP_SENSOR, "ring"},          {v16::MAINP_SERVER, "textmsg"},
        {v16::MAINP_COMPORT, "numeric"},      {v16::MAINP_STATUS, "textmsg"},
        {v16::MAINP_TABDATA, "tab"},          {v16::MAINP_TABCF, "tab"},
        {v16::MAINP_CONNECT, "button"},       {v16::MAINP_LOAD, "button"},
        {v16::MAINP_CALCCURVES, "button"},    {v16::MAINP_CALCCALIB, "button"},
        {v16::MAINP_SEND, "button"},          {v16::MAINP_SAVEEQU, "button"},
        {v16::MAINP_GETEQU, "button"},        {v16::MAINP_RESETCOEF, "button"},
    };
    // The coefficient controls form one contiguous range of ids, from MAINP_COEF_FIRST to
    // MAINP_COEF_LAST inclusive, and every one must be numeric.
    for (int c = v16::MAINP_COEF_FIRST; c <= v16::MAINP_COEF_LAST; ++c)
        mainControls.push_back({c, "numeric"});
    for (int ch = 1; ch <= 6; ++ch)
        mainControls.push_back({v16::RefCtrl(ch), "numeric"});
    // The control id is streamed into the message so that a failing check names the control.
    for (const auto& e : mainControls)
        EXPECT_EQ(plat::test::ControlKind(mainp, e.control), e.kind) << e.control;

    const Expect ifControls[] = {
        {v16::INTERFACEP_PROTOCOL, "ring"},   {v16::INTERFACEP_SERVER, "string"},
        {v16::INTERFACEP_COMPORT, "numeric"}, {v16::INTERFACEP_BAUDRATE, "ring"},
        {v16::INTERFACEP_PORT, "string"},     {v16::INTERFACEP_TRY, "button"},
        {v16::INTERFACEP_STATUS, "textmsg"},  {v16::INTERFACEP_ACCEPT, "button"},
    };
    for (const auto& e : ifControls)
        EXPECT_EQ(plat::test::ControlKind(ifp, e.control), e.kind) << e.control;

    // 14 + 7 tab pages, each with its graph; the first six data pages with their order field.
    for (int page = 0; page < 14; ++page) {
        int h = 0;
        // GetPanelHandleFromTabPage returns 0 on success and writes the page's own panel handle
        // into h; PAGE_GRAPH and PAGE_ORDER are ids within that page panel.
        ASSERT_EQ(plat::GetPanelHandleFromTabPage(mainp, v16::MAINP_TABDATA, page, &h), 0) << page;
        EXPECT_EQ(plat::test::ControlKind(h, v16::PAGE_GRAPH), "graph");
        // ControlKind gives an empty string for an id the page lacks, so data pages 6 to 13 must
        // have no order field.
        EXPECT_EQ(plat::test::ControlKind(h, v16::PAGE_ORDER), page < 6 ? "numeric" : "") << page;
    }
    int h = 0;
    // Page 14 is one past the last data page, so a nonzero return here shows there are exactly 14
    // pages.
    EXPECT_NE(plat::GetPanelHandleFromTabPage(mainp, v16::MAINP_TABDATA, 14, &h), 0);
    for (int page = 0; page < 7; ++page) {
        ASSERT_EQ(plat::GetPanelHandleFromTabPage(mainp, v16::MAINP_TABCF, page, &h), 0);
        EXPECT_EQ(plat::test::ControlKind(h, v16::PAGE_GRAPH), "graph");
    }
    // Likewise, page 7 must fail, so the factor tab has exactly 7 pages.
    EXPECT_NE(plat::GetPanelHandleFromTabPage(mainp, v16::MAINP_TABCF, 7, &h), 0);

    // The order fields admit 0..4 only.
    ASSERT_EQ(plat::GetPanelHandleFromTabPage(mainp, v16::MAINP_TABDATA, 0, &h), 0);
    double max = 0;
    // Only page 0 is read here; its maximum comes back through a double out-argument.
    plat::GetCtrlAttribute(h, v16::PAGE_ORDER, plat::ATTR_MAX_VALUE, max);
    EXPECT_EQ(max, 4);

    // Both panels were loaded outside StartUp, so the test discards them itself.
    plat::DiscardPanel(mainp);
    plat::DiscardPanel(ifp);
}

TEST(V16PanelFile, TheLinkWritesIntoTheProgramsOwnControls) {
    // LinkSetUp returns the control ids the link layer writes into; each must equal this program's
    // own constant for the matching control.
    const auto c = v16::LinkSetUp();
    EXPECT_EQ(c.mainStatus, v16::MAINP_STATUS);
    EXPECT_EQ(c.mainComPort, v16::MAINP_COMPORT);
    EXPECT_EQ(c.mainServer, v16::MAINP_SERVER);
    EXPECT_EQ(c.ifProtocol, v16::INTERFACEP_PROTOCOL);
    EXPECT_EQ(c.ifServer, v16::INTERFACEP_SERVER);
    EXPECT_EQ(c.ifComPort, v16::INTERFACEP_COMPORT);
    EXPECT_EQ(c.ifBaud, v16::INTERFACEP_BAUDRATE);
    EXPECT_EQ(c.ifPort, v16::INTERFACEP_PORT);
    EXPECT_EQ(c.ifStatus, v16::INTERFACEP_STATUS);
    EXPECT_EQ(c.ifAccept, v16::INTERFACEP_ACCEPT);
    EXPECT_EQ(c.echoLimit, 2.0);
    EXPECT_TRUE(c.setChildPanel) << "recognition follows every complete version reply";
}

TEST(V16PanelFile, EveryCallbackNamedInTheFileIsRegisteredAndEveryRegisteredOneIsUsed) {
    // Reads the callback names from the panel file and compares them as a whole with the
    // registered names, so an unused registration fails as surely as an unknown name.
    const auto named = testsupport::CallbackNamesInPanelFile(QString(PANELS_DIR) + "/VarodyneV16.uir");
    // The parse must find names at all; otherwise an empty list could match an empty registry.
    ASSERT_FALSE(named.empty());
    v16::RegisterCallbacks();
    EXPECT_EQ(named, testsupport::RegisteredCallbackNames());
}

TEST(V16PanelFile, AMissingPanelFileOrAnUnknownCallbackEndsTheStartUp) {
    testsupport::TempDir empty;
    // An empty project directory holds no panel file, so StartUp must return -1; the project
    // directory is cleared after each check.
    plat::SetProjectDir(empty.path());
    EXPECT_EQ(v16::StartUp(), -1);
    plat::SetProjectDir("");

    testsupport::TempDir bad;
    std::string text = testsupport::ReadFile(std::string(PANELS_DIR) + "/VarodyneV16.uir");
    const auto at = text.find("CBF_ButtonAccept");
    ASSERT_NE(at, std::string::npos);
    // "CBF_ButtonAccept" is 16 characters, so only the last letter changes, and the rest of the
    // file is left as it was.
    text.replace(at, 16, "CBF_ButtonAccepX");
    testsupport::WriteFile(bad.file("VarodyneV16.uir"), text);
    plat::SetProjectDir(bad.path());
    EXPECT_EQ(v16::StartUp(), -1);
    plat::SetProjectDir("");
}

}  // namespace
