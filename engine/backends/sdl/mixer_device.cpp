/*
 * Turns play requests into SDL_mixer channels and keeps three tables in step: voices by id, the
 * owner of each channel, and converted sample buffers by clip address. A request either gets a
 * channel at once or waits as pending until a worker has made its samples. `update` must run
 * regularly after `open`: it starts pending voices, restarts or removes those that have ended, and
 * then frees buffers whose clip is gone. A voice in the table that is not pending has a valid
 * channel, and its shared pointer keeps the clip, and so the buffer, alive.
 */
#include "engine/backends/sdl/mixer_device.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include <dlfcn.h>

#include "engine/platform/log.h"

namespace engine::sdl {

namespace {
// ALSA writes its own complaints straight to stderr while SDL looks for a card ("cannot find card
// '0'", eight lines of them on a machine without one). Where the library is there, give it a handler
// that keeps them to itself: whether the card opened is said once, by the backend, in our words.
void alsaErrorsOff(const char*, int, const char*, int, const char*, ...) {}
// The static initialiser runs once, so reopening the device does not load the library again.
void quietAlsa() {
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!alsa) return false;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&alsaErrorsOff);
        return true;  // the library stays loaded: it holds the handler
    }();
    (void)done;
}

int mixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

MixerDevice::~MixerDevice() {
    for (auto& [clip, job] : rendering_) job.wait();
    if (!open_) return;
    // The hook goes first because it points at this object; channels are halted before their
    // buffers are freed, since the mixer reads straight from them.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    voices_.clear();
    for (auto& [clip, c] : chunks_) {
        Mix_FreeChunk(c.chunk);
        SDL_free(c.buffer);
    }
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerDevice::open() {
    if (open_) return true;
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Floats: the sum of the voices is not cut at full scale before the limiter has seen it.
    if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The device may settle on another rate or channel count than requested, so clips are
    // converted to what is reported here.
    Mix_QuerySpec(&frequency, &format, &channels);
    frequency_ = frequency;
    format_ = format;
    channels_ = channels;
    if (format_ == AUDIO_F32SYS) {
        // The limiter exists before the hook is set, as the mixer's thread may call it
        // immediately. Other formats get no hook: `limitMix` reads the stream as floats.
        limiter_ = std::make_unique<SoftLimiter>(frequency_, channels_);
        Mix_SetPostMix(&MixerDevice::limitMix, this);
    }
    Mix_AllocateChannels(kChannels);
    // An automatic channel choice skips the reserved ones; only `startOn` hands them out, by
    // number.
    Mix_ReserveChannels(kLoopChannels);
    owner_.assign(kChannels, 0);
    open_ = true;
    return true;
}

// Runs on the mixer's thread. The count passed on covers all channels together: 1024 stereo frames
// are 8192 bytes, so 2048 floats.
void MixerDevice::limitMix(void* self, Uint8* stream, int bytes) {
    auto* device = static_cast<MixerDevice*>(self);
    if (!device->limiter_ || bytes <= 0) return;
    device->limiter_->process(reinterpret_cast<float*>(stream),
                              static_cast<std::size_t>(bytes) / sizeof(float));
}

Mix_Chunk* MixerDevice::chunkFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = chunks_.find(clip.get()); it != chunks_.end()) {
        // The key is a bare address that a later clip can reuse; the weak pointer tells whether it
        // is still the same clip.
        if (!it->second.clip.expired()) return it->second.chunk;
        Mix_FreeChunk(it->second.chunk);  // another clip now lives at the old one's address
        SDL_free(it->second.buffer);
        chunks_.erase(it);
    }
    const std::vector<std::int16_t>& pcm = clip->pcm16();
    if (pcm.empty() || clip->sampleRate() <= 0) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip->sampleRate(), format_, static_cast<Uint8>(channels_),
                          frequency_) < 0) {
        log::warn("sound {} cannot be converted for the device: {}", clip->name(), SDL_GetError());
        return nullptr;
    }
    const int bytes = static_cast<int>(pcm.size() * sizeof(std::int16_t));
    cvt.len = bytes;
    // SDL converts in place, so the buffer needs room for the largest stage. Mono 16-bit to stereo
    // float at the same rate turns 2000 bytes into 8000.
    cvt.buf = static_cast<Uint8*>(
        SDL_malloc(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(std::max(cvt.len_mult, 1))));
    if (!cvt.buf) return nullptr;
    std::memcpy(cvt.buf, pcm.data(), static_cast<std::size_t>(bytes));
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        SDL_free(cvt.buf);
        return nullptr;
    }
    const Uint32 length = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : bytes);
    // The chunk only refers to the buffer, and freeing the chunk does not free it, hence the
    // separate `SDL_free` wherever a chunk is dropped.
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(cvt.buf, length);
    if (!chunk) {
        SDL_free(cvt.buf);
        return nullptr;
    }
    chunks_[clip.get()] = Chunk{clip, chunk, cvt.buf};
    return chunk;
}

int MixerDevice::startOn(Voice& v) {
    int channel = -1;
    if (v.loop) {
        // If no reserved channel is idle, -1 remains and the mixer picks any free unreserved one,
        // or returns -1 when there is none.
        for (int c = 0; c < kLoopChannels && channel < 0; ++c)
            if (owner_[static_cast<std::size_t>(c)] == 0 && !Mix_Playing(c)) channel = c;
    }
    channel = Mix_PlayChannel(channel, v.chunk, v.loop ? -1 : 0);
    v.channel = channel;
    v.started = SDL_GetPerformanceCounter();
    return channel;
}

VoiceId MixerDevice::play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    if (!open_ || !clip) return 0;
    Voice v;
    v.loop = loop;
    v.volume = volume;
    if (!clip->rendered() && clip->length() >= kBackgroundSeconds) {
        // One job per clip, however many voices wait for it; the lambda's own pointer keeps the
        // clip alive if they are all stopped.
        if (!rendering_.count(clip.get())) {
            rendering_.emplace(clip.get(), std::async(std::launch::async, [c = clip] { c->pcm16(); }));
        }
        v.pending = true;
    } else {
        v.chunk = chunkFor(clip);
        if (!v.chunk) return 0;
    }
    v.clip = std::move(clip);
    if (!v.pending && !begin(v)) return 0;  // every channel busy
    const VoiceId id = next_++;
    // 0 means "no voice", both as a result and in `owner_`, so the counter skips it when it wraps.
    if (next_ == 0) next_ = 1;
    if (v.channel >= 0) owner_[static_cast<std::size_t>(v.channel)] = id;
    voices_.emplace(id, std::move(v));
    return id;
}

// The caller must write the new id into `owner_` afterwards, because the old entry is needed here.
bool MixerDevice::begin(Voice& v) {
    const int channel = startOn(v);
    if (channel < 0 || channel >= kChannels) {
        v.channel = -1;
        return false;
    }
    // A sound can end and its channel be reused before `update` notices. Removing the old voice
    // keeps its id from controlling the new sound; other iterators stay valid, so `startPending`
    // can call this inside its loop.
    if (const VoiceId previous = owner_[static_cast<std::size_t>(channel)]) voices_.erase(previous);
    Mix_Volume(channel, mixVolume(v.volume));
    if (allPaused_ || v.paused) Mix_Pause(channel);
    return true;
}

void MixerDevice::startPending() {
    for (auto it = rendering_.begin(); it != rendering_.end();) {
        // A zero wait only polls, so the main thread never blocks on a job.
        if (it->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            it->second.get();
            it = rendering_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        if (!v.pending || rendering_.count(v.clip.get())) {
            ++it;
            continue;
        }
        v.pending = false;
        v.chunk = chunkFor(v.clip);
        if (!v.chunk || !begin(v)) {
            it = voices_.erase(it);
            continue;
        }
        owner_[static_cast<std::size_t>(v.channel)] = it->first;
        ++it;
    }
}

bool MixerDevice::playing(const Voice& v) const {
    // The chunk is compared too, since the channel may be playing something else.
    return !v.pending && v.channel >= 0 && Mix_Playing(v.channel) && Mix_GetChunk(v.channel) == v.chunk;
}

void MixerDevice::stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    if (it->second.channel >= 0) {
        Mix_HaltChannel(it->second.channel);
        owner_[static_cast<std::size_t>(it->second.channel)] = 0;
    }
    voices_.erase(it);
}

void MixerDevice::pause(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.paused = true;
    if (it->second.channel >= 0) Mix_Pause(it->second.channel);
}

void MixerDevice::resume(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.paused = false;
    // During a global pause only the flag is cleared; `resumeAll` then starts the channel.
    if (!allPaused_ && it->second.channel >= 0) Mix_Resume(it->second.channel);
}

void MixerDevice::setVolume(VoiceId voice, float volume) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.volume = volume;
    if (it->second.channel >= 0) Mix_Volume(it->second.channel, mixVolume(volume));
}

void MixerDevice::setLoop(VoiceId voice, bool loop) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.loop == loop) return;
    Voice& v = it->second;
    v.loop = loop;
    if (!loop && playing(v)) {
        // Let the pass in progress finish, then stop: the mixer cannot change a channel's loop count.
        const double length = v.clip->length();
        const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - v.started) /
                               static_cast<double>(SDL_GetPerformanceFrequency());
        // With a 10 s clip and 23.5 s elapsed, the third pass is 3.5 s in, leaving 6.5 s: the
        // channel expires after 6500 ms.
        const double left = length > 0 ? length - std::fmod(elapsed, length) : 0;
        Mix_ExpireChannel(v.channel, std::max(1, static_cast<int>(left * 1000)));
    }
    // Turning looping on takes effect when the pass ends (see update).
}

bool MixerDevice::isActive(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() &&
           (it->second.pending || it->second.paused || allPaused_ || playing(it->second));
}

void MixerDevice::pauseAll() {
    allPaused_ = true;
    if (open_) Mix_Pause(-1);
}

void MixerDevice::resumeAll() {
    allPaused_ = false;
    for (auto& [id, v] : voices_)
        if (!v.paused && v.channel >= 0) Mix_Resume(v.channel);
}

void MixerDevice::update(double /*realSeconds*/) {
    if (!open_) return;
    // Comes before the pause check: voices that become ready meanwhile take their channel, and
    // `begin` pauses it.
    startPending();
    if (allPaused_) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        if (v.pending || v.paused || playing(v)) {
            ++it;
            continue;
        }
        if (v.loop) {
            // Looping was switched on during a single pass: carry on looping from the start.
            const int channel = v.channel;
            // Replaying on the same channel leaves `owner_` correct.
            if (Mix_PlayChannel(channel, v.chunk, -1) == channel) {
                v.started = SDL_GetPerformanceCounter();
                ++it;
                continue;
            }
        }
        owner_[static_cast<std::size_t>(v.channel)] = 0;
        it = voices_.erase(it);
    }
    // Last, because erasing a voice above may have released the final pointer to its clip.
    dropExpiredChunks();
}

void MixerDevice::dropExpiredChunks() {
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (it->second.clip.expired()) {
            Mix_FreeChunk(it->second.chunk);
            SDL_free(it->second.buffer);
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::sdl
