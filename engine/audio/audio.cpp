/*
 * Starts clips on the current device and logs each start in a fixed-size ring. Both ways of
 * starting a clip clamp the volume, log the start and only then turn to the device, so a start is
 * on record even when the device refuses it or a repeat is merged into a sounding one-shot. Log
 * entries borrow their names from the keys of the count map.
 */
#include "engine/audio/audio.h"

#include <algorithm>

#include "engine/audio/headless_audio_device.h"
#include "engine/core/engine.h"
#include "engine/platform/time.h"

namespace engine {

namespace {
struct Clock {
    double time = 0;
    unsigned long long frame = 0;
    float realDelta = 0;
};
Clock now() {
    // With no current engine the stamp is all zeros, so clips can still be recorded and the device
    // advances by nothing.
    if (!Engine::hasCurrent()) return {};
    const Time& t = Engine::current().time();
    return {t.time, t.frameCount, t.unscaledDeltaTime};
}
}  // namespace

Audio::Audio() : device_(std::make_unique<HeadlessAudioDevice>()) {
    oneShots_.reserve(kMaxOneShots);
    ring_.reserve(kRecordLimit);
}
Audio::~Audio() = default;

void Audio::setDevice(std::unique_ptr<AudioDevice> device) {
    // These voice ids belong to the old device and mean nothing to the next one.
    oneShots_.clear();
    device_ = device ? std::move(device) : std::make_unique<HeadlessAudioDevice>();
    if (pauseDepth_ > 0) device_->pauseAll();
}

void Audio::record(const AudioClip& clip, float volume, bool loop, bool oneShot, glm::vec3 position) {
    const Clock c = now();
    PlayRecord* slot;
    if (ring_.size() < kRecordLimit) {
        slot = &ring_.emplace_back();
    } else {
        // Full: ringNext_ is the oldest entry, so it is overwritten; after slot 4095 the index
        // wraps to 0.
        slot = &ring_[ringNext_];
        ringNext_ = (ringNext_ + 1) % kRecordLimit;
    }
    auto it = counts_.find(clip.name());
    if (it == counts_.end()) it = counts_.emplace(clip.name(), 0).first;
    ++it->second;
    // Views the map's key, not clip.name(): map nodes never move, so the view outlives the clip.
    slot->clip = it->first;
    slot->time = c.time;
    slot->frame = c.frame;
    slot->volume = volume;
    slot->loop = loop;
    slot->oneShot = oneShot;
    slot->position = position;
}

void Audio::noteClip(std::string_view name) {
    if (counts_.find(name) == counts_.end()) counts_.emplace(name, 0);
}

void Audio::playClipAtPoint(std::shared_ptr<const AudioClip> clip, glm::vec3 position, float volume) {
    if (!clip) return;
    volume = std::clamp(volume, 0.0f, 1.0f);
    record(*clip, volume, false, true, position);
    const unsigned long long frame = now().frame;
    for (auto& shot : oneShots_) {
        if (shot.clip == clip.get() && shot.frame == frame) {
            // Heard once per frame: the same sound stacked on itself is only louder and harsher.
            if (volume > shot.volume) {
                shot.volume = volume;
                device_->setVolume(shot.voice, volume);
            }
            return;
        }
    }
    if (oneShots_.size() >= kMaxOneShots) {
        device_->stop(oneShots_.front().voice);
        oneShots_.erase(oneShots_.begin());
    }
    // Taken before the move below empties clip, and used only to compare identity.
    const AudioClip* raw = clip.get();
    if (VoiceId v = device_->play(std::move(clip), volume, false))
        oneShots_.push_back({v, raw, frame, volume});
}

VoiceId Audio::startVoice(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    if (!clip) return 0;
    volume = std::clamp(volume, 0.0f, 1.0f);
    record(*clip, volume, loop, false, glm::vec3(0));
    return device_->play(std::move(clip), volume, loop);
}

void Audio::pauseAll() {
    if (pauseDepth_++ == 0) device_->pauseAll();
}

void Audio::resumeAll() {
    if (pauseDepth_ == 0) return;
    if (--pauseDepth_ == 0) device_->resumeAll();
}

std::size_t Audio::playCount(std::string_view clip) const {
    auto it = counts_.find(clip);
    return it == counts_.end() ? 0 : it->second;
}

std::vector<PlayRecord> Audio::played() const {
    std::vector<PlayRecord> out;
    out.reserve(ring_.size());
    // Until the ring fills, ringNext_ is 0 and this is plain order; afterwards it starts at the
    // oldest, so 5 reads 5 to 4095, then 0 to 4.
    for (std::size_t i = 0; i < ring_.size(); ++i) out.push_back(ring_[(ringNext_ + i) % ring_.size()]);
    return out;
}

const PlayRecord* Audio::lastPlayed() const {
    if (ring_.empty()) return nullptr;
    return &ring_[(ringNext_ + ring_.size() - 1) % ring_.size()];
}

void Audio::clearPlayed() {
    ring_.clear();
    ringNext_ = 0;
    // Counts drop to zero but the keys stay, since copies from played() may still view them.
    for (auto& [name, count] : counts_) count = 0;
}

void Audio::update() {
    device_->update(now().realDelta);
    // Runs after the device has advanced, so a voice that ends this frame is dropped this frame.
    std::erase_if(oneShots_, [this](const OneShot& s) { return !device_->isActive(s.voice); });
}

}  // namespace engine
