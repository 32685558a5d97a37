#pragma once
// ListLayout: stacks the active children of a node from the top down, one every `spacing` canvas
// units, in sibling order (so moving a row to the first position moves it to the top). Children
// whose place lies outside the window [firstVisible, firstVisible + visibleCount) are faded out
// through their canvas group: the settlement's leaderboard scrolls by re-ordering its rows, and the
// row leaving or entering at either end should not be seen.
#include "engine/core/component.h"

namespace engine {
template <class T>
class PropertySheet;
}

class ListLayout : public engine::Component {
  public:
    /// The first child's y, relative to this node's pivot.
    float top = 0;
    float spacing = 100;
    int firstVisible = 0;
    int visibleCount = 1000;

    static void describe(engine::PropertySheet<ListLayout>& s);

    /// Places the children now.
    void arrange();

  protected:
    void onStart() override { arrange(); }
    void update() override { arrange(); }
};
