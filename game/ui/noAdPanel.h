#pragma once
// noAdPanel: the remove-ads offer, opened over the home or the settlement screen; it only closes.
#include "game/ui/Panel.h"

class noAdPanel : public Panel {
  public:
    static void describe(engine::PropertySheet<noAdPanel>& s) { describePanel(s); }
    void Show(const OptionalPanelArgs&) override {}
    void Hide() override {}
    void close();

  protected:
    void RegisterUI() override;
    std::span<const Operation> operations() const override;
};

/// MainUI: an empty panel; nothing opens it.
class MainUI : public Panel {
  public:
    static void describe(engine::PropertySheet<MainUI>& s) { describePanel(s); }
    void Show(const OptionalPanelArgs&) override {}
    void Hide() override {}

  protected:
    void RegisterUI() override {}
};
