/*
 * Checks the event bus, where a handler is added under a name with an argument signature, a
 * broadcast runs the handlers of that name, and each add returns a Subscription whose lifetime
 * controls the registration. Results are observed through a listener's log and total, vectors of
 * call order, and the use count of a shared token captured by handlers. Each test builds its own
 * bus, so no registration carries over although the same names recur. Subscriptions are kept in
 * variables or containers because dropping one removes its handler.
 */
#include "engine/events/event_bus.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using engine::Callback;
using engine::EventBus;
using engine::EventName;
using engine::EventSignatureError;
using engine::Subscription;

namespace {
// Receiver for member-function handlers, which the bus calls through a plain pointer. Tests
// declare it before the subscriptions that point at it, so those are destroyed first and no
// registration outlives its target.
struct Listener {
    std::vector<std::string> log;
    int total = 0;
    void onScore(int v) { total += v, log.push_back("score " + std::to_string(v)); }
    void onPing() { log.push_back("ping"); }
    void onLevel(int a, int b, int c) {
        log.push_back(std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c));
    }
};
// The signature is part of the name's type, but the text is the key: handlers added through this
// constant are also reached by the plain string "getScore".
constexpr EventName<int> kScore{"getScore"};
constexpr EventName<> kRevive{"PlayerReviveEvent"};
}  // namespace

TEST(EventBus, BroadcastRunsHandlersInRegistrationOrderAndSilenceWithoutListener) {
    EventBus bus;
    EXPECT_NO_THROW(bus.broadcast("playBillowAttack"));
    std::vector<std::string> order;
    std::vector<Subscription> subs;
    // The loop variable is captured by value, since by the time of the broadcast the loop is over;
    // the order vector is captured by reference so all three handlers write to one list.
    for (const char* who : {"hud", "bot", "recorder"})
        subs.push_back(bus.add<int>("getScore", [&order, who](int v) {
            order.push_back(std::string(who) + " " + std::to_string(v));
        }));
    bus.broadcast("getScore", 4);
    EXPECT_EQ(order, (std::vector<std::string>{"hud 4", "bot 4", "recorder 4"}));
}

TEST(EventBus, SignatureMismatchRaisesOnAddAndBroadcast) {
    EventBus bus;
    Listener hud;
    auto level = bus.add(EventName<int, int, int>{"refreshLevelUIMsg"}, &hud, &Listener::onLevel);
    auto score = bus.add(kScore, &hud, &Listener::onScore);

    EXPECT_THROW(bus.broadcast("getScore"), EventSignatureError);
    // The argument type matches here but the count does not: one int against a handler taking
    // three. Both differences in count and in type lists are signature mismatches.
    EXPECT_THROW(bus.broadcast("refreshLevelUIMsg", 1), EventSignatureError);
    // The argument of emplace is evaluated first, so a throwing add leaves the optional empty,
    // which the check below relies on.
    std::optional<Subscription> wrong;
    EXPECT_THROW(wrong.emplace(bus.add<>("getScore", [] {})), EventSignatureError);
    EXPECT_FALSE(wrong) << "a mismatched registration registers nothing";
    EXPECT_TRUE(hud.log.empty()) << "no handler may run on a mismatched broadcast";
    EXPECT_EQ(bus.handlerCount("getScore"), 1u);
}

TEST(EventBus, DroppingASubscriptionRemovesThatHandlerOnly) {
    EventBus bus;
    Listener session, other;
    auto mine = bus.add(kRevive, &session, &Listener::onPing);
    auto theirs = bus.add(kRevive, &other, &Listener::onPing);
    mine.reset();
    EXPECT_FALSE(mine.active());
    bus.broadcast(kRevive);
    EXPECT_TRUE(session.log.empty());
    EXPECT_EQ(other.log.size(), 1u);

    // One receiver, two handlers: each subscription is its own.
    auto a = bus.add(kScore, &session, &Listener::onScore);
    {
        // The inner scope ends this subscription alone, so the count goes from 2 back to 1
        // although both handlers share the same receiver and method.
        auto b = bus.add(kScore, &session, &Listener::onScore);
        EXPECT_EQ(bus.handlerCount("getScore"), 2u);
    }
    EXPECT_EQ(bus.handlerCount("getScore"), 1u);
    EXPECT_TRUE(a.active());

    // Moving keeps the registration; assigning over one drops the old handler.
    Subscription moved = std::move(a);
    EXPECT_TRUE(moved.active());
    EXPECT_FALSE(a.active());
    // The new handler is registered before the assignment releases the old one. The broadcast of 7
    // therefore reaches only the second listener, leaving the totals at 0 and 7.
    moved = bus.add(kScore, &other, &Listener::onScore);
    bus.broadcast(kScore, 7);
    EXPECT_EQ(session.total, 0);
    EXPECT_EQ(other.total, 7);

    // The last drop takes the name with it; dropping again does nothing.
    moved.reset();
    EXPECT_FALSE(bus.has("getScore"));
    EXPECT_NO_THROW(moved.reset());
}

TEST(EventBus, SubscriptionsEndWithTheirReceiver) {
    EventBus bus;
    int heard = 0;
    // Owns its subscriptions, so destroying it unregisters its handlers. The counter is a
    // reference to a local of the test and can still be read after the receiver is gone.
    struct Receiver {
        int& heard;
        engine::Subscriptions subs;
        void onPing() { ++heard; }
    };
    auto receiver = std::make_unique<Receiver>(Receiver{heard, {}});
    // The pointer is taken after the object has reached its final place on the heap; registering
    // the temporary it was moved from would leave the handler with a stale address.
    receiver->subs += bus.add(kRevive, receiver.get(), &Receiver::onPing);
    receiver->subs += bus.add(kScore, [&heard](int) { ++heard; });
    bus.broadcast(kRevive);
    receiver.reset();  // under ASan, a handler left behind would be a use after free here
    bus.broadcast(kRevive);
    bus.broadcast(kScore, 1);
    // Only the first broadcast counts. The second handler does not touch the receiver at all, yet
    // it goes too, because its subscription was held there.
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(bus.has("PlayerReviveEvent"));
}

TEST(EventBus, DroppingNeverThrowsAfterASceneLoadOrWithoutTheBus) {
    Listener l;
    // Declared outside the block so that it is still alive when the bus is destroyed, and must
    // then report inactive and reset without reaching for the bus.
    Subscription outlives;
    {
        EventBus bus;
        bus.markPermanent("keep");
        auto kept = bus.add(EventName<>{"keep"}, &l, &Listener::onPing);
        auto dropped = bus.add(EventName<>{"drop"}, &l, &Listener::onPing);
        bus.onSceneLoaded();
        EXPECT_TRUE(bus.has("keep"));
        EXPECT_TRUE(kept.active());
        EXPECT_FALSE(bus.has("drop"));
        EXPECT_FALSE(dropped.active());
        // A new registration under the dropped name is not the old subscription's to remove.
        auto fresh = bus.add(EventName<>{"drop"}, &l, &Listener::onPing);
        EXPECT_NO_THROW(dropped.reset());
        EXPECT_TRUE(fresh.active());
        outlives = std::move(fresh);
    }
    EXPECT_FALSE(outlives.active());
    EXPECT_NO_THROW(outlives.reset());
}

TEST(EventBus, HandlerMayRemoveItselfOrAddOthersDuringBroadcast) {
    EventBus bus;
    std::vector<int> ran;
    // Both are declared ahead of the handler because it captures them by reference and assigns to
    // them while it runs.
    Subscription first, added;
    first = bus.add<>("ping", [&] {
        ran.push_back(1);
        first.reset();  // the running handler removes itself
        // The closure is still used after its own subscription was reset, so the bus has to keep a
        // running handler's captures alive until the call returns.
        added = bus.add<>("ping", [&] { ran.push_back(3); });
    });
    Subscription second = bus.add<>("ping", [&] { ran.push_back(2); });
    bus.broadcast("ping");
    EXPECT_EQ(ran, (std::vector<int>{1, 2})) << "the walk covers the handlers present when it began";
    ran.clear();
    bus.broadcast("ping");
    EXPECT_EQ(ran, (std::vector<int>{2, 3}));

    // A handler that removes a later one stops it from running in the same broadcast.
    ran.clear();
    // This handler listens to "pong" while the two it drops are on "ping". The first ping yields 2
    // and 3, pong yields 4, and the last ping finds nobody.
    Subscription remover = bus.add<>("pong", [&] {
        ran.push_back(4);
        added.reset();
        second.reset();
    });
    bus.broadcast("ping");
    bus.broadcast("pong");
    bus.broadcast("ping");
    EXPECT_EQ(ran, (std::vector<int>{2, 3, 4}));
    EXPECT_FALSE(bus.has("ping"));
}

TEST(EventBus, HandlerExceptionPassesToBroadcaster) {
    EventBus bus;
    auto boom = bus.add<>("boom", [] { throw std::runtime_error("handler failed"); });
    EXPECT_THROW(bus.broadcast("boom"), std::runtime_error);
    std::optional<Subscription> after;
    EXPECT_NO_THROW(after.emplace(bus.add<>("boom", [] {}))) << "the bus stays usable";
    // The throwing handler stayed registered through its own exception, so two handlers exist
    // until this reset leaves one.
    boom.reset();
    EXPECT_EQ(bus.handlerCount("boom"), 1u);
}

TEST(EventBus, TypedNamesCheckArgumentsAtCompileTime) {
    static constexpr EventName<int, int, int> refresh{"refreshLevelUIMsg"};
    EventBus bus;
    Listener hud;
    auto sub = bus.add(refresh, &hud, &Listener::onLevel);
    // Three different values make a swapped or lost argument visible in the logged text.
    bus.broadcast(refresh, 2, 27, 6);
    ASSERT_EQ(hud.log.size(), 1u);
    EXPECT_EQ(hud.log[0], "2,27,6");
}

TEST(EventBus, ANameWhoseHandlersWentIsUnknownUntilItsSlotsAreTakenAgain) {
    EventBus bus;
    Listener hud;
    // Each handler that captures the token by value adds one to its use count, so the count shows
    // when the bus really destroys a closure, not merely when it stops calling it.
    auto token = std::make_shared<int>(0);
    std::vector<std::string> order;
    {
        auto score = bus.add(kScore, &hud, &Listener::onScore);
        auto held = bus.add<int>("getScore", [token](int) {});
        EXPECT_EQ(token.use_count(), 2);
    }
    EXPECT_EQ(token.use_count(), 1) << "a slot put aside keeps nothing of the handler it had";
    EXPECT_FALSE(bus.has("getScore"));
    EXPECT_NO_THROW(bus.broadcast("getScore")) << "another signature meets no handler, as on a new name";

    // Another signature takes the name over; then the same one again, in registration order.
    {
        // While this handler lives, the name has an empty signature, so a broadcast with an int
        // throws; once the scope ends, int handlers can be added again.
        auto ping = bus.add<>("getScore", [&order] { order.push_back("ping"); });
        bus.broadcast("getScore");
        EXPECT_THROW(bus.broadcast("getScore", 1), EventSignatureError);
    }
    std::vector<Subscription> subs;
    for (const char* who : {"hud", "bot", "recorder"})
        subs.push_back(bus.add<int>("getScore", [&order, who](int v) {
            order.push_back(std::string(who) + " " + std::to_string(v));
        }));
    // Erasing the middle element drops the "bot" handler. The late one added next must still run
    // after "recorder", so a freed position may not let a newcomer jump the order.
    subs.erase(subs.begin() + 1);
    subs.push_back(
        bus.add<int>("getScore", [&order](int v) { order.push_back("late " + std::to_string(v)); }));
    bus.broadcast("getScore", 2);
    EXPECT_EQ(order, (std::vector<std::string>{"ping", "hud 2", "recorder 2", "late 2"}));

    // Put aside by a scene load and by a removal during a broadcast: the handlers' state goes too.
    subs.push_back(bus.add<int>("getScore", [token](int) {}));
    Subscription self;
    self = bus.add<int>("getScore", [&self, token](int) { self.reset(); });
    // One reference is the local token and two are the captures. The self-removing handler takes
    // it to 2 after the broadcast, and the scene load takes it to 1.
    EXPECT_EQ(token.use_count(), 3);
    bus.broadcast("getScore", 3);
    EXPECT_EQ(token.use_count(), 2) << "the handler that removed itself is dropped once the broadcast ends";
    bus.onSceneLoaded();
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_FALSE(bus.has("getScore"));
    // The Subscription object is still in the vector, but the scene load ended its registration.
    EXPECT_FALSE(subs.front().active());
}

TEST(EventBus, RoomMadeAheadLeavesTheNameUnknownAndTakesTheFirstAdds) {
    EventBus bus;
    Listener hud, bot;
    bus.makeRoom(kScore, 2);
    EXPECT_FALSE(bus.has("getScore"));
    EXPECT_NO_THROW(bus.broadcast(kScore, 1));
    auto a = bus.add(kScore, &hud, &Listener::onScore);
    auto b = bus.add(kScore, &bot, &Listener::onScore);
    auto c = bus.add(kScore, &hud, &Listener::onScore);  // past the room made: a new slot
    bus.broadcast(kScore, 5);
    // The listener is registered twice, so the broadcast of 5 adds 10. The earlier broadcast of 1
    // came before any add and contributes nothing.
    EXPECT_EQ(hud.total, 10);
    EXPECT_EQ(bot.total, 5);
    EXPECT_THROW(bus.makeRoom(EventName<>{"getScore"}, 1), EventSignatureError);
    // All three have to go before the name is vacant; with any of them left, the other signature
    // would be refused as above.
    a.reset(), b.reset(), c.reset();
    EXPECT_NO_THROW(bus.makeRoom(EventName<>{"getScore"}, 1)) << "a vacant name takes another signature";
    auto ping = bus.add(EventName<>{"getScore"}, &hud, &Listener::onPing);
    bus.broadcast("getScore");
    EXPECT_EQ(hud.log.back(), "ping");
}
