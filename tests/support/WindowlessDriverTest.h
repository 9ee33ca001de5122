// A fixture for the day driver without windows: a document in play mode on an
// empty data folder in a fresh HOME, music and voices off, on a clock the test
// moves by hand.
#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "core/VoskDoc.h"
#include "media/DataFolder.h"
#include "platform/Profile.h"
#include "platform/TickCount.h"
#include "tests/support/TestHome.h"

namespace vlmtest {

class WindowlessDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetRegistryKey("Kestrin");
        platform::SetProfileAppName("Velmora");
        SetDataPath(data.Path().string() + "/");
        platform::SetTickSource([this] { return now; });
        doc.m_settings.m_bBgm = false;
        doc.m_settings.m_bVoice = false;
        doc.m_nMode = kModePlay;
    }
    void TearDown() override {
        platform::SetTickSource(nullptr);
        SetDataPath("");
    }

    ScopedTestHome home;
    ScopedTempDir data;
    uint32_t now = 5000;
    CVoskDoc doc;
};

} // namespace vlmtest
