/*
 * Plays one looping music track and one-shot effects. Playback and preloading go through Get,
 * which finds the clip by path, loads it on the first request and hands it to a callback before
 * returning. The stored switches are read at each request to play a track or effect, so flipping
 * one does not touch music already playing; pausing and resuming are separate calls.
 */
#include "game/platform/SoundManager.h"

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/platform/settings.h"
#include "game/platform/ResourceManager.h"
#include "game/platform/StoredSettings.h"

namespace {
constexpr const char* kMusic = "audio/music/BGM3";
constexpr const char* kClick = "audio/sound/whackClick";

// A switch that was never stored reads as 1, so sound and music start out on; the stored off value
// -2 fails the comparison.
bool switchedOn(std::string_view key) {
    return engine::settings().getInt(key, 1) == 1;
}
}  // namespace

engine::AudioSource* SoundManager::Audio() {
    // The reference tests false before the first use and after the source was destroyed; both
    // cases build a new holder object.
    if (!audio) {
        auto& holder = engine::scene().createObject("SoundManager");
        audio = &holder.addComponent<engine::AudioSource>();
    }
    return audio.get();
}

void SoundManager::init() {
    playBackSound(kMusic);
}

void SoundManager::playBackSound(std::string_view abName) {
    Get(abName, [this](std::shared_ptr<const engine::AudioClip> clip, const std::string&) {
        if (!clip) return;
        engine::AudioSource* source = Audio();
        source->volume = 1.0f;
        source->loop = true;
        source->stop();  // a new piece starts from its beginning
        source->clip = std::move(clip);
        // The clip is set even while music is off, so a later resumeBackSound has a track to play.
        if (switchedOn(StoredSettings::isMusic)) source->play();
    });
}

void SoundManager::stopBackSound() {
    backSoundKey.clear();
    Audio()->stop();
}

void SoundManager::pauseBackSound() {
    Audio()->pause();
}

// Does not read "isMusic": the caller decides whether music may sound.
void SoundManager::resumeBackSound() {
    Audio()->play();
}

void SoundManager::playSound(std::string_view abName, std::optional<glm::vec3> pos) {
    if (!switchedOn(StoredSettings::isSound)) return;
    // Get answers before it returns, so the callback may look at `pos` where it is; a capture this
    // small fits inside the callback object, and a sound played costs no allocation.
    const std::optional<glm::vec3>* where = &pos;
    Get(abName, [this, where](std::shared_ptr<const engine::AudioClip> clip, const std::string&) {
        if (!clip) return;
        // Without a position the effect plays where the music source stands; Audio() creates that
        // source if need be.
        const glm::vec3 at = *where ? **where : Audio()->object().position();
        engine::audio().playClipAtPoint(std::move(clip), at, 1.0f);
    });
}

void SoundManager::playBtnClick() {
    if (switchedOn(StoredSettings::isSound)) playSound(kClick);
}

void SoundManager::Prepare(std::string_view abName) {
    // Get keeps the clip in `sounds`, so a later playSound finds it there without loading; the
    // engine's audio is also told the clip's name.
    Get(abName, [](std::shared_ptr<const engine::AudioClip> clip, const std::string&) {
        if (clip) engine::audio().noteClip(clip->name());
    });
}

void SoundManager::Get(std::string_view abName, const GetBack& cb) {
    auto it = sounds.find(abName);
    // A string is built only for a path not seen before. A null clip is stored too, so a missing
    // sound is not requested again. Map nodes do not move, so the references passed to `cb` stay
    // valid even if it adds other sounds.
    if (it == sounds.end())
        it = sounds
                 .emplace(std::string(abName),
                          ISingleton<ResourceManager>::Instance()->loadResource<engine::AudioClip>(abName))
                 .first;
    cb(it->second, it->first);
}
