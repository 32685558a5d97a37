#pragma once
// FadeInOut: fades a canvas group in (UIShow) or out (UIHide). The alpha eases toward its target
// by fadeSpeed x frame time each frame and snaps to it once within 0.05.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class CanvasGroup;
template <class T>
class PropertySheet;
}  // namespace engine

class FadeInOut : public engine::Component {
  public:
    float fadeSpeed = 1;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    float alpha = 0;  // the target

    static void describe(engine::PropertySheet<FadeInOut>& s);

    void UIShow();
    void UIHide();

  protected:
    void onStart() override;
    void update() override;

  private:
    engine::CanvasGroup* group();
};
