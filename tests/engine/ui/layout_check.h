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

/// A drawn item's rectangle, turn and pivot (pixels) are the ones wanted.
inline void expectPlaced(const engine::UiDrawItem& got, const engine::ScreenRect& rect, float rotation,
                         glm::vec2 pivot, const std::string& where) {
    EXPECT_FLOAT_EQ(got.rect.x, rect.x) << where;
    EXPECT_FLOAT_EQ(got.rect.y, rect.y) << where;
    EXPECT_FLOAT_EQ(got.rect.width, rect.width) << where;
    EXPECT_FLOAT_EQ(got.rect.height, rect.height) << where;
    EXPECT_FLOAT_EQ(got.rotation, rotation) << where;
    EXPECT_FLOAT_EQ(got.pivot.x, pivot.x) << where;
    EXPECT_FLOAT_EQ(got.pivot.y, pivot.y) << where;
}

inline void expectDrawnAsLaidOutFromScratch(const engine::UiDrawList& list, const std::string& what) {
    ASSERT_FALSE(list.items.empty()) << what;
    for (const auto& item : list.items) {
        float k = 1;
        const engine::UiFrame f = engine::UiLayout::resolve(*item.object, &k);
        expectPlaced(item, engine::UiLayout::toScreen(f, k), f.rotation, f.origin * k,
                     what + ": " + item.object->name());
    }
}

}  // namespace fenroot::test
