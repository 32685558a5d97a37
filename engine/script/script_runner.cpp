/*
 * Turns script text into a checked list of steps and plays them against the engine. parse() looks
 * up each line's verb in the table of findVerb(), which gives the argument count, the number
 * ranges and the member function to call, so the run functions can index and convert their
 * arguments without checking them again. run() sends each step through execute() and stops at the
 * first one that returns false. A failing step reports through fail(), and steps that need the
 * game to advance do so through frame(), whose false result is reported as the game having quit.
 */
#include "engine/script/script_runner.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/platform/input.h"
#include "engine/platform/settings.h"
#include "engine/platform/time.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>
#include <span>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/platform/files.h"
#include "engine/platform/log.h"
#include "engine/ui/press_point.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

// '\r' is in the set so that lines with CRLF endings lose it too; a blank line comes out empty.
// The result is a view into the caller's text.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

/// Splits off the first whitespace-separated word of `s`.
std::string_view nextWord(std::string_view& s) {
    // "tap 10 20" returns "tap" and leaves " 10 20"; the next call trims that leading space. Once
    // nothing is left the word is empty, which ends the argument loop in parse().
    s = trim(s);
    const auto end = s.find_first_of(" \t");
    std::string_view word = s.substr(0, end);
    s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
    return word;
}

// The whole text has to be consumed, so "12px" is no number. from_chars also accepts "inf" and
// "nan", hence the finite check.
bool toNumber(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

// For arguments parse() has already accepted; a text that does not convert would silently read as
// 0.
double number(const std::string& text) {
    double v = 0;
    toNumber(text, v);
    return v;
}

// What a number of a step may be. Screen points may lie off the screen, but not so far that a float
// loses the pixel; times and frame counts end within a day of play (60 frames a second).
struct NumberRange {
    // Both ends are allowed values. `what` completes the message "expected ..., got ...".
    double lo, hi;
    bool whole;
    const char* what;
};
constexpr NumberRange kPoint{-100000, 100000, false, "a screen point from -100000 to 100000"};
constexpr NumberRange kSeconds{0, 86400, false, "seconds from 0 to 86400"};
constexpr NumberRange kFrames{0, 5184000, true, "a whole number of frames from 0 to 5184000"};

// The leading arguments of a step that are numbers.
constexpr NumberRange kWaitNumbers[] = {kSeconds};
constexpr NumberRange kFramesNumbers[] = {kFrames};
constexpr NumberRange kTapNumbers[] = {kPoint, kPoint};
constexpr NumberRange kDragNumbers[] = {kPoint, kPoint, kPoint, kPoint, kSeconds};

// At most a short, printable piece of a script's text for an error: a line may be megabytes long
// or hold control characters.
std::string excerpt(std::string_view text) {
    // Counts bytes of the source, not of the result: an escaped control character takes four
    // characters in the output.
    constexpr std::size_t kShown = 40;
    std::string out;
    std::size_t i = 0;
    for (; i < text.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            out += fmt::format("\\x{:02x}", c);
        else
            out += static_cast<char>(c);
    }
    // Only a cut text gets here: with 100 bytes, the loop stops at 40 and the suffix says 60 bytes
    // more.
    if (i < text.size()) {
        // Not inside a UTF-8 character: drop its lead and continuation bytes.
        while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
        if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
        out += fmt::format("... ({} bytes more)", text.size() - i);
    }
    return out;
}

std::string settingText(const Settings& settings, const std::string& key) {
    // Asked first so that a stored 0 prints as "0" and not as "unset".
    if (!settings.hasKey(key)) return "unset";
    if (settings.holdsText(key)) return settings.getString(key);
    return std::to_string(settings.getInt(key, 0));
}

std::string fixed(float v) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(2);
    s << (v == 0.0f ? 0.0f : v);  // no "-0.00"
    return s.str();
}

}  // namespace

struct ScriptRunner::Verb {
    std::string_view name;
    std::size_t args;  // exact count; expect-text: PATH and the rest of the line
    // Entry i is the range of argument i. It may be shorter than `args` but must not be longer,
    // since parse() indexes the arguments by it.
    std::span<const NumberRange> numbers;
    bool (ScriptRunner::*run)(const Step&);
};

const ScriptRunner::Verb* ScriptRunner::findVerb(std::string_view name) {
    // Static, so the returned pointer stays valid after the call. A new verb needs a row here and
    // its run function; names match exactly, including case.
    static constexpr Verb verbs[] = {
        {"wait", 1, kWaitNumbers, &ScriptRunner::runWait},
        {"frames", 1, kFramesNumbers, &ScriptRunner::runFrames},
        {"press", 1, {}, &ScriptRunner::runPress},
        {"tap", 2, kTapNumbers, &ScriptRunner::runTap},
        {"drag", 5, kDragNumbers, &ScriptRunner::runDrag},
        {"expect-active", 1, {}, &ScriptRunner::runExpectActive},
        {"expect-text", 2, {}, &ScriptRunner::runExpectText},
        {"print", 1, {}, &ScriptRunner::runPrint},
        {"count", 1, {}, &ScriptRunner::runCount},
        {"print-setting", 1, {}, &ScriptRunner::runPrintSetting},
        {"screenshot", 1, {}, &ScriptRunner::runScreenshot},
    };
    for (const Verb& v : verbs)
        if (v.name == name) return &v;
    return nullptr;
}

// Both are kept as references and must outlive the runner.
ScriptRunner::ScriptRunner(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}

bool ScriptRunner::load(const std::string& file) {
    std::string error;
    auto text = files::readFile(file, &error, maxScriptBytes);
    if (!text) {
        // Set before fail(), which puts the name in front of the message. Clearing loaded_ keeps
        // run() from playing the steps of an earlier script.
        name_ = file;
        loaded_ = false;
        return fail(0, "cannot read the script: " + error);
    }
    return parse(*text, file);
}

bool ScriptRunner::parse(std::string_view text, std::string name) {
    name_ = std::move(name);
    steps_.clear();
    error_.clear();
    // Stays false until every line has passed. After an error steps_ may hold the lines before the
    // bad one, and this flag is what stops run() from playing them.
    loaded_ = false;
    // Editors may start a UTF-8 file with a byte-order mark; it is no part of the first step.
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (text.substr(0, bom.size()) == bom) text.remove_prefix(bom.size());
    int line = 0;
    while (!text.empty()) {
        // Counted before blank and comment lines are skipped, so messages and output carry the
        // line numbers an editor shows.
        ++line;
        const auto nl = text.find('\n');
        std::string_view rest = trim(text.substr(0, nl));
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (rest.empty() || rest.front() == '#') continue;
        if (const auto nul = rest.find('\0'); nul != std::string_view::npos)
            return fail(line, "a NUL byte in the line (after '" + excerpt(rest.substr(0, nul)) + "')");

        Step step;
        step.line = line;
        step.verb = std::string(nextWord(rest));
        const Verb* verb = findVerb(step.verb);
        if (!verb) return fail(line, "unknown step '" + excerpt(step.verb) + "'");
        // Handled apart because TEXT may contain spaces, which word splitting would lose. One
        // outer pair of quotes is removed, so "" expects an empty label, while a single quote
        // character alone is kept as text.
        if (step.verb == "expect-text") {
            std::string_view path = nextWord(rest);
            std::string_view expected = trim(rest);
            if (path.empty()) return fail(line, "expect-text needs a PATH and a TEXT");
            if (expected.size() >= 2 && expected.front() == '"' && expected.back() == '"')
                expected = expected.substr(1, expected.size() - 2);
            step.args = {std::string(path), std::string(expected)};
        } else {
            for (std::string_view w = nextWord(rest); !w.empty(); w = nextWord(rest))
                step.args.emplace_back(w);
            if (step.args.size() != verb->args)
                return fail(line, step.verb + " takes " + std::to_string(verb->args) + " argument" +
                                      (verb->args == 1 ? "" : "s") + ", got " +
                                      std::to_string(step.args.size()));
        }
        for (std::size_t i = 0; i < verb->numbers.size(); ++i) {
            const std::string& arg = step.args[i];
            double v = 0;
            if (!toNumber(arg, v)) return fail(line, step.verb + ": '" + excerpt(arg) + "' is not a number");
            const NumberRange& range = verb->numbers[i];
            if (v < range.lo || v > range.hi || (range.whole && v != std::floor(v)))
                return fail(line, step.verb + ": expected " + range.what + ", got " + excerpt(arg));
        }
        steps_.push_back(std::move(step));
    }
    loaded_ = true;
    return true;
}

int ScriptRunner::run() {
    if (!loaded_) return 2;
    for (const Step& s : steps_)
        if (!execute(s)) return 1;
    return 0;
}

bool ScriptRunner::fail(int line, const std::string& message) {
    error_ = line > 0 ? name_ + ":" + std::to_string(line) + ": " + message : name_ + ": " + message;
    log::error("{}", error_);
    return false;
}

bool ScriptRunner::frame() {
    return engine_.frame();
}

// Takes engine coordinates, with y from the bottom. The press and the release each get their own
// frame, so the game sees the pointer held before it goes up, and the release is handled before
// the next step starts.
bool ScriptRunner::pressAt(float x, float y) {
    Input& in = engine_.input();
    in.pointerDown(x, y);
    if (!frame()) return false;
    in.pointerUp(x, y);
    return frame();
}

bool ScriptRunner::execute(const Step& s) {
    const Verb* verb = findVerb(s.verb);
    if (!verb) return fail(s.line, "unknown step '" + s.verb + "'");
    return (this->*verb->run)(s);
}

// A null result has already been reported, so callers just return false.
SceneObject* ScriptRunner::find(const Step& s, const std::string& path) {
    SceneObject* o = engine_.scene().findPath(path);
    if (!o) fail(s.line, "no object at '" + path + "'");
    return o;
}

void ScriptRunner::emit(const Step& s, const std::string& value) {
    std::string line = std::to_string(s.line) + ": " + value;
    out_ << line << '\n';
    out_.flush();
    output_.push_back(std::move(line));
}

bool ScriptRunner::quit(const Step& s) {
    return fail(s.line, "the game quit");
}

float ScriptRunner::screenHeight() const {
    return static_cast<float>(engine_.screen().height);
}

bool ScriptRunner::runFrames(const Step& s) {
    for (long long i = 0, n = static_cast<long long>(number(s.args[0])); i < n; ++i)
        if (!frame()) return quit(s);
    return true;
}

bool ScriptRunner::runWait(const Step& s) {
    const double target = number(s.args[0]);
    double passed = 0, frozen = 0;
    // The tolerance absorbs rounding: ten additions of 0.1 give 0.9999999999999999, which would
    // otherwise cost "wait 1" an eleventh frame. "wait 0" runs no frame.
    while (passed < target - 1e-9) {
        if (!frame()) return quit(s);
        // A native screen (a rewarded video) holds the game: its frames advance no game time, and
        // the clock still shows the last game frame's delta, which must not be counted again.
        if (engine_.suspended()) continue;
        const Time& t = engine_.time();
        passed += t.deltaTime;
        // Any progress of game time resets the count, so only an unbroken standstill fails the
        // step: at 0.5 s of real time a frame, that is 20 frames in a row.
        frozen = t.deltaTime > 0 ? 0 : frozen + t.unscaledDeltaTime;
        if (frozen >= 10.0)
            return fail(s.line, "game time stood still for 10 s (time scale 0): the wait cannot end");
    }
    return true;
}

bool ScriptRunner::runPress(const Step& s) {
    // A player cannot press what is not shown, not interactable or under something else:
    // pressing where it would be hides the mistake.
    const PressPoint p = findPressPoint(engine_, s.args[0]);
    if (!p) return fail(s.line, p.reason(s.args[0]));
    // The point is passed on as it is, without the flip that runTap() applies to script
    // coordinates.
    return pressAt(p.at.x, p.at.y) || quit(s);
}

bool ScriptRunner::runTap(const Step& s) {
    const auto& a = s.args;
    // On a screen 1080 pixels high, a script y of 100 becomes 980 from the bottom.
    return pressAt(static_cast<float>(number(a[0])), screenHeight() - static_cast<float>(number(a[1]))) ||
           quit(s);
}

bool ScriptRunner::runDrag(const Step& s) {
    const auto& a = s.args;
    const float height = screenHeight();
    const glm::vec2 from{number(a[0]), height - number(a[1])};
    const glm::vec2 to{number(a[2]), height - number(a[3])};
    const double seconds = number(a[4]);
    Input& in = engine_.input();
    in.pointerDown(from.x, from.y);
    if (!frame()) return quit(s);
    // One move per frame; the frame length of the run sets how many fit in the time.
    const double step = engine_.time().unscaledDeltaTime > 0 ? engine_.time().unscaledDeltaTime : 1.0 / 60.0;
    // 0.1 s at 0.04 s a frame is 2.5, rounded up to 3 moves. The small subtraction keeps a
    // quotient just above a whole number from adding a move. A drag of 0 seconds still makes one
    // move, straight to the end point.
    const int moves = std::max(1, static_cast<int>(std::ceil(seconds / step - 1e-6)));
    for (int i = 1; i <= moves; ++i) {
        // Computed from the start each time, so rounding does not add up: four moves from x 0 to
        // 100 go to 25, 50, 75 and 100.
        const glm::vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves));
        in.pointerMove(p.x, p.y);
        if (!frame()) return quit(s);
    }
    in.pointerUp(to.x, to.y);
    return frame() || quit(s);
}

bool ScriptRunner::runExpectActive(const Step& s) {
    const std::string& path = s.args[0];
    SceneObject* o = find(s, path);
    if (!o) return false;
    if (!o->activeInHierarchy()) return fail(s.line, "expected '" + path + "' to be active, it is not");
    return true;
}

bool ScriptRunner::runExpectText(const Step& s) {
    const std::string& path = s.args[0];
    const std::string& expected = s.args[1];
    SceneObject* o = find(s, path);
    if (!o) return false;
    auto* text = o->getComponent<Text>();
    if (!text) return fail(s.line, "'" + path + "' has no text label");
    // An exact comparison, case and inner spaces included.
    if (text->text != expected)
        return fail(s.line,
                    "expected '" + path + "' to show \"" + expected + "\", it shows \"" + text->text + "\"");
    return true;
}

bool ScriptRunner::runPrint(const Step& s) {
    SceneObject* o = find(s, s.args[0]);
    if (!o) return false;
    // A label prints its text even while inactive; its active state is not shown.
    if (auto* text = o->getComponent<Text>()) {
        emit(s, text->text);
    } else {
        const glm::vec3 p = o->position();
        emit(s, std::string("active=") + (o->activeInHierarchy() ? "true" : "false") + " position=(" +
                    fixed(p.x) + ", " + fixed(p.y) + ", " + fixed(p.z) + ")");
    }
    return true;
}

bool ScriptRunner::runCount(const Step& s) {
    SceneObject* o = find(s, s.args[0]);
    if (!o) return false;
    int n = 0;
    // Looks at direct children and their own flag, so they count even under an inactive parent.
    // Children already marked for destruction are left out.
    for (std::size_t i = 0; i < o->childCount(); ++i)
        if (o->child(i).activeSelf() && !o->child(i).destroyPending()) ++n;
    emit(s, std::to_string(n));
    return true;
}

bool ScriptRunner::runPrintSetting(const Step& s) {
    emit(s, settingText(engine_.settings(), s.args[0]));
    return true;
}

bool ScriptRunner::runScreenshot(const Step& s) {
    const std::string& file = s.args[0];
    Backend& backend = engine_.backend();
    // Counts as a passed step, so the same script can run without a renderer.
    if (!backend.canSaveScreenshots()) {
        log::info("{}:{}: no renderer, screenshot {} skipped", name_, s.line, file);
        return true;
    }
    if (screenshotTaken_) screenshotTaken_(file);
    if (!backend.saveScreenshot(engine_, file))
        return fail(s.line, "could not save the screenshot to '" + file + "'");
    return true;
}

}  // namespace engine
