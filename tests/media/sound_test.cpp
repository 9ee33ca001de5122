/*
 * Checks the sound objects the program works with, which load through the global sound manager and
 * keep the channel they were given. The constructor decides whether a sound gets a channel;
 * without one, later calls do nothing and the object stays silent. The tests follow a sound from
 * its path through volume and playback to its destruction, which has to free the channel and
 * delete the temporary copy.
 */
#include "media/ArchiveWriter.h"
#include "media/Loaders.h"
#include "media/Sound.h"
#include "tests/support/NullSoundTest.h"
#include "tests/support/OggBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Sound objects on the program's own manager, on the null output, with a
// main window that the test makes appear.
class SoundTest : public vlmtest::NullSoundTest {
protected:
    void SetUp() override {
        // The base fixture is set up first, and then the same valid clip goes in under three
        // names, so a load that fails can only be due to the name.
        NullSoundTest::SetUp();
        ArchiveWriter writer;
        writer.Add("TITLE.ogg", Track());
        writer.Add("TITLE.OGG", Track());
        writer.Add("TITLE.oggx", Track());
        writer.Write((m_data.Path() / "Sound.ARC").string());
    }

    static const std::string& Track() {
        // 44100 frames of 16-bit mono at 22050 Hz are 88200 bytes, two seconds and exactly one
        // ring.
        static const std::string track = vlmtest::EncodeSineOgg(22050, 1, 44100);
        return track;
    }

    std::string Path(const std::string& name) const {
        return m_data.Path().string() + "/Sound\\" + name;
    }
};

// Loading is tried once, in the constructor. A window that appears later does not give the sound a
// channel, and channel 0 is still free at the end.
TEST_F(SoundTest, SoundMadeBeforeTheMainWindowStaysSilent) {
    SetMainWindowFinder([] { return static_cast<const void*>(nullptr); });
    CSound sound(Path("TITLE.ogg"), true);
    EXPECT_EQ(sound.GetChannel(), kNoSoundChannel);
    SetMainWindowFinder([] { return static_cast<const void*>(&kWindow); });
    sound.Play(true);
    EXPECT_FALSE(sound.IsPlaying());
    sound.SetVolume(0);
    EXPECT_EQ(g_soundManager.FindFreeChannel(), 0);
}

TEST_F(SoundTest, OnlyPathsEndingInLowerCaseOggLoad) {
    struct Case {
        const char* name;
        bool stream;
        bool loads;
    };
    // The ending is compared with case, and the last row shows that a good name still does not
    // load when the stream flag is false.
    const Case cases[] = {{"TITLE.ogg", true, true},
                          {"TITLE.OGG", true, false},
                          {"TITLE.oggx", true, false},
                          {"TITLE.ogg", false, false}};
    for (const Case& c : cases) {
        CSound sound(Path(c.name), c.stream);
        EXPECT_EQ(sound.GetChannel() != kNoSoundChannel, c.loads) << c.name << " " << c.stream;
    }
}

// The result is volume minus offset, held at -10000: -1500 - 300 gives -1800, while -10000 - 300
// would be -10300. The manager refuses values below -10000 and keeps the old volume, so without
// the limit a sound turned fully down would stay audible.
TEST_F(SoundTest, VolumeOffsetIsSubtractedAndNothingBelowMinus10000IsSent) {
    struct Case {
        int offset;
        int volume;
        int32_t sent;
    };
    const Case cases[] = {{300, -1500, -1800}, {300, -10000, -10000}, {400, -1500, -1900},
                          {400, -500, -900},   {400, 0, -400},        {0, -500, -500},
                          {0, -10400, -10000}};
    for (const Case& c : cases) {
        CSound sound(Path("TITLE.ogg"), true);
        ASSERT_NE(sound.GetChannel(), kNoSoundChannel);
        sound.SetVolumeOffset(c.offset);
        sound.SetVolume(c.volume);
        EXPECT_EQ(VolumeOf(sound), c.sent) << c.offset << " " << c.volume;
    }
}

TEST_F(SoundTest, TwentySoundsTakeEveryChannelAndTheNextIsSilent) {
    std::vector<std::unique_ptr<CSound>> sounds;
    for (int i = 0; i < kSoundChannelCount; ++i) {
        sounds.push_back(std::make_unique<CSound>(Path("TITLE.ogg"), true));
        sounds.back()->Play(true);
        ASSERT_TRUE(sounds.back()->IsPlaying()) << i;
    }
    CSound extra(Path("TITLE.ogg"), true);
    EXPECT_EQ(extra.GetChannel(), kNoSoundChannel);
    extra.Play(false);
    EXPECT_FALSE(extra.IsPlaying());
    // Destroying the sounds gives back their channels; extra, still alive, holds none.
    sounds.clear();
    EXPECT_EQ(g_soundManager.FindFreeChannel(), 0);
}

TEST_F(SoundTest, DeletingLoopingMusicStopsItAndDeletesItsCopy) {
    auto music = std::make_unique<CSound>(Path("TITLE.ogg"), true);
    music->Play(true);
    g_soundManager.GetDevice()->Advance(100000); // on past its end: it loops
    EXPECT_TRUE(music->IsPlaying());
    // Channel and copy are noted while the object exists, because the checks after reset need
    // both.
    const uint16_t channel = music->GetChannel();
    const std::string copy = g_soundManager.GetTempFile(channel);
    ASSERT_TRUE(fs::exists(copy));
    music.reset();
    EXPECT_FALSE(g_soundManager.IsPlaying(channel));
    EXPECT_FALSE(g_soundManager.HasThread(channel));
    EXPECT_FALSE(fs::exists(copy));
}

TEST_F(SoundTest, VoicePlayedOnceEndsAndThenReportsNotPlaying) {
    CSound voice(Path("TITLE.ogg"), true); // 2 s at 22.05 kHz mono: one ring
    voice.Play(false);
    int steps = 0;
    // At most 200 steps, or 20 seconds of output, so a voice that never ends fails the test
    // instead of hanging it.
    while (voice.IsPlaying() && steps < 200) {
        g_soundManager.GetDevice()->Advance(4410);
        ++steps;
    }
    EXPECT_FALSE(voice.IsPlaying());
    // The sound fills the ring exactly: the first refill meets its end, and it
    // stops when the play cursor comes back to the ring's start, its last byte.
    EXPECT_EQ(steps, 20);
}

} // namespace
