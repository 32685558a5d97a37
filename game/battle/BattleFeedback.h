#pragma once
// BattleFeedback: the battle's sounds, device vibration and model blinking, in one place so that
// every caller obeys the same stored switches.
#include <string>

namespace engine {
class SceneObject;
}

class BattleFeedback {
  public:
    // The battle's sounds, made once so that playing one builds no string.
    static inline const std::string eatSound = "audio/sound/eat";
    static inline const std::string levelUpSound = "audio/sound/levelUp";
    static inline const std::string billowAttackSound = "audio/sound/billowAttack";

    /// A one-shot sound effect through the game's sound manager (which obeys "isSound").
    static void playSound(const std::string& path);
    /// One vibration, unless the stored switch "isShock" is off (only 1 means on).
    static void vibrate();
    /// Shows or hides every renderer of a model. Its colliders stay live, so a blinking monster
    /// still touches (and eats) what it meets.
    static void setModelVisible(engine::SceneObject& model, bool visible);
};
