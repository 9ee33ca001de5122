/*
 * Checks the rules that turn a music or voice request into a file name, a volume and a sound
 * object. The first tests call the rule functions directly; the fixture tests run whole requests
 * through the global sound manager on a null device, reading clips from archives built in a
 * temporary data folder. The caller owns the sound pointer, current name and level, and each
 * request may change them, so the tests check these as well as what is heard.
 */
#include "core/script/CueRules.h"
#include "media/ArchiveWriter.h"
#include "media/DataFolder.h"
#include "media/Sound.h"
#include "res/Cast.h"
#include "tests/support/NullSoundTest.h"
#include "tests/support/OggBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// LevelVolume may rewrite the level it is given. With sound on, 1, 2 and 3 give -1500, -500 and 0,
// and anything else plays at 0 and turns the level into 3. With sound off the result is -10000 and
// even a 9 is left alone.
TEST(CueRulesTest, LevelRule) {
    struct Case {
        bool on;
        int level;
        int volume;
        int levelAfter;
    };
    const Case cases[] = {{true, 1, -1500, 1},   {true, 2, -500, 2},   {true, 3, 0, 3},
                          {true, 7, 0, 3},       {true, 0, 0, 3},      {true, -1, 0, 3},
                          {false, 2, -10000, 2}, {false, 9, -10000, 9}};
    for (const Case& c : cases) {
        int level = c.level;
        EXPECT_EQ(cues::LevelVolume(c.on, level), c.volume) << c.on << " " << c.level;
        EXPECT_EQ(level, c.levelAfter) << c.on << " " << c.level;
    }
}

// Non-digits are dropped and full-width digits become ASCII, so "v11-0042" gives "110042". The
// first two digits then pick the heroine's folder: 11 here, while 99 matches nobody and the path
// stays directly under Voice.
TEST(CueRulesTest, VoiceDigitsHeroineAndPath) {
    struct Case {
        std::string number;
        bool english;
        std::string digits;
        std::string path; // after the data folder
    };
    const std::string melissa = std::string("Voice\\") + cast::kCharacters[0].voiceFolder + "\\";
    const std::string fiona = std::string("Voice\\") + cast::kCharacters[11].voiceFolder + "\\";
    const Case cases[] = {
        {"000012", false, "000012", melissa + "JV000012.ogg"},
        {"000012", true, "000012", melissa + "EV000012.ogg"},
        {"\x82\x50\x82\x50\x82\x4f\x82\x54", true, "1105", fiona + "EV1105.ogg"}, // full width
        {"v11-0042", true, "110042", fiona + "EV110042.ogg"},
        {"990001", true, "990001", "Voice\\EV990001.ogg"}, // no such heroine: no folder
    };
    for (const Case& c : cases) {
        const std::string digits = cues::VoiceDigits(c.number);
        EXPECT_EQ(digits, c.digits) << c.number;
        EXPECT_EQ(cues::VoicePath("/d/", digits, c.english), "/d/" + c.path) << c.number;
    }
    EXPECT_EQ(cues::VoiceHeroine("061234"), 6);
    EXPECT_EQ(cues::VoiceHeroine(""), -1);
}

// Cues on the program's sound manager (null output) with a data folder of
// music and voice archives.
class CuesTest : public vlmtest::NullSoundTest {
protected:
    void SetUp() override {
        NullSoundTest::SetUp();
        const std::string clip = vlmtest::EncodeSineOgg(22050, 1, 33075); // 1.5 s
        ArchiveWriter music;
        for (const char* name : {"TITLE.ogg", "BGM_03.ogg"})
            music.Add(name, clip);
        music.Write((m_data.Path() / "Sound.ARC").string());
        fs::create_directories(m_data.Path() / "Voice");
        // Each archive holds an English and a Japanese clip numbered for its heroine, so heroine 6
        // gets EV060001.ogg and JV060001.ogg.
        for (const int heroine : {0, 6, 11}) {
            ArchiveWriter voices;
            char two[3];
            std::snprintf(two, sizeof two, "%02d", heroine);
            for (const std::string prefix : {"EV", "JV"})
                voices.Add(prefix + two + "0001.ogg", clip);
            voices.Write((m_data.Path() / "Voice" /
                          (std::string(cast::kCharacters[heroine].voiceFolder) + ".ARC"))
                             .string());
        }
        m_oldData = GetDataPath();
        // The path needs its own trailing slash, because voice paths are formed by plain
        // concatenation after it.
        SetDataPath(m_data.Path().string() + "/");
    }
    void TearDown() override {
        SetDataPath(m_oldData);
        NullSoundTest::TearDown();
    }

    void PlayMusic(const std::string& name) {
        cues::PlayMusic(m_music, m_current, name, true, m_musicOn, m_musicLevel);
    }

    std::string m_oldData;
    std::unique_ptr<CSound> m_music;
    // Holds the last name asked for, even when no sound could be made from it.
    std::string m_current;
    bool m_musicOn = true;
    int m_musicLevel = 2;
};

TEST_F(CuesTest, SameMusicGoesOnAndEmptyThenSameRestarts) {
    PlayMusic("BGM_03.ogg");
    ASSERT_TRUE(m_music);
    EXPECT_TRUE(m_music->IsPlaying());
    EXPECT_EQ(VolumeOf(*m_music), -500);
    // Moves playback off position 0; otherwise a restart could not be told from music that simply
    // went on.
    g_soundManager.GetDevice()->Advance(10000);
    const CSound* playing = m_music.get();
    const uint32_t cursor = Cursor(*m_music);
    EXPECT_GT(cursor, 0u);
    PlayMusic("BGM_03.ogg");
    EXPECT_EQ(m_music.get(), playing);
    EXPECT_EQ(Cursor(*m_music), cursor);
    // An empty name drops the sound and clears the current name, so the next request no longer
    // counts as a repeat and starts from 0.
    PlayMusic("");
    EXPECT_FALSE(m_music);
    EXPECT_EQ(m_current, "");
    PlayMusic("BGM_03.ogg");
    ASSERT_TRUE(m_music);
    EXPECT_EQ(Cursor(*m_music), 0u);
}

TEST_F(CuesTest, OutOfRangeMusicLevelPlaysAtZeroAndBecomesThree) {
    m_musicLevel = 7;
    PlayMusic("TITLE.ogg");
    ASSERT_TRUE(m_music);
    EXPECT_EQ(VolumeOf(*m_music), 0);
    EXPECT_EQ(m_musicLevel, 3);
}

// Switched-off music is still created and played, only at -10000.
TEST_F(CuesTest, MusicOffStartsSilently) {
    m_musicOn = false;
    m_musicLevel = 7; // not consulted while music is off
    PlayMusic("TITLE.ogg");
    ASSERT_TRUE(m_music);
    EXPECT_TRUE(m_music->IsPlaying());
    EXPECT_EQ(VolumeOf(*m_music), -10000);
    EXPECT_EQ(m_musicLevel, 7);
}

TEST_F(CuesTest, MissingMusicKeepsItsNameSoAskingAgainDoesNothing) {
    PlayMusic("TITLE.ogg");
    PlayMusic("BGM_09.ogg"); // not in the archive: the title music stops
    EXPECT_FALSE(m_music);
    EXPECT_EQ(m_current, "BGM_09.ogg");
    PlayMusic("BGM_09.ogg");
    EXPECT_FALSE(m_music);
    // Channel 0 being free shows that the stopped title music gave its channel back.
    EXPECT_EQ(g_soundManager.FindFreeChannel(), 0);
}

TEST_F(CuesTest, VoicesPlayOnceWithTheirHeroinesAttenuation) {
    struct Case {
        const char* number;
        int level;
        bool english;
        int32_t volume;
    };
    // The volume is the level's value plus a fixed amount per heroine: heroine 6 at level 1 gives
    // -1500 - 400 = -1900, and heroine 11 at level 5 counts as level 3, giving 0 - 300 = -300.
    const Case cases[] = {{"000001", 2, true, -500},
                          {"060001", 2, true, -900},
                          {"060001", 1, false, -1900},
                          {"110001", 3, true, -300},
                          {"110001", 5, true, -300}};
    for (const Case& c : cases) {
        std::unique_ptr<CSound> voice;
        int level = c.level;
        cues::PlayVoice(voice, c.number, false, c.english, true, level);
        ASSERT_TRUE(voice) << c.number;
        ASSERT_NE(voice->GetChannel(), kNoSoundChannel) << c.number;
        EXPECT_TRUE(voice->IsPlaying());
        EXPECT_EQ(VolumeOf(*voice), c.volume) << c.number << " level " << c.level;
    }
}

// The old voice ends even when nothing replaces it, and the pointer comes back null.
TEST_F(CuesTest, MissingClipOrEmptyNumberEndsThePreviousVoice) {
    std::unique_ptr<CSound> voice;
    int level = 3;
    cues::PlayVoice(voice, "000001", false, true, true, level);
    ASSERT_TRUE(voice);
    cues::PlayVoice(voice, "000002", false, true, true, level); // not in the archive
    EXPECT_FALSE(voice);
    cues::PlayVoice(voice, "000001", false, false, true, level);
    ASSERT_TRUE(voice);
    cues::PlayVoice(voice, "", false, true, true, level);
    EXPECT_FALSE(voice);
    EXPECT_EQ(g_soundManager.FindFreeChannel(), 0);
}

} // namespace
