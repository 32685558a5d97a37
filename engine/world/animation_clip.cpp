/*
 * Turns the JSON text of a clip into a checked, read-only AnimationClip, and samples its curves at
 * a given time. Parsing reads the whole document and logs the faults it meets along the way; a
 * single fault anywhere means no clip is handed out. Sampling starts from a cursor that remembers
 * the stretch between two keys. While the time stays in that stretch the header's inline code
 * answers from the cursor alone, and search() here runs when the time leaves it, returning the
 * value and refilling the cursor. Search relies on the key times not decreasing, which parse()
 * enforces.
 */
#include "engine/world/animation_clip.h"

#include <algorithm>
#include <array>

#include "engine/assets/resources.h"
#include "engine/core/color.h"
#include "engine/platform/json.h"
#include "engine/platform/log.h"

namespace engine {

namespace {
// The property names a document may use, matched exactly. The "unknown property" message in
// parse() repeats this list by hand, so a new entry must be added there too, and to readValue()
// and expected().
constexpr std::array<std::pair<std::string_view, ClipProperty>, 7> kProperties{{
    {"position", ClipProperty::Position},
    {"rotation", ClipProperty::Rotation},
    {"scale", ClipProperty::Scale},
    {"color", ClipProperty::Color},
    {"alpha", ClipProperty::Alpha},
    {"fill", ClipProperty::Fill},
    {"active", ClipProperty::Active},
}};

// Gathers the outcome of one parse. Once `ok` is false nothing sets it back, so parsing can go on
// after a fault and report further ones. It refers to the file name without copying it, so that
// string must outlive the reader.
struct Reader {
    const std::string& file;
    bool ok = true;
    void fail(const std::string& field, std::string_view message) {
        log::error("{}: {}: {}", file, field, message);
        ok = false;
    }
};

// Reads one key's value in the form its property calls for. On false, `out` may already be partly
// written (the first numbers of a bad array), so the caller must drop it. The [x, y, z] case
// leaves the fourth lane as the caller set it.
bool readValue(const Json& v, ClipProperty p, glm::vec4& out) {
    switch (p) {
        case ClipProperty::Position:
        case ClipProperty::Rotation:
        case ClipProperty::Scale:
            if (!v.is_array() || v.size() != 3) return false;
            for (std::size_t i = 0; i < 3; ++i) {
                if (!v[i].is_number()) return false;
                out[static_cast<int>(i)] = v[i].get<float>();
            }
            return true;
        case ClipProperty::Color:
            if (v.is_string()) {
                const auto c = Color::fromHex(v.get<std::string>());
                if (!c) return false;
                out = {c->r, c->g, c->b, c->a};
                return true;
            }
            if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
            // Starts from ones so that a colour of three numbers is opaque: [1, 0, 0] gives (1, 0,
            // 0, 1).
            out = glm::vec4(1);
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_number()) return false;
                out[static_cast<int>(i)] = v[i].get<float>();
            }
            return true;
        case ClipProperty::Alpha:
        case ClipProperty::Fill:
            if (!v.is_number()) return false;
            out = glm::vec4(v.get<float>(), 0, 0, 0);
            return true;
        case ClipProperty::Active:
            // Both forms end as exactly 1 or 0 in x. A number is on from 0.5 up, so 0.4 is stored
            // as 0 and 0.5 as 1.
            if (v.is_boolean())
                out = glm::vec4(v.get<bool>() ? 1.0f : 0.0f, 0, 0, 0);
            else if (v.is_number())
                out = glm::vec4(v.get<float>() >= 0.5f ? 1.0f : 0.0f, 0, 0, 0);
            else
                return false;
            return true;
    }
    return false;
}

std::string_view expected(ClipProperty p) {
    switch (p) {
        case ClipProperty::Position:
        case ClipProperty::Rotation:
        case ClipProperty::Scale:
            return "[x, y, z]";
        case ClipProperty::Color:
            return "\"#RRGGBB[AA]\" or [r, g, b, a]";
        case ClipProperty::Alpha:
        case ClipProperty::Fill:
            return "a number";
        case ClipProperty::Active:
            return "true or false";
    }
    return "";
}
}  // namespace

// A fresh cursor has an empty stretch and is thrown away afterwards, so each call looks for its
// keys anew. Players that sample frame after frame pass their own cursor instead.
glm::vec4 ClipCurve::evaluate(float t) const {
    ClipCursor cursor;
    return search(t, cursor);
}

glm::vec4 ClipCurve::search(float t, ClipCursor& cursor) const {
    const std::size_t n = keys.size();
    // First the stretch a clip goes to next: the one after the cursor's when time moved on, the first
    // one when it went back (a loop wrapped). Key i is the last at or before t when
    // keys[i].time <= t < keys[i + 1].time, and t lies inside the keys when it is past the first too.
    std::size_t i = t >= cursor.to ? cursor.key + std::size_t{1} : 0;
    // With keys at 0, 0.1 and 0.2 and the cursor on [0, 0.1), time 0.12 gives i = 1 and passes at
    // once, as 0.1 <= 0.12 < 0.2. The strict test against the first key keeps this shortcut in
    // step with the slower path, where a time equal to the first key's takes the first value even
    // if several keys share that time.
    if (!(i + 1 < n && keys[i].time <= t && t < keys[i + 1].time && t > keys.front().time)) {
        cursor.from = cursor.to = 0;  // empty unless the time lies between two keys
        if (n == 0) return glm::vec4(0);
        if (!(t > keys.front().time)) return keys.front().value;  // a time that is not a number too
        // Also what lets the forward walk below stop: past this line the last key is later than t,
        // so the walk cannot run off the end. cursor.key is left alone by these early returns and
        // stays a usable starting point.
        if (t >= keys.back().time) return keys.back().value;
        // Here keys.front().time < t < keys.back().time: find the last key at or before t.
        i = cursor.key;
        // The remembered key serves only if it has a successor and is not later than t; then
        // walking forward from it reaches the right key.
        if (i + 1 >= n || keys[i].time > t) {
            // Time went back (the state restarted, a seek): search from the top.
            const auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                               [](float x, const ClipKey& k) { return x < k.time; });
            // upper_bound gives the first key later than t, and the one before it starts the
            // stretch. With keys at 0, 0.1 and 0.2, time 0.15 gives index 2, so i = 1. The first
            // key is earlier than t here, so the subtraction cannot go below zero.
            i = static_cast<std::size_t>(next - keys.begin()) - 1;
        } else {
            while (keys[i + 1].time <= t) ++i;
        }
    }
    // keys[i].time <= t < keys[i + 1].time, so the stretch is never empty.
    const ClipKey& a = keys[i];
    const ClipKey& b = keys[i + 1];
    // The cursor takes copies of the times and values, and later calls inside the stretch do not
    // look at the keys. A cursor filled before its curve's keys changed would therefore go on
    // giving the old values.
    cursor.key = static_cast<std::uint32_t>(i);
    cursor.from = a.time;
    cursor.to = b.time;
    cursor.base = a.value;
    // With no rise, at() gives the first key's value for the whole stretch. On/off curves need
    // this even when not marked as stepped: blended from 1 at time 0 to 0 at 1.2, the value would
    // fall below the animator's 0.5 threshold just after 0.6 instead of switching at 1.2.
    if (stepped || property == ClipProperty::Active) {
        cursor.rise = glm::vec4(0);
    } else {
#if defined(__SSE2__)
        // The four differences at once (each rounds as one alone does).
        _mm_storeu_ps(&cursor.rise.x, _mm_sub_ps(_mm_loadu_ps(&b.value.x), _mm_loadu_ps(&a.value.x)));
#else
        cursor.rise = b.value - a.value;
#endif
    }
    // Between value 1 at time 0 and 1.3 at 0.1, time 0.05 is half way: 1 + 0.3 * 0.5 = 1.15.
    return cursor.at(t);
}

std::shared_ptr<const AnimationClip> AnimationClip::parse(std::string_view text, std::string file) {
    std::string err;
    const auto doc = json::parse(text, &err);
    if (!doc) {
        log::error("{}: not JSON ({})", file, err);
        return nullptr;
    }
    Reader r{file};
    if (!doc->is_object()) {
        r.fail("(document)", "expected an object");
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    // Copied, not moved: the reader still refers to `file` for the errors below.
    clip->name = file;
    // The latest key or event time so far. Starting at 0 keeps the default length from being
    // negative when all times are.
    float last = 0;
    // Fields may come in any order, so whether the default length is needed is known only after
    // the loop.
    bool lengthGiven = false;
    for (auto it = doc->begin(); it != doc->end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "length") {
            if (!v.is_number() || v.get<float>() < 0)
                r.fail(key, "expected a number of seconds, 0 or more");
            else
                clip->length = v.get<float>(), lengthGiven = true;
        } else if (key == "loop") {
            if (!v.is_boolean())
                r.fail(key, "expected true or false");
            else
                clip->loop = v.get<bool>();
        } else if (key == "curves") {
            if (!v.is_array()) {
                r.fail(key, "expected an array");
                continue;
            }
            for (std::size_t i = 0; i < v.size(); ++i) {
                const std::string field = "curves[" + std::to_string(i) + "]";
                const Json& c = v[i];
                if (!c.is_object()) {
                    r.fail(field, "expected an object");
                    continue;
                }
                ClipCurve curve;
                bool haveProperty = false;
                for (auto f = c.begin(); f != c.end(); ++f) {
                    if (f.key() == "path") {
                        if (!f.value().is_string())
                            r.fail(field + ".path", "expected a node path");
                        else
                            curve.path = f.value().get<std::string>();
                    } else if (f.key() == "property") {
                        // Stays null for a property that is not a string; the search then matches
                        // nothing and reports it as unknown.
                        const auto* name =
                            f.value().is_string() ? &f.value().get_ref<const std::string&>() : nullptr;
                        const auto found =
                            std::find_if(kProperties.begin(), kProperties.end(),
                                         [&](const auto& p) { return name && p.first == *name; });
                        if (found == kProperties.end())
                            r.fail(field + ".property",
                                   "unknown property (known: position, rotation, scale, color, alpha, fill, "
                                   "active)");
                        else
                            curve.property = found->second, haveProperty = true;
                    } else if (f.key() == "interpolation") {
                        const std::string s = f.value().is_string() ? f.value().get<std::string>() : "";
                        if (s == "step")
                            curve.stepped = true;
                        else if (s != "linear")
                            r.fail(field + ".interpolation", "expected \"linear\" or \"step\"");
                    } else if (f.key() != "keys") {
                        r.fail(field + "." + f.key(),
                               "unknown field (known: path, property, keys, interpolation)");
                    }
                }
                if (!haveProperty) {
                    // Silent after an earlier failure, since an unknown property name has already
                    // been reported and the clip is refused either way.
                    if (r.ok) r.fail(field, "a curve needs \"property\"");
                    continue;
                }
                const Json* keys = c.contains("keys") ? &c["keys"] : nullptr;
                if (!keys || !keys->is_array() || keys->empty()) {
                    r.fail(field + ".keys", "expected an array of [time, value]");
                    continue;
                }
                for (std::size_t k = 0; k < keys->size(); ++k) {
                    const std::string kf = field + ".keys[" + std::to_string(k) + "]";
                    const Json& key = (*keys)[k];
                    // Zeroed so that lanes the property does not use hold 0.
                    ClipKey ck{0, glm::vec4(0)};
                    if (!key.is_array() || key.size() != 2 || !key[0].is_number()) {
                        r.fail(kf, "expected [time, value]");
                        continue;
                    }
                    ck.time = key[0].get<float>();
                    // Equal times are allowed and make a jump: with 1 at 0.5 followed by 3 at 0.5
                    // in the middle of a curve, search() picks the later key, so the value at 0.5
                    // is 3. The comparison is with the last key accepted, not with one that was
                    // refused.
                    if (!curve.keys.empty() && ck.time < curve.keys.back().time) {
                        r.fail(kf, "keys must be in increasing time");
                        continue;
                    }
                    if (!readValue(key[1], curve.property, ck.value)) {
                        r.fail(kf, "expected " + std::string(expected(curve.property)));
                        continue;
                    }
                    curve.keys.push_back(ck);
                    last = std::max(last, ck.time);
                }
                clip->curves.push_back(std::move(curve));
            }
        } else if (key == "events") {
            if (!v.is_array()) {
                r.fail(key, "expected an array");
                continue;
            }
            for (std::size_t i = 0; i < v.size(); ++i) {
                const std::string field = "events[" + std::to_string(i) + "]";
                const Json& e = v[i];
                // The size test refuses extra fields; the contains() tests come first so that only
                // fields that exist are looked up.
                if (!e.is_object() || !e.contains("time") || !e["time"].is_number() ||
                    !e.contains("function") || !e["function"].is_string() || e.size() != 2) {
                    r.fail(field, "expected {\"time\": seconds, \"function\": name}");
                    continue;
                }
                clip->events.push_back({e["time"].get<float>(), e["function"].get<std::string>()});
                last = std::max(last, clip->events.back().time);
            }
        } else {
            r.fail(key, "unknown field (known: length, loop, curves, events)");
        }
    }
    // Curves and events with refused entries may already be in the clip, so it must not get out
    // after a failure.
    if (!r.ok) return nullptr;
    // With a last key at 1 and an event at 1.2 the length becomes 1.2, so the event is still
    // reached.
    if (!lengthGiven) clip->length = last;
    // Events may be written in any order. The stable sort keeps those with equal times in document
    // order, which is the order the animator fires them in.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    // Handed out as const: the animator's bindings point at curves inside the clip, so the curve
    // list must not change from here on.
    return clip;
}

// Gives null without logging here when the text cannot be read; faults in the text itself are
// logged by parse() under the request's display name.
std::shared_ptr<const AnimationClip> AnimationClip::load(const LoadRequest& request) {
    const auto text = request.readText();
    if (!text) return nullptr;
    return parse(*text, request.displayName());
}

void registerWorldLoaders(Resources& store) {
    store.registerLoader<AnimationClip>({".anim.json"},
                                        [](const LoadRequest& r) { return AnimationClip::load(r); });
}

}  // namespace engine
