// The document's cues on its own settings and media objects.
#include "core/VoskDoc.h"
#include "media/ArchiveWriter.h"
#include "media/DataFolder.h"
#include "media/Sound.h"
#include "res/Cast.h"
#include "tests/support/NullSoundTest.h"
#include "tests/support/OggBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Gives the document a data folder with one music track and a single Japanese clip for heroine 0.
// The English counterpart is left out on purpose of the voice test, which needs one language to
// fail.
class DocCuesTest : public vlmtest::NullSoundTest {
protected:
    void SetUp() override {
        NullSoundTest::SetUp();
        const std::string clip = vlmtest::EncodeSineOgg(22050, 1, 33075);
        ArchiveWriter music;
        music.Add("BGM_03.ogg", clip);
        music.Write((m_data.Path() / "Sound.ARC").string());
        fs::create_directories(m_data.Path() / "Voice");
        ArchiveWriter voices;
        voices.Add("JV000012.ogg", clip);
        voices.Write(
            (m_data.Path() / "Voice" / (std::string(cast::kCharacters[0].voiceFolder) + ".ARC"))
                .string());
        m_oldData = GetDataPath();
        SetDataPath(m_data.Path().string() + "/");
        m_doc = std::make_unique<CVoskDoc>();
    }
    void TearDown() override {
        // The document owns its music and voice objects, so it is destroyed before the base
        // fixture's teardown runs.
        m_doc.reset();
        SetDataPath(m_oldData);
        NullSoundTest::TearDown();
    }

    std::string m_oldData;
    std::unique_ptr<CVoskDoc> m_doc;
};

// The level is corrected in the settings object itself, so the 3 is what later requests will see.
TEST_F(DocCuesTest, StoredMusicLevelOutOfRangePlaysAtZeroAndIsStoredBackAsThree) {
    m_doc->m_settings.m_nBgmVol = 7;
    m_doc->PlayMusic("BGM_03.ogg", true);
    ASSERT_TRUE(m_doc->m_pBgm);
    EXPECT_EQ(VolumeOf(*m_doc->m_pBgm), 0);
    EXPECT_EQ(m_doc->m_settings.m_nBgmVol, 3);
}

TEST_F(DocCuesTest, SameMusicRunsOnUntilTheMediaObjectsAreReleased) {
    m_doc->PlayMusic("BGM_03.ogg", true);
    g_soundManager.GetDevice()->Advance(20000);
    const CSound* playing = m_doc->m_pBgm.get();
    // A different second argument does not make this a new request: the name alone decides, and
    // the same object keeps playing.
    m_doc->PlayMusic("BGM_03.ogg", false);
    EXPECT_EQ(m_doc->m_pBgm.get(), playing);
    EXPECT_GT(Cursor(*m_doc->m_pBgm), 0u);
    // The release must forget the current name along with the sound; if the name stayed, the next
    // request would count as a repeat and leave silence.
    m_doc->ReleaseMediaObjects(); // as a load does
    m_doc->PlayMusic("BGM_03.ogg", true);
    ASSERT_TRUE(m_doc->m_pBgm);
    EXPECT_EQ(Cursor(*m_doc->m_pBgm), 0u);
}

TEST_F(DocCuesTest, JapaneseVoiceTypePlaysTheJvClip) {
    m_doc->m_settings.m_nType = 0;
    m_doc->m_settings.m_nVoiceVol = 2;
    m_doc->PlayVoice("000012", false);
    ASSERT_TRUE(m_doc->m_pVoice);
    EXPECT_TRUE(m_doc->m_pVoice->IsPlaying());
    EXPECT_EQ(VolumeOf(*m_doc->m_pVoice), -500);
    // The missing English clip also ends the Japanese voice still held from the first call.
    m_doc->m_settings.m_nType = 1; // English: EV000012.ogg is not there
    m_doc->PlayVoice("000012", false);
    EXPECT_FALSE(m_doc->m_pVoice);
}

} // namespace
