/*
 * Runs one device voice for a component and keeps it in step with the public fields. play() stops
 * any earlier voice before starting another, so a source holds one at most; update() then sends
 * volume or loop only when they differ from what was last sent.
 */
#include "engine/audio/audio_source.h"
#include "engine/audio/audio.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

bool AudioSource::voiceAlive() const {
    return voice_ != 0 && audio().device().isActive(voice_);
}

void AudioSource::play() {
    if (!clip) return;
    // Resuming needs the same clip and a live voice; a clip swapped during the pause starts
    // afresh.
    if (paused_ && voiceClip_ == clip.get() && voiceAlive()) {
        unPause();
        return;
    }
    stop();
    voice_ = audio().startVoice(clip, volume, loop);
    voiceClip_ = voice_ ? clip.get() : nullptr;
    sentVolume_ = volume;
    sentLoop_ = loop;
}

void AudioSource::pause() {
    if (!voiceAlive()) return;
    audio().device().pause(voice_);
    paused_ = true;
}

void AudioSource::unPause() {
    if (!paused_) return;
    paused_ = false;
    if (voiceAlive()) audio().device().resume(voice_);
}

void AudioSource::stop() {
    if (voice_ != 0) audio().device().stop(voice_);
    voice_ = 0;
    voiceClip_ = nullptr;
    paused_ = false;
}

bool AudioSource::isPlaying() const {
    return !paused_ && voiceAlive();
}

void AudioSource::onEnable() {
    if (playWhenActive) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    stop();
}

void AudioSource::update() {
    if (voice_ == 0) return;
    if (volume != sentVolume_) {
        audio().device().setVolume(voice_, std::clamp(volume, 0.0f, 1.0f));
        // Stored unclamped, like the field: with volume 1.5, storing 1.0 would resend it every
        // frame.
        sentVolume_ = volume;
    }
    if (loop != sentLoop_) {
        audio().device().setLoop(voice_, loop);
        sentLoop_ = loop;
    }
}

}  // namespace engine
