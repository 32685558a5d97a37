/*
 * Keeps a flat list of voices and moves their positions on by real time, with no mixing. Being in
 * the list is what makes a voice active: play() adds an entry, and stop() or reaching the clip's
 * end removes it, so a call with an ended id finds no voice.
 */
#include "engine/audio/headless_audio_device.h"

#include <algorithm>
#include <cmath>

namespace engine {

HeadlessAudioDevice::Voice* HeadlessAudioDevice::find(VoiceId id) {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const HeadlessAudioDevice::Voice* HeadlessAudioDevice::find(VoiceId id) const {
    for (const auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

VoiceId HeadlessAudioDevice::play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    if (!clip) return 0;
    const VoiceId id = next_++;
    // The counter skips 0 when it wraps, because 0 means a failed start.
    if (next_ == 0) next_ = 1;
    voices_.push_back(Voice{id, std::move(clip), volume, loop, false, 0.0});
    return id;
}

void HeadlessAudioDevice::stop(VoiceId voice) {
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void HeadlessAudioDevice::pause(VoiceId voice) {
    if (auto* v = find(voice)) v->paused = true;
}

void HeadlessAudioDevice::resume(VoiceId voice) {
    if (auto* v = find(voice)) v->paused = false;
}

void HeadlessAudioDevice::setVolume(VoiceId voice, float volume) {
    if (auto* v = find(voice)) v->volume = volume;
}

void HeadlessAudioDevice::setLoop(VoiceId voice, bool loop) {
    if (auto* v = find(voice)) v->loop = loop;
}

bool HeadlessAudioDevice::isActive(VoiceId voice) const {
    return find(voice) != nullptr;
}

void HeadlessAudioDevice::update(double realSeconds) {
    // Kept apart from each voice's own flag, so a voice paused by itself stays paused after
    // resumeAll().
    if (allPaused_) return;
    std::erase_if(voices_, [realSeconds](Voice& v) {
        if (!v.paused) v.position += realSeconds;
        const double length = v.clip->length();
        if (v.position < length) return false;
        // An empty clip ends even when looping; fmod by zero would turn its position into NaN.
        if (!v.loop || length <= 0) return true;
        // Keeps the overshoot: a 2 s loop at 1.75 s moved on by 0.5 s lands at 0.25 s.
        v.position = std::fmod(v.position, length);
        return false;
    });
}

double HeadlessAudioDevice::position(VoiceId voice) const {
    const auto* v = find(voice);
    return v ? v->position : -1.0;
}

float HeadlessAudioDevice::volume(VoiceId voice) const {
    const auto* v = find(voice);
    return v ? v->volume : 0.0f;
}

bool HeadlessAudioDevice::paused(VoiceId voice) const {
    const auto* v = find(voice);
    return v && v->paused;
}

}  // namespace engine
