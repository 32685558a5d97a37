#pragma once
// LoadView: the start scene's start-up object. When the engine creates it, it builds the application
// root and brings up the first screen.
#include "engine/core/component.h"

class LoadView : public engine::Component {
public:
    enum class LanguageTypes { Chinese = 0, English = 1, Spanish = 2, Japanese = 3, Korean = 4, Portuguese = 5 };

    std::string_view typeName() const override { return "LoadView"; }
    /// No effect (a control in the scene may be bound to it).
    void onClickButton() {}

protected:
    void onCreate() override;
};
