// A document on the null sound output, for window tests of what the player
// changes while music and a voice play: a private HOME and profile, a data
// folder with one music track and one voice clip (heroine 00, English), and
// whatever pictures the test adds to "Bmp.ARC".
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/VoskDoc.h"
#include "media/ArchiveWriter.h"
#include "media/DataFolder.h"
#include "media/Sound.h"
#include "platform/Profile.h"
#include "res/Cast.h"
#include "tests/support/NullSoundTest.h"
#include "tests/support/OggBuilder.h"

namespace vlmtest {

class DocSoundTest : public NullSoundTest {
protected:
    static constexpr const char* kMusic = "BGM_03.ogg";
    static constexpr const char* kVoice = "000012"; // EV000012.ogg of heroine 00

    void SetUp() override {
        NullSoundTest::SetUp();
        platform::SetRegistryKey("Kestrin");
        platform::SetProfileAppName("Velmora");
        // Three seconds, so that a test can let it play on for a while.
        const std::string clip = EncodeSineOgg(22050, 1, 66150);
        ArchiveWriter music;
        music.Add(kMusic, clip);
        music.Write((m_data.Path() / "Sound.ARC").string());
        std::filesystem::create_directories(m_data.Path() / "Voice");
        ArchiveWriter voices;
        voices.Add(std::string("EV") + kVoice + ".ogg", clip);
        voices.Write(
            (m_data.Path() / "Voice" / (std::string(cast::kCharacters[0].voiceFolder) + ".ARC"))
                .string());
        m_oldData = GetDataPath();
        SetDataPath(m_data.Path().string() + "/");
    }
    void TearDown() override {
        m_doc.reset();
        SetDataPath(m_oldData);
        NullSoundTest::TearDown();
    }

    void WriteBmpArchive(const std::vector<std::pair<std::string, std::string>>& entries) const {
        ArchiveWriter writer;
        for (const auto& [name, bytes] : entries)
            writer.Add(name, bytes);
        writer.Write((m_data.Path() / "Bmp.ARC").string());
    }

    CVoskDoc& Doc() {
        if (!m_doc)
            m_doc = std::make_unique<CVoskDoc>();
        return *m_doc;
    }

    // Lets the null output play for the given number of frames.
    static void PlayFor(uint32_t frames) { g_soundManager.GetDevice()->Advance(frames); }

    std::unique_ptr<CVoskDoc> m_doc;

private:
    std::string m_oldData;
};

} // namespace vlmtest
