#pragma once
// Physics: trigger detection between colliders. Engine::frame runs `step` once per frame after the
// updates and routines, so contacts see where everything moved to this frame.
//
// Rules: two live colliders (active object, enabled collider, neither object being destroyed) of
// different objects touch when their world boxes overlap. A touching pair is a trigger contact when
// at least one collider is a trigger and at least one has a rigid body, and the two do not share
// one. The frame a contact begins, every enabled component of each object gets onTriggerEnter with
// the other collider; while it lasts nothing more is sent; once the boxes part, or either collider
// stops being live (even if it is live again by the next pass), a later touch is a new contact.
//
// Algorithm: every live collider's world box gets an axis-aligned bound. The pass keeps, for each
// place of the list of live colliders, what it worked out there last time and what from: which
// collider and its count of changes (its setters bump it on every real change of its volume or its
// trigger flag), the count of computations of the first three columns of its object's world matrix
// (while it stays, the columns are the same bits), and the part of the box's centre those columns
// give. While those hold, a box is placed again by adding the
// matrix's translation: its edges, the bound's reach and the exact test's axes stay as they are.
// Anything else is worked out afresh, so what the pass uses is always what the colliders and their
// objects say now. The bounds' x and y extents lie side by side, four places to a block, so the
// broad phase tests four at once. Only pairs with a trigger can make a contact, so when the triggers
// are few (the player and a few props among a crowd of solid monsters) each trigger's bound is
// tested against every block directly: no listing, no sorting. Otherwise the bounds are listed in
// horizontal strips a few boxes tall and each strip is sorted by low x and swept (sweep and prune),
// so only bounds that overlap on x within a strip are compared on y and z. Either way only bounds
// that overlap get the exact box test, and the cost grows about linearly with the number of
// colliders on a flat field. This frame's contacts, sorted by collider id, are merged with last
// frame's to find the new ones. Contacts are kept as collider ids (slot and generation), so a
// collider destroyed in between simply drops out and a reused slot is never mistaken for it.
//
// Notifications run after the detection is complete: a handler may move, deactivate or destroy
// anything. A contact whose collider stopped being live during an earlier handler of the same frame
// is dropped (not delivered, not remembered). The working arrays take the room the scene's list of
// live colliders has as soon as it has more, and are indexed by place, never resized in between, so
// a steady frame allocates nothing here.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/object.h"
#include "engine/world/collider.h"
#include "engine/world/rigidbody.h"

namespace engine {

class Scene;

class Physics {
  public:
    Physics();
    void step(Scene& scene);

    /// Contacts remembered from the last step (for tests and tools).
    std::size_t contactCount() const { return previous_.size(); }
    /// Pairs that passed the bound test last step and got the exact test (pairs of boxes that lie
    /// along the world axes need none).
    std::size_t exactTestsLastStep() const { return exactTests_; }

    /// Triggers up to this many are each tested against every other collider; more are swept.
    static constexpr std::size_t kFewTriggers = 16;
    /// Contacts held at once before the lists of them first grow (a crowd around the player).
    static constexpr std::size_t kContactsReserved = 64;

  private:
    static constexpr std::uint32_t kMaxStrips = 1024;
    /// Lists at least this long are walked asking for the colliders and objects ahead.
    static constexpr std::size_t kLookAheadFrom = 64;
    /// Four floats in one register: a world matrix's column, a box's centre or its reach.
    using Lanes [[gnu::vector_size(16)]] = float;

    // What the pass worked out for one place of the live list when it last looked there, for which
    // collider, and from what. While the collider's count of changes is the one seen, its volume is
    // the one the box was built from; while its object's count of column computations is, so are the
    // matrix's first three columns, to the bit (a box worked out from the same bits is the same box).
    struct Kept {
        Lanes partial;              // column 0 * centre.x + column 1 * centre.y
        Lanes third;                // column 2 * centre.z
        Lanes reach;                // half the bound's extent along each world axis; their sum last
        Lanes center;               // this step's centre of the box
        ObjectId collider;          // whose box this is (no id: nobody's yet)
        std::uint32_t changes = 0;  // the collider's count of changes then
        std::uint32_t columns = 0;  // its object's columnsVersion() then
        bool trigger = false;
        bool taking = false;     // takes part in this step (alive and within float range)
        bool aligned = false;    // edges along the world axes: the bound is the box
        bool axesKnown = false;  // axes_ at this place holds the box's exact-test axes
    };
    // The bounds' x and y extents of four places side by side (their z is worked out from the
    // centre and reach when x and y overlap). A place that takes no part has NaN there, which
    // overlaps nothing.
    struct Block {
        Lanes minX, maxX, minY, maxY;
    };
    struct Bound {
        float minX, maxX, minY, maxY, minZ, maxZ;
    };
    struct Entry {
        std::uint64_t key;    // strip, then low x, as one sortable number
        std::uint64_t limit;  // strip, then high x
        std::uint32_t index;  // in places_ and bounds_
        bool trigger;         // kept here so the sweep skips pairs of solids without reading both
    };
    struct Contact {
        ObjectId a, b;               // a < b
        std::uint32_t liveA, liveB;  // their liveCount(): a collider switched off and on is a new partner
        bool delivered;
    };
    /// Keeps this collider's box at the place anew: what it is built from, then its edges (out of the
    /// way of the places that keep theirs).
    [[gnu::noinline]] static void keepAnew(Kept& k, WorldBox& box, const Collider& c, const glm::mat4& m,
                                           std::uint32_t columns);
    /// Works out the edges and all that follows from them anew, from the local box and the world
    /// matrix's first three columns.
    static void buildEdges(Kept& k, WorldBox& box, const LocalBox& local, const glm::mat4& m);
    Bound boundOf(std::uint32_t place) const;
    const BoxAxes& axesOf(std::uint32_t place);
    /// The box at this place, placed where this step's centre is.
    const WorldBox& boxOf(std::uint32_t place);
    /// The rules and the exact test for a pair of places whose bounds overlap; records the contact.
    void consider(std::uint32_t i, std::uint32_t j);
    void sweepFewTriggers(std::size_t n);
    void sweepStrips(std::size_t n);
    void deliver(Collider& to, Collider& other);

    // Indexed by place of the live list, as long as the room it has; sized only when that grows.
    std::vector<Kept> kept_;
    std::vector<Block> blocks_;            // place p is lane p % 4 of block p / 4
    std::vector<WorldBox> boxes_;          // the boxes' half-edges (and centres), for the exact test
    std::vector<BoxAxes> axes_;            // filled in when a box first needs the exact test
    std::vector<std::uint32_t> triggers_;  // the first triggerCount_: places of triggers, in order
    std::size_t triggerCount_ = 0;
    std::span<Collider* const> colliders_;  // this step's live colliders
    // The many-trigger sweep's lists: the places taking part, their bounds and the entries.
    std::vector<std::uint32_t> places_;
    std::vector<Bound> bounds_;
    std::vector<Entry> entries_;
    std::vector<Contact> contacts_;  // scratch: this step's, sorted
    std::vector<Contact> previous_;  // the contacts that held at the end of the last step
    std::size_t exactTests_ = 0;
};

}  // namespace engine
