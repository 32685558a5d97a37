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
    /// e to the power `x` (at most 0), from below: never more than std::exp(x), and within a few
    /// parts in a hundred thousand of it. What the search bounds a near miss's cost with.
    static float expBelow(float x);

  private:
    /// Staying put, then the fan of directions at full and at half speed.
    static constexpr int kMoves = 1 + 2 * kDirections;
    /// Moves are worked out side by side, this many at once; the last group is filled up with
    /// copies of staying put, which nobody reads.
    static constexpr int kWide = 4;
    static constexpr int kGroups = (kMoves + kWide - 1) / kWide;
    static constexpr int kLanes = kGroups * kWide;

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
        std::size_t walk = 0;       // its walk in walks_, when near
        /// The moves (one bit each) whose near miss of it costs its exact share only when their
        /// score is needed exactly; their step in steps_ holds the power of e it takes.
        std::uint64_t missLanes = 0;
    };
    /// The samples of the look-ahead are tested in blocks of this many, each skipped when the box
    /// around its part of the path and of the target's walk shows it cannot touch or come nearer.
    static constexpr int kBlock = 8;
    static_assert(kSamples % kBlock == 0);
    static constexpr int kBlocks = kSamples / kBlock;
    /// Where a near target is at every sample, each number four times over so that a group of
    /// moves reads it as it is.
    struct Walk {
        alignas(16) float at[kSamples][2][kWide];  // x, y
        /// Per block, then for the whole look-ahead: the smallest and largest x, and y.
        alignas(16) float box[kBlocks + 1][4][kWide];
    };

    void prepare(const SteerView& view);
    /// Where each move takes the monster at every sample of the look-ahead.
    void planPaths(const SteerView& view);
    /// Scores the moves of one group against every target, one lane per move: a score never below
    /// the exact one (a near miss costs a hair less than its share: working that share out exactly
    /// is a power of e per move and danger, and few moves ever need it), the nearest gap to
    /// anything that hurts and whether something that hurts touches it. Each target's steps of
    /// the exact score go to steps_.
    void evaluate(const SteerView& view, int group);
    /// A move's exact score from the targets, from the steps evaluate() kept.
    float exactScore(int move) const;
    /// A move's score from the targets, with what its course itself is worth added: room to turn,
    /// the field's edge, and a steady finger.
    float withCourse(const SteerView& view, int move, float score) const;

    glm::vec2 last_{0.0f};
    glm::vec2 fan_[kDirections];  // the directions tried, as unit vectors
    glm::vec2 moves_[kLanes];
    std::vector<Target> targets_;
    std::vector<Walk> walks_;  // grows to the most near targets seen, and stays
    std::size_t walkCount_ = 0;
    alignas(16) float times_[kSamples] = {};  // seconds from now to each sample
    float foodShare_[kSamples] = {};          // of a meal, for touching it at each sample
    float hitShare_[kSamples] = {};           // of a danger's cost, for touching it at each sample
    // Per sample of the look-ahead, the positions of every move side by side.
    alignas(16) float pathX_[kSamples][kLanes] = {};
    alignas(16) float pathY_[kSamples][kLanes] = {};
    /// Per target, two steps per move that the exact score takes from it in turn (what is taken
    /// away; a gain is taken away negated): steps_[(2 * target + step) * kLanes + move].
    std::vector<float> steps_;
    // Per move, what evaluate() found.
    alignas(16) float bound_[kLanes] = {};
    alignas(16) float score_[kLanes] = {};
    alignas(16) float nearestDanger_[kLanes] = {};
    alignas(16) std::int32_t hit_[kLanes] = {};
};

}  // namespace fenroot::app
