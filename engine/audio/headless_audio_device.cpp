#include "engine/audio/headless_audio_device.h"

#include <cmath>

namespace engine {

VoiceId HeadlessAudioDevice::play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    if (!clip) return 0;
    const VoiceId id = next_++;
    if (next_ == 0) next_ = 1;
    voices_[id] = Voice{std::move(clip), volume, loop, false, 0.0};
    return id;
}

void HeadlessAudioDevice::stop(VoiceId voice) { voices_.erase(voice); }

void HeadlessAudioDevice::pause(VoiceId voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = true;
}

void HeadlessAudioDevice::resume(VoiceId voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = false;
}

void HeadlessAudioDevice::setVolume(VoiceId voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

void HeadlessAudioDevice::setLoop(VoiceId voice, bool loop) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.loop = loop;
}

bool HeadlessAudioDevice::isActive(VoiceId voice) const { return voices_.count(voice) != 0; }

void HeadlessAudioDevice::update(double realSeconds) {
    if (allPaused_) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        if (!v.paused) v.position += realSeconds;
        const double length = v.clip->length();
        if (v.position >= length) {
            if (!v.loop || length <= 0) {
                it = voices_.erase(it);
                continue;
            }
            v.position = std::fmod(v.position, length);
        }
        ++it;
    }
}

double HeadlessAudioDevice::position(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? -1.0 : it->second.position;
}

float HeadlessAudioDevice::volume(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0f : it->second.volume;
}

bool HeadlessAudioDevice::paused(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && it->second.paused;
}

}  // namespace engine
