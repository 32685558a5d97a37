#pragma once
// BattleFeedback: the battle's sounds, device vibration and model blinking, in one place so that
// every caller obeys the same stored switches.
#include <string>

namespace engine {
class SceneObject;
}

class BattleFeedback {
  public:
    /// A one-shot sound effect through the game's sound manager (which obeys "isSound").
    static void playSound(const std::string& path);
    /// One vibration, unless the stored switch "isShock" is off (only 1 means on).
    static void vibrate();
    /// Shows or hides every renderer of a model. Its colliders stay live, so a blinking monster
    /// still touches (and eats) what it meets.
    static void setModelVisible(engine::SceneObject& model, bool visible);
};
