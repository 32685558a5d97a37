#pragma once
// victoryPanel: shown when a match is won; passes the level and weight on to the settlement.
#include "game/ui/Panel.h"

class victoryPanel : public Panel {
  public:
    std::string endLevel;
    std::string endWeight;

    static void describe(engine::PropertySheet<victoryPanel>& s) { describePanel(s); }
    void Show(const OptionalPanelArgs& args) override;
    void Hide() override {}
    void showGameOverPanel();

  protected:
    void RegisterUI() override;
    std::span<const Operation> operations() const override;
};
