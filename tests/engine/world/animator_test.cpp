// Animators under the fixed 1/60 s step: poses and events on the right frames, restarts, loops,
// switched-off animators, and clips read from files.
#include "engine/world/animator.h"
#include "engine/core/scene.h"
#include "engine/platform/time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>

#include "../assets/asset_fixture.h"
#include "engine/assets/template.h"
#include "engine/platform/log.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/world/mesh_renderer.h"
#include "harness/engine_fixture.h"

namespace {
/// Records which operations ran on which frame.
struct Receiver : engine::Component {
    std::vector<std::pair<std::string, unsigned long long>> calls;
    bool hasOperation(std::string_view name) const override { return name == "onQuarter" || name == "onEnd"; }
    bool invoke(std::string_view name) override {
        calls.emplace_back(std::string(name), engine::time().frameCount);
        return true;
    }
    std::size_t count(std::string_view name) const {
        std::size_t n = 0;
        for (auto& c : calls) n += c.first == name;
        return n;
    }
};

constexpr const char* kCombo = R"({
  "length": 1.0,
  "curves": [
    { "path": "", "property": "position", "keys": [[0, [0, 0, 0]], [1, [10, 0, 0]]] },
    { "path": "lianjiBg", "property": "active", "keys": [[0, true], [0.5, false]] },
    { "path": "lianjiBg/icon", "property": "alpha", "keys": [[0, 1], [1, 0]] },
    { "path": "missing", "property": "scale", "keys": [[0, [2, 2, 2]]] }
  ],
  "events": [ { "time": 0.25, "function": "onQuarter" }, { "time": 1.0, "function": "onEnd" } ]
})";

/// Reads a node's height in its update, after running what the frame asks of it.
struct HeightProbe : engine::Component {
    engine::SceneObject* node = nullptr;
    std::function<void()> first;  // run before the reading
    std::vector<float> seen;
    void update() override {
        seen.push_back(node->localPosition().y);
        if (first) first();
    }
};

class AnimatorTest : public fenroot::test::EngineFixture {
  protected:
    AnimatorTest() : node(scene().createObject("comboNode")) {
        bg = &scene().createObject("lianjiBg", &node);
        icon = &scene().createObject("icon", bg).addComponent<engine::MeshRenderer>();
        receiver = &node.addComponent<Receiver>();
        animator = &node.addComponent<engine::Animator>();
        animator->states["comboAnim"] = engine::AnimationClip::parse(kCombo, "comboAnim.anim.json");
        std::string loop = kCombo;
        loop.replace(loop.find("\"length\": 1.0"), 13, "\"length\": 1.0, \"loop\": true");
        animator->states["loop"] = engine::AnimationClip::parse(loop, "loop.anim.json");
    }
    float x() const { return node.localPosition().x; }
    engine::SceneObject& node;
    engine::SceneObject* bg = nullptr;
    engine::MeshRenderer* icon = nullptr;
    Receiver* receiver = nullptr;
    engine::Animator* animator = nullptr;
};
}  // namespace

TEST_F(AnimatorTest, KeyframesAndEventsLandOnTheirFrames) {
    ASSERT_TRUE(animator->states["comboAnim"]);
    bg->setActive(false);
    const auto start = engine::time().frameCount;
    ASSERT_TRUE(animator->play("comboAnim"));
    EXPECT_TRUE(bg->activeSelf());  // the start pose is applied at once
    frames(6);
    EXPECT_NEAR(x(), 1.0f, 1e-4f);
    EXPECT_NEAR(icon->color.a, 0.9f, 1e-4f);
    frames(23);  // t = 29/60
    EXPECT_TRUE(bg->activeSelf());
    frames(1);  // t = 0.5
    EXPECT_FALSE(bg->activeSelf());
    frames(40);
    EXPECT_NEAR(x(), 10.0f, 1e-4f);  // held on the last pose
    EXPECT_FALSE(animator->isPlaying());
    ASSERT_EQ(receiver->calls.size(), 2u);
    EXPECT_EQ(receiver->calls[0], std::make_pair(std::string("onQuarter"), start + 15));
    EXPECT_EQ(receiver->calls[1], std::make_pair(std::string("onEnd"), start + 60));
}

TEST_F(AnimatorTest, PlayingAgainRestartsFromTheGivenPoint) {
    animator->play("comboAnim");
    frames(40);
    EXPECT_FALSE(bg->activeSelf());
    animator->play("comboAnim", 0, 0);
    EXPECT_TRUE(bg->activeSelf());
    EXPECT_NEAR(x(), 0, 1e-4f);
    const auto restart = engine::time().frameCount;
    frames(15);
    ASSERT_EQ(receiver->count("onQuarter"), 2u);
    EXPECT_EQ(receiver->calls.back().second, restart + 15);
    EXPECT_EQ(receiver->count("onEnd"), 0u);

    animator->play("comboAnim", 0, 0.5f);
    EXPECT_NEAR(x(), 5, 1e-4f);
    EXPECT_FALSE(bg->activeSelf());
    EXPECT_EQ(animator->currentState(), "comboAnim");
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-6f);
}

TEST_F(AnimatorTest, LoopingClipsWrapAndFireEveryRound) {
    animator->play("loop");
    frames(150);  // two and a half rounds
    EXPECT_EQ(receiver->count("onQuarter"), 3u);
    EXPECT_EQ(receiver->count("onEnd"), 2u);
    EXPECT_NEAR(x(), 5, 1e-3f);
    EXPECT_TRUE(animator->isPlaying());
}

TEST_F(AnimatorTest, ASwitchedOffAnimatorDoesNothing) {
    engine::LogCapture log;
    animator->setEnabled(false);
    EXPECT_FALSE(animator->play("comboAnim"));
    frames(20);
    EXPECT_EQ(x(), 0);
    EXPECT_TRUE(receiver->calls.empty());

    animator->setEnabled(true);
    animator->play("comboAnim");
    frames(6);
    animator->setEnabled(false);
    frames(30);
    EXPECT_NEAR(x(), 1.0f, 1e-4f);
    EXPECT_TRUE(receiver->calls.empty());
    EXPECT_FALSE(animator->play("nothing"));
    EXPECT_GE(log.count(engine::LogLevel::Warning, "comboNode"), 1u);
}

TEST(AnimationClip, BrokenClipsYieldNothingAndNameFileAndField) {
    struct Case {
        const char* text;
        const char* fragment;
    } cases[] = {
        {R"({"curves": [{"path": "", "property": "wobble", "keys": [[0, 1]]}]})", "curves[0].property"},
        {R"({"curves": [{"property": "scale", "keys": [[0, 1]]}]})", "curves[0].keys[0]"},
        {R"({"curves": [{"property": "fill", "keys": [[1, 0], [0, 1]]}]})", "increasing"},
        {R"({"events": [{"time": 1}]})", "events[0]"},
        {R"({"lenght": 1})", "lenght"},
        {R"([1, 2)", "not JSON"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        EXPECT_FALSE(engine::AnimationClip::parse(c.text, "bad.anim.json")) << c.text;
        EXPECT_TRUE(log.contains("bad.anim.json")) << c.text;
        EXPECT_TRUE(log.contains(c.fragment)) << c.text;
    }
    auto ok = engine::AnimationClip::parse(R"({"curves": [{"property": "fill", "keys": [[0, 0], [0.8, 1]]}],
        "events": [{"time": 0.9, "function": "done"}]})",
                                           "ok.anim.json");
    ASSERT_TRUE(ok);
    EXPECT_FLOAT_EQ(ok->length, 0.9f);  // the last key or event
    EXPECT_FLOAT_EQ(ok->curves[0].evaluate(0.4f).x, 0.5f);
}

TEST(AnimatorAssets, TemplatesNameClipsByPath) {
    fenroot::test::TempDir dir;
    dir.write("anim/spin.anim.json", R"({"length": 1, "loop": true,
        "curves": [{"property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 360, 0]]]}]})");
    dir.write("Prefabs/Spinner.json", R"({"name": "Spinner", "components": [
        {"type": "Animator", "states": {"spin": "anim/spin"}, "defaultState": "spin"}]})");
    engine::Engine eng(std::make_unique<engine::HeadlessBackend>());
    eng.resources().setRoot(dir.path());
    engine::SceneObject* spinner = engine::instantiate("Prefabs/Spinner", nullptr);
    ASSERT_TRUE(spinner);
    eng.runFrames(15);
    EXPECT_NEAR(spinner->localEulerAngles().y, 90, 1e-3f);
    EXPECT_EQ(spinner->getComponent<engine::Animator>()->currentState(), "spin");
}

TEST_F(AnimatorTest, ClipsDriveUiImagesAndCanvasGroups) {
    auto& bar = scene().createObject("bar", &node);
    auto& image = bar.addComponent<engine::Image>();
    auto& panel = scene().createObject("panel", &node);
    auto& group = panel.addComponent<engine::CanvasGroup>();
    animator->states["fill"] = engine::AnimationClip::parse(R"({"curves": [
        {"path": "bar", "property": "fill", "keys": [[0, 0], [1, 1]]},
        {"path": "bar", "property": "color", "keys": [[0, "#FF0000FF"], [1, "#0000FF00"]]},
        {"path": "panel", "property": "alpha", "keys": [[0, 0], [1, 1]]}]})",
                                                            "fill.anim.json");
    ASSERT_TRUE(animator->play("fill"));
    frames(30);
    EXPECT_NEAR(image.fillAmount, 0.5f, 1e-4f);
    EXPECT_NEAR(image.color.r, 0.5f, 1e-4f);
    EXPECT_NEAR(image.color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(group.alpha, 0.5f, 1e-4f);
}

// An alpha curve fades what is coloured on its node (a text here) before it falls back to a canvas
// group, whichever was added first; a fill curve leaves a node without an image alone.
TEST_F(AnimatorTest, AlphaFadesAColourBeforeAGroupAndFillNeedsAnImage) {
    auto& label = scene().createObject("label", &node);
    auto& group = label.addComponent<engine::CanvasGroup>();
    auto& text = label.addComponent<engine::Text>();
    animator->states["fade"] = engine::AnimationClip::parse(R"({"curves": [
        {"path": "label", "property": "alpha", "keys": [[0, 1], [1, 0]]},
        {"path": "label", "property": "fill", "keys": [[0, 0], [1, 1]]}]})",
                                                            "fade.anim.json");
    ASSERT_TRUE(animator->play("fade"));
    frames(15);
    EXPECT_NEAR(text.color.a, 0.75f, 1e-4f);
    EXPECT_NEAR(text.color.r, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(group.alpha, 1.0f);
}

namespace {
/// Plays a state on the animator above it when it is switched on, as a popup might start its
/// parent's next animation.
struct PlayOnEnable : engine::Component {
    std::string state;
    int layer = 0;
    void onEnable() override {
        if (auto* a = object().parent()->getComponent<engine::Animator>()) a->play(state, layer);
    }
};
}  // namespace

TEST_F(AnimatorTest, APoseThatRestartsItsOwnAnimatorIsSafe) {
    auto& popup = scene().createObject("popup", &node);
    popup.setActive(false);
    auto& starter = popup.addComponent<PlayOnEnable>();
    animator->states["show"] = engine::AnimationClip::parse(R"({"length": 1, "curves": [
        {"path": "popup", "property": "active", "keys": [[0, false], [0.1, true]]},
        {"path": "", "property": "position", "keys": [[0, [0, 0, 0]], [1, [1, 0, 0]]]}]})",
                                                            "show.anim.json");
    struct Case {
        const char* state;
        int layer;
    } cases[] = {{"comboAnim", 0}, {"comboAnim", 5}};
    for (const Case& c : cases) {
        starter.state = c.state;
        starter.layer = c.layer;
        popup.setActive(false);
        ASSERT_TRUE(animator->play("show"));
        frames(10);
        EXPECT_TRUE(popup.activeSelf());
        EXPECT_EQ(animator->currentState(c.layer), c.state);
    }
}

TEST(ClipCurve, AKeptCursorGivesTheValuesOfAFreshSearch) {
    // Keys with a jump (two keys at 0.1) read in the order a looping clip would: forward, on within
    // one stretch and back within it, back to the top, forward again, and a time that is not a
    // number; both interpolated and stepped.
    const struct {
        float time, linear, stepped;
    } cases[] = {{0.05f, 0.5f, 0}, {0.1f, 5, 5},  {0.2f, 6, 5}, {0.25f, 6.5f, 5},     {0.15f, 5.5f, 5},
                 {0.45f, 4, 7},    {0.6f, 1, 1},  {0.7f, 1, 1}, {0.02f, 0.2f, 0},     {0.31f, 6.8f, 7},
                 {0.29f, 6.9f, 5}, {0.45f, 4, 7}, {-1, 0, 0},   {std::nanf(""), 0, 0}};
    for (const bool stepped : {false, true}) {
        engine::ClipCurve curve;
        curve.stepped = stepped;
        for (auto [t, x] : {std::pair{0.0f, 0.0f}, {0.1f, 1.0f}, {0.1f, 5.0f}, {0.3f, 7.0f}, {0.6f, 1.0f}})
            curve.keys.push_back({t, glm::vec4(x, 0, 0, 0)});
        engine::ClipCursor cursor;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << (stepped ? "stepped" : "linear") << ", t = " << c.time);
            const float expected = stepped ? c.stepped : c.linear;
            EXPECT_NEAR(curve.evaluate(c.time, cursor).x, expected, 1e-4f);
            EXPECT_NEAR(curve.evaluate(c.time).x, expected, 1e-4f);
        }
    }
}

TEST(ClipCurve, BetweenTwoKeysTheValueIsTheFirstPlusTheRiseTimesTheFraction) {
    // To the bit, in every lane, read afresh and from a kept cursor: the poses of saved games and
    // replays were made with exactly this arithmetic.
    engine::ClipCurve curve;
    curve.property = engine::ClipProperty::Color;
    curve.keys = {{0.0f, {0.1f, -3.7f, 1e-3f, 0.3f}},
                  {0.13f, {2.9f, 0.01f, -7.25f, 1.0f}},
                  {0.41f, {-0.2f, 5.5f, 3.3f, 0.0f}}};
    engine::ClipCursor cursor;
    for (const float t : {0.01f, 0.07f, 0.1299f, 0.13f, 0.2f, 0.333f, 0.4099f, 0.02f}) {
        SCOPED_TRACE(testing::Message() << "t = " << t);
        const std::size_t i = t < curve.keys[1].time ? 0 : 1;
        const auto& a = curve.keys[i];
        const auto& b = curve.keys[i + 1];
        const glm::vec4 expected = a.value + (b.value - a.value) * ((t - a.time) / (b.time - a.time));
        EXPECT_EQ(curve.evaluate(t), expected);
        EXPECT_EQ(curve.evaluate(t, cursor), expected);
    }
}

// A kept cursor read forward a frame at a time through every key (landing on some exactly), then
// seeked back to the middle, before the first key, past the last, to a time that is not a number,
// and forward again: to the bit the value the keys give at that time. Before the first key (and
// at it) the first value holds, from the last key on the last; two keys at one time jump there.
TEST(ClipCurve, AKeptCursorReadsForwardAndAfterEverySeekAsTheKeysSay) {
    engine::ClipCurve curve;
    curve.property = engine::ClipProperty::Position;
    curve.keys = {{0.0f, {1, 2, 3, 0}},   {0.0f, {-4, 0.5f, 9, 0}},      {0.1f, {0.3f, -1.7f, 2.2f, 0}},
                  {0.25f, {6, 6, -6, 0}}, {0.25f, {-0.1f, 8, 1e-3f, 0}}, {0.4f, {2.5f, -3.25f, 0.7f, 0}},
                  {0.45f, {0, 0, 0, 0}},  {0.9f, {11, -11, 0.01f, 0}}};
    const auto expected = [&](float t) -> glm::vec4 {
        if (!(t > curve.keys.front().time)) return curve.keys.front().value;
        if (t >= curve.keys.back().time) return curve.keys.back().value;
        std::size_t i = 0;
        while (curve.keys[i + 1].time <= t) ++i;
        const auto &a = curve.keys[i], &b = curve.keys[i + 1];
        return a.value + (b.value - a.value) * ((t - a.time) / (b.time - a.time));
    };
    std::vector<float> times;
    for (int f = 0; f <= 60; ++f) times.push_back(static_cast<float>(f) / 60.0f);  // forward, 1/60 s a step
    for (const float t : {0.1f, 0.25f, 0.45f, 0.9f, 0.0f, 0.26f, 0.3f, 0.05f, 0.42f, 0.43f, 0.44f, 0.46f})
        times.push_back(t);  // exact keys, then seeks back and forth
    for (const float t : {-0.5f, 0.0f, 0.01f, 2.0f, 0.5f, std::nanf(""), 0.2f, 0.24f, 0.249f, 0.251f})
        times.push_back(t);
    for (int f = 0; f <= 60; ++f) times.push_back(0.3f + static_cast<float>(f) / 120.0f);  // a seek, then on
    engine::ClipCursor cursor;
    for (const float t : times) {
        SCOPED_TRACE(testing::Message() << "t = " << t);
        const glm::vec4 want = expected(t);
        const glm::vec4 kept = curve.evaluate(t, cursor);
        const glm::vec4 fresh = curve.evaluate(t);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(kept[k]), std::bit_cast<std::uint32_t>(want[k]))
                << "lane " << k;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(fresh[k]), std::bit_cast<std::uint32_t>(want[k]))
                << "lane " << k;
        }
    }
}

TEST_F(AnimatorTest, ALoopingWalkKeepsEveryCurveOnItsKeysRoundAfterRound) {
    // A walk as the monsters have: a bob and a sway on the body, with a scale on the root between them.
    auto& body = scene().createObject("Body", &node);
    animator->states["zou"] = engine::AnimationClip::parse(R"({"length": 0.6, "loop": true, "curves": [
        {"path": "Body", "property": "position",
         "keys": [[0, [0, 0, 0]], [0.15, [0, 1, 0]], [0.3, [0, 0, 0]], [0.45, [0, 1, 0]], [0.6, [0, 0, 0]]]},
        {"path": "", "property": "scale", "keys": [[0, [1, 1, 1]], [0.3, [2, 2, 2]], [0.6, [1, 1, 1]]]},
        {"path": "Body", "property": "rotation", "keys": [[0, [0, 0, -10]], [0.3, [0, 0, 10]], [0.6, [0, 0, -10]]]}]})",
                                                           "zou.anim.json");
    ASSERT_TRUE(animator->play("zou"));
    const struct {
        int frames;  // run before the check; the clip time is the frame count over 60, wrapped
        float bob, scale, sway;
    } cases[] = {{6, 0.6667f, 1.3333f, -3.3333f},    // 0.1
                 {21, 1, 1.5f, 0},                   // 0.45
                 {15, 0.6667f, 1.3333f, -3.3333f},   // 0.7, the second round
                 {33, 0.3333f, 1.1667f, -6.6667f}};  // 1.25, the third
    for (const auto& c : cases) {
        frames(c.frames);
        SCOPED_TRACE(testing::Message() << "frame " << engine::time().frameCount);
        EXPECT_NEAR(body.localPosition().y, c.bob, 1e-3f);
        EXPECT_NEAR(node.localScale().x, c.scale, 1e-3f);
        EXPECT_NEAR(body.localEulerAngles().z, c.sway, 1e-3f);
        EXPECT_NEAR(node.localPosition().y, 0, 1e-6f);  // nothing meant for the body lands on the root
    }
}

// Every frame's pose is the clip read afresh at that frame's time, to the bit: nothing is skipped
// or carried over, not on a stretch where a curve holds still, not across a wrap, not on the
// frame a clip that does not loop reaches its end. Time moves by the frame's delta times the
// speed and wraps as the clip's own arithmetic says.
TEST_F(AnimatorTest, EveryFramesPoseIsTheClipReadAtThatFramesTime) {
    auto& body = scene().createObject("Body", &node);
    auto& tint = scene().createObject("tint", &body).addComponent<engine::MeshRenderer>();
    auto& bar = scene().createObject("bar", &node).addComponent<engine::Image>();
    const std::string curves = R"("curves": [
        {"path": "", "property": "position", "keys": [[0, [0, 0, 0]], [0.1, [1, 2, 3]], [0.3, [1, 2, 3]], [0.5, [0, -1, 0]]]},
        {"path": "Body", "property": "rotation", "keys": [[0, [0, 0, -5]], [0.25, [0, 0, 5]], [0.5, [0, 0, -5]]]},
        {"path": "Body", "property": "scale", "keys": [[0, [1, 1, 1]], [0.2, [1.3, 1.3, 1]], [0.5, [1, 1, 1]]]},
        {"path": "Body/tint", "property": "color", "keys": [[0, "#FF000080"], [0.35, "#00FF00FF"]]},
        {"path": "bar", "property": "fill", "keys": [[0, 0], [0.2, 0.5], [0.4, 1]], "interpolation": "step"}]})";
    const struct {
        bool loop;
        float speed;
        int frames;
    } cases[] = {{true, 1.0f, 100}, {true, 2.7f, 80}, {false, 1.5f, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.loop ? "looping" : "once") << " at speed " << c.speed);
        const auto clip = engine::AnimationClip::parse(
            std::string(R"({"length": 0.5, "loop": )") + (c.loop ? "true, " : "false, ") + curves,
            "shake.anim.json");
        ASSERT_TRUE(clip);
        animator->states["shake"] = clip;
        animator->speed = c.speed;
        ASSERT_TRUE(animator->play("shake", 0, 0.3f));
        double t = static_cast<double>(0.3f) * static_cast<double>(clip->length);
        for (int frame = 0; frame <= c.frames; ++frame) {
            if (frame > 0) {
                frames(1);
                t += static_cast<double>(engine::time().deltaTime) * c.speed;
                if (!c.loop)
                    t = std::min(t, static_cast<double>(clip->length));
                else if (!(t >= 0 && t < clip->length))
                    t = std::fmod(t, static_cast<double>(clip->length));
            }
            SCOPED_TRACE(testing::Message() << "frame " << frame << ", t = " << t);
            const auto at = [&](std::size_t curve) {
                return clip->curves[curve].evaluate(static_cast<float>(t));
            };
            EXPECT_EQ(node.localPosition(), glm::vec3(at(0)));
            EXPECT_EQ(body.localEulerAngles(), glm::vec3(at(1)));
            EXPECT_EQ(body.localScale(), glm::vec3(at(2)));
            const glm::vec4 color = at(3);
            EXPECT_EQ(glm::vec4(tint.color.r, tint.color.g, tint.color.b, tint.color.a), color);
            EXPECT_EQ(bar.fillAmount, at(4).x);
        }
        EXPECT_EQ(animator->isPlaying(), c.loop);
    }
}

// A walking animator's frame runs in its place in creation order, as every update does: a
// component made before it reads last frame's pose in its update, one made after reads this
// frame's. That holds through restarts from the earlier component in the middle of the pass, a few
// frames switched off, a change of speed and a second layer started; every pose is the clip read
// afresh at its time.
TEST_F(AnimatorTest, AWalkPosesInItsPlaceInCreationOrder) {
    auto& early = scene().createObject("early").addComponent<HeightProbe>();
    auto& walker = scene().createObject("walker");
    auto& body = scene().createObject("Body", &walker);
    auto& walk = walker.addComponent<engine::Animator>();
    auto& late = scene().createObject("late").addComponent<HeightProbe>();
    early.node = late.node = &body;
    const auto clip = engine::AnimationClip::parse(R"({"length": 0.6, "loop": true, "curves": [
        {"path": "Body", "property": "position",
         "keys": [[0, [0, 0, 0]], [0.15, [0, 1, 0]], [0.3, [0, 0, 0]], [0.45, [0, 1, 0]], [0.6, [0, 0, 0]]]}]})",
                                                   "zou.anim.json");
    const auto grow = engine::AnimationClip::parse(
        R"({"length": 0.5, "curves": [{"path": "", "property": "scale", "keys": [[0, [1, 1, 1]], [0.5, [2, 2, 2]]]}]})",
        "grow.anim.json");
    ASSERT_TRUE(clip && grow);
    walk.states["zou"] = clip;
    walk.states["grow"] = grow;
    ASSERT_TRUE(walk.play("zou"));
    const double length = clip->length;
    const auto at = [&](double t) { return clip->curves[0].evaluate(static_cast<float>(t)).y; };
    double t = 0, grown = -1;  // the second layer's time, once it plays
    float shown = at(t);
    for (int frame = 1; frame <= 150; ++frame) {
        const bool restart = frame == 40 || frame == 41;
        const bool off = frame >= 70 && frame < 74;
        if (frame == 90) walk.speed = 2.5f;
        early.first = nullptr;
        if (restart) early.first = [&] { walk.play("zou", 0, 0.5f); };
        if (frame == 110) early.first = [&] { walk.play("grow", 1); };
        walk.setEnabled(!off);
        frames(1);
        SCOPED_TRACE(testing::Message() << "frame " << frame << ", t = " << t);
        EXPECT_EQ(early.seen.back(), shown);
        const double step = static_cast<double>(engine::time().deltaTime) * walk.speed;
        if (restart) {
            t = std::fmod(static_cast<double>(0.5f) * length, length);
        } else if (!off) {
            t += step;
            if (!(t >= 0 && t < length)) t = std::fmod(t, length);
        }
        if (frame == 110)
            grown = 0;
        else if (grown >= 0)
            grown = std::min(grown + step, static_cast<double>(grow->length));
        shown = at(t);
        EXPECT_EQ(body.localPosition().y, shown);
        EXPECT_EQ(late.seen.back(), shown);
        EXPECT_EQ(walk.normalizedTime(), static_cast<float>(t / length));
        if (grown >= 0) {
            EXPECT_EQ(walker.localScale(), glm::vec3(grow->curves[0].evaluate(static_cast<float>(grown))));
        }
    }
    EXPECT_FALSE(walk.isPlaying(1));
}
