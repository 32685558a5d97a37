#pragma once
// BotSteering: where the autoplay bot wants its monster to go next. It looks a short while ahead on
// the field (everything walking on at its current velocity), tries a fan of finger movements and
// keeps the one that reaches food soonest while keeping clear of bigger monsters and poison. Plain
// numbers in, a velocity out, so that it can be tried on a field set up by hand.
#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

#include "game/battle/PropType.h"

namespace fenroot::app {

/// A box on the field's plane: its centre, its velocity (units per second) and its half extents.
struct SteerBody {
    glm::vec2 pos{0.0f};
    glm::vec2 vel{0.0f};
    glm::vec2 half{0.5f};
};

struct SteerMonster : SteerBody {
    std::int32_t level = 1;
    float weight = 1;  // what eating it gives (the ladder's expEat)
};

struct SteerProp : SteerBody {
    PropType kind = PropType::None;
};

/// One frame of the field as the bot sees it. World units; x to the right, y up.
struct SteerView {
    glm::vec2 heroPos{0.0f};
    glm::vec2 heroHalf{0.5f};
    std::int32_t heroLevel = 1;
    std::int32_t heroHp = 3;
    /// The monster blinks after a hit and cannot be hurt meanwhile.
    bool heroShielded = false;
    /// The weight of a meal of the hero's own level: the unit of every reward and danger.
    float heroMeal = 1;
    /// How fast the finger can carry the monster, units per second.
    float heroSpeed = 5;
    glm::vec2 fieldMin{-5.0f}, fieldMax{5.0f};
    std::vector<SteerMonster> monsters;
    std::vector<SteerProp> props;

    /// Empties the lists and keeps their storage.
    void clear() {
        monsters.clear();
        props.clear();
    }
};

struct SteerChoice {
    glm::vec2 velocity{0.0f};  // units per second; zero: stay
    float score = 0;
    /// A bigger monster (or poison) will touch the monster within the look-ahead whatever it does.
    bool cornered = false;
    /// The nearest gap to anything that can hurt, at the chosen movement (units; large when none).
    float nearestDanger = 1e9f;
};

class BotSteering {
  public:
    static constexpr int kDirections = 16;
    static constexpr float kHorizon = 1.5f;  // seconds looked ahead
    static constexpr int kSamples = 24;      // short enough steps that nothing slips between them

    BotSteering();
    SteerChoice choose(const SteerView& view);
    /// Forgets the previous choice (a new match, or the finger was lifted).
    void reset() { last_ = {0.0f, 0.0f}; }

    /// The gap between two boxes: negative while they overlap, else the larger of the x and y gaps.
    static float gap(glm::vec2 a, glm::vec2 aHalf, glm::vec2 b, glm::vec2 bHalf);

  private:
    struct Outcome {
        float score = 0;
        float nearestDanger = 1e9f;
        bool hit = false;
    };
    /// What one monster or prop means to every movement tried this frame: worked out once in
    /// choose(), since none of it depends on the movement.
    struct Target {
        bool food = false;
        /// Food within reach, or a danger that can come near in the look-ahead: its samples are
        /// tested against the path.
        bool near = false;
        float meals = 0;
        float laneMeals = 0, missMeals = 0;  // a danger's shares of its cost
        glm::vec2 sum{0.0f};                 // the hero's half extents plus its own
        glm::vec2 vel{0.0f};
        glm::vec2 atHorizon{0.0f};  // where it is at the end of the look-ahead
        std::size_t samples = 0;    // first of its kSamples positions in samples_, when near
    };
    /// The samples of the look-ahead are tested in blocks of this many, each skipped when the box
    /// around its part of the path and of the target's walk shows it cannot touch or come nearer.
    static constexpr int kBlock = 8;
    static_assert(kSamples % kBlock == 0);

    void prepare(const SteerView& view);
    Outcome evaluate(const SteerView& view, glm::vec2 velocity) const;
    /// The first sample where the path comes closer to the target than `below`; kSamples when none.
    /// With kTrackNearest, `nearest` takes the smallest gap up to it.
    /// The first sample where the path touches food; kSamples when none.
    int firstBite(const glm::vec2* path, const Target& t) const;
    /// The first sample where the path comes within kSafety of a danger (kSamples when none);
    /// `nearest` takes the smallest gap up to it.
    int closestApproach(const glm::vec2* path, const Target& t, float& nearest) const;

    glm::vec2 last_{0.0f};
    std::vector<Target> targets_;
    std::vector<glm::vec2> samples_;
    float foodShare_[kSamples] = {};  // of a meal, for touching it at each sample
    float hitShare_[kSamples] = {};   // of a danger's cost, for touching it at each sample
};

}  // namespace fenroot::app
