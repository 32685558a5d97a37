#pragma once
// SoundManager: plays the background music and the one-shot sound effects, each obeying its stored
// switch ("isMusic", "isSound"; only the value 1 is on). Sounds are loaded by path through the
// singleton ResourceManager and kept by path, misses included. The music plays from an audio source
// on a scene object "SoundManager", made on first use (and again if it was destroyed).
// Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "game/core/ISingleton.h"

class SoundManager : public ISingleton<SoundManager> {
  public:
    /// Receives the clip loaded for a path (null when there is none) and the path.
    using GetBack = std::function<void(std::shared_ptr<const engine::AudioClip>, const std::string&)>;

    /// The music source; made, on a new "SoundManager" object, when it is missing.
    engine::AudioSource* Audio();

    /// Start-up: the background music.
    void init();
    /// Loops the clip at `abName` at full volume; it starts only when "isMusic" is 1.
    void playBackSound(std::string_view abName);
    void stopBackSound();
    void pauseBackSound();
    void resumeBackSound();
    /// Plays the clip once at `pos`, or where the music source is, when "isSound" is 1. A path
    /// is looked up where it stands: playing a known sound builds no string.
    void playSound(std::string_view abName, std::optional<glm::vec3> pos = std::nullopt);
    /// Loads the clip at `abName` ahead of its first use (a sound of the match, before the match),
    /// whatever "isSound" says.
    void Prepare(std::string_view abName);
    /// The button click, when "isSound" is 1.
    void playBtnClick();
    void playBtnCancel() {}

    engine::Ref<engine::AudioSource> audio;
    std::map<std::string, std::shared_ptr<const engine::AudioClip>, std::less<>> sounds;
    std::string backSoundKey;

  private:
    /// Looks the clip up (loading it the first time) and calls `cb` before returning.
    void Get(std::string_view abName, const GetBack& cb);
};
