/*
 * Drives the engine's audio one frame at a time and checks what was started, what still sounds and
 * what was recorded. Sources and one-shots ask the audio system for voices, the headless device
 * reports the live voices and their volumes, and the play record keeps the starts. Time moves only
 * through frames(), at 1/60 s a frame, so each expected end is a frame count. The last test swaps
 * the hand-made clips for ones loaded from description files.
 */
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/template.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/headless_audio_device.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "harness/engine_fixture.h"

using engine::AudioClip;
using engine::AudioSource;

namespace {
// Builds a clip of constant 0.1 samples at 1000 per second, so the sample count sets the length:
// 0.5 s gives 500 samples, which last 30 frames.
std::shared_ptr<const AudioClip> clipOf(const char* name, double seconds) {
    return std::make_shared<const AudioClip>(
        name, 1000, std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.1f));
}

class AudioTest : public fenroot::test::EngineFixture {
  protected:
    engine::Audio& audio() { return eng().audio(); }
    // Adds a new object to the scene for each call and returns its source without playing it. The
    // reference is good only while that object lives.
    AudioSource& source(std::shared_ptr<const AudioClip> clip, bool loop = false) {
        auto* obj = &scene().createObject("speaker");
        auto& s = obj->addComponent<AudioSource>();
        s.clip = std::move(clip);
        s.loop = loop;
        return s;
    }
};
}  // namespace

TEST_F(AudioTest, SourcePlaysPausesResumesAndEnds) {
    auto& s = source(clipOf("beep", 0.5));
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_TRUE(s.isPlaying());
    frames(15);  // 0.25 s
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    frames(60);  // a paused voice holds its place
    s.play();    // and carries on rather than restarting
    EXPECT_TRUE(s.isPlaying());
    // 15 frames were played before the pause, so these make 29 of the clip's 30. The next two pass
    // the end.
    frames(14);
    EXPECT_TRUE(s.isPlaying());
    frames(2);
    EXPECT_FALSE(s.isPlaying()) << "ended after 0.5 s of playing, pauses not counted";
    ASSERT_EQ(audio().played().size(), 1u) << "resuming is not a new start";
    EXPECT_EQ(audio().played()[0].clip, "beep");
    EXPECT_FALSE(audio().played()[0].oneShot);
}

TEST_F(AudioTest, LoopingSourceRunsUntilStoppedDisabledOrDestroyed) {
    for (int ending = 0; ending < 3; ++ending) {
        auto& s = source(clipOf("music", 0.2), /*loop=*/true);
        s.play();
        // 60 frames are five times the 12-frame clip, so a source that ignored the loop flag would
        // be silent by now.
        frames(60);
        ASSERT_TRUE(s.isPlaying()) << "a loop does not end by itself";
        // The cast is unchecked, so it relies on the fixture running the engine with the headless
        // device.
        auto& device = static_cast<engine::HeadlessAudioDevice&>(audio().device());
        const std::size_t before = device.activeVoices();
        if (ending == 0) s.stop();
        if (ending == 1) s.object().setActive(false);
        if (ending == 2) scene().destroy(s.object());
        frames(1);
        // The count is compared with the one taken just before the ending, and s is not touched
        // here because the third ending has destroyed its object.
        EXPECT_EQ(device.activeVoices(), before - 1) << "ending " << ending;
    }
}

TEST_F(AudioTest, PlayWhenActiveStartsWhenActivatedAndVolumeReachesThePlayingVoice) {
    auto* obj = &scene().createObject("speaker");
    // The object is inactive before the source is added, so the clip and flag can be set before
    // activation reads them.
    obj->setActive(false);
    auto& s = obj->addComponent<AudioSource>();
    s.clip = clipOf("hum", 10);
    s.playWhenActive = true;
    EXPECT_FALSE(s.isPlaying());
    obj->setActive(true);
    EXPECT_TRUE(s.isPlaying());
    s.volume = 0.25f;
    // The volume was changed after the voice had started, and a frame has to run before the device
    // is asked for it.
    frames(1);
    ASSERT_EQ(audio().played().size(), 1u);
    auto& device = static_cast<engine::HeadlessAudioDevice&>(audio().device());
    EXPECT_FLOAT_EQ(device.volume(1), 0.25f);
}

TEST_F(AudioTest, OneShotsRecordEveryStartRemoveThemselvesAndAreHeardOncePerFrame) {
    auto eat = clipOf("audio/sound/eat", 0.1);
    // Moves the clock to 30/60 = 0.5 s, the start time expected in the record below.
    frames(30);
    // The volumes asked run 0.2, 0.3, 0.4, 0.5, 0.6, so the shared voice must end up at 0.6.
    for (int i = 0; i < 5; ++i) audio().playClipAtPoint(eat, {1, 2, 3}, 0.2f + 0.1f * i);
    // A null clip is ignored: it adds no voice, and the last record read below is still the fifth
    // start.
    audio().playClipAtPoint(nullptr, {}, 1.0f);
    EXPECT_EQ(audio().playCount("audio/sound/eat"), 5u);
    EXPECT_EQ(audio().oneShotCount(), 1u) << "one clip stacked in a frame sounds once";
    auto& device = static_cast<engine::HeadlessAudioDevice&>(audio().device());
    EXPECT_FLOAT_EQ(device.volume(1), 0.6f) << "at the loudest volume asked";
    const auto r = audio().played().back();
    EXPECT_TRUE(r.oneShot);
    EXPECT_EQ(r.position, glm::vec3(1, 2, 3));
    EXPECT_NEAR(r.time, 0.5, 1e-6);
    frames(1);
    audio().playClipAtPoint(eat, {}, 1.0f);
    EXPECT_EQ(audio().oneShotCount(), 2u) << "a later frame starts its own";
    // The clip lasts 6 frames, so 8 outlast even the second voice, which began a frame after the
    // first.
    frames(8);
    EXPECT_EQ(audio().oneShotCount(), 0u) << "finished one-shots let go";
}

TEST_F(AudioTest, OneShotBurstKeepsToTheVoiceLimit) {
    std::vector<std::shared_ptr<const AudioClip>> clips;
    // Each clip is distinct because repeats within one frame share a voice and would never reach
    // the limit. At 5 s long with no frame run, none can end and free its place.
    for (std::size_t i = 0; i < engine::Audio::kMaxOneShots + 6; ++i) {
        clips.push_back(clipOf(("s" + std::to_string(i)).c_str(), 5));
        audio().playClipAtPoint(clips.back(), {}, 1.0f);
    }
    EXPECT_EQ(audio().oneShotCount(), engine::Audio::kMaxOneShots);
    EXPECT_EQ(static_cast<engine::HeadlessAudioDevice&>(audio().device()).activeVoices(),
              engine::Audio::kMaxOneShots);
}

TEST_F(AudioTest, TheRecordKeepsTheNewestStartsAndCountsThemAll) {
    auto a = clipOf("a", 0.1), b = clipOf("b", 0.1);
    const std::size_t n = engine::Audio::kRecordLimit + 10;
    for (std::size_t i = 0; i < n; ++i) {
        // The loop index is stored as the x position, so a record tells which start it came from.
        // With ten more starts than the record holds, the oldest one kept has x = 10.
        audio().playClipAtPoint(i % 2 ? b : a, glm::vec3(static_cast<float>(i), 0, 0));
        // A frame between starts keeps them from falling into the same one, and lets the 6-frame
        // clips end as the loop goes on.
        frames(1);
    }
    const auto records = audio().played();
    ASSERT_EQ(records.size(), engine::Audio::kRecordLimit);
    EXPECT_EQ(records.front().position.x, 10.0f) << "the oldest ten gave way";
    EXPECT_EQ(records.back().position.x, static_cast<float>(n - 1));
    EXPECT_EQ(audio().lastPlayed()->position.x, static_cast<float>(n - 1));
    // The play counts are not derived from the trimmed record: together they still include the ten
    // starts that were dropped.
    EXPECT_EQ(audio().playCount("a") + audio().playCount("b"), n);
    audio().clearPlayed();
    EXPECT_TRUE(audio().played().empty());
    EXPECT_EQ(audio().lastPlayed(), nullptr);
    EXPECT_EQ(audio().playCount("a"), 0u);
}

TEST_F(AudioTest, PauseAllHoldsEverythingAndNests) {
    auto& s = source(clipOf("beep", 0.1));
    s.play();
    audio().pauseAll();
    audio().pauseAll();
    // The clip needs only 6 frames, so either 30-frame wait would finish it if the pause did not
    // hold.
    frames(30);
    audio().resumeAll();
    frames(30);
    EXPECT_TRUE(s.isPlaying()) << "still held by the outer pause";
    audio().resumeAll();
    audio().resumeAll();  // one too many is harmless
    frames(7);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, ClipsLoadFromDescriptionsThroughTheStore) {
    const auto root =
        std::filesystem::temp_directory_path() / ("fenroot_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "audio");
    // The stream is a temporary, so each file is flushed and closed by the end of the statement,
    // before the store reads it.
    auto write = [&](const char* name, const char* text) { std::ofstream(root / "audio" / name) << text; };
    write("beep.sfx.json", R"({"wave": "sine", "sustain": 0.25, "decay": 0.25, "wobble": 1})");
    write(
        "song.music.json",
        R"({"tempo": 120, "instruments": {"a": {}}, "tracks": [{"instrument": "a", "notes": "C4 D4 E4 F4"}]})");
    write("broken.sfx.json", R"({"wave": )");
    write("speaker.json", R"({"name": "speaker", "components": [
        {"type": "AudioSource", "clip": "audio/beep", "volume": 0.5, "loop": true, "playWhenActive": true}]})");
    eng().resources().setRoot(root);
    // The capture must exist before the first load, or the warning and error counted below would
    // be missed.
    engine::LogCapture log;

    // The path is given without its suffix, and the store finds the .sfx.json file here and the
    // .music.json file for the song.
    auto beep = eng().resources().load<AudioClip>("audio/beep");
    ASSERT_TRUE(beep);
    EXPECT_EQ(beep->name(), "audio/beep");
    // Sustain 0.25 plus decay 0.25 gives 0.5 s, known without rendering any samples. The unknown
    // key costs a warning, not the load.
    EXPECT_DOUBLE_EQ(beep->length(), 0.5);
    EXPECT_FALSE(beep->rendered()) << "samples wait for a device that wants them";
    EXPECT_EQ(log.count(engine::LogLevel::Warning, "audio/beep.sfx.json: sfx: unknown key \"wobble\""), 1u);

    auto song = eng().resources().load<AudioClip>("audio/song");
    ASSERT_TRUE(song);
    // At tempo 120 a beat lasts 0.5 s, and the four notes together take two beats, so each is half
    // a beat long.
    EXPECT_DOUBLE_EQ(song->length(), 1.0);
    EXPECT_EQ(song->samples().size(), 44100u);
    EXPECT_EQ(song->pcm16().size(), 44100u);

    // The JSON stops after its first key, so the load yields null and logs an error that names the
    // file.
    EXPECT_FALSE(eng().resources().load<AudioClip>("audio/broken"));
    EXPECT_EQ(log.count(engine::LogLevel::Error, "audio/broken.sfx.json"), 1u);
    EXPECT_FALSE(eng().resources().load<AudioClip>("audio/none"));

    // A template's AudioSource takes its clip by path and starts on its own.
    engine::SceneObject* speaker = engine::instantiate("audio/speaker", nullptr);
    ASSERT_NE(speaker, nullptr);
    auto* source = speaker->getComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    // Compares pointers, not contents: the template's path must resolve to the very clip loaded
    // above.
    EXPECT_EQ(source->clip, beep);
    EXPECT_TRUE(source->isPlaying());
    ASSERT_NE(audio().lastPlayed(), nullptr);
    EXPECT_EQ(audio().lastPlayed()->clip, "audio/beep");
    EXPECT_FLOAT_EQ(audio().lastPlayed()->volume, 0.5f);
    EXPECT_TRUE(audio().lastPlayed()->loop);
    std::filesystem::remove_all(root);
}
