#pragma once
// AudioSource: a component that plays one clip at a time through the engine's Audio service:
// music, a loop, a voice that belongs to an object. play() starts the clip from the beginning, or
// carries on where pause() left it; stop() ends it. playWhenActive starts it whenever the component
// becomes active; disabling or destroying the component stops it. Changes to `volume` and `loop`
// reach a voice that is already playing on the next update.
#include <memory>

#include "engine/assets/component_registry.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
  public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;
    bool loop = false;
    bool playWhenActive = false;

    /// Starts `clip` from its beginning; a paused source resumes instead (same clip). No clip: nothing.
    void play();
    /// Holds the voice where it is; play() or unPause() carry on.
    void pause();
    void unPause();
    void stop();
    /// Sounding now: started, not paused, not yet at its end.
    bool isPlaying() const;
    bool isPaused() const { return paused_ && voiceAlive(); }

    static void describe(PropertySheet<AudioSource>& s) {
        s.field(FENROOT_MEMBER(AudioSource, clip));
        s.field(FENROOT_MEMBER(AudioSource, volume));
        s.field(FENROOT_MEMBER(AudioSource, loop));
        s.field(FENROOT_MEMBER(AudioSource, playWhenActive));
    }

  protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void update() override;

  private:
    bool voiceAlive() const;
    VoiceId voice_ = 0;
    const AudioClip* voiceClip_ = nullptr;  // which clip the voice plays (identity only)
    bool paused_ = false;
    float sentVolume_ = 1.0f;
    bool sentLoop_ = false;
};

}  // namespace engine
