// The sound manager on the real SDL output: the dummy driver that CI machines
// have, and a machine without any usable driver.
#include "media/ArchiveWriter.h"
#include "media/Sound.h"
#include "tests/support/OggBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

const int kWindow = 0;

class SoundOutputTest : public testing::Test {
protected:
    void SetUp() override {
        m_oldHandler =
            SetSoundMessageHandler([this](const std::string& text) { m_messages.push_back(text); });
        g_bSoundErrorShown = false;
        ArchiveWriter writer;
        writer.Add("VOICE.ogg", vlmtest::EncodeSineOgg(44100, 2, 13230)); // 0.3 s
        writer.Write((m_data.Path() / "Sound.ARC").string());
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        m_driver = driver != nullptr ? driver : "";
    }
    void TearDown() override {
        SetSoundMessageHandler(m_oldHandler);
        if (m_driver.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", m_driver.c_str(), 1);
    }
    std::string Path() const { return m_data.Path().string() + "/Sound\\VOICE.ogg"; }

    vlmtest::ScopedTestHome m_home;
    vlmtest::ScopedTempDir m_data;
    std::vector<std::string> m_messages;
    SoundMessageHandler m_oldHandler;
    std::string m_driver;
};

TEST_F(SoundOutputTest, ShortVoicePlaysToItsEndThroughTheDummyDriver) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    CSoundManager manager;
    ASSERT_TRUE(manager.InitDirectSound(&kWindow));
    EXPECT_TRUE(m_messages.empty());
    const uint16_t channel = manager.LoadOggStream(Path());
    ASSERT_NE(channel, kNoSoundChannel);
    ASSERT_TRUE(manager.Play(channel, false));
    // Shorter than a second at 44.1 kHz stereo. Where it stops depends on how
    // far the output has mixed past its end (52,920) when the thread first
    // wakes: at the notification after byte 176,400 (205,800) when not at all,
    // else at its end one ring later; the output mixes on until the thread
    // has stopped it.
    const auto start = std::chrono::steady_clock::now();
    while (manager.IsPlaying(channel) && std::chrono::steady_clock::now() - start < 20s)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(manager.IsPlaying(channel));
    uint32_t play = 0;
    manager.GetBuffer(channel)->GetCurrentPosition(&play, nullptr);
    const uint32_t late = 352800 / 3; // how far a busy machine may let it run on
    EXPECT_TRUE((play >= 205800 && play < 205800 + late) || (play >= 52920 && play < 52920 + late))
        << play;
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1s);
    manager.Unload(channel);
}

TEST_F(SoundOutputTest, WithoutAUsableDriverOneMessageThenSilence) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SetMainWindowFinder([] { return static_cast<const void*>(&kWindow); });
    {
        CSoundManager manager;
        EXPECT_FALSE(manager.InitDirectSound(&kWindow));
        EXPECT_FALSE(manager.InitDirectSound(&kWindow));
        EXPECT_EQ(manager.LoadOggStream(Path()), kNoSoundChannel);
    }
    // The program's own sound objects on a machine like that: silent.
    for (int i = 0; i < 3; ++i) {
        CSound sound(Path(), true);
        sound.SetVolume(0);
        sound.Play(true);
        EXPECT_FALSE(sound.IsPlaying());
        EXPECT_EQ(sound.GetChannel(), kNoSoundChannel);
    }
    EXPECT_EQ(m_messages, std::vector<std::string>{"SoundDriver can't use."});
    SetMainWindowFinder(nullptr);
}

// What the process writes to its standard error (file descriptor 2, where
// the libraries write) while the object lives.
class StderrCapture {
public:
    explicit StderrCapture(const std::filesystem::path& file) : m_file(file) {
        std::fflush(stderr);
        m_saved = ::dup(2);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StderrCapture() { Restore(); }
    std::string Text() {
        Restore();
        return vlmtest::ReadFileBytes(m_file);
    }

private:
    void Restore() {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }
    std::filesystem::path m_file;
    int m_saved = -1;
};

TEST_F(SoundOutputTest, WithoutASoundDeviceAlsaSaysNothing) {
    // SDL's ALSA driver on an ALSA that knows no device at all.
    if (dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL) == nullptr)
        GTEST_SKIP() << "no ALSA on this machine";
    const std::filesystem::path config = m_data.Path() / "asound.conf";
    vlmtest::WriteFileBytes(config, "");
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
    SetMainWindowFinder([] { return static_cast<const void*>(&kWindow); });
    StderrCapture capture(m_data.Path() / "stderr.txt");
    {
        CSoundManager manager;
        EXPECT_FALSE(manager.InitDirectSound(&kWindow));
    }
    for (int i = 0; i < 3; ++i) {
        CSound sound(Path(), true);
        sound.Play(true);
        EXPECT_FALSE(sound.IsPlaying());
    }
    const std::string output = capture.Text();
    unsetenv("ALSA_CONFIG_PATH");
    SetMainWindowFinder(nullptr);
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(line.find("ALSA"), std::string::npos) << line;
    EXPECT_EQ(m_messages, std::vector<std::string>{"SoundDriver can't use."});
}

} // namespace
