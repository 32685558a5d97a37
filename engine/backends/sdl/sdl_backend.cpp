#include "engine/backends/sdl/sdl_backend.h"
#include "engine/audio/audio.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/backends/sdl/mixer_device.h"
#include "engine/core/engine.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "engine/platform/vibration.h"

namespace engine::sdl {

namespace {

constexpr float kScreenWidth = designWidth, kScreenHeight = designHeight;
constexpr float kShakePixels = 9;

double secondsBetween(Uint64 from, Uint64 to) {
    return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Feeds the engine's one pointer.
class InputSink : public PointerSink {
  public:
    explicit InputSink(Input& input) : input_(input) {}
    void pointerDown(glm::vec2 p, int) override { input_.pointerDown(p.x, p.y); }
    void pointerMove(glm::vec2 p, int) override { input_.pointerMove(p.x, p.y); }
    void pointerUp(glm::vec2 p, int) override { input_.pointerUp(p.x, p.y); }
    void hover(glm::vec2 p) override { input_.pointerMove(p.x, p.y); }

  private:
    Input& input_;
};

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::create(const WindowRequest& request) {
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    if (!backend->open(request)) return nullptr;
    return backend;
}

bool SdlBackend::open(const WindowRequest& request) {
    request_ = request;
    created_ = SDL_GetPerformanceCounter();
    // One path for the pointer: SDL must not turn touches into mouse events or the mouse into touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The software renderer shows its picture through the window's own framebuffer: asking SDL to
    // "accelerate" that starts a whole GL stack (a software one where there is no GPU) for nothing.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        log::error("the window system could not start: {}", SDL_GetError());
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) log::info("no gamepad support: {}", SDL_GetError());

    int w = request.width, h = request.height;
    if (w <= 0 || h <= 0) {
        // A portrait window as tall as the display comfortably allows, at most the design size.
        SDL_Rect usable{0, 0, designWidth, designHeight};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, designWidth, designHeight};
        h = std::clamp(static_cast<int>(usable.h * 0.9), 320, designHeight);
        w = h * designWidth / designHeight;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (request.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(request.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        log::error("the window could not be opened: {}", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 180, 320);
    const Uint32 vsync = request.vsync && request.fixedStep <= 0 ? SDL_RENDERER_PRESENTVSYNC : 0;
    // Without a display there is no GPU to gain from: the GL renderer would be a software one that
    // takes a tenth of a second to start.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool headlessDisplay =
        driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    if (headlessDisplay && !SDL_GetHint(SDL_HINT_RENDER_DRIVER))
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // SDL sends each drawing call to the renderer at once when a driver was named (the software
    // one above, or SDL_RENDER_DRIVER): for the software renderer that is one trip through its
    // whole command queue per triangle. Nothing here draws past SDL's renderer, so calls may wait
    // in its queue until a present or a read.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        log::error("no renderer for the window: {}", SDL_GetError());
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    vsyncActive_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 && mode.refresh_rate > 0)
        refreshPeriod_ = 1.0 / mode.refresh_rate;
    log::info("window {}x{} on the {} renderer ({} Hz{})", w, h, info.name ? info.name : "?",
              static_cast<int>(std::lround(1.0 / refreshPeriod_)), vsyncActive_ ? ", vsync" : "");

    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) log::warn("PNG support is missing: {}", IMG_GetError());
    if (!request.icon.empty()) {
        if (SDL_Surface* icon = IMG_Load(request.icon.c_str())) {
            SDL_SetWindowIcon(window_, icon);
            SDL_FreeSurface(icon);
        } else {
            log::warn("the window icon {} cannot be read: {}", request.icon, IMG_GetError());
        }
    }
    fonts_ = std::make_unique<FontSet>();
    fonts_->load();
    painter_ = std::make_unique<Painter>(renderer_, *fonts_);
    sprites_ = std::make_unique<SpriteTextures>(renderer_, *fonts_);
    scene_ = std::make_unique<SceneRenderer>(*painter_, *sprites_);
    // A GPU blends the panels' large layers for next to nothing; the software renderer copies them
    // from a picture once they stand still.
    const bool software =
        (info.flags & SDL_RENDERER_SOFTWARE) != 0 || (info.name && SDL_strcmp(info.name, "software") == 0);
    scene_->layerCache().setEnabled(software);
    // Nor does it fill the field's many small triangles as cheaply as our own span fill does.
    painter_->setOwnFill(software);
    for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
        if (SDL_IsGameController(i)) pad_ = SDL_GameControllerOpen(i);
    updateMapping();
    lastFrame_ = SDL_GetPerformanceCounter();
    return true;
}

SdlBackend::~SdlBackend() {
    scene_.reset();
    sprites_.reset();
    painter_.reset();
    fonts_.reset();
    if (pad_) SDL_GameControllerClose(pad_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    IMG_Quit();
    SDL_Quit();
}

void SdlBackend::attach(Engine& engine) {
    if (request_.audio) {
        auto device = std::make_unique<MixerDevice>();
        if (device->open()) {
            engine.audio().setDevice(std::move(device));
        } else {
            // Voices still keep time on the engine's silent device, so the game behaves the same.
            log::warn("no sound device: the game runs silent");
            log::info("sound: {}", SDL_GetError());
        }
    }
    engine.vibration().setMotor([this](float seconds) { shake(seconds); });
}

ScreenInfo SdlBackend::screen() const {
    ScreenInfo s;
    s.width = static_cast<int>(kScreenWidth);
    s.height = static_cast<int>(kScreenHeight);
    s.safeArea = ScreenRect{0, 0, kScreenWidth, kScreenHeight};
    return s;
}

void SdlBackend::updateMapping() {
    int ow = 0, oh = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_GetWindowSize(window_, &ww, &wh);
    viewport_ = Viewport::fit(ow, oh, kScreenWidth, kScreenHeight);
    PointerMapping m;
    m.viewport = viewport_;
    m.pixelsPerPointX = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.0f;
    m.pixelsPerPointY = wh > 0 ? static_cast<float>(oh) / static_cast<float>(wh) : 1.0f;
    m.outputWidth = ow;
    m.outputHeight = oh;
    pointer_.setMapping(m);
}

bool SdlBackend::suspended() const {
    return minimized_ || hidden_ || (focusLost_ && !request_.runInBackground);
}

void SdlBackend::toggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    updateMapping();
}

void SdlBackend::handle(const SDL_Event& e, Engine& engine) {
    InputSink sink(engine.input());
    if (pointer_.handle(e, sink)) return;
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F11) toggleFullscreen();
            // Escape is the desktop's Back; a phone's Back key arrives as AC_BACK.
            if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE || e.key.keysym.scancode == SDL_SCANCODE_AC_BACK)
                engine.input().pressBack();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            hidden_ = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            hidden_ = false;
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
            // What was drawn into textures is gone; the pictures themselves are still there.
            scene_->layerCache().forget();
            break;
        case SDL_RENDER_DEVICE_RESET:
            // Every texture is gone: pictures and text are made again as they are next drawn.
            scene_->layerCache().forget();
            painter_->forgetPictures();
            sprites_->clear();
            painter_->textCache().clear();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    updateMapping();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimized_ = true;
                    engine.input().loseFocus();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimized_ = false;
                    updateMapping();
                    break;
                case SDL_WINDOWEVENT_HIDDEN:
                    hidden_ = true;
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                    hidden_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focusLost_ = true;
                    engine.input().loseFocus();  // the match pauses behind its overlay
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focusLost_ = false;
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void SdlBackend::pollEvents(Engine& engine) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, engine);
    if (!suspended() || quit_) return;
    // Suspended as a backgrounded app: sleep on the event queue until the window is back.
    enterSuspension(engine);
    while (suspended() && !quit_) {
        if (SDL_WaitEvent(&e)) handle(e, engine);
        while (!quit_ && SDL_PollEvent(&e)) handle(e, engine);
    }
    leaveSuspension(engine);
}

void SdlBackend::enterSuspension(Engine& engine) {
    isSuspended_ = true;
    InputSink sink(engine.input());
    pointer_.cancel(sink);
    engine.audio().pauseAll();
    log::info("suspended while the window is in the background");
}

void SdlBackend::leaveSuspension(Engine& engine) {
    isSuspended_ = false;
    engine.audio().resumeAll();
    // The time spent away is not game time.
    lastFrame_ = SDL_GetPerformanceCounter();
    nextPresent_ = 0;
    log::info("resumed");
}

double SdlBackend::frameDelta() {
    const Uint64 now = SDL_GetPerformanceCounter();
    const double real = secondsBetween(lastFrame_, now);
    lastFrame_ = now;
    if (request_.fixedStep > 0) return request_.fixedStep;
    return real > 0 ? real : refreshPeriod_;
}

void SdlBackend::shake(float seconds) {
    const double now = secondsBetween(created_, SDL_GetPerformanceCounter());
    if (pad_ && SDL_GameControllerRumble(pad_, 0x6000, 0xA000, static_cast<Uint32>(seconds * 1000)) == 0)
        return;
    shakeLength_ = seconds;
    shakeUntil_ = now + seconds;
}

void SdlBackend::drawFrame(Engine& engine) {
    glm::vec2 offset{0, 0};
    const double now = secondsBetween(created_, SDL_GetPerformanceCounter());
    if (now < shakeUntil_ && shakeLength_ > 0) {
        // A quick side-to-side shudder that dies away.
        const double left = (shakeUntil_ - now) / shakeLength_;
        offset.x = static_cast<float>(std::sin(now * 95.0) * kShakePixels * left);
        offset.y = static_cast<float>(std::cos(now * 71.0) * kShakePixels * 0.5 * left);
    }
    painter_->begin(viewport_, Color::black(), offset);
    // The native screens lie over the game and do not shake with it. An opaque strip of theirs
    // along the bottom (the banner) hides what the game would draw there.
    buildNativeOverlay(screen(), overlay_);
    const ScreenInfo s = screen();
    float hidden = 0;
    for (const OverlayItem& item : overlay_.items)
        if (item.kind == OverlayItem::Kind::Rect && item.color.a >= 1 && item.rect.x <= 0.5f &&
            item.rect.y <= hidden + 0.5f &&
            item.rect.x + item.rect.width >= static_cast<float>(s.width) - 0.5f)
            hidden = std::max(hidden, item.rect.y + item.rect.height);
    scene_->setHiddenBottom(offset.x == 0 && offset.y == 0 ? hidden : 0);
    scene_->draw(engine.scene(), s);
    if (!overlay_.items.empty()) {
        painter_->end();
        painter_->begin(viewport_, Color::clear(), {0, 0}, false);
        for (const OverlayItem& item : overlay_.items) {
            if (item.kind == OverlayItem::Kind::Rect) {
                ImageDraw d;
                d.rect = item.rect;
                d.color = item.color;
                painter_->image(d);
            } else {
                TextDraw t;
                t.text = item.text;
                t.rect = item.rect;
                t.fontSize = item.fontSize;
                t.color = item.color;
                t.wrap = true;  // a long caption (a prop's offer in Spanish, say) keeps inside its box
                painter_->text(t);
            }
        }
    }
    painter_->end();
}

void SdlBackend::render(Engine& engine) {
    drawFrame(engine);
    const Uint64 before = SDL_GetPerformanceCounter();
    SDL_RenderPresent(renderer_);
    presentWaited_ = secondsBetween(before, SDL_GetPerformanceCounter()) > refreshPeriod_ * 0.2;
    if (firstFrameSeconds_ == 0) {
        firstFrameSeconds_ = secondsBetween(created_, SDL_GetPerformanceCounter());
        log::info("first frame after {:.0f} ms", firstFrameSeconds_ * 1000);
    }
    pace();
}

void SdlBackend::pace() {
    if (request_.fixedStep > 0) return;
    // Vsync makes present wait for the display; where it does not (no vsync, an offscreen driver),
    // sleep out the rest of the display's frame instead of spinning.
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 period = static_cast<Uint64>(refreshPeriod_ * static_cast<double>(freq));
    const Uint64 now = SDL_GetPerformanceCounter();
    // A present that waited was paced by the display already: follow it rather than a clock of our own.
    if (presentWaited_ || nextPresent_ == 0 || now > nextPresent_ + period) nextPresent_ = now;
    if (presentWaited_) return;
    nextPresent_ += period;
    if (now + freq / 1000 < nextPresent_) {
        const Uint32 ms = static_cast<Uint32>((nextPresent_ - now) * 1000 / freq);
        if (ms > 0) SDL_Delay(ms);
    }
}

bool SdlBackend::saveScreenshot(Engine& engine, const std::string& path) {
    drawFrame(engine);
    const SDL_Rect area{static_cast<int>(std::lround(viewport_.offsetX)),
                        static_cast<int>(std::lround(viewport_.offsetY)),
                        static_cast<int>(std::lround(kScreenWidth * viewport_.scale)),
                        static_cast<int>(std::lround(kScreenHeight * viewport_.scale))};
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) {
        log::error("screenshot: {}", SDL_GetError());
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
    if (!ok) log::error("screenshot: the picture could not be read: {}", SDL_GetError());
    if (ok) {
        // The game's screen is opaque; some renderers leave the alpha channel empty.
        auto* px = static_cast<Uint8*>(shot->pixels);
        for (int y = 0; y < shot->h; ++y)
            for (int x = 0; x < shot->w; ++x) px[y * shot->pitch + x * 4 + 3] = 255;
        ok = IMG_SavePNG(shot, path.c_str()) == 0;
        if (!ok)
            log::error("screenshot: {} could not be written: {}", path, IMG_GetError());
        else
            log::info("screenshot written to {}", path);
    }
    SDL_FreeSurface(shot);
    SDL_RenderPresent(renderer_);
    return ok;
}

}  // namespace engine::sdl
