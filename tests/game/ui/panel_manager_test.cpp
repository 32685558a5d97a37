// The panel manager's rules, on a throwaway asset root whose panels record what happens to them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/platform/time.h"
#include "engine/ui/rect_transform.h"
#include "game/core/GameApp.h"
#include "game/ui/Panel.h"
#include "game/ui/PanelManager.h"
#include "harness/game_fixture.h"
#include "tests/engine/assets/asset_fixture.h"

namespace {

using com::Tarnwick::UI::PANEL_HIERARCHY;
using com::Tarnwick::UI::PANEL_NAME;

// Panels are created by the engine from assets, so a test cannot hand them its list directly and
// they find it here. The fixture owns the list, sets the pointer in its constructor and clears it
// in its destructor; a panel's hooks may run only in between.
std::vector<std::string>* g_trail = nullptr;

// A panel that writes one entry to the trail for each hook called, such as "show MainUI args",
// with the last word only when arguments were passed. Comparing the whole trail then checks the
// order of the calls as well as their number.
struct ProbePanel : Panel {
    static void describe(engine::PropertySheet<ProbePanel>& s) { describePanel(s); }
    void Show(const OptionalPanelArgs& args) override {
        g_trail->push_back(std::string("show ") + std::string(com::Tarnwick::UI::panelNameText(PanelName)) +
                           (args ? " args" : ""));
    }
    void Hide() override {
        // The suffix appears if the object is still active when the hook runs. The tests expect
        // entries without it, which means that the manager must deactivate the object before it
        // calls Hide.
        g_trail->push_back(std::string("hide ") + std::string(com::Tarnwick::UI::panelNameText(PanelName)) +
                           (object().activeSelf() ? " (active)" : ""));
    }

  protected:
    void RegisterUI() override { g_trail->push_back("register"); }
};

// Builds the asset text for one panel, using the same name for the object and its PanelName. The
// anchors and the offsets of 5 and 9 are deliberately not those of a full-size panel, so offsets
// of 0 after showUI can only come from the manager.
std::string panelAsset(const char* name, const char* hierarchy) {
    return std::string(R"({"name": ")") + name + R"(", "layer": "UI", "components": [
        {"type": "RectTransform", "anchorMin": [0.2, 0.2], "anchorMax": [0.4, 0.4], "offsetMin": [5, 5], "offsetMax": [9, 9]},
        {"type": "ProbePanel", "PanelName": ")" +
           name + R"(", "_hierarchy": ")" + hierarchy + R"("}]})";
}

class PanelManagerTest : public fenroot::test::GameFixture {
  protected:
    // The order matters: ProbePanel is registered and the assets are written before anything loads
    // them, and the tagged canvas is in the scene before the manager is fetched. The last two
    // assets are broken on purpose, one by not being JSON and one by having no components.
    PanelManagerTest() {
        g_trail = &trail;
        engine::components().add<ProbePanel>("ProbePanel");
        assets.write("prefabs/Panel/MainUI.json", panelAsset("MainUI", "BASE"));
        assets.write("prefabs/Panel/choosePanel.json", panelAsset("choosePanel", "BASE"));
        assets.write("prefabs/Panel/victoryPanel.json", panelAsset("victoryPanel", "UI_1"));
        assets.write("prefabs/Panel/noAdPanel.json", panelAsset("noAdPanel", "UI_2"));
        assets.write("prefabs/Panel/gameOverPanel.json", "{ not json");
        assets.write("prefabs/Panel/SettingPanel.json", R"({"name": "SettingPanel"})");
        eng().resources().setRoot(assets.path());
        auto& canvas = scene().createObject("Canvas");
        canvas.setTag("Canvas");
        scene().createObject("touchSurface", &canvas);
        com::Tarnwick::game::GameApp::GetInstance();
        pm = PanelManager::Instance();
    }
    ~PanelManagerTest() override { g_trail = nullptr; }

    engine::SceneObject& canvas() { return *pm->myCanvas; }

    fenroot::test::TempDir assets;
    std::vector<std::string> trail;
    PanelManager* pm = nullptr;
};

TEST_F(PanelManagerTest, CreatesOnceFillingTheCanvasAndReactivatesAfterwards) {
    pm->showUI(PANEL_NAME::MainUI);
    ASSERT_TRUE(pm->isOpen(PANEL_NAME::MainUI));
    // Kept as a raw pointer across the hide, to show that the second opening brings back this very
    // object.
    engine::SceneObject* obj = pm->uiPanels.at(PANEL_NAME::MainUI).get();
    EXPECT_EQ(obj->parent(), &canvas());
    auto* rt = obj->getComponent<engine::RectTransform>();
    EXPECT_EQ(rt->offsetMin(), glm::vec2(0, 0));
    EXPECT_EQ(rt->offsetMax(), glm::vec2(0, 0));
    pm->hideUI(PANEL_NAME::MainUI);
    EXPECT_FALSE(obj->activeSelf());
    pm->showUI(PANEL_NAME::MainUI);
    EXPECT_EQ(pm->uiPanels.at(PANEL_NAME::MainUI).get(), obj);
    // There is a single "register" for two openings: a hidden panel is kept and activated again,
    // not loaded anew.
    EXPECT_EQ(trail, (std::vector<std::string>{"register", "show MainUI", "hide MainUI", "show MainUI"}));
}

TEST_F(PanelManagerTest, BasePanelsStayOutOfTheStack) {
    pm->showUI(PANEL_NAME::MainUI);
    pm->showUI(PANEL_NAME::noAdPanel);
    pm->showUI(PANEL_NAME::choosePanel);  // a base panel created later goes last, then stays put
    auto* home = pm->panel(PANEL_NAME::choosePanel);
    // Three panels have been opened, but MainUI and choosePanel are BASE panels, which do not
    // count. Only noAdPanel does.
    EXPECT_EQ(pm->uiShowIndex, 1);
    EXPECT_EQ(home->layer, 0);
    EXPECT_EQ(home->object().siblingIndex(), canvas().childCount() - 1);
    pm->showUI(PANEL_NAME::victoryPanel);
    pm->showUI(PANEL_NAME::choosePanel);
    // The count is now 2, for noAdPanel and victoryPanel. Showing choosePanel again neither raises
    // it nor lifts the panel above the stacked one.
    EXPECT_EQ(pm->uiShowIndex, 2);
    EXPECT_EQ(home->layer, 0);
    EXPECT_LT(home->object().siblingIndex(), pm->panel(PANEL_NAME::victoryPanel)->object().siblingIndex());
}

TEST_F(PanelManagerTest, StackedPanelsCountEveryOpeningAndGoOnTop) {
    pm->showUI(PANEL_NAME::MainUI);
    pm->showUI(PANEL_NAME::victoryPanel);
    auto* victory = pm->panel(PANEL_NAME::victoryPanel);
    EXPECT_EQ(pm->uiShowIndex, 1);
    // A stacked panel's layer is a base for its hierarchy, 50 for UI_1 and 100 for UI_2, plus the
    // count after this opening. So victoryPanel gets 51, then 52 when shown again, and noAdPanel
    // gets 103 as the third opening.
    EXPECT_EQ(victory->layer, 50 + 1);
    pm->showUI(PANEL_NAME::victoryPanel);  // opened twice without a close: counted twice
    EXPECT_EQ(pm->uiShowIndex, 2);
    EXPECT_EQ(victory->layer, 50 + 2);
    pm->showUI(PANEL_NAME::noAdPanel);
    EXPECT_EQ(pm->panel(PANEL_NAME::noAdPanel)->layer, 100 + 3);
    // Being on top also means being the canvas's last child, so the sibling order has to agree
    // with the layer.
    EXPECT_EQ(pm->panel(PANEL_NAME::noAdPanel)->object().siblingIndex(), canvas().childCount() - 1);
}

TEST_F(PanelManagerTest, ClosingWithNoStackedPanelLeftRestoresGameTime) {
    pm->showUI(PANEL_NAME::MainUI);
    pm->showUI(PANEL_NAME::noAdPanel);
    eng().time().timeScale = 0;
    pm->hideUI(PANEL_NAME::MainUI);  // the no-ads card is still stacked: time stays frozen
    EXPECT_EQ(eng().time().timeScale, 0.0f);
    // This takes the count of stacked panels from 1 to 0, and that is the moment the time scale
    // goes back to 1. The test froze it by hand, so the manager restores time whoever stopped it.
    pm->hideUI(PANEL_NAME::noAdPanel);
    EXPECT_EQ(eng().time().timeScale, 1.0f);
    eng().time().timeScale = 0;
    pm->showUI(PANEL_NAME::MainUI);
    pm->hideUI(PANEL_NAME::MainUI);  // a base panel with nothing stacked: time runs again
    EXPECT_EQ(eng().time().timeScale, 1.0f);
}

TEST_F(PanelManagerTest, CallbacksRunAroundShowAndHide) {
    auto note = [this](const char* what) {
        // The note captures the text pointer by value, which is enough because the callers pass
        // string literals.
        return engine::Callback<>([this, what] { trail.push_back(what); });
    };
    pm->showUI(PANEL_NAME::victoryPanel, note("start"), note("close"), PanelArgs{std::int32_t{3}, 12.0f});
    pm->hideUI(PANEL_NAME::victoryPanel);
    pm->showUI(PANEL_NAME::victoryPanel);  // no close callback this time: the old one is gone
    pm->hideUI(PANEL_NAME::victoryPanel);
    // The start callback runs after Show, but the close callback runs before Hide. The second
    // round has neither, so a close callback belongs to one opening and must not be kept for the
    // next.
    EXPECT_EQ(trail,
              (std::vector<std::string>{"register", "show victoryPanel args", "start", "close",
                                        "hide victoryPanel", "show victoryPanel", "hide victoryPanel"}));
}

TEST_F(PanelManagerTest, BadRequestsAreLoggedAndChangeNothing) {
    engine::LogCapture log;
    pm->showUI(PANEL_NAME::MainUI);
    pm->hideUI(PANEL_NAME::noAdPanel);  // never opened
    pm->hideUI(PANEL_NAME::MainUI);
    pm->hideUI(PANEL_NAME::MainUI);  // already closed
    // MainUI is a base panel and never counted, so neither refused request may push the count
    // below 0.
    EXPECT_EQ(pm->uiShowIndex, 0);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "never opened"), 1u);
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "already closed"), 1u);

    const auto before = canvas().childCount();
    pm->showUI(PANEL_NAME::gameOverPanel);        // damaged asset
    pm->showUI(PANEL_NAME::SettingPanel);         // no panel component
    pm->showUI(PANEL_NAME::superEvolutionPanel);  // no asset at all
    // The frame lets any object left over from a failed load be destroyed before the children are
    // counted again.
    frames(1);
    EXPECT_EQ(canvas().childCount(), before);
    // A failed request must leave no entry that passes for an open panel, and it must not raise
    // the count either.
    EXPECT_FALSE(pm->isOpen(PANEL_NAME::gameOverPanel));
    EXPECT_EQ(pm->uiShowIndex, 0);
    // The path runs straight into "is miss", so a change to the message's wording or spacing
    // breaks this match.
    EXPECT_TRUE(log.contains("prefabs/Panel/superEvolutionPanelis miss"));
    EXPECT_TRUE(log.contains("prefabs/Panel/SettingPanel carries no panel component"));
}

}  // namespace
