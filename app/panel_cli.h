#pragma once
// The panel renderer of the command line: `fenroot --render-panel NAME FILE.png`.
#include <filesystem>

#include "app/options.h"

namespace fenroot::app {

/// Renders the panel that --render-panel names over the home screen and writes the picture; the
/// program's exit code: 0 written, 1 failed, 2 no such panel.
int runPanelCli(const Options& options, const std::filesystem::path& assets);

}  // namespace fenroot::app
