#pragma once
// WindowRequest: what a window is opened with. The program fills it in without SDL's headers and
// hands it through the window module (window_module.h); the SDL backend opens its window from it.
#include <string>

namespace engine {

struct WindowRequest {
    int width = 0;  // window points; 0: fit a portrait window to the display
    int height = 0;
    bool fullscreen = false;
    bool runInBackground = false;
    bool vsync = true;
    /// 0: real time between frames. Otherwise every frame is this long and frames are not paced
    /// (tests and screenshots: the same frames on every machine).
    double fixedStep = 0;
    bool audio = true;              // open the sound device
    const char* title = "Fenroot";  // kept by the window: a string that outlives it
    std::string icon;               // PNG the window shows as its icon; empty: the window system's default
};

}  // namespace engine
