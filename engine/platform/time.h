#pragma once
// Time: the clock the game reads. Updated once per frame by Engine::frame.

namespace engine {

struct Time {
    float deltaTime = 0.0f;           // scaled frame delta, seconds (0 while timeScale is 0)
    float unscaledDeltaTime = 0.0f;   // real frame delta, capped by maximumDeltaTime
    float timeScale = 1.0f;           // the game's pause switch: 0 freezes game time
    double time = 0.0;                // scaled seconds since the engine started
    double timeSinceLevelLoad = 0.0;  // scaled seconds since the scene was loaded
    double unscaledTime = 0.0;
    unsigned long long frameCount = 0;
    float maximumDeltaTime = 1.0f / 3.0f;  // a long stall is not a huge step

    void advance(double realDelta) {
        double d = realDelta < 0 ? 0 : realDelta;
        if (d > maximumDeltaTime) d = maximumDeltaTime;
        unscaledDeltaTime = static_cast<float>(d);
        deltaTime = static_cast<float>(d * (timeScale < 0 ? 0 : timeScale));
        time += deltaTime;
        timeSinceLevelLoad += deltaTime;
        unscaledTime += d;
        ++frameCount;
    }
};

}  // namespace engine
