#pragma once
// blackHole: sits on the black-hole animation the HUD plays when a charge is used; the clip's end
// calls hideBlackHole to take the picture away again.
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

class blackHole : public engine::Component {
  public:
    void hideBlackHole() { object().setActive(false); }

    bool hasOperation(std::string_view name) const override { return name == "hideBlackHole"; }
    bool invoke(std::string_view name) override {
        if (name != "hideBlackHole") return false;
        hideBlackHole();
        return true;
    }
};
