#include "engine/events/event_bus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Callback;
using engine::EventBus;
using engine::EventName;
using engine::EventNotRegisteredError;
using engine::EventSignatureError;

namespace {
struct Listener {
    std::vector<std::string> log;
    int total = 0;
    void onScore(int v) { total += v, log.push_back("score " + std::to_string(v)); }
    void onOther(int v) { log.push_back("other " + std::to_string(v)); }
    void onPing() { log.push_back("ping"); }
    void onLevel(int a, int b, int c) {
        log.push_back(std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c));
    }
};
}  // namespace

TEST(EventBus, BroadcastRunsHandlersInRegistrationOrderAndSilenceWithoutListener) {
    EventBus bus;
    Listener a, b;
    EXPECT_NO_THROW(bus.broadcast("playBillowAttack"));
    // Listeners and lambdas take turns; each lambda notes how far the listeners have counted, so
    // what they note is the order everything ran in.
    std::vector<std::string> order;
    auto note = [&](const char* where) {
        return Callback<int>([&order, &a, &b, where](int) {
            order.push_back(std::string(where) + " b=" + std::to_string(b.total) + " a=" + std::to_string(a.total));
        });
    };
    bus.add<int>("getScore", note("first"));
    bus.add<int>("getScore", Callback<int>::bind(&b, &Listener::onScore));
    bus.add<int>("getScore", note("after b"));
    bus.add<int>("getScore", Callback<int>::bind(&a, &Listener::onScore));
    bus.add<int>("getScore", note("after a"));
    bus.broadcast("getScore", 4);
    bus.broadcast("getScore", 1);
    EXPECT_EQ(order, (std::vector<std::string>{"first b=0 a=0", "after b b=4 a=0", "after a b=4 a=4",
                                               "first b=4 a=4", "after b b=5 a=4", "after a b=5 a=5"}));
}

TEST(EventBus, SignatureMismatchRaisesOnAddRemoveAndBroadcast) {
    EventBus bus;
    Listener hud;
    bus.add<int, int, int>("refreshLevelUIMsg", Callback<int, int, int>::bind(&hud, &Listener::onLevel));
    bus.add<int>("getScore", Callback<int>::bind(&hud, &Listener::onScore));

    EXPECT_THROW(bus.broadcast("getScore"), EventSignatureError);
    EXPECT_THROW(bus.broadcast("refreshLevelUIMsg", 1), EventSignatureError);
    EXPECT_THROW(bus.add<>("getScore", Callback<>::bind(&hud, &Listener::onPing)), EventSignatureError);
    EXPECT_THROW(bus.remove<>("getScore", Callback<>::bind(&hud, &Listener::onPing)), EventSignatureError);
    EXPECT_TRUE(hud.log.empty()) << "no handler may run on a mismatched broadcast";
    EXPECT_EQ(bus.handlerCount("getScore"), 1u);
}

TEST(EventBus, RemovalMatchesReceiverAndOperationWithAFreshCallback) {
    EventBus bus;
    Listener session, other;
    bus.add<>("PlayerReviveEvent", Callback<>::bind(&session, &Listener::onPing));
    bus.add<>("PlayerReviveEvent", Callback<>::bind(&other, &Listener::onPing));
    // A freshly made callback for the same receiver and operation removes the earlier registration,
    // and only that one.
    bus.remove<>("PlayerReviveEvent", Callback<>::bind(&session, &Listener::onPing));
    bus.broadcast("PlayerReviveEvent");
    EXPECT_TRUE(session.log.empty());
    EXPECT_EQ(other.log.size(), 1u);
    // Same receiver, different operation: no match, nothing removed.
    bus.add<int>("getScore", Callback<int>::bind(&session, &Listener::onScore));
    bus.remove<int>("getScore", Callback<int>::bind(&session, &Listener::onOther));
    EXPECT_EQ(bus.handlerCount("getScore"), 1u);
    // The last removal drops the name; removing again raises.
    bus.remove<int>("getScore", Callback<int>::bind(&session, &Listener::onScore));
    EXPECT_FALSE(bus.has("getScore"));
    EXPECT_THROW(bus.remove<int>("getScore", Callback<int>::bind(&session, &Listener::onScore)),
                 EventNotRegisteredError);
}

TEST(EventBus, HandlerMayRemoveItselfOrAddOthersDuringBroadcast) {
    EventBus bus;
    std::vector<int> ran;
    Listener self;
    Callback<> first = Callback<>::make(&self, engine::OperationKey{}, [&] {
        ran.push_back(1);
        bus.remove<>("ping", Callback<>::make(&self, engine::OperationKey{}, [] {}));
        bus.add<>("ping", Callback<>([&] { ran.push_back(3); }));
    });
    bus.add<>("ping", first);
    bus.add<>("ping", Callback<>([&] { ran.push_back(2); }));
    bus.broadcast("ping");
    EXPECT_EQ(ran, (std::vector<int>{1, 2})) << "the walk covers the handlers present when it began";
    ran.clear();
    bus.broadcast("ping");
    EXPECT_EQ(ran, (std::vector<int>{2, 3}));
}

TEST(EventBus, HandlerExceptionPassesToBroadcaster) {
    EventBus bus;
    bus.add<>("boom", Callback<>([] { throw std::runtime_error("handler failed"); }));
    EXPECT_THROW(bus.broadcast("boom"), std::runtime_error);
    EXPECT_NO_THROW(bus.add<>("boom", Callback<>([] {}))) << "the bus stays usable";
}

TEST(EventBus, SceneLoadDropsAllButPermanentNames) {
    EventBus bus;
    Listener l;
    bus.markPermanent("keep");
    bus.add<>("keep", Callback<>::bind(&l, &Listener::onPing));
    bus.add<>("drop", Callback<>::bind(&l, &Listener::onPing));
    bus.onSceneLoaded();
    EXPECT_TRUE(bus.has("keep"));
    EXPECT_FALSE(bus.has("drop"));
}

TEST(EventBus, TypedNamesCheckArgumentsAtCompileTime) {
    static constexpr EventName<int, int, int> refresh{"refreshLevelUIMsg"};
    EventBus bus;
    Listener hud;
    bus.add(refresh, Callback<int, int, int>::bind(&hud, &Listener::onLevel));
    bus.broadcast(refresh, 2, 27, 6);
    ASSERT_EQ(hud.log.size(), 1u);
    EXPECT_EQ(hud.log[0], "2,27,6");
}
