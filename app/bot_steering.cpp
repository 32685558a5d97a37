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

}  // namespace

float BotSteering::gap(glm::vec2 a, glm::vec2 aHalf, glm::vec2 b, glm::vec2 bHalf) {
    const float gx = std::abs(a.x - b.x) - (aHalf.x + bHalf.x);
    const float gy = std::abs(a.y - b.y) - (aHalf.y + bHalf.y);
    return std::max(gx, gy);
}

BotSteering::Outcome BotSteering::evaluate(const SteerView& view, glm::vec2 velocity) const {
    const float dt = kHorizon / kSamples;
    const float meal = std::max(view.heroMeal, 1e-3f);
    const float reach = std::max(view.heroSpeed * kHorizon, 0.5f);
    const float margin = std::max(view.heroHalf.x, view.heroHalf.y) + 0.5f;

    glm::vec2 path[kSamples];
    for (int k = 0; k < kSamples; ++k)
        path[k] =
            clampTo(view.heroPos + velocity * (dt * static_cast<float>(k + 1)), view.fieldMin, view.fieldMax);
    const glm::vec2 end = path[kSamples - 1];

    Outcome out;
    // Something to eat: touching it within the look-ahead is worth its weight, sooner more; out of
    // reach it pulls by how close the movement brings it.
    auto food = [&](const SteerBody& b, float meals) {
        const float start = gap(view.heroPos, view.heroHalf, b.pos, b.half);
        if (start - (view.heroSpeed + glm::length(b.vel)) * kHorizon < 0) {
            for (int k = 0; k < kSamples; ++k) {
                const float t = dt * static_cast<float>(k + 1);
                if (gap(path[k], view.heroHalf, b.pos + b.vel * t, b.half) < 0) {
                    out.score += meals * (1.5f - 0.5f * t / kHorizon);
                    return;
                }
            }
        }
        const float g = std::max(gap(end, view.heroHalf, b.pos + b.vel * kHorizon, b.half), 0.0f);
        out.score += meals / (1.0f + g / reach);
    };
    // Something that hurts: touching it costs what it would take; passing close costs a share.
    auto danger = [&](const SteerBody& b, float meals) {
        // Beyond the look-ahead: standing in the lane of something that walks this way.
        const glm::vec2 q = b.pos + b.vel * kHorizon;
        if (std::abs(end.y - q.y) - (view.heroHalf.y + b.half.y) < kSafety) {
            const float dx = end.x - q.x;
            const float gx = std::abs(dx) - (view.heroHalf.x + b.half.x);
            const float towards = dx > 0 ? b.vel.x : -b.vel.x;
            if (gx > 0 && towards > 0.05f)
                out.score -= meals * kLaneShare * std::exp(-gx / towards / kLaneSeconds);
        }
        const float start = gap(view.heroPos, view.heroHalf, b.pos, b.half);
        const float closing = (view.heroSpeed + glm::length(b.vel)) * kHorizon;
        if (start - closing > 4.0f * margin) return;  // cannot come near in the look-ahead
        float nearest = 1e9f;
        for (int k = 0; k < kSamples; ++k) {
            const float t = dt * static_cast<float>(k + 1);
            const float g = gap(path[k], view.heroHalf, b.pos + b.vel * t, b.half);
            nearest = std::min(nearest, g);
            if (g < kSafety) {
                out.score -= meals * (1.2f - 0.4f * t / kHorizon);
                out.hit = true;
                break;
            }
        }
        if (!(nearest < kSafety))
            out.score -= meals * kNearMissShare * std::exp(-(nearest - kSafety) / margin);
        out.nearestDanger = std::min(out.nearestDanger, nearest);
    };

    for (const SteerMonster& m : view.monsters) {
        if (m.level <= view.heroLevel) {
            food(m, m.weight / meal);
        } else {
            const bool lethal = m.level - view.heroLevel >= 4 || view.heroHp <= 1;
            danger(m, (lethal ? kDeathMeals : kHitMeals) * (view.heroShielded ? kShieldedFactor : 1.0f));
        }
    }
    for (const SteerProp& p : view.props) {
        if (p.kind == PropType::Poison)
            danger(p, kDeathMeals);  // poison kills through the blink
        else if (const float meals = propMeals(p.kind); meals > 0)
            food(p, meals);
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
