#pragma once
// BackKey: what the app's Back does (Escape on the desktop, the Back key on a phone), on every
// screen, as a player of a phone game expects:
//   the no-ads card or the victory card over a screen   closes it (the victory card goes on to the
//                                                        settlement, as its button does);
//   settings                                             back home;
//   super-evolution, before a start is chosen            back home;
//   the settlement, once its Continue shows              home, as Continue does;
//   the battle HUD                                       pauses behind the pause overlay, with no
//                                                        advertisement; a touch plays on;
//   the revive offer                                     nothing: its countdown decides;
//   home                                                 a toast says a second Back quits; one
//                                                        within two seconds ends the game.
// A match also pauses behind the pause overlay when the app comes back from the background.
//
// A component on the UI root (the panel manager puts it there); it reads the input once a frame.
#include "engine/core/component.h"

class BackKey : public engine::Component {
  public:
    static constexpr double kQuitWindow = 2.0;  // seconds (real time) for the second Back on home

    /// Does what Back does on the screen showing now.
    void back();

  protected:
    void update() override;

  private:
    double quitAskedAt_ = -1e9;
};
