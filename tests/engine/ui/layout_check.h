#pragma once
// What drawing reads must be what a layout from scratch gives: UiLayout::resolve works a node's
// frame out from the canvas down every time, keeping nothing. Run the drawing (and any touch) to be
// checked first: working a frame out writes the node's local position, which marks it for the next
// layout and so would hide a change the layout missed.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_object.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_layout.h"

namespace fenroot::test {

inline void expectDrawnAsLaidOutFromScratch(const engine::UiDrawList& list, const std::string& what) {
    ASSERT_FALSE(list.items.empty()) << what;
    for (const auto& item : list.items) {
        float k = 1;
        const engine::UiFrame f = engine::UiLayout::resolve(*item.object, &k);
        const engine::ScreenRect want = engine::UiLayout::toScreen(f, k);
        const std::string where = what + ": " + item.object->name();
        EXPECT_FLOAT_EQ(item.rect.x, want.x) << where;
        EXPECT_FLOAT_EQ(item.rect.y, want.y) << where;
        EXPECT_FLOAT_EQ(item.rect.width, want.width) << where;
        EXPECT_FLOAT_EQ(item.rect.height, want.height) << where;
        EXPECT_FLOAT_EQ(item.rotation, f.rotation) << where;
        EXPECT_FLOAT_EQ(item.pivot.x, f.origin.x * k) << where;
        EXPECT_FLOAT_EQ(item.pivot.y, f.origin.y * k) << where;
    }
}

}  // namespace fenroot::test
