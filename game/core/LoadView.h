#pragma once
// LoadView: the start scene's start-up object. When the engine creates it, it builds the application
// root, sets the stored language, opens the home screen and records the game's start. It also drives
// the tip manager's per-frame step, which has no frame of its own, and gets the first match ready a
// slice a frame while the home screen shows.
#include "engine/core/component.h"

class LoadView : public engine::Component {
  public:
    enum class LanguageTypes {
        Chinese = 0,
        English = 1,
        Spanish = 2,
        Japanese = 3,
        Korean = 4,
        Portuguese = 5
    };

    /// No effect (a control in the scene may be bound to it).
    void onClickButton() {}

    bool hasOperation(std::string_view name) const override { return name == "onClickButton"; }
    bool invoke(std::string_view name) override {
        if (name != "onClickButton") return false;
        onClickButton();
        return true;
    }

  protected:
    void onCreate() override;
    void update() override;

  private:
    bool matchPrepared_ = false;
};
