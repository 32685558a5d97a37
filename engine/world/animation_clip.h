#pragma once
// AnimationClip: keyframed properties of an object and its children, and named events at clip
// times. Loaded from PATH.anim.json:
//
//   { "length": 1.2, "loop": false,
//     "curves": [
//       { "path": "lianjiBg", "property": "active", "keys": [[0, true], [1.2, false]] },
//       { "path": "", "property": "scale", "keys": [[0, [1, 1, 1]], [0.1, [1.3, 1.3, 1.3]], [0.2, [1, 1, 1]]]
//       }, { "path": "icon", "property": "color", "keys": [[0, "#FFFFFFFF"], [1, "#FFFFFF00"]] }, { "path":
//       "bar", "property": "fill", "keys": [[0, 0], [1, 1]], "interpolation": "step" } ],
//     "events": [ { "time": 1.2, "function": "hideBlackHole" } ] }
//
// "path" names a node below the animated object ("" is the object itself, "a/b" its child a's
// child b). Properties: "position", "rotation" (Euler degrees), "scale" (local, [x, y, z]),
// "color" ("#RRGGBB[AA]" or [r, g, b, a]), "alpha" and "fill" (numbers), "active" (true/false or
// 1/0, always stepped). Keys are [time, value] in increasing time; between keys values are
// interpolated linearly ("interpolation": "step" holds each key until the next). Before the first
// key the first value holds, after the last the last. "length" defaults to the last key or event.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/vec_lanes.h"

namespace engine {

struct LoadRequest;

enum class ClipProperty : std::uint8_t { Position, Rotation, Scale, Color, Alpha, Fill, Active };

struct ClipKey {
    float time;
    glm::vec4 value;  // vec3 properties use xyz, numbers x, colours rgba
};

/// Where a player of a curve stands: the last key it found and the stretch of times from there to
/// the next key, with what gives the values in it, so later times in the stretch need no key at all.
struct ClipCursor {
    std::uint32_t key = 0;
    float from = 0, to = 0;  // [from, to); empty at first
    glm::vec4 base{0}, rise{0};

    /// The value at `time` in the stretch: base + rise * (how far into it), in four lanes at once
    /// where the machine has them (the same rounding as one lane at a time).
    glm::vec4 at(float time) const { return lanes::vec4(lanesAt(time)); }
    /// The same, as lanes (engine/core/vec_lanes.h).
    lanes::Lanes lanesAt(float time) const {
        const float f = (time - from) / (to - from);
#if defined(__SSE2__)
        return _mm_add_ps(_mm_loadu_ps(&base.x), _mm_mul_ps(_mm_loadu_ps(&rise.x), _mm_set1_ps(f)));
#else
        return base + rise * f;
#endif
    }
};

struct ClipCurve {
    std::string path;
    ClipProperty property = ClipProperty::Position;
    bool stepped = false;
    std::vector<ClipKey> keys;

    glm::vec4 evaluate(float time) const;
    /// The same, for a player that moves on from where `cursor` stands (a fresh cursor at first), and
    /// leaves it where the time is: a clip playing forward finds its keys without searching.
    glm::vec4 evaluate(float time, ClipCursor& cursor) const {
        if (cursor.from <= time && time < cursor.to) return cursor.at(time);
        return search(time, cursor);
    }
    /// The same value, as lanes.
    lanes::Lanes evaluateLanes(float time, ClipCursor& cursor) const {
        if (cursor.from <= time && time < cursor.to) [[likely]]
            return cursor.lanesAt(time);
        return lanes::of(search(time, cursor));
    }

  private:
    glm::vec4 search(float time, ClipCursor& cursor) const;
};

struct ClipEvent {
    float time;
    std::string function;
};

class AnimationClip {
  public:
    std::string name;
    float length = 0;
    bool loop = false;
    std::vector<ClipCurve> curves;
    std::vector<ClipEvent> events;  // by time

    /// Parses a clip document; `file` names it in errors. Null when anything is wrong (logged with
    /// the file and the field).
    static std::shared_ptr<const AnimationClip> parse(std::string_view text, std::string file);
    /// The store's loader for clips (PATH.anim.json).
    static std::shared_ptr<const AnimationClip> load(const LoadRequest& request);
};

class Resources;
/// Registers the world's asset kinds (animation clips) with a store.
void registerWorldLoaders(Resources& store);

}  // namespace engine
