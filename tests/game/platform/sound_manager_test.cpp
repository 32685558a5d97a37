/*
 * Checks the game's sound manager through what the audio engine records as played: looping music
 * on a source of its own, and one-shot effects loaded by path. Most tests store a switch value,
 * call the manager, then read the recorded clips, positions and counts. Two integer settings gate
 * the sound: "isMusic" for the music at start-up and "isSound" for the effects. The manager also
 * keeps its loaded clips and its source between calls, so the tests look into those as well.
 */
#include "game/platform/SoundManager.h"

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/scene.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "game/platform/ResourceManager.h"
#include "harness/game_fixture.h"

namespace {
class SoundManagerTest : public fenroot::test::GameFixture {
  protected:
    SoundManager& sounds() { return *ISingleton<SoundManager>::Instance(); }
    engine::Audio& audio() { return eng().audio(); }
};
}  // namespace

TEST_F(SoundManagerTest, StartUpLoopsTheMusicOnItsOwnObject) {
    sounds().init();
    engine::AudioSource* music = sounds().Audio();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->object().name(), "SoundManager");
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop);
    EXPECT_FLOAT_EQ(music->volume, 1.0f);
    ASSERT_EQ(audio().played().size(), 1u);
    EXPECT_EQ(audio().played()[0].clip, "audio/music/BGM3");
    EXPECT_TRUE(audio().played()[0].loop);

    // The settings panel's switch: off pauses, on carries on (not a new start).
    sounds().pauseBackSound();
    EXPECT_FALSE(music->isPlaying());
    sounds().resumeBackSound();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(audio().playCount("audio/music/BGM3"), 1u);
}

TEST_F(SoundManagerTest, MusicSwitchedOffAtStartUpIsAssignedSilentUntilSwitchedOn) {
    // Only equality with 1 means on. -2 is the bitwise complement of 1, while 0 and 2 show that
    // neither a plain zero nor any nonzero value is enough.
    for (int stored : {-2, 0, 2}) {
        eng().settings().setInt("isMusic", stored);
        sounds().init();
        engine::AudioSource* music = sounds().Audio();
        ASSERT_TRUE(music->clip) << stored;
        EXPECT_EQ(music->clip->name(), "audio/music/BGM3");
        EXPECT_FALSE(music->isPlaying()) << "only 1 is on; stored " << stored;
        EXPECT_EQ(audio().playCount("audio/music/BGM3"), 0u);
        // The clip is already assigned, so switching on has something to start. Here it counts as
        // a first play, from 0 to 1, unlike the resume after a pause, which adds no record.
        sounds().resumeBackSound();
        EXPECT_TRUE(music->isPlaying());
        EXPECT_EQ(audio().playCount("audio/music/BGM3"), 1u);
        // The same manager serves all three rounds. Without the stop and the cleared record, the
        // next round would begin with playing music and a play count of 1.
        sounds().stopBackSound();
        audio().clearPlayed();
    }
}

TEST_F(SoundManagerTest, EffectsObeyTheSoundSwitchAndLoadEachPathOnce) {
    eng().settings().setInt("isSound", -2);
    sounds().playSound("audio/sound/eat");
    sounds().playBtnClick();
    EXPECT_TRUE(audio().played().empty());
    EXPECT_TRUE(sounds().sounds.empty()) << "a silenced sound is not even loaded";

    eng().settings().setInt("isSound", 1);
    sounds().playSound("audio/sound/eat");
    frames(1);
    sounds().playSound("audio/sound/eat", glm::vec3(4, 5, 6));
    sounds().playBtnClick();
    EXPECT_EQ(audio().playCount("audio/sound/eat"), 2u);
    EXPECT_EQ(audio().playCount("audio/sound/whackClick"), 1u);
    // Three effects were played but only two paths were used, and the clips are kept by path.
    EXPECT_EQ(sounds().sounds.size(), 2u);
    const auto& records = audio().played();
    EXPECT_EQ(records[0].position, sounds().Audio()->object().position())
        << "no point: where the music source is";
    EXPECT_EQ(records[1].position, glm::vec3(4, 5, 6));
    EXPECT_TRUE(records[0].oneShot);

    // This copies the entry out of the map, so a reload that replaced the clip under the same path
    // would show up as a difference below.
    const auto first = sounds().sounds.at("audio/sound/eat");
    sounds().playSound("audio/sound/eat");
    EXPECT_EQ(sounds().sounds.at("audio/sound/eat"), first) << "the same clip, not a second load";
}

TEST_F(SoundManagerTest, AMissingSoundIsSkippedSilentlyEveryTime) {
    engine::LogCapture log;
    sounds().playSound("audio/sound/none");
    sounds().playSound("audio/sound/none");
    sounds().playBackSound("audio/music/none");
    EXPECT_TRUE(audio().played().empty());
    // A failed load still leaves an entry under its path, holding an empty clip. Code that reads
    // the map must therefore test the clip as well as the key.
    EXPECT_EQ(sounds().sounds.count("audio/sound/none"), 1u);
    EXPECT_FALSE(sounds().sounds.at("audio/sound/none"));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SoundManagerTest, TheMusicObjectIsMadeAgainWhenItWasDestroyed) {
    sounds().init();
    scene().destroy(sounds().Audio()->object());
    // The frame lets the destruction finish. After it the manager's kept reference tests as empty,
    // and Audio() has to make a new object under the same name.
    frames(1);
    EXPECT_FALSE(sounds().audio);
    engine::AudioSource* again = sounds().Audio();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->object().name(), "SoundManager");
    EXPECT_FALSE(again->isPlaying()) << "a new source starts silent; the music is not restarted by itself";
}
