#include "app/bot_steering.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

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

/// The gap between two boxes whose half extents add up to `sum`.
float gapBetween(glm::vec2 a, glm::vec2 b, glm::vec2 sum) {
    const float gx = std::abs(a.x - b.x) - sum.x;
    const float gy = std::abs(a.y - b.y) - sum.y;
    return std::max(gx, gy);
}

// Four moves side by side. Each lane does what the plain float arithmetic does for one move, in
// the same order, so a lane's numbers are the ones a move-by-move search would get.
using Lanes = float __attribute__((vector_size(16)));
using Mask = std::int32_t __attribute__((vector_size(16)));

[[gnu::always_inline]] inline Lanes splat(float v) {
    return Lanes{v, v, v, v};
}
[[gnu::always_inline]] inline Lanes load(const float* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
[[gnu::always_inline]] inline void store(float* p, Lanes v) {
    std::memcpy(p, &v, sizeof v);
}
[[gnu::always_inline]] inline Lanes absOf(Lanes v) {
    return std::bit_cast<Lanes>(std::bit_cast<Mask>(v) & 0x7fffffff);
}
// std::min and std::max, lane by lane: the same lane wins a tie or a NaN.
[[gnu::always_inline]] inline Lanes minOf(Lanes a, Lanes b) {
    return b < a ? b : a;
}
[[gnu::always_inline]] inline Lanes maxOf(Lanes a, Lanes b) {
    return a < b ? b : a;
}
/// One bit per lane that is set.
[[gnu::always_inline]] inline unsigned bitsOf(Mask m) {
#if defined(__SSE__)
    return static_cast<unsigned>(_mm_movemask_ps(std::bit_cast<__m128>(m)));
#else
    unsigned bits = 0;
    for (int i = 0; i < 4; ++i)
        if (m[i]) bits |= 1u << i;
    return bits;
#endif
}

/// The gaps between four moves' boxes at (px, py) and a box at (ax, ay), their half extents adding
/// up to (sx, sy).
[[gnu::always_inline]] inline Lanes gapsAt(Lanes px, Lanes py, Lanes ax, Lanes ay, Lanes sx, Lanes sy) {
    const Lanes gx = absOf(px - ax) - sx;
    const Lanes gy = absOf(py - ay) - sy;
    return maxOf(gx, gy);
}

/// How far apart each lane's range lo..hi is from the range blo..bhi along one axis (0 where they
/// overlap).
[[gnu::always_inline]] inline Lanes separation(Lanes lo, Lanes hi, Lanes blo, Lanes bhi) {
    return maxOf(maxOf(lo - bhi, blo - hi), splat(0.0f));
}

/// Four samples of a walk, from x and y side by side to each number four times over (`to`) and
/// to points (`points`).
[[gnu::always_inline]] inline void spread(Lanes x, Lanes y, float (*to)[2][4], glm::vec2* points) {
    store(to[0][0], __builtin_shufflevector(x, x, 0, 0, 0, 0));
    store(to[0][1], __builtin_shufflevector(y, y, 0, 0, 0, 0));
    store(to[1][0], __builtin_shufflevector(x, x, 1, 1, 1, 1));
    store(to[1][1], __builtin_shufflevector(y, y, 1, 1, 1, 1));
    store(to[2][0], __builtin_shufflevector(x, x, 2, 2, 2, 2));
    store(to[2][1], __builtin_shufflevector(y, y, 2, 2, 2, 2));
    store(to[3][0], __builtin_shufflevector(x, x, 3, 3, 3, 3));
    store(to[3][1], __builtin_shufflevector(y, y, 3, 3, 3, 3));
    for (int i = 0; i < 4; ++i) points[i] = {x[i], y[i]};
}

/// e to the powers `x` (each at most 0), from below: never more than std::exp gives, and within
/// 2e-5 of it. 2^t as 2^n times a short series for 2^f, |f| <= 1/2, with room for the rounding of
/// every step (the power of two's own rounding is the largest, 6e-6 at x = -80); 0 below -80.
[[gnu::always_inline]] inline Lanes expsBelow(Lanes x) {
    const Lanes t = minOf(maxOf(x, splat(-80.0f)), splat(0.0f)) * splat(1.44269504f);
    const Mask n = __builtin_convertvector(t - splat(0.5f), Mask);  // towards zero: f in [-1/2, 1/2)
    const Lanes u = (t - __builtin_convertvector(n, Lanes)) * splat(0.693147182f);
    Lanes p = splat(1.0f / 720.0f);
    for (const float c : {1.0f / 120.0f, 1.0f / 24.0f, 1.0f / 6.0f, 0.5f, 1.0f, 1.0f}) p = p * u + splat(c);
    const Lanes scale = std::bit_cast<Lanes>((n + 127) << 23);
    const Lanes e = p * scale * splat(1.0f - 2e-5f);
    return x < -80.0f ? splat(0.0f) : e;
}

/// The box of four moves' paths over a stretch of samples: the smallest and largest x, and y.
struct PathBox {
    Lanes lo[2], hi[2];
};

/// No gap between a stretch of four moves' paths (inside `p`) and of a target's walk (inside `w`:
/// lo.x, hi.x, lo.y, hi.y) can be smaller than this: both move one way along each axis, so the
/// boxes around the stretch's end points hold all of it.
[[gnu::always_inline]] inline Lanes leastGaps(const PathBox& p, const float (*w)[4], Lanes sx, Lanes sy) {
    return maxOf(separation(p.lo[0], p.hi[0], load(w[0]), load(w[1])) - sx,
                 separation(p.lo[1], p.hi[1], load(w[2]), load(w[3])) - sy);
}

}  // namespace

float BotSteering::gap(glm::vec2 a, glm::vec2 aHalf, glm::vec2 b, glm::vec2 bHalf) {
    return gapBetween(a, b, aHalf + bHalf);
}

float BotSteering::expBelow(float x) {
    return expsBelow(splat(x))[0];
}

BotSteering::BotSteering() {
    static_assert(sizeof(Lanes) == kWide * sizeof(float));
    targets_.reserve(128);
    // Room for the steps of as many targets as targets_ holds without growing: a crowded field
    // then costs no allocation in the middle of play.
    steps_.resize(targets_.capacity() * 2 * kLanes);
    walks_.resize(64);
    for (int i = 0; i < kDirections; ++i) {
        const float a = 6.28318530718f * static_cast<float>(i) / kDirections;
        fan_[i] = glm::vec2(std::cos(a), std::sin(a));
    }
    const float dt = kHorizon / kSamples;
    for (int k = 0; k < kSamples; ++k) {
        const float t = dt * static_cast<float>(k + 1);
        times_[k] = t;
        foodShare_[k] = 1.5f - 0.5f * t / kHorizon;
        hitShare_[k] = 1.2f - 0.4f * t / kHorizon;
    }
}

void BotSteering::prepare(const SteerView& view) {
    const float meal = std::max(view.heroMeal, 1e-3f);
    const float margin = std::max(view.heroHalf.x, view.heroHalf.y) + 0.5f;
    targets_.clear();
    walkCount_ = 0;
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
            t.walk = walkCount_++;
            if (walks_.size() < walkCount_) walks_.resize(2 * walkCount_);
            Walk& w = walks_[t.walk];
            glm::vec2 at[kSamples];
            for (int k = 0; k < kSamples; k += kWide) {
                const Lanes times = load(times_ + k);
                const Lanes x = splat(b.pos.x) + splat(b.vel.x) * times;
                const Lanes y = splat(b.pos.y) + splat(b.vel.y) * times;
                spread(x, y, &w.at[k], at + k);
            }
            for (int r = 0; r <= kBlocks; ++r) {
                const glm::vec2 from = at[r < kBlocks ? r * kBlock : 0];
                const glm::vec2 to = at[r < kBlocks ? r * kBlock + kBlock - 1 : kSamples - 1];
                store(w.box[r][0], splat(std::min(from.x, to.x)));
                store(w.box[r][1], splat(std::max(from.x, to.x)));
                store(w.box[r][2], splat(std::min(from.y, to.y)));
                store(w.box[r][3], splat(std::max(from.y, to.y)));
            }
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

void BotSteering::planPaths(const SteerView& view) {
    moves_[0] = {0.0f, 0.0f};
    for (int i = 0; i < kDirections; ++i) {
        moves_[1 + i] = fan_[i] * (view.heroSpeed * 1.0f);
        moves_[1 + kDirections + i] = fan_[i] * (view.heroSpeed * 0.5f);
    }
    for (int c = kMoves; c < kLanes; ++c) moves_[c] = {0.0f, 0.0f};
    alignas(16) float vx[kLanes], vy[kLanes];
    for (int c = 0; c < kLanes; ++c) {
        vx[c] = moves_[c].x;
        vy[c] = moves_[c].y;
    }
    const float dt = kHorizon / kSamples;
    const Lanes hx = splat(view.heroPos.x), hy = splat(view.heroPos.y);
    const Lanes loX = splat(view.fieldMin.x), loY = splat(view.fieldMin.y);
    const Lanes hiX = splat(view.fieldMax.x), hiY = splat(view.fieldMax.y);
    for (int k = 0; k < kSamples; ++k) {
        const Lanes t = splat(dt * static_cast<float>(k + 1));
        for (int c = 0; c < kLanes; c += kWide) {
            // std::clamp: the larger of it and the low end, then the smaller of that and the high end.
            const Lanes x = hx + load(vx + c) * t, y = hy + load(vy + c) * t;
            store(&pathX_[k][c], minOf(maxOf(x, loX), hiX));
            store(&pathY_[k][c], minOf(maxOf(y, loY), hiY));
        }
    }
}

void BotSteering::evaluate(const SteerView& view, int group) {
    const int c0 = group * kWide;
    const int moves = std::min(kWide, kMoves - c0);  // the rest of the last group only fills it up
    const float reach = std::max(view.heroSpeed * kHorizon, 0.5f);
    const float margin = std::max(view.heroHalf.x, view.heroHalf.y) + 0.5f;
    Lanes px[kSamples], py[kSamples];
    for (int k = 0; k < kSamples; ++k) {
        px[k] = load(&pathX_[k][c0]);
        py[k] = load(&pathY_[k][c0]);
    }
    const Lanes endX = px[kSamples - 1], endY = py[kSamples - 1];
    PathBox boxes[kBlocks + 1];
    for (int r = 0; r <= kBlocks; ++r) {
        const int b = r < kBlocks ? r * kBlock : 0, e = r < kBlocks ? b + kBlock - 1 : kSamples - 1;
        boxes[r] = {{minOf(px[b], px[e]), minOf(py[b], py[e])}, {maxOf(px[b], px[e]), maxOf(py[b], py[e])}};
    }
    const Mask all = {-1, -1, -1, -1};

    Lanes score = splat(0.0f);
    Lanes nearestDanger = splat(1e9f);
    Mask hit = {0, 0, 0, 0};
    float* steps = steps_.data() + c0;
    for (Target& t : targets_) {
        // The two steps this target takes from the exact score; the bound takes the same ones,
        // with a near miss's share from below.
        auto take = [&](Lanes first, Lanes second, Lanes secondBound) {
            store(steps, first);
            store(steps + kLanes, second);
            steps += 2 * kLanes;
            score = score - first;
            score = score - secondBound;
        };
        const Lanes sx = splat(t.sum.x), sy = splat(t.sum.y);
        const Walk& w = walks_[t.walk];
        auto least = [&](int r) { return leastGaps(boxes[r], w.box[r], sx, sy); };
        auto gaps = [&](int k) { return gapsAt(px[k], py[k], load(w.at[k][0]), load(w.at[k][1]), sx, sy); };
        if (t.food) {
            // Something to eat: touching it within the look-ahead is worth its weight, sooner
            // more; out of reach it pulls by how close the movement brings it.
            const Lanes g = gapsAt(endX, endY, splat(t.atHorizon.x), splat(t.atHorizon.y), sx, sy);
            Lanes gain = splat(t.meals) / (splat(1.0f) + (g < 0.0f ? splat(0.0f) : g) / splat(reach));
            if (t.near) {
                // The first sample where each path touches it, for the paths that can.
                Mask open = ~(least(kBlocks) >= 0.0f);
                for (int r = 0; r < kBlocks && bitsOf(open); ++r) {
                    if (!bitsOf(open & ~(least(r) >= 0.0f))) continue;
                    const int b = r * kBlock, e = b + kBlock - 1;
                    Mask touched = {0, 0, 0, 0};
                    for (int k = b; k <= e; ++k) touched |= gaps(k) < 0.0f;
                    if (!bitsOf(open & touched)) continue;
                    for (int k = b; k <= e; ++k) {
                        const Mask bite = open & (gaps(k) < 0.0f);
                        for (unsigned bits = bitsOf(bite); bits; bits &= bits - 1)
                            gain[std::countr_zero(bits)] = t.meals * foodShare_[k];
                        open &= ~bite;
                    }
                }
            }
            take(-gain, splat(0.0f), splat(0.0f));
            continue;
        }
        // Something that hurts: touching it costs what it would take; passing close costs a share.
        // Beyond the look-ahead: standing in the lane of something that walks this way.
        const glm::vec2 q = t.atHorizon;
        const Lanes dx = endX - splat(q.x);
        const Lanes gx = absOf(dx) - sx;
        const Lanes towards = dx > 0.0f ? splat(t.vel.x) : splat(-t.vel.x);
        const Mask inLane = (absOf(endY - splat(q.y)) - sy < kSafety) & (gx > 0.0f) & (towards > 0.05f);
        Lanes inLaneCost = splat(0.0f);
        for (unsigned bits = bitsOf(inLane) & ((1u << moves) - 1); bits; bits &= bits - 1) {
            const int i = std::countr_zero(bits);
            inLaneCost[i] = t.laneMeals * std::exp(-gx[i] / towards[i] / kLaneSeconds);
        }
        if (!t.near) {  // cannot come near in the look-ahead
            take(inLaneCost, splat(0.0f), splat(0.0f));
            continue;
        }

        // The first sample where each path comes within kSafety, and the smallest gap up to it.
        // Touches are rare: a block is run through plainly, and again sample by sample only when
        // a path still open touches in it. A path that touched keeps its nearest in `settled`.
        Lanes nearest = splat(1e9f), settled = nearest;
        Mask touchedAt = {kSamples, kSamples, kSamples, kSamples};
        Mask open = all;
        for (int r = 0; r < kBlocks && bitsOf(open); ++r) {
            // A block that can neither touch nor come closer than the nearest gap so far changes
            // nothing.
            const Lanes lo = least(r);
            if (!bitsOf(open & ~((lo >= kSafety) & (lo >= nearest)))) continue;
            const int b = r * kBlock, e = b + kBlock - 1;
            const Lanes before = nearest;
            Mask touched = {0, 0, 0, 0};
            for (int k = b; k <= e; ++k) {
                const Lanes g = gaps(k);
                nearest = minOf(nearest, g);
                touched |= g < kSafety;
            }
            if (!bitsOf(open & touched)) continue;
            nearest = before;
            for (int k = b; k <= e; ++k) {
                const Lanes g = gaps(k);
                nearest = (open & (g < nearest)) ? g : nearest;
                const Mask touch = open & (g < kSafety);
                touchedAt = touch ? Mask{k, k, k, k} : touchedAt;
                settled = touch ? nearest : settled;
                open &= ~touch;
            }
        }
        nearest = open ? nearest : settled;
        Lanes touchCost = splat(0.0f);
        for (unsigned bits = bitsOf(~open) & ((1u << moves) - 1); bits; bits &= bits - 1) {
            const int i = std::countr_zero(bits);
            touchCost[i] = t.meals * hitShare_[touchedAt[i]];
        }
        // The rest pass by: a share of the cost, less the further they keep.
        const Mask missed = open & ~(nearest < kSafety);
        const Lanes power = -(nearest - splat(kSafety)) / splat(margin);
        t.missLanes |= static_cast<std::uint64_t>(bitsOf(missed) & ((1u << moves) - 1)) << c0;
        take(inLaneCost, missed ? power : touchCost,
             missed ? splat(t.missMeals) * expsBelow(power) : touchCost);
        hit |= ~open;
        nearestDanger = minOf(nearestDanger, nearest);
    }
    store(bound_ + c0, score);
    store(nearestDanger_ + c0, nearestDanger);
    std::memcpy(hit_ + c0, &hit, sizeof hit);
}

float BotSteering::withCourse(const SteerView& view, int move, float score) const {
    const glm::vec2 velocity = moves_[move];
    const glm::vec2 end{pathX_[kSamples - 1][move], pathY_[kSamples - 1][move]};
    const glm::vec2 centre = (view.fieldMin + view.fieldMax) * 0.5f;
    const glm::vec2 halfField = glm::max((view.fieldMax - view.fieldMin) * 0.5f, glm::vec2(1e-3f));
    const glm::vec2 off = (end - centre) / halfField;
    score -= kCentrePull * glm::dot(off, off);
    const float room = std::min(std::min(end.x - view.fieldMin.x, view.fieldMax.x - end.x),
                                std::min(end.y - view.fieldMin.y, view.fieldMax.y - end.y));
    const float wanted = 3.0f * std::max(view.heroHalf.x, view.heroHalf.y);
    if (room < wanted) score -= kEdgeMeals * (1.0f - room / wanted) * (1.0f - room / wanted);
    if (glm::dot(velocity, velocity) > 0 && glm::dot(last_, last_) > 0)
        score += kSteadiness * glm::dot(glm::normalize(velocity), glm::normalize(last_));
    return score;
}

float BotSteering::exactScore(int move) const {
    float score = 0;
    const float* steps = steps_.data() + move;
    for (const Target& t : targets_) {
        score = score - steps[0];
        const float second = steps[kLanes];
        score = score - ((t.missLanes >> move & 1) ? t.missMeals * std::exp(second) : second);
        steps += 2 * kLanes;
    }
    return score;
}

SteerChoice BotSteering::choose(const SteerView& view) {
    prepare(view);
    planPaths(view);
    if (steps_.size() < targets_.size() * 2 * kLanes) steps_.resize(targets_.size() * 4 * kLanes);
    for (int g = 0; g < kGroups; ++g) evaluate(view, g);

    // Every move's bound; the exact score only of the moves whose bound reaches the best exact
    // score so far, the highest bound first. The best move is among them: its exact score is the
    // best, and no bound is below its move's exact score.
    bool exact[kMoves] = {};
    bool anyNaN = false;
    for (int c = 0; c < kMoves; ++c) {
        bound_[c] = withCourse(view, c, bound_[c]);
        anyNaN = anyNaN || std::isnan(bound_[c]);
    }
    float bestExact = 0;
    bool found = false;
    for (;;) {
        int next = -1;
        for (int c = 0; c < kMoves; ++c)
            if (!exact[c] && (anyNaN || next < 0 || bound_[c] > bound_[next])) next = c;
        if (next < 0 || (found && !anyNaN && bound_[next] < bestExact)) break;
        exact[next] = true;
        score_[next] = withCourse(view, next, exactScore(next));
        anyNaN = anyNaN || std::isnan(score_[next]);
        if (!found || score_[next] > bestExact) bestExact = score_[next];
        found = true;
    }

    SteerChoice best;
    bool first = true, allHit = true;
    for (int c = 0; c < kMoves; ++c) {
        allHit = allHit && hit_[c];
        if (!exact[c]) continue;
        if (first || score_[c] > best.score) {
            best.velocity = moves_[c];
            best.score = score_[c];
            best.nearestDanger = nearestDanger_[c];
            first = false;
        }
    }
    best.cornered = allHit;
    last_ = best.velocity;
    return best;
}

}  // namespace fenroot::app
