#pragma once
// RatioMap: the orthographic sizes of one zoom step, for the UI cameras and the battle cameras.

class RatioMap {
  public:
    RatioMap() = default;
    RatioMap(float uiRato_, float battleratio_) : uiRato(uiRato_), battleratio(battleratio_) {}

    float uiRato = 0;
    float battleratio = 0;
};
