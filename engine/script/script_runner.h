#pragma once
// ScriptRunner: drives the game from a small text script as a player would (presses, taps, drags
// through the input and the UI event system) and reads what it shows. Used by the flow tests and by
// `fenroot --script FILE`.
//
// One step per line; blank lines and lines starting with '#' are skipped:
//   wait SECONDS                  run frames until that much game time has passed (a rewarded
//                                 video holding the game holds the wait too)
//   frames N                      run N frames
//   press PATH                    press and release at the centre of a UI node's rectangle; a
//                                 control nobody could press there (inactive, not interactable,
//                                 under another element) is an error (engine/ui/press_point.h)
//   tap X Y                       press and release at a screen point
//   drag X1 Y1 X2 Y2 SECONDS      press at the first point, move every frame towards the second over
//                                 SECONDS of real time, release there
//   expect-active PATH            stop with an error unless the object is active in the hierarchy
//   expect-text PATH TEXT         stop with an error unless the label shows TEXT (the rest of the
//                                 line; put it in double quotes to keep outer spaces or say "")
//   print PATH                    a text label: its text; any other object: its active state and
//                                 world position
//   count PATH                    how many active children it has
//   print-setting KEY             the stored setting (integer or text), or "unset"
//   screenshot FILE               saves the screen through the backend's renderer (skipped headless)
// Numbers are checked when the script is read: screen points lie from -100000 to 100000, seconds
// (wait, drag) from 0 to 86400 and frames are a whole number from 0 to 5184000 (a day at 60 frames a
// second); NaN, infinities and anything outside are errors. A UTF-8 byte-order mark at the start is
// skipped; a NUL byte in a line is an error. Errors quote at most a short excerpt of the line.
// Screen points in scripts are pixels from the top-left corner, as in a screenshot; they are
// flipped to the engine's bottom-left origin and passed on as they are, even outside the screen.
// A PATH is a root object's name and child names, "/"-separated ("Canvas/choosePanel/startBtn").
//
// Output: one line per print or count, "LINE: VALUE", with the step's line number. Errors (an
// unknown step, bad arguments, a missing path, a failed expectation) stop the script; the message
// names the file and line and the result is non-zero. The whole script is checked before it runs,
// so a typo on the last line fails at once. A wait during which game time stands still (time scale
// 0) for ten real seconds fails instead of hanging.
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class SceneObject;

class ScriptRunner {
  public:
    struct Step {
        int line = 0;
        std::string verb;
        std::vector<std::string> args;  // expect-text: {PATH, TEXT}
    };

    /// Output lines go to `out`; errors are logged and kept in error().
    explicit ScriptRunner(Engine& engine, std::ostream& out);

    /// Largest script file load() reads.
    static constexpr std::size_t maxScriptBytes = 16u << 20;

    /// Reads and checks a script (a regular file of at most maxScriptBytes); false (with error()) when it
    /// cannot be read or a line is wrong.
    bool load(const std::string& file);
    bool parse(std::string_view text, std::string name = "script");

    /// Runs every step to the end, running the engine's frames as the steps need. 0 when all steps
    /// passed; 1 on the first failing step (error() says which); 2 when the script could not be read
    /// or has a wrong line (nothing ran).
    int run();

    const std::string& error() const { return error_; }
    const std::vector<Step>& steps() const { return steps_; }
    /// The lines printed so far (also written to the stream).
    const std::vector<std::string>& output() const { return output_; }
    /// Called with the file of every screenshot the script saves, just before it is saved (a
    /// recording notes the frame). Not called where the backend cannot save one.
    void onScreenshot(std::function<void(const std::string& file)> observer) {
        screenshotTaken_ = std::move(observer);
    }

  private:
    struct Verb;
    /// The step of that name, with what it takes and does; nothing for an unknown one.
    static const Verb* findVerb(std::string_view name);

    bool fail(int line, const std::string& message);
    bool execute(const Step& s);
    bool frame();
    bool pressAt(float x, float y);
    /// The object at PATH, or a failed step naming it.
    SceneObject* find(const Step& s, const std::string& path);
    /// Writes one output line for the step.
    void emit(const Step& s, const std::string& value);
    bool quit(const Step& s);
    /// The screen's height: a script's y counts from the top, the engine's from the bottom.
    float screenHeight() const;

    // One per verb (the table in findVerb names them); false when the step failed.
    bool runWait(const Step& s);
    bool runFrames(const Step& s);
    bool runPress(const Step& s);
    bool runTap(const Step& s);
    bool runDrag(const Step& s);
    bool runExpectActive(const Step& s);
    bool runExpectText(const Step& s);
    bool runPrint(const Step& s);
    bool runCount(const Step& s);
    bool runPrintSetting(const Step& s);
    bool runScreenshot(const Step& s);

    Engine& engine_;
    std::ostream& out_;
    std::string name_ = "script";
    std::vector<Step> steps_;
    std::vector<std::string> output_;
    std::string error_;
    bool loaded_ = false;
    std::function<void(const std::string&)> screenshotTaken_;
};

}  // namespace engine
