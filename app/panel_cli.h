#pragma once
// The panel renderer of the command line: `fenroot --render-panel NAME [--lang N] FILE.png`.
namespace fenroot::app {

/// Handles the command line when it asks for --render-panel: renders and returns true, with the
/// program's exit code in `exitCode` (0 written, 1 failed, 2 bad arguments). False otherwise.
bool runPanelCli(int argc, char** argv, int& exitCode);

}  // namespace fenroot::app
