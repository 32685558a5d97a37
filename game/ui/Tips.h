#pragma once
// Tips: one short message over the UI. It rises from its start point to rest at y = 45, is pushed
// up a line by each newer message, and is put away 1.5 s after it appeared.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Text;
template <class T>
class PropertySheet;
}  // namespace engine

class Tips : public engine::Component {
  public:
    float timer = 1.5f;
    std::int32_t targetPosY = 45;
    bool moveStay = false;
    engine::Ref<engine::Text> desc;

    static void describe(engine::PropertySheet<Tips>& s);

    void tipsSetValue(const std::string& text);

  protected:
    void update() override;
};
