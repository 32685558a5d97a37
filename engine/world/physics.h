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
// Algorithm: every live collider's world box gets an axis-aligned bound. The pass keeps, beside the
// list of live colliders, what it worked out for each last time: the box, its bound and the inputs
// they came from (which collider and its count of changes, which its setters bump on every real
// change of its volume; its object's world matrix, bit for bit). A collider whose object did not
// move keeps its box and bound as they are; one that only moved gets its centre and bound placed
// again, reusing the edges, the bound's reach and the exact test's axes; anything else is worked out
// afresh, so what the pass uses is always what the colliders and their objects say now. Only pairs with a
// trigger can make a contact, so when the triggers are few (the player and a few props among a crowd of solid
// monsters) each trigger's bound is tested against every other bound directly: no listing, no sorting.
// Otherwise the bounds are listed in horizontal strips a few boxes tall and each strip is sorted by low x and
// swept (sweep and prune), so only bounds that overlap on x within a strip are compared on y and z. Either
// way only bounds that overlap get the exact box test, and the cost grows about linearly with the number of
// colliders on a flat field. The exact test's per-box part (the axes) is kept too while the box keeps its
// turn and size. This frame's contacts, sorted by collider id, are merged with last frame's to find the new
// ones. Contacts are kept as collider ids (slot and generation), so a collider destroyed in between simply
// drops out and a reused slot is never mistaken for it.
//
// Notifications run after the detection is complete: a handler may move, deactivate or destroy
// anything. A contact whose collider stopped being live during an earlier handler of the same frame
// is dropped (not delivered, not remembered). The working arrays keep their capacity and take the
// room the scene's list of live colliders has as soon as it has more, so a steady
// frame allocates nothing here.
#include <cstdint>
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

    struct Bound {
        float minX, maxX, minY, maxY, minZ, maxZ;
    };
    // What the pass worked out for one place of the live list when it last looked there, for which
    // collider, and from what. While the collider's count of changes is the one seen, its volume is
    // the one the box was built from; the object's world matrix is compared bit for bit (a box
    // worked out from the same bits is the same box).
    struct Kept {
        ObjectId collider;          // whose box this is (no id: nobody's yet)
        std::uint32_t changes = 0;  // the collider's count of changes then
        glm::mat4 world;            // the object's world matrix it was placed by
        LocalBox local;             // the collider's volume it was built from
        WorldBox box;
        glm::vec3 reach;         // half the bound's extent along each world axis
        float reachSum;          // reach.x + reach.y + reach.z
        Bound bound;             // the box's bound, valid when finite
        bool finite = false;     // the box lies within float range
        bool aligned = false;    // edges along the world axes: the bound is the box
        bool axesKnown = false;  // axes_ at this place holds the box's exact-test axes
    };
    // What the pair tests need beyond the bound; kept apart so the bound loops stay compact.
    struct Proxy {
        Collider* collider;
        const SceneObject* object;
        std::uint32_t kept;  // its place in kept_
        bool trigger;
        bool aligned;
    };
    struct Entry {
        std::uint64_t key;    // strip, then low x, as one sortable number
        std::uint64_t limit;  // strip, then high x
        std::uint32_t proxy;
        bool trigger;  // the proxy's, kept here so the sweep skips pairs of solids without reading both
    };
    struct Contact {
        ObjectId a, b;               // a < b
        std::uint32_t liveA, liveB;  // their liveCount(): a collider switched off and on is a new partner
        bool delivered;
    };
    /// Works out the edges and all that follows from them anew, from k.local and the world matrix's
    /// first three columns.
    static void buildEdges(Kept& k, const glm::mat4& m);
    /// Places the box's centre and bound where the world matrix puts them (the edges are built).
    static void place(Kept& k, const glm::mat4& m);
    const BoxAxes& axesOf(const Proxy& p);
    /// The rules and the exact test for a pair whose bounds overlap; records the contact.
    void consider(std::uint32_t i, std::uint32_t j);
    void sweepFewTriggers();
    void sweepStrips();
    void deliver(Collider& to, Collider& other);

    std::vector<Kept> kept_;      // parallel to the scene's live colliders
    std::vector<BoxAxes> axes_;   // parallel to kept_, filled in when a box first needs the exact test
    std::vector<Bound> bounds_;   // this step's, one for each collider taking part
    std::vector<Proxy> proxies_;  // parallel to bounds_
    std::vector<std::uint32_t> triggers_;  // proxies that are triggers, in proxy order
    std::vector<Entry> entries_;
    std::vector<Contact> contacts_;  // scratch: this step's, sorted
    std::vector<Contact> previous_;  // the contacts that held at the end of the last step
    std::size_t exactTests_ = 0;
};

}  // namespace engine
