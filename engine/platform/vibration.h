#pragma once
// Vibration: the device's vibration motor, as the game asks for it ("the device vibrates").
// The engine counts every request (tests read count()); the backend gives the motor: gamepad rumble
// where a pad is present, a short screen shake otherwise. Without a motor (headless) it only counts.
// Main thread only.
#include <functional>

namespace engine {

class Vibration {
  public:
    using Motor = std::function<void(float seconds)>;
    static constexpr float kPulseSeconds = 0.15f;  // a phone's short default buzz

    /// One short buzz.
    void vibrate() {
        ++count_;
        if (motor_) motor_(kPulseSeconds);
    }
    /// Requests since the engine started.
    int count() const { return count_; }
    /// Backends set the motor when they attach; an empty one leaves counting only.
    void setMotor(Motor motor) { motor_ = std::move(motor); }

  private:
    Motor motor_;
    int count_ = 0;
};

}  // namespace engine
