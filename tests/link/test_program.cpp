// What every program runs at its start and end: the link reset with the program's set-up, the
// engine started, the callbacks registered; the entry's order of start-up, event loop and end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/link.h"
#include "platform/ui/ui.h"

namespace {

std::vector<std::string> steps;

void RegisterNothing() {
    steps.push_back("register");
}

TEST(Program, StartProgramResetsTheLinkWithTheProgramsSetUpAndRegistersItsCallbacks) {
    steps.clear();
    sensorlink::g.comport = 7;
    sensorlink::g.order = 99;
    sensorlink::LinkConfig cfg;
    cfg.mainStatus = 53;
    cfg.echoLimit = 1.5;
    ASSERT_TRUE(sensorlink::StartProgram(0, nullptr, cfg, RegisterNothing));
    EXPECT_EQ(steps, std::vector<std::string>{"register"});
    EXPECT_EQ(sensorlink::g.cfg.mainStatus, 53);
    EXPECT_EQ(sensorlink::g.cfg.echoLimit, 1.5);
    EXPECT_EQ(sensorlink::g.comport, 1);
    EXPECT_EQ(sensorlink::g.order, 1);
}

struct EntryCase {
    const char* name;
    int startResult;
    int wantResult;
    std::vector<std::string> wantSteps;
};

int startResult = 0;

int StartUp(int, char**) {
    steps.push_back("start");
    if (startResult == 0) plat::QuitUserInterface(0);  // the loop ends as soon as it runs
    return startResult;
}

void ShutDown() {
    steps.push_back(plat::QuitRequested() ? "end inside the loop" : "end");
}

TEST(Program, RunProgramRunsTheLoopAndTheEndOnlyAfterAGoodStart) {
    const EntryCase cases[] = {
        {"good start", 0, 0, {"start", "end"}},
        {"failed start", -1, -1, {"start"}},
    };
    for (const auto& c : cases) {
        steps.clear();
        startResult = c.startResult;
        EXPECT_EQ(sensorlink::RunProgram(0, nullptr, StartUp, ShutDown), c.wantResult) << c.name;
        EXPECT_EQ(steps, c.wantSteps) << c.name;
    }
}

TEST(Program, TheLinksOwnInterfacePanelCallbacksAreAddedByTheirNames) {
    plat::CallbackTable t;
    t.controls.emplace("CBF_StringIpAdress", nullptr);  // a program's own is kept
    sensorlink::AddInterfacePanelCallbacks(t);
    EXPECT_EQ(t.controls.at("CBF_StringIpAdress"), nullptr);
    EXPECT_EQ(t.controls.at("CBF_EditCommunicationProtocol"), sensorlink::CBF_EditCommunicationProtocol);
    EXPECT_EQ(t.controls.at("CBF_EditSelectComPort"), sensorlink::CBF_EditSelectComPort);
    EXPECT_EQ(t.controls.at("CBF_StringPortNumber"), sensorlink::CBF_StringPortNumber);
    EXPECT_EQ(t.controls.size(), 4u);
    EXPECT_TRUE(t.panels.empty());
}

}  // namespace
