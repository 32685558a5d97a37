#pragma once
// TipsManager: shows short in-game messages (ShowTip) over the UI. Each is a fresh instance of the
// "Tips" asset placed under the canvas; older messages move up one line when a new one arrives.
// Its per-frame step (Update) forgets messages whose time is up; the start-up object drives it.
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "game/core/ISingleton.h"

class Tips;

class TipsManager : public ISingleton<TipsManager> {
  public:
    std::vector<engine::Ref<Tips>> tipContainer;
    bool isActive = false;
    engine::Ref<engine::SceneObject> myCanvas;
    glm::vec3 initPos{0, -45, 0};
    std::int32_t addTargetY = 45;

    void Init();
    void ShowTip(const std::string& text);
    /// The per-frame step.
    void Update();

  private:
    friend class ISingleton<TipsManager>;
    TipsManager() = default;
};
