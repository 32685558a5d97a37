#include "app/bot_steering.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace fenroot::app {

namespace {

// Rewards and dangers are counted in meals of the hero's own level.
constexpr float kPotionMeals = 4.0f;      // twenty seconds of double weight
constexpr float kDiamondMeals = 3.0f;     // ten seconds at the top of the ladder
constexpr float kBlackHoleMeals = 2.0f;   // a charge that clears the field
constexpr float kHitMeals = 12.0f;        // one hit point of three
constexpr float kDeathMeals = 40.0f;      // the match, or a revive
constexpr float kShieldedFactor = 0.15f;  // blinking after a hit: contacts cost nothing yet
constexpr float kNearMissShare = 0.25f;   // of a contact's cost, for passing close by
constexpr float kCentrePull = 0.2f;       // the middle of the field leaves room to turn
constexpr float kEdgeMeals = 2.0f;        // against the field's edge there is no way out
constexpr float kSafety = 0.2f;           // units: closer than this counts as touching
constexpr float kLaneShare = 0.25f;       // of a contact's cost, for waiting in its path
constexpr float kLaneSeconds = 1.5f;      // how soon it arrives matters on this scale
constexpr float kSteadiness = 0.1f;       // a finger does not zigzag without a reason

float propMeals(PropType kind) {
    switch (kind) {
        case PropType::Potion:
            return kPotionMeals;
        case PropType::Diamond:
            return kDiamondMeals;
        case PropType::BlackHole:
            return kBlackHoleMeals;
        case PropType::Poison:
        case PropType::None:
            break;
    }
    return 0;
}

glm::vec2 clampTo(glm::vec2 p, glm::vec2 lo, glm::vec2 hi) {
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

/// The gap between two boxes whose half extents add up to `sum`.
float gapBetween(glm::vec2 a, glm::vec2 b, glm::vec2 sum) {
    const float gx = std::abs(a.x - b.x) - sum.x;
    const float gy = std::abs(a.y - b.y) - sum.y;
    return std::max(gx, gy);
}

/// How far apart two ranges are along one axis (0 where they overlap); a0..a1 and b0..b1 in either
/// order.
float separation(float a0, float a1, float b0, float b1) {
    const float alo = std::min(a0, a1), ahi = std::max(a0, a1);
    const float blo = std::min(b0, b1), bhi = std::max(b0, b1);
    if (alo > bhi) return alo - bhi;
    if (blo > ahi) return blo - ahi;
    return 0.0f;
}

/// No gap between samples b..e of `path` and of a walk `at` can be smaller than this. Both move
/// one way along each axis, so the boxes around the stretch's end points hold all of it.
[[gnu::always_inline]] inline float leastGap(const glm::vec2* path, const glm::vec2* at, glm::vec2 sum, int b,
                                             int e) {
    return std::max(separation(path[b].x, path[e].x, at[b].x, at[e].x) - sum.x,
                    separation(path[b].y, path[e].y, at[b].y, at[e].y) - sum.y);
}

/// The gaps of a block of samples, all at once (a loop the compiler can run four wide).
template <int kCount>
[[gnu::always_inline]] inline void blockGapsOf(const glm::vec2* path, const glm::vec2* at, glm::vec2 sum,
                                               float* gaps) {
    for (int i = 0; i < kCount; ++i) {
        const float gx = std::abs(path[i].x - at[i].x) - sum.x;
        const float gy = std::abs(path[i].y - at[i].y) - sum.y;
        gaps[i] = std::max(gx, gy);
    }
}

}  // namespace

float BotSteering::gap(glm::vec2 a, glm::vec2 aHalf, glm::vec2 b, glm::vec2 bHalf) {
    return gapBetween(a, b, aHalf + bHalf);
}

BotSteering::BotSteering() {
    targets_.reserve(128);
    samples_.reserve(128 * kSamples);
}

void BotSteering::prepare(const SteerView& view) {
    const float dt = kHorizon / kSamples;
    for (int k = 0; k < kSamples; ++k) {
        const float t = dt * static_cast<float>(k + 1);
        foodShare_[k] = 1.5f - 0.5f * t / kHorizon;
        hitShare_[k] = 1.2f - 0.4f * t / kHorizon;
    }
    const float meal = std::max(view.heroMeal, 1e-3f);
    const float margin = std::max(view.heroHalf.x, view.heroHalf.y) + 0.5f;
    targets_.clear();
    samples_.clear();
    auto add = [&](const SteerBody& b, bool food, float meals) {
        Target t;
        t.food = food;
        t.meals = meals;
        t.sum = view.heroHalf + b.half;
        t.vel = b.vel;
        t.atHorizon = b.pos + b.vel * kHorizon;
        const float start = gap(view.heroPos, view.heroHalf, b.pos, b.half);
        const float closing = (view.heroSpeed + glm::length(b.vel)) * kHorizon;
        if (food) {
            t.near = start - closing < 0;
        } else {
            t.near = !(start - closing > 4.0f * margin);
            t.laneMeals = meals * kLaneShare;
            t.missMeals = meals * kNearMissShare;
        }
        if (t.near) {
            t.samples = samples_.size();
            for (int k = 0; k < kSamples; ++k)
                samples_.push_back(b.pos + b.vel * (dt * static_cast<float>(k + 1)));
        }
        targets_.push_back(t);
    };
    for (const SteerMonster& m : view.monsters) {
        if (m.level <= view.heroLevel) {
            add(m, true, m.weight / meal);
        } else {
            const bool lethal = m.level - view.heroLevel >= 4 || view.heroHp <= 1;
            add(m, false, (lethal ? kDeathMeals : kHitMeals) * (view.heroShielded ? kShieldedFactor : 1.0f));
        }
    }
    for (const SteerProp& p : view.props) {
        if (p.kind == PropType::Poison)
            add(p, false, kDeathMeals);  // poison kills through the blink
        else if (const float meals = propMeals(p.kind); meals > 0)
            add(p, true, meals);
    }
}

int BotSteering::firstBite(const glm::vec2* path, const Target& t) const {
    const glm::vec2* at = samples_.data() + t.samples;
    if (leastGap(path, at, t.sum, 0, kSamples - 1) >= 0) return kSamples;
    for (int b = 0; b < kSamples; b += kBlock) {
        const int e = b + kBlock - 1;
        if (leastGap(path, at, t.sum, b, e) >= 0) continue;
        float gaps[kBlock];
        blockGapsOf<kBlock>(path + b, at + b, t.sum, gaps);
        for (int i = 0; i < kBlock; ++i)
            if (gaps[i] < 0) return b + i;
    }
    return kSamples;
}

int BotSteering::closestApproach(const glm::vec2* path, const Target& t, float& nearest) const {
    const glm::vec2* at = samples_.data() + t.samples;
    for (int b = 0; b < kSamples; b += kBlock) {
        // A block that can neither touch nor come closer than the nearest gap so far changes
        // nothing.
        const int e = b + kBlock - 1;
        const float least = leastGap(path, at, t.sum, b, e);
        if (least >= kSafety && least >= nearest) continue;
        float gaps[kBlock];
        blockGapsOf<kBlock>(path + b, at + b, t.sum, gaps);
        for (int i = 0; i < kBlock; ++i) {
            nearest = std::min(nearest, gaps[i]);
            if (gaps[i] < kSafety) return b + i;
        }
    }
    return kSamples;
}

BotSteering::Outcome BotSteering::evaluate(const SteerView& view, glm::vec2 velocity) const {
    const float dt = kHorizon / kSamples;
    const float reach = std::max(view.heroSpeed * kHorizon, 0.5f);
    const float margin = std::max(view.heroHalf.x, view.heroHalf.y) + 0.5f;

    glm::vec2 path[kSamples];
    for (int k = 0; k < kSamples; ++k)
        path[k] =
            clampTo(view.heroPos + velocity * (dt * static_cast<float>(k + 1)), view.fieldMin, view.fieldMax);
    const glm::vec2 end = path[kSamples - 1];

    Outcome out;
    for (const Target& t : targets_) {
        if (t.food) {
            // Something to eat: touching it within the look-ahead is worth its weight, sooner
            // more; out of reach it pulls by how close the movement brings it.
            if (t.near) {
                if (const int k = firstBite(path, t); k < kSamples) {
                    out.score += t.meals * foodShare_[k];
                    continue;
                }
            }
            const float g = std::max(gapBetween(end, t.atHorizon, t.sum), 0.0f);
            out.score += t.meals / (1.0f + g / reach);
            continue;
        }
        // Something that hurts: touching it costs what it would take; passing close costs a share.
        // Beyond the look-ahead: standing in the lane of something that walks this way.
        const glm::vec2 q = t.atHorizon;
        if (std::abs(end.y - q.y) - t.sum.y < kSafety) {
            const float dx = end.x - q.x;
            const float gx = std::abs(dx) - t.sum.x;
            const float towards = dx > 0 ? t.vel.x : -t.vel.x;
            if (gx > 0 && towards > 0.05f) out.score -= t.laneMeals * std::exp(-gx / towards / kLaneSeconds);
        }
        if (!t.near) continue;  // cannot come near in the look-ahead
        float nearest = 1e9f;
        if (const int k = closestApproach(path, t, nearest); k < kSamples) {
            out.score -= t.meals * hitShare_[k];
            out.hit = true;
        }
        if (!(nearest < kSafety)) out.score -= t.missMeals * std::exp(-(nearest - kSafety) / margin);
        out.nearestDanger = std::min(out.nearestDanger, nearest);
    }

    const glm::vec2 centre = (view.fieldMin + view.fieldMax) * 0.5f;
    const glm::vec2 halfField = glm::max((view.fieldMax - view.fieldMin) * 0.5f, glm::vec2(1e-3f));
    const glm::vec2 off = (end - centre) / halfField;
    out.score -= kCentrePull * glm::dot(off, off);
    const float room = std::min(std::min(end.x - view.fieldMin.x, view.fieldMax.x - end.x),
                                std::min(end.y - view.fieldMin.y, view.fieldMax.y - end.y));
    const float wanted = 3.0f * std::max(view.heroHalf.x, view.heroHalf.y);
    if (room < wanted) out.score -= kEdgeMeals * (1.0f - room / wanted) * (1.0f - room / wanted);
    if (glm::dot(velocity, velocity) > 0 && glm::dot(last_, last_) > 0)
        out.score += kSteadiness * glm::dot(glm::normalize(velocity), glm::normalize(last_));
    return out;
}

SteerChoice BotSteering::choose(const SteerView& view) {
    prepare(view);
    SteerChoice best;
    bool first = true;
    bool allHit = true;
    auto consider = [&](glm::vec2 velocity) {
        const Outcome o = evaluate(view, velocity);
        allHit = allHit && o.hit;
        if (first || o.score > best.score) {
            best.velocity = velocity;
            best.score = o.score;
            best.nearestDanger = o.nearestDanger;
            first = false;
        }
    };
    consider({0.0f, 0.0f});
    for (float share : {1.0f, 0.5f}) {
        for (int i = 0; i < kDirections; ++i) {
            const float a = 6.28318530718f * static_cast<float>(i) / kDirections;
            consider(glm::vec2(std::cos(a), std::sin(a)) * (view.heroSpeed * share));
        }
    }
    best.cornered = allHit;
    last_ = best.velocity;
    return best;
}

}  // namespace fenroot::app
