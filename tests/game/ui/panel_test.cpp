// The panel base: key collection, operations by name, and the text forms panels show.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/ui/canvas_group.h"
#include "game/ui/FadeInOut.h"
#include "game/ui/Panel.h"
#include "game/ui/PanelArgs.h"
#include "harness/game_fixture.h"

namespace {

struct ProbePanel : Panel {
    int closes = 0;
    void Show(const OptionalPanelArgs&) override {}
    void Hide() override {}
    void close() { ++closes; }

  protected:
    void RegisterUI() override {}
    std::span<const Operation> operations() const override {
        // The returned span only points at the table, so the table must be static to outlive the
        // call. Each row ties a name to a member function.
        static const Operation ops[] = {{"close", &call<ProbePanel, &ProbePanel::close>}};
        return ops;
    }
};

using PanelBase = fenroot::test::GameFixture;

// The prefix is four characters long and only its first letter may change case, so "KEY_no" and
// "Kay_no" are left out and "Ke" is too short. What follows becomes the key, which is empty for
// "Key_". An inactive node hides its whole subtree, even children that are active themselves.
TEST_F(PanelBase, CollectsOnlyActiveNodesWithTheExactPrefix) {
    auto& root = scene().createObject("Key_root");
    for (const char* name : {"Key_title", "key_close", "KEY_no", "Kay_no", "Key_", "Ke", "plain"})
        scene().createObject(name, &root);
    auto& hidden = scene().createObject("Key_hidden", &root);
    hidden.setActive(false);
    scene().createObject("Key_underHidden", &hidden);
    auto& deep = scene().createObject("box", &root);
    scene().createObject("key_deep", &deep);

    auto& panel = root.addComponent<ProbePanel>();  // creation collects the keys
    std::vector<std::string> keys;
    for (const auto& [k, v] : panel._keyDic) keys.push_back(k);
    // Nothing sorts the keys here, so the expected list relies on _keyDic iterating in key order.
    // The panel's own node is collected too, as "root".
    EXPECT_EQ(keys, (std::vector<std::string>{"", "close", "deep", "root", "title"}));
    EXPECT_EQ(panel._keyDic.at("deep").get(), deep.find("key_deep"));
}

TEST_F(PanelBase, OperationsAreInvokedByName) {
    auto& panel = scene().createObject("p").addComponent<ProbePanel>();
    EXPECT_TRUE(panel.hasOperation("close"));
    EXPECT_FALSE(panel.hasOperation("Close"));
    EXPECT_TRUE(panel.invoke("close"));
    EXPECT_FALSE(panel.invoke("open"));
    // Only the exact name reached close(). An unknown one makes invoke return false and runs
    // nothing.
    EXPECT_EQ(panel.closes, 1);
}

// 100000 must not turn into an exponent form, and 0.1f must not show the digits of its inexact
// binary value.
TEST(PanelText, NumbersInTheirDefaultForm) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {{0, "0"}, {1234, "1234"}, {-5, "-5"}, {12.5f, "12.5"}, {100000, "100000"}, {0.1f, "0.1"}};
    for (const auto& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

TEST(PanelText, ArgumentsReadAsTextAndIntegers) {
    const OptionalPanelArgs args = PanelArgs{std::int32_t{7}, 1234.0f, std::string("  42 ")};
    EXPECT_EQ(argText(args, 0), "7");
    EXPECT_EQ(argText(args, 1), "1234");
    // An index past the last argument reads as empty text.
    EXPECT_EQ(argText(args, 5), "");
    EXPECT_EQ(argInt(args, 0), 7);
    EXPECT_EQ(argInt(args, 1), 1234);
    // Blanks around the number are ignored when a text argument is read as an integer.
    EXPECT_EQ(argInt(args, 2), 42);
    EXPECT_EQ(argInt(std::nullopt, 0, -1), -1);
    struct Case {
        const char* text;
        // -99 is the fallback here. The whole text must be a number that fits in 32 bits, so a
        // unit, a fraction or 99999999999 yields the fallback, while a leading plus sign is
        // accepted.
        std::int32_t value;
    } cases[] = {{"15", 15},    {"-3", -3},           {"+8", 8},   {"", -99},
                 {"12kg", -99}, {"99999999999", -99}, {"1.5", -99}};
    for (const auto& c : cases) EXPECT_EQ(parseInt32(c.text, -99), c.value) << c.text;
}

TEST_F(PanelBase, FadeEasesTowardItsTargetAndSnaps) {
    auto& o = scene().createObject("tip");
    auto& group = o.addComponent<engine::CanvasGroup>();
    auto& fade = o.addComponent<FadeInOut>();
    fade.UIShow();
    EXPECT_EQ(group.alpha, 0.0f);
    EXPECT_TRUE(group.blocksRaycasts);
    float last = 0;
    int frames = 0;
    // A step that is a fraction of the gap would only creep toward 1, so the exact value relies on
    // the final snap. The limit of 1000 frames ends the loop if that never comes.
    while (group.alpha < 1.0f && frames < 1000) {
        // The local counter hides the fixture's method of the same name, hence the explicit this.
        this->frames(1);
        ++frames;
        ASSERT_GE(group.alpha, last);
        last = group.alpha;
    }
    EXPECT_EQ(group.alpha, 1.0f);
    // With speed 1 the step is a frame-time fraction of the gap: it takes a few seconds, not one frame.
    EXPECT_GT(frames, 60);
    fade.UIHide();
    // Hiding stops blocking clicks at once, while the alpha only starts to fall with the next
    // frame.
    EXPECT_FALSE(group.blocksRaycasts);
    this->frames(1);
    EXPECT_LT(group.alpha, 1.0f);
}

}  // namespace
