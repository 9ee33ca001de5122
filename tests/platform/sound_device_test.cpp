/*
 * Checks event objects and a sound device opened without real output, whose playback the tests
 * move on by calling Advance with a number of output frames. Samples go into a ring buffer through
 * Lock and Unlock, Play starts the cursor, and Advance mixes the playing buffers and moves their
 * cursors. Exact frame counts therefore give exact cursor positions, event states and output
 * samples. Each fixture test opens its own device, so no buffer or volume carries over between
 * tests.
 */
#include "platform/Event.h"
#include "platform/SoundDevice.h"

#include "tests/support/PcmFormat.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using platform::Event;
using platform::SoundBuffer;
using platform::SoundDevice;
using platform::SoundError;
using vlmtest::Pcm16Format;

namespace {

// Writes samples into the whole buffer through Lock and Unlock.
void Fill(SoundBuffer& buffer, const std::vector<int16_t>& samples) {
    // The samples must fill the buffer exactly. A lock from offset 0 over the whole size never
    // wraps, so the first part holds everything and p2 is not written to. A failed ASSERT here
    // leaves only this helper, not the calling test.
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0;
    uint32_t n2 = 0;
    ASSERT_TRUE(buffer.Lock(0, buffer.GetSize(), &p1, &n1, &p2, &n2).Ok());
    ASSERT_EQ(n1, samples.size() * 2);
    std::memcpy(p1, samples.data(), n1);
    ASSERT_TRUE(buffer.Unlock(p1, n1, p2, n2).Ok());
}

TEST(EventTest, AutoResetReleasesOneWaitManualStaysSet) {
    auto automatic = Event::Create(Event::ResetMode::Automatic);
    auto manual = Event::Create(Event::ResetMode::Manual);
    Event* both[] = {automatic.get(), manual.get()};
    EXPECT_EQ(platform::WaitForAnyEvent(both, 2, 0ms), platform::kWaitTimeout);
    automatic->Set();
    manual->Set();
    // Both events are set, but one wait takes only one of them. Index 0 is automatic and is
    // cleared by being taken, so the next waits fall through to index 1, which stays set until
    // Reset.
    EXPECT_EQ(platform::WaitForAnyEvent(both, 2, 0ms), 0); // lowest index first
    EXPECT_FALSE(automatic->IsSet());
    EXPECT_EQ(platform::WaitForAnyEvent(both, 2, 0ms), 1);
    EXPECT_EQ(platform::WaitForAnyEvent(both, 2, 0ms), 1);
    manual->Reset();
    EXPECT_EQ(platform::WaitForAnyEvent(both, 2, 10ms), platform::kWaitTimeout);
}

TEST(EventTest, WaitWakesWhenAnotherThreadSetsAndClosedEventsStayUnset) {
    auto a = Event::Create(Event::ResetMode::Automatic);
    auto b = Event::Create(Event::ResetMode::Automatic);
    Event* events[] = {a.get(), b.get()};
    int woken = -2;
    // This wait has no timeout, so only a Set can end it. The join below must come before woken is
    // read, because the waiter thread writes it without a lock.
    std::thread waiter([&] { woken = platform::WaitForAnyEvent(events, 2); });
    while (!a->WaitUntilTaken(1ms)) {
    } // the waiter is blocked on both
    b->Set();
    waiter.join();
    EXPECT_EQ(woken, 1);
    // Set on a closed event has no effect, and WaitUntilTaken returns true at once instead of
    // holding up a caller.
    a->Close();
    a->Set();
    EXPECT_FALSE(a->IsSet());
    EXPECT_TRUE(a->WaitUntilTaken(0ms));
}

class SoundDeviceTest : public testing::Test {
protected:
    std::unique_ptr<SoundDevice> m_device = SoundDevice::OpenNull(44100, false);
};

TEST_F(SoundDeviceTest, LockGivesTwoPartsWhenTheRangeWraps) {
    platform::SoundResult result;
    auto buffer = m_device->CreateBuffer(Pcm16Format(2, 44100), 4000, &result);
    ASSERT_TRUE(buffer) << static_cast<int>(result.error);
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0;
    uint32_t n2 = 0;
    // From offset 3000 there are 1000 bytes to the end of the 4000-byte ring, so the other 500 of
    // the 1500 come from its start as the second part.
    ASSERT_TRUE(buffer->Lock(3000, 1500, &p1, &n1, &p2, &n2).Ok());
    EXPECT_EQ(n1, 1000u);
    EXPECT_EQ(n2, 500u);
    ASSERT_NE(p2, nullptr);
    EXPECT_TRUE(buffer->Unlock(p1, n1, p2, n2).Ok());
    ASSERT_TRUE(buffer->Lock(0, 4000, &p1, &n1, &p2, &n2).Ok());
    EXPECT_EQ(n1, 4000u);
    EXPECT_EQ(n2, 0u);
    EXPECT_EQ(p2, nullptr);
    EXPECT_TRUE(buffer->Unlock(p1, n1, p2, n2).Ok());
    struct Bad {
        uint32_t offset, bytes;
    };
    // The refused ranges are an empty one, one a byte longer than the ring, and one whose offset
    // equals the size: valid offsets end at 3999.
    for (const Bad bad : {Bad{0, 0}, Bad{0, 4001}, Bad{4000, 4}}) {
        EXPECT_EQ(buffer->Lock(bad.offset, bad.bytes, &p1, &n1, &p2, &n2).error,
                  SoundError::InvalidParam)
            << bad.offset << "+" << bad.bytes;
    }
    // A lost buffer refuses both Lock and Play with BufferLost until Restore succeeds.
    buffer->MarkLost();
    EXPECT_EQ(buffer->Lock(0, 4, &p1, &n1, &p2, &n2).error, SoundError::BufferLost);
    EXPECT_EQ(buffer->Play().error, SoundError::BufferLost);
    EXPECT_TRUE(buffer->Restore().Ok());
    EXPECT_TRUE(buffer->Lock(0, 4, &p1, &n1, &p2, &n2).Ok());
}

TEST_F(SoundDeviceTest, BuffersOfFormatsTheMixerCannotTakeAreRefused) {
    struct Case {
        platform::PcmFormat format;
        uint32_t bytes;
    };
    platform::PcmFormat eightBit = Pcm16Format(1, 22050);
    eightBit.bitsPerSample = 8;
    eightBit.blockAlign = 1;
    // Each row breaks one rule: 8-bit samples, nine channels (3600 bytes are 200 whole frames of
    // 18, so the size is not the reason), a size that is no multiple of the 4-byte frame, an empty
    // buffer, and a rate of 500.
    const Case cases[] = {{eightBit, 1000},
                          {Pcm16Format(9, 44100), 3600},
                          {Pcm16Format(2, 44100), 4002},
                          {Pcm16Format(2, 44100), 0},
                          {Pcm16Format(2, 500), 4000}};
    for (const Case& c : cases) {
        platform::SoundResult result;
        EXPECT_FALSE(m_device->CreateBuffer(c.format, c.bytes, &result));
        EXPECT_EQ(result.error, SoundError::InvalidParam);
    }
}

TEST_F(SoundDeviceTest, PlayLoopsOverTheRingAndNotificationsFireAtTheirOffsets) {
    auto buffer = m_device->CreateBuffer(Pcm16Format(1, 44100), 2000, nullptr); // 1000 frames
    std::vector<int16_t> ramp(1000);
    for (int i = 0; i < 1000; ++i)
        ramp[i] = static_cast<int16_t>(i * 10);
    Fill(*buffer, ramp);
    auto early = Event::Create(Event::ResetMode::Automatic);
    auto late = Event::Create(Event::ResetMode::Automatic);
    // Offsets are in bytes, two to a mono frame. 1601 is odd and lies inside frame 800, so it
    // counts as passed once the cursor reaches byte 1602.
    ASSERT_TRUE(buffer->SetNotificationPositions({{400, early}, {1601, late}}).Ok());
    ASSERT_TRUE(buffer->Play().Ok());
    // Positions cannot be changed while the buffer plays, not even to an empty list.
    EXPECT_EQ(buffer->SetNotificationPositions({}).error, SoundError::InvalidParam);
    std::vector<int16_t> out;
    m_device->Advance(199, &out); // cursor at byte 398
    EXPECT_FALSE(early->IsSet());
    m_device->Advance(1, &out); // reaches byte 400
    EXPECT_TRUE(early->IsSet());
    // Cleared by hand so that the check after the next step can show that early does not fire
    // again before the ring comes round.
    early->Reset();
    m_device->Advance(601, &out); // byte 1602: past 1601
    EXPECT_TRUE(late->IsSet());
    EXPECT_FALSE(early->IsSet());
    // The cursor goes from frame 801 to 2000 and passes byte 400 again at frame 1200. late is
    // still set from the step before, so only early is checked.
    m_device->Advance(1199, &out); // once round the ring: both again
    EXPECT_TRUE(early->IsSet());
    // Mono goes to both sides; the ring repeats.
    for (size_t f = 0; f < out.size() / 2; ++f) {
        // Advance appends to out, so it holds all 2000 frames from the start, two samples each.
        // Frame 1234, for example, must equal ramp[234] on both sides.
        ASSERT_EQ(out[2 * f], ramp[f % 1000]) << f;
        ASSERT_EQ(out[2 * f + 1], ramp[f % 1000]) << f;
    }
    uint32_t play = 0;
    uint32_t write = 0;
    buffer->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 0u); // 2000 frames played: round the ring twice
    EXPECT_EQ(write, play);
}

TEST_F(SoundDeviceTest, OtherRatesAreResampledToTheOutputRate) {
    struct Case {
        uint32_t rate;
        uint32_t outputFrames;
        uint32_t cursorBytes; // mono: two bytes a source frame
    };
    // The cursor moves by output frames * rate / 44100 source frames: 441 at 48000 give 480
    // frames, or 960 bytes, and 4 at 11025 give one frame, or 2 bytes. The 20000-byte buffer is
    // long enough that no case wraps.
    for (const Case c : {Case{22050, 1000, 1000}, Case{48000, 441, 960}, Case{11025, 4, 2}}) {
        auto buffer = m_device->CreateBuffer(Pcm16Format(1, c.rate), 20000, nullptr);
        ASSERT_TRUE(buffer);
        buffer->Play();
        m_device->Advance(c.outputFrames);
        uint32_t play = 0;
        buffer->GetCurrentPosition(&play, nullptr);
        EXPECT_EQ(play, c.cursorBytes) << c.rate;
    }
}

TEST_F(SoundDeviceTest, VolumeScalesAndTwoBuffersAddUpWithClipping) {
    auto a = m_device->CreateBuffer(Pcm16Format(2, 44100), 400, nullptr);
    auto b = m_device->CreateBuffer(Pcm16Format(2, 44100), 400, nullptr);
    Fill(*a, std::vector<int16_t>(200, 20000));
    Fill(*b, std::vector<int16_t>(200, 20000));
    a->Play();
    b->Play();
    std::vector<int16_t> out;
    m_device->Advance(10, &out);
    // 20000 + 20000 = 40000 is above the 16-bit range, so the sum is held at 32767 instead of
    // wrapping to a negative value.
    EXPECT_EQ(out[0], 32767);
    ASSERT_TRUE(a->SetVolume(-600).Ok()); // -6 dB: about half
    // A volume below the range is refused and the earlier one stays in force.
    EXPECT_EQ(a->SetVolume(-10400).error, SoundError::InvalidParam);
    EXPECT_EQ(a->GetVolume(), -600);
    b->Stop();
    out.clear();
    m_device->Advance(10, &out);
    // Volume is in hundredths of a decibel: 20000 * 10^(-6/20) is about 10024. b is stopped, so
    // only a is heard.
    EXPECT_NEAR(out[0], 10024, 2);
    a->SetVolume(-10000);
    out.clear();
    m_device->Advance(10, &out);
    EXPECT_EQ(out[0], 0);
}

TEST_F(SoundDeviceTest, StalePartsOfTheRingCountAsUnderrun) {
    auto buffer = m_device->CreateBuffer(Pcm16Format(2, 44100), 4000, nullptr);
    Fill(*buffer, std::vector<int16_t>(2000, 1));
    buffer->Play();
    m_device->Advance(1000); // the whole ring, all of it written
    EXPECT_EQ(buffer->GetUnderrunBytes(), 0u);
    // Playing a byte uses it up. The second round finds nothing new, and 10 frames of 4 bytes make
    // 40 underrun bytes.
    m_device->Advance(10); // nothing written since: stale
    EXPECT_EQ(buffer->GetUnderrunBytes(), 40u);
}

} // namespace
