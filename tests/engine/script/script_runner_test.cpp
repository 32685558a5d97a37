/*
 * Runs small scripts through ScriptRunner against a live UI built from a JSON fixture, and checks
 * what the steps do, what they print and how they fail. The fixture class registers two test
 * components, instantiates the canvas and owns the runner, and its run() parses a script and runs
 * it in one go. The result is 0 when the script passes, 1 when a step fails as it runs, and 2 when
 * the text itself is refused, in which case no step runs. HomePanel counts the presses that got
 * through and Surface keeps the drag it was sent, so the tests see the effect on the UI as well as
 * the runner's report.
 */
#include "engine/script/script_runner.h"
#include "engine/platform/settings.h"
#include "engine/platform/time.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/assets/template.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/text.h"
#include "harness/engine_fixture.h"

using engine::ScriptRunner;

namespace {

// The fixture's home panel: its start button shows the result panel and counts presses.
struct HomePanel : engine::Component {
    engine::Ref<engine::Text> label;
    engine::Ref<engine::SceneObject> result;
    int presses = 0;
    // Binds the JSON keys to the two references; the fixture fills them with object paths,
    // "home/title" and "result".
    static void describe(engine::PropertySheet<HomePanel>& s) {
        s.field("label", &HomePanel::label).field("result", &HomePanel::result);
    }
    bool hasOperation(std::string_view n) const override { return n == "start"; }
    // Ignores the name, since "start" is the only operation hasOperation admits. Each call raises
    // the count shown in the label, so the text tells a first press from a second.
    bool invoke(std::string_view) override {
        ++presses;
        label->text = "started " + std::to_string(presses);
        result->setActive(true);
        return true;
    }
};

// A full-screen touch surface that keeps the drag it saw.
struct Surface : engine::Component, engine::PointerHandler {
    std::vector<glm::vec2> positions;
    glm::vec2 travelled{0.0f};
    // Asks for the drag events only, so a plain tap leaves no trace in positions.
    unsigned pointerEvents() const override { return engine::PointerBeginDrag | engine::PointerDrag; }
    // Keeps the point of the press and not the pointer's place when the drag was recognised, so
    // the first entry is where the script put the finger down.
    void onBeginDrag(const engine::PointerEventData& e) override { positions.push_back(e.pressPosition); }
    void onDrag(const engine::PointerEventData& e) override {
        positions.push_back(e.position);
        travelled += e.delta;
    }
};

// The scene is laid out for the cases below. "sheet" comes after "home" among the siblings and
// shares its centre (0, 200) with coveredBtn, so it lies over that button, while startBtn at (0,
// -300) stays free. "result" starts inactive and one of its three children is inactive too, which
// the count step depends on.
constexpr const char* kFixture = R"({
  "name": "Canvas", "components": [ { "type": "Canvas" } ],
  "children": [
    { "name": "surface", "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1] },
                                         { "type": "Image", "color": "#00000000" }, { "type": "ScriptSurface" } ] },
    { "name": "home", "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1] },
                                      { "type": "HomePanel", "label": "home/title", "result": "result" } ],
      "children": [
        { "name": "title", "components": [ { "type": "RectTransform", "anchoredPosition": [0, 400], "sizeDelta": [600, 80] },
                                           { "type": "Text", "text": "Fenroot 怪兽" } ] },
        { "name": "startBtn", "components": [ { "type": "RectTransform", "anchoredPosition": [0, -300], "sizeDelta": [300, 120] },
                                              { "type": "Image" }, { "type": "Button", "onClick": "start" } ] },
        { "name": "hiddenBtn", "active": false,
          "components": [ { "type": "RectTransform" }, { "type": "Image" }, { "type": "Button", "onClick": "start" } ] },
        { "name": "lockedBtn", "components": [ { "type": "RectTransform", "anchoredPosition": [0, -500], "sizeDelta": [200, 80] },
                                               { "type": "Image" }, { "type": "Button", "onClick": "start", "interactable": false } ] },
        { "name": "coveredBtn", "components": [ { "type": "RectTransform", "anchoredPosition": [0, 200], "sizeDelta": [200, 80] },
                                                { "type": "Image" }, { "type": "Button", "onClick": "start" } ] } ] },
    { "name": "sheet", "components": [ { "type": "RectTransform", "anchoredPosition": [0, 200], "sizeDelta": [400, 200] },
                                       { "type": "Image" } ] },
    { "name": "result", "active": false, "children": [ { "name": "a" }, { "name": "b" }, { "name": "c", "active": false } ] }
  ] })";

class ScriptRunnerTest : public fenroot::test::EngineFixture {
  protected:
    // The component types must be registered before the fixture is parsed and instantiated, as the
    // JSON refers to them by name. A fixture that fails to parse leaves canvas null, and the tests
    // that use the scene assert on that first.
    ScriptRunnerTest() {
        auto& registry = engine::components();
        registry.add<HomePanel>("HomePanel");
        registry.add<Surface>("ScriptSurface");
        auto prefab = engine::Template::parse(kFixture, "fixture.json", &eng().resources());
        canvas = prefab ? engine::instantiate(*prefab, nullptr) : nullptr;
    }
    // The result of parse is dropped on purpose: run() must itself return 2 after a failed parse.
    // One runner serves many scripts in a test, so each parse has to replace the steps and error
    // of the last.
    int run(std::string_view script) {
        runner.parse(script, "fixture.script");
        return runner.run();
    }
    // Looks the component up on each call and dereferences it unchecked, so canvas must not be
    // null.
    HomePanel& home() { return *canvas->find("home")->getComponent<HomePanel>(); }
    Surface& surface() { return *canvas->find("surface")->getComponent<Surface>(); }

    engine::SceneObject* canvas = nullptr;
    std::ostringstream out;
    ScriptRunner runner{eng(), out};
};

TEST_F(ScriptRunnerTest, StepsDriveTheUiAndReportWhatItShows) {
    ASSERT_NE(canvas, nullptr);
    eng().settings().setInt("isMusic", -2);
    eng().settings().setString("maxWeight", "1250");
    const int result = run(R"(# a player's first visit
frames 2
expect-text Canvas/home/title Fenroot 怪兽
press Canvas/home/startBtn
expect-active Canvas/result
expect-text Canvas/home/title "started 1"
print Canvas/home/title
count Canvas/result
tap 360 940
print Canvas/result/a
print-setting neverStored
print-setting isMusic
print-setting maxWeight
wait 0.5
)");
    EXPECT_EQ(result, 0) << runner.error();
    // One press comes from the press step and one from the tap. The button's centre is 300 below
    // the middle of a screen 1280 high, so 640 + 300 = 940 from the top.
    EXPECT_EQ(home().presses, 2) << "the tap at (360, 940) from the top is the start button";
    // Each printed line opens with its script line number. The count is 2 because the inactive
    // child "c" is left out, and an object without a text label prints its active state and
    // position instead.
    EXPECT_EQ(
        out.str(),
        "7: started 1\n8: 2\n10: active=true position=(0.00, 0.00, 0.00)\n11: unset\n12: -2\n13: 1250\n");
}

TEST_F(ScriptRunnerTest, DragPressesMovesEveryFrameAndReleasesInScreenshotCoordinates) {
    ASSERT_NE(canvas, nullptr);
    // 0.5 s at the headless 1/60 s step: thirty moves. The end lies past the right edge.
    EXPECT_EQ(run("drag 100 200 820 200 0.5\n"), 0) << runner.error();
    // The way is 720 px in 30 moves, 24 px each. The extra entry is the press point stored by
    // onBeginDrag.
    const auto& p = surface().positions;
    ASSERT_EQ(p.size(), 1u + 30u) << "the first 24 px move passes the threshold: begin, then a drag per move";
    // 200 from the top of a 1280 px screen is 1080 from the bottom.
    EXPECT_EQ(p.front(), glm::vec2(100, 1080)) << "y flipped to the engine's bottom-left origin";
    EXPECT_EQ(p.back(), glm::vec2(820, 1080)) << "points off the screen pass as they are";
    EXPECT_NEAR(surface().travelled.x, 720, 1e-3) << "the deltas add up to the whole way";
}

TEST_F(ScriptRunnerTest, ErrorsNameTheLineAndStopTheScript) {
    ASSERT_NE(canvas, nullptr);
    const struct {
        const char* script;
        int result;
        const char* error;
    } cases[] = {
        {"frames 1\njump 3\n", 2, "fixture.script:2: unknown step 'jump'"},
        {"# comment\n\ntap 10\n", 2, "fixture.script:3: tap takes 2 arguments, got 1"},
        {"wait soon\n", 2, "fixture.script:1: wait: 'soon' is not a number"},
        {"frames 2.5\n", 2, "fixture.script:1: frames: expected a whole number"},
        {"frames 1\npress Canvas/home/nothing\n", 1, "fixture.script:2: no object at 'Canvas/home/nothing'"},
        {"press Canvas/result\n", 1, "fixture.script:1: 'Canvas/result' is not a UI node"},
        {"press Canvas/home/hiddenBtn\n", 1,
         "fixture.script:1: cannot press 'Canvas/home/hiddenBtn': it is not active"},
        {"press Canvas/home/lockedBtn\n", 1,
         "fixture.script:1: cannot press 'Canvas/home/lockedBtn': it is not interactable"},
        {"press Canvas/home/coveredBtn\n", 1,
         "fixture.script:1: cannot press 'Canvas/home/coveredBtn': 'Canvas/sheet' is over it"},
        {"expect-active Canvas/result\n", 1, "fixture.script:1: expected 'Canvas/result' to be active"},
        {"expect-text Canvas/home/title Fenroot\n", 1,
         "fixture.script:1: expected 'Canvas/home/title' to show \"Fenroot\", it shows \"Fenroot 怪兽\""},
        {"expect-text Canvas/home Fenroot\n", 1, "fixture.script:1: 'Canvas/home' has no text label"},
    };
    // Rows with result 2 are refused while the text is read, rows with 1 when their step runs. The
    // rows share one scene, and the expect-active row counts on no earlier press having opened the
    // result panel.
    for (const auto& c : cases) {
        out.str("");
        EXPECT_EQ(run(c.script), c.result) << c.script;
        EXPECT_NE(runner.error().find(c.error), std::string::npos) << runner.error();
    }
    // A bad line anywhere stops the script before its first step runs.
    EXPECT_EQ(run("press Canvas/home/startBtn\nfly away\n"), 2);
    EXPECT_EQ(home().presses, 0);
}

TEST_F(ScriptRunnerTest, NumbersAreFiniteAndInTheirRangeWhereTheScriptIsRead) {
    ASSERT_NE(canvas, nullptr);
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"wait 1e300\n", "wait: expected seconds from 0 to 86400, got 1e300"},
        {"wait nan\n", "wait: 'nan' is not a number"},
        {"wait inf\n", "wait: 'inf' is not a number"},
        {"wait 86400.5\n", "wait: expected seconds from 0 to 86400"},
        {"wait -1\n", "wait: expected seconds from 0 to 86400, got -1"},
        {"frames 1e9\n", "frames: expected a whole number of frames from 0 to 5184000, got 1e9"},
        {"frames 5184001\n", "frames: expected a whole number"},
        {"drag 360 640 1e300 1e300 0.5\n", "drag: expected a screen point from -100000 to 100000, got 1e300"},
        {"drag 360 640 400 400 1e300\n", "drag: expected seconds from 0 to 86400, got 1e300"},
        {"tap 1e39 5\n", "tap: expected a screen point"},
        {"tap 5 -100001\n", "tap: expected a screen point"},
    };
    // All of these give 2 and not 1: a number out of range is caught at parsing, before it can set
    // a wait or reach the pointer. 5184000 frames is 86400 seconds at 60 frames a second, and 1e39
    // is more than a float can hold.
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.script), 2) << c.script;
        EXPECT_NE(runner.error().find(std::string("fixture.script:1: ") + c.error), std::string::npos)
            << runner.error();
    }
    EXPECT_EQ(home().presses, 0);
    // The edges themselves are good.
    EXPECT_TRUE(runner.parse("wait 86400\nframes 5184000\ntap -100000 100000\nwait 0\n"));
}

TEST_F(ScriptRunnerTest, ErrorsQuoteAShortPrintableExcerptAndAByteOrderMarkIsSkipped) {
    ASSERT_NE(canvas, nullptr);
    // A line of megabytes: the error stays short.
    const std::string huge = "press" + std::string(1, ' ') + std::string(8u << 20, 'x') + " y\n";
    EXPECT_EQ(run(huge), 2);
    EXPECT_LT(runner.error().size(), 200u) << runner.error().substr(0, 300);
    EXPECT_NE(runner.error().find("press takes 1 argument, got 2"), std::string::npos);
    // Here the unknown step name is itself 5 MiB, so the message has to cut it and say how much it
    // left out.
    EXPECT_EQ(run(std::string(5u << 20, 'z') + "\n"), 2);
    EXPECT_LT(runner.error().size(), 200u);
    EXPECT_NE(runner.error().find("bytes more"), std::string::npos) << runner.error();
    // A NUL in a line is named, and nothing after it is lost from the message.
    EXPECT_EQ(run(std::string("frames 1\nfra\0mes 2\n", 20)), 2);
    EXPECT_NE(runner.error().find("fixture.script:2: a NUL byte in the line (after 'fra')"),
              std::string::npos)
        << runner.error();
    EXPECT_EQ(runner.error().find('\0'), std::string::npos);
    // A byte-order mark before the first step is no part of it.
    EXPECT_EQ(run("\xEF\xBB\xBFpress Canvas/home/startBtn\n"), 0) << runner.error();
    // The scripts before this one were all refused at parsing, so this is the first press to reach
    // the panel.
    EXPECT_EQ(home().presses, 1);
}

TEST_F(ScriptRunnerTest, OnlyARegularFileOfBoundedSizeIsRead) {
    // /dev/zero never reaches an end, so reading it until it does would not return.
    EXPECT_FALSE(runner.load("/dev/zero"));
    EXPECT_NE(runner.error().find("/dev/zero: cannot read the script: is a device"), std::string::npos)
        << runner.error();
    const auto dir = std::filesystem::temp_directory_path() / ("script-fifo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto fifo = dir / "script";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(runner.load(fifo.string())) << "a FIFO without a writer is refused, not waited on";
    EXPECT_NE(runner.error().find("is a pipe"), std::string::npos) << runner.error();
    const auto big = dir / "big.script";
    // One byte over the limit, and all of it a single comment line, so nothing but the size can be
    // the reason for the refusal.
    std::ofstream(big) << std::string(ScriptRunner::maxScriptBytes + 1, '#');
    EXPECT_FALSE(runner.load(big.string()));
    EXPECT_NE(runner.error().find("more than the 16.0 MiB allowed"), std::string::npos) << runner.error();
    std::filesystem::remove_all(dir);
}

TEST_F(ScriptRunnerTest, WaitingOnFrozenGameTimeFailsInsteadOfHanging) {
    // wait counts game time, which a time scale of 0 holds still, so the second asked for would
    // never pass. The script is well formed and the failure shows only as it runs, hence 1 and not
    // 2.
    eng().time().timeScale = 0;
    EXPECT_EQ(run("wait 1\n"), 1);
    EXPECT_NE(runner.error().find("fixture.script:1: game time stood still"), std::string::npos)
        << runner.error();
}

}  // namespace
