/*
 * Exercises toggles, buttons and the UI draw list through small scenes. The toggle and button
 * tests parse a JSON template with load() and then press on the result with tap(), which runs
 * frames so that the press reaches the widgets. The draw list test builds its nodes in code and
 * reads the finished list, without input. Positions given to tap() are screen pixels; the canvas
 * centre lies at (360, 640), so a node at anchoredPosition x -200 is pressed at x 160.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_draw_list.h"
#include "harness/engine_fixture.h"
#include "ui_builder.h"

using engine::SceneObject;
using engine::Toggle;

namespace {

// A panel that offers operations by name, as the game's panels do.
struct Panel : engine::Component {
    std::vector<std::string> calls;
    bool hasOperation(std::string_view name) const override { return name == "close" || name == "onCheck"; }
    // Records the name without checking it; which names are offered is decided by hasOperation()
    // alone.
    bool invoke(std::string_view name) override {
        calls.emplace_back(name);
        return true;
    }
};

class WidgetsTest : public fenroot::test::EngineFixture {
  protected:
    // Gives null when the template does not parse, so a test has to check the result before it
    // looks for nodes in it.
    SceneObject* load(const char* json) {
        auto prefab = engine::Template::parse(json, "fixture.json", &eng().resources());
        return prefab ? engine::instantiate(*prefab, nullptr) : nullptr;
    }
    // Press and release each get a frame of their own, so one tap moves the engine on by two
    // frames.
    void tap(glm::vec2 p) {
        eng().input().pointerDown(p.x, p.y);
        frames(1);
        eng().input().pointerUp(p.x, p.y);
        frames(1);
    }
};

// The settings panel's language row, trimmed: a group, three toggles with check marks.
constexpr const char* kToggleRow = R"({
  "name": "Canvas", "components": [ { "type": "Canvas" } ],
  "children": [ { "name": "row", "components": [ { "type": "RectTransform" }, { "type": "ToggleGroup" } ],
    "children": [
      { "name": "ch", "components": [ { "type": "RectTransform", "anchoredPosition": [-200, 0], "sizeDelta": [100, 100] },
                                      { "type": "Image" },
                                      { "type": "Toggle", "group": "row", "graphic": "row/ch/on", "isOn": true } ],
        "children": [ { "name": "on" } ] },
      { "name": "en", "components": [ { "type": "RectTransform", "anchoredPosition": [0, 0], "sizeDelta": [100, 100] },
                                      { "type": "Image" },
                                      { "type": "Toggle", "group": "row", "graphic": "row/en/on" } ],
        "children": [ { "name": "on" } ] },
      { "name": "es", "components": [ { "type": "RectTransform", "anchoredPosition": [200, 0], "sizeDelta": [100, 100] },
                                      { "type": "Image" },
                                      { "type": "Toggle", "group": "row", "graphic": "row/es/on", "isOn": true } ],
        "children": [ { "name": "on" } ] } ] } ] })";

TEST_F(WidgetsTest, ToggleGroupKeepsExactlyOneOn) {
    SceneObject* canvas = load(kToggleRow);
    ASSERT_NE(canvas, nullptr);
    frames(1);
    auto toggle = [&](const char* name) {
        return canvas->find(std::string("row/") + name)->getComponent<Toggle>();
    };
    // One digit for each toggle, in the order ch, en, es, and on the way a check that the mark
    // under the toggle is active exactly when the toggle is on.
    auto state = [&] {
        std::string s;
        for (const char* n : {"ch", "en", "es"}) {
            s += toggle(n)->isOn ? '1' : '0';
            EXPECT_EQ(canvas->find(std::string("row/") + n + "/on")->activeSelf(), toggle(n)->isOn)
                << "check mark of " << n;
        }
        return s;
    };
    EXPECT_EQ(state(), "100") << "a second toggle that comes on yields to the first";

    // Only en is listened to, and it hears changes, not taps: true from the first tap, nothing
    // from the second, false when es takes over.
    std::vector<bool> heard;
    toggle("en")->addListener([&](bool on) { heard.push_back(on); });
    tap({360, 640});  // en
    EXPECT_EQ(state(), "010");
    tap({360, 640});  // en again: the one that is on stays on
    EXPECT_EQ(state(), "010");
    toggle("es")->setIsOn(true);
    EXPECT_EQ(state(), "001");
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));

    // With this set, a tap on the toggle that is on switches it off; before, the same kind of tap
    // on en changed nothing.
    toggle("ch")->object().parent()->getComponent<engine::ToggleGroup>()->allowSwitchOff = true;
    tap({560, 640});  // es, now allowed to go off
    EXPECT_EQ(state(), "000");
}

// A plain onClick string names no target and is found on the panel above the button; the object
// form names its target by a path from the root.
TEST_F(WidgetsTest, ButtonBindingsResolveByNameAtClickTime) {
    SceneObject* root = load(R"({
      "name": "Canvas", "components": [ { "type": "Canvas" } ],
      "children": [ { "name": "panel", "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1] } ],
        "children": [
          { "name": "closeBtn", "components": [ { "type": "RectTransform", "sizeDelta": [100, 100], "pivot": [0, 0] },
                                                { "type": "Image" }, { "type": "Button", "onClick": "close" } ] },
          { "name": "other", "components": [ { "type": "RectTransform", "anchoredPosition": [0, 300] } ] },
          { "name": "aimed", "components": [ { "type": "RectTransform", "anchoredPosition": [-200, 0] },
                                             { "type": "Image" }, { "type": "Button", "onClick": { "target": "panel/other", "op": "onCheck" } } ] }
        ] } ] })");
    ASSERT_NE(root, nullptr);
    // The pivot given after the size still places the button's lower-left corner at the centre.
    auto rect = root->find("panel/closeBtn")->getComponent<engine::RectTransform>()->screenRect();
    EXPECT_FLOAT_EQ(rect.x, 360);
    EXPECT_FLOAT_EQ(rect.y, 640);

    engine::LogCapture logs;
    // Inside the button, which spans x 360 to 460 and y 640 to 740.
    tap({400, 680});
    EXPECT_EQ(logs.count(engine::LogLevel::Warning, "no component offers operation 'close'"), 1u)
        << "nothing offers it yet";

    // The panel component arrives after the template was built: the binding still finds it.
    auto& panel = root->find("panel")->addComponent<Panel>();
    tap({400, 680});
    auto& target = root->find("panel/other")->addComponent<Panel>();
    tap({160, 640});
    // One call, though the button was tapped twice: the click that found no taker is lost, not
    // kept for later.
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"close"}));
    EXPECT_EQ(target.calls, (std::vector<std::string>{"onCheck"}));
}

TEST_F(WidgetsTest, DrawListFollowsSiblingOrderAndMultipliesGroupAlpha) {
    auto& canvas = fenroot::test::makeCanvas(scene());
    auto& back = fenroot::test::makeBox(scene(), canvas, "back", {0, 0}, {400, 400});
    auto& panel = fenroot::test::makeBox(scene(), canvas, "panel", {0, 0}, {200, 200});
    // The group's alpha multiplies into its own node and the ones below: 0.5 times the image's 0.8
    // gives 0.4, while the label gets 0.5 without the image's share.
    panel.addComponent<engine::CanvasGroup>().alpha = 0.5f;
    panel.getComponent<engine::Image>()->color = engine::Color(1, 0, 0, 0.8f);
    auto& label = fenroot::test::makeNode(scene(), panel, "label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& text = label.addComponent<engine::Text>();
    text.text = "Lv 3 · 等级";
    text.fontSize = 20;
    auto& model = scene().createObject("model", &panel);  // a 3D object under a UI node
    scene().createObject("part", &model);
    auto& hidden = fenroot::test::makeBox(scene(), canvas, "hidden", {0, 0}, {10, 10});
    hidden.setActive(false);
    // The canvas's children now run panel, back, hidden. A node's subtree comes before its next
    // sibling, hence panel, label, model, part, back in the list; the inactive box is left out.
    back.setSiblingIndex(1);  // now drawn over the panel

    {
        // Set before the list is built, since the canvas scale comes from it: 1080 by 1920 gives
        // 1.5 pixels a unit, so the font size 20 comes out as 30.
        engine::ScreenInfo s;
        s.width = 1080;
        s.height = 1920;
        s.safeArea = {0, 0, 1080, 1920};
        backend().setScreen(s);
    }
    engine::UiDrawList list;
    engine::buildUiDrawList(scene(), list);
    std::vector<std::string> order;
    for (const auto& item : list.items) order.push_back(item.object->name());
    EXPECT_EQ(order, (std::vector<std::string>{"panel", "label", "model", "part", "back"}));
    const auto& p = list.items[0];
    EXPECT_FLOAT_EQ(p.color.a, 0.4f);
    EXPECT_FLOAT_EQ(p.rect.width, 300);  // 200 units at 1.5 pixels each
    const auto& t = list.items[1];
    EXPECT_EQ(t.kind, engine::UiDrawKind::Text);
    EXPECT_EQ(t.text, "Lv 3 · 等级");
    EXPECT_FLOAT_EQ(t.fontSize, 30);
    EXPECT_FLOAT_EQ(t.color.a, 0.5f);
    EXPECT_EQ(list.items[2].kind, engine::UiDrawKind::Model);
    EXPECT_EQ(list.items[2].group, list.items[3].group) << "one 3D subtree, one group";
}

}  // namespace
