#pragma once
// The battle's command-line tools: --battle N starts a match at monster id N as soon as the start
// scene is up (the home panel gives way to the battle HUD), and --render-models FILE writes a contact sheet
// of the twenty monsters and the four props, with their names, drawn by the real renderer.
#include <string>

namespace CLI {
class App;
}
namespace engine {
class Engine;
}

namespace fenroot::app {

struct BattleCli {
    int battle = 0;            // 0: none
    std::string renderModels;  // empty: none
};

/// Declares the two options on the program's command line.
void addBattleOptions(CLI::App& cli, BattleCli& out);

/// Runs after the start scene is built. --battle starts the match. --render-models builds the sheet,
/// draws it, writes the file and returns the program's exit code (0 written, 1 failed); without it
/// the result is -1 and the program goes on as usual.
int runBattleCli(engine::Engine& engine, const BattleCli& options);

}  // namespace fenroot::app
