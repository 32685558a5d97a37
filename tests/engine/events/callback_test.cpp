#include "engine/events/callback.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

using engine::Callback;

namespace {
struct Adder {
    int total = 0;
    void add(int v) { total += v; }
};
}  // namespace

// A small operation is held in the callback, a big one on the heap: both run, copy, move and end
// alike, and what they hold is released exactly once.
TEST(Callback, SmallAndBigOperationsRunCopyMoveAndEndAlike) {
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "big" : "small");
        auto token = std::make_shared<int>(0);
        std::array<char, 64> padding{};  // pushes the big capture past the callback's own room
        Callback<int> cb;
        if (big)
            cb = Callback<int>([token, padding](int v) { *token += v + padding[0]; });
        else
            cb = Callback<int>([token](int v) { *token += v; });
        EXPECT_EQ(token.use_count(), 2);
        cb(2);
        Callback<int> copy = cb;
        EXPECT_EQ(token.use_count(), 3);
        copy(3);
        Callback<int> moved = std::move(cb);
        EXPECT_FALSE(cb) << "a moved-from callback is empty";
        EXPECT_THROW(cb(1), std::bad_function_call);
        EXPECT_EQ(token.use_count(), 3);
        moved(4);
        EXPECT_EQ(*token, 9);
        copy = moved;  // replaces the copy's operation: its hold goes
        EXPECT_EQ(token.use_count(), 3);
        moved.reset();
        copy = Callback<int>();
        EXPECT_EQ(token.use_count(), 1);
    }
}

TEST(Callback, BoundMembersAndFunctionPointers) {
    Adder adder;
    Adder* receiver = &adder;
    void (Adder::*op)(int) = &Adder::add;
    Callback<int> member([receiver, op](int v) { (receiver->*op)(v); });
    static_assert(sizeof(receiver) + sizeof(op) <= Callback<int>::kInline);
    member(7);
    EXPECT_EQ(adder.total, 7);

    void (*none)(int) = nullptr;
    EXPECT_FALSE(Callback<int>(none)) << "an empty function pointer makes an empty callback";
    static int heard = 0;
    Callback<int> plain(+[](int v) { heard = v; });
    plain(5);
    EXPECT_EQ(heard, 5);

    Callback<const std::string&> text([](const std::string& s) { EXPECT_EQ(s, "kept"); });
    const std::string kept = "kept";
    text(kept);
}
