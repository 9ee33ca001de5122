// A fixture for tests of sound objects on the program's own sound manager:
// the null output, a main window that is there, a private HOME and an empty
// data folder. Header-only: include it only from tests that link vlm_media.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "media/Sound.h"
#include "tests/support/TestHome.h"

namespace vlmtest {

class NullSoundTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        g_soundManager.SetDeviceFactory(
            [](platform::SoundResult*) { return platform::SoundDevice::OpenNull(44100, true); });
    }
    void SetUp() override {
        SetMainWindowFinder([] { return static_cast<const void*>(&kWindow); });
    }
    void TearDown() override { SetMainWindowFinder(nullptr); }

    static int32_t VolumeOf(const CSound& sound) {
        return g_soundManager.GetBuffer(sound.GetChannel())->GetVolume();
    }
    static uint32_t Cursor(const CSound& sound) {
        uint32_t play = 0;
        g_soundManager.GetBuffer(sound.GetChannel())->GetCurrentPosition(&play, nullptr);
        return play;
    }

    // What the sound objects find as the program's main window.
    static constexpr int kWindow = 0;

    ScopedTestHome m_home;
    ScopedTempDir m_data;
};

} // namespace vlmtest
