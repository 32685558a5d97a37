#pragma once
// GamePropStruct: the spawn parameters of one prop kind and its running spawn timer.
#include <string>

class GamePropStruct {
  public:
    GamePropStruct() = default;
    GamePropStruct(float duration_, float passTime_, std::string propUrl_, float speed_)
        : duration(duration_), passTime(passTime_), propUrl(std::move(propUrl_)), speed(speed_) {}

    float duration = 0;   // seconds between two spawns
    float passTime = 0;   // seconds accumulated towards the next spawn
    std::string propUrl;  // model file name under the prop path
    float speed = 0;      // drift, world units per second
};
