/*
 * Runs the sound manager against a null output whose clock the tests move by hand, so that
 * streaming, looping, stopping and clean-up can be checked to the exact byte and frame. The usual
 * path is to pack an encoded sine clip into an archive, open the device, load the clip onto a
 * channel, play it, advance the device, and then look at the cursor, the mixed samples or the
 * files left behind. A playing channel has a streaming thread, woken by notification positions in
 * its ring buffer, and unloading must end it. The message handler and error flag are global, so
 * the fixture sets them for each test.
 */
#include "media/ArchiveWriter.h"
#include "media/Loaders.h"
#include "media/SoundManager.h"
#include "tests/support/OggBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// InitDirectSound gets its address, because a null window is refused, as NoWindowNoDevice checks.
const int kWindow = 0; // stands for the main window's handle

// One encoded clip per (rate, channels, frames), made once per run.
const std::string& Clip(long rate, int channels, long frames) {
    // References into a std::map stay valid when more clips are added, so a returned clip can be
    // held for the rest of the run.
    static std::map<std::tuple<long, int, long>, std::string> clips;
    std::string& clip = clips[{rate, channels, frames}];
    if (clip.empty())
        clip = vlmtest::EncodeSineOgg(rate, channels, frames);
    return clip;
}

// bytes with the granule position of its last page replaced: the stream then
// claims a length of granule frames.
std::string WithLastGranule(std::string bytes, int64_t granule) {
    // At least one Ogg page must be present: without it rfind gives npos and the index below is
    // out of range. The string was taken by value, so patching it leaves the cached clip from Clip
    // as it was.
    const size_t page = bytes.rfind("OggS");
    auto* header = reinterpret_cast<unsigned char*>(&bytes[page]);
    // Ogg keeps the granule position in bytes 6 to 13 of the page header, lowest byte first.
    for (int i = 0; i < 8; ++i)
        header[6 + i] = static_cast<unsigned char>(static_cast<uint64_t>(granule) >> (8 * i));
    // Byte 26 holds the number of segments, and the segment table of that many bytes follows the
    // 27 fixed ones. A page with 3 segments thus has a header of 30 bytes.
    const long headerLen = 27 + header[26];
    ogg_page og{header, headerLen, header + headerLen,
                static_cast<long>(bytes.size() - page) - headerLen};
    // The checksum covers the header too, so the changed granule makes the old one wrong, and
    // libogg would drop the page instead of reporting the claimed length.
    ogg_page_checksum_set(&og);
    return bytes;
}

// A manager on the null output, a data folder with "Sound.ARC", and the
// messages it showed.
class SoundManagerTest : public testing::Test {
protected:
    void SetUp() override {
        m_oldHandler =
            SetSoundMessageHandler([this](const std::string& text) { m_messages.push_back(text); });
        // Once this global flag is set no further message is shown, so a failure in an earlier
        // test would hide the messages of this one.
        g_bSoundErrorShown = false;
        m_manager.SetDeviceFactory(
            [](platform::SoundResult*) { return platform::SoundDevice::OpenNull(44100, true); });
    }
    // The installed handler captures this fixture, so the old one must be back before the fixture
    // is destroyed.
    void TearDown() override { SetSoundMessageHandler(m_oldHandler); }

    std::string Data() const { return m_data.Path().string() + "/"; }
    // The part before the backslash names the archive, "Sound.ARC" in the data folder, and the
    // part after it the entry, which WriteSounds adds without any folder.
    std::string Path(const std::string& name) const { return Data() + "Sound\\" + name; }

    // Every call writes the same archive file. Tests that load several clips in turn count on the
    // new contents taking the place of the old.
    void WriteSounds(const std::vector<std::pair<std::string, std::string>>& entries) {
        ArchiveWriter writer;
        for (const auto& [name, bytes] : entries)
            writer.Add(name, bytes);
        writer.Write((m_data.Path() / "Sound.ARC").string());
    }

    // Each clip goes under the one name "CLIP.ogg", and the device is opened again on every call,
    // so InitDirectSound has to succeed on a manager that already has its device. The caller
    // checks the returned channel, which is kNoSoundChannel on failure.
    uint16_t LoadClip(long rate, int channels, long frames) {
        WriteSounds({{"CLIP.ogg", Clip(rate, channels, frames)}});
        EXPECT_TRUE(m_manager.InitDirectSound(&kWindow));
        return m_manager.LoadOggStream(Path("CLIP.ogg"));
    }

    platform::SoundDevice& Device() { return *m_manager.GetDevice(); }

    // Gives a byte offset in the ring, not a frame. The channel must be loaded, since GetBuffer
    // returns null after Unload.
    uint32_t PlayCursor(uint16_t channel) {
        uint32_t play = 0;
        m_manager.GetBuffer(channel)->GetCurrentPosition(&play, nullptr);
        return play;
    }

    // Files left in the folder of temporary copies.
    size_t CopiesLeft() const {
        // directory_iterator throws if the folder does not exist, so a missing folder fails the
        // test rather than counting as empty.
        const fs::path folder = GetTempCopyFolder();
        size_t count = 0;
        for (const auto& entry : fs::directory_iterator(folder))
            count += entry.is_regular_file() ? 1 : 0;
        return count;
    }

    // Members are destroyed in reverse order: the manager, declared last, goes first and ends its
    // threads while the home and data folders still exist.
    vlmtest::ScopedTestHome m_home;
    vlmtest::ScopedTempDir m_data;
    std::vector<std::string> m_messages;
    SoundMessageHandler m_oldHandler;
    CSoundManager m_manager;
};

// Expected byte offsets for one clip. The ring holds two seconds of 16-bit samples: 22050 Hz mono
// gives 22050 * 2 * 2 = 88200.
struct RingCase {
    long rate;
    int channels;
    long frames;
    uint32_t ring, n3, n2, n1;
};

// The last position, n3, is the sound's byte length modulo the ring; n2 and n1 follow at steps of
// a third of the ring, wrapping at its end. For 90.5 s that is 3991050 * 4 = 15964200 bytes, 45
// rings and 88200 over, then 88200 + 117600 = 205800 and 323400. A clip of exactly one ring gives
// 0, not the ring size.
TEST_F(SoundManagerTest, NotificationPositionsSplitTheRingFromTheSoundsEnd) {
    const RingCase cases[] = {
        {44100, 2, 3991050, 352800, 88200, 205800, 323400}, // 90.5 s
        {22050, 1, 11025, 88200, 22050, 51450, 80850},      // 0.5 s
        {44100, 2, 88200, 352800, 0, 117600, 235200},       // exactly one ring
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.frames << " frames");
        const uint16_t channel = LoadClip(c.rate, c.channels, c.frames);
        ASSERT_NE(channel, kNoSoundChannel);
        ASSERT_TRUE(m_manager.Play(channel, true));
        const platform::SoundBuffer* buffer = m_manager.GetBuffer(channel);
        EXPECT_EQ(buffer->GetSize(), c.ring);
        std::vector<uint32_t> offsets;
        for (const platform::SoundNotify& note : buffer->GetNotificationPositions())
            offsets.push_back(note.offset);
        // The buffer lists them in the order n1, n2, n3, the reverse of the table's columns.
        EXPECT_EQ(offsets, (std::vector<uint32_t>{c.n1, c.n2, c.n3}));
        m_manager.Unload(channel);
    }
}

// A stream whose last page claims an absurd length (byte rate times total
// time far beyond 64 bits) still gets its three positions inside the ring.
TEST_F(SoundManagerTest, ClaimedLengthBeyondAnyByteCountKeepsThePositionsInTheRing) {
    // The claimed 0x7000000000000000 frames at 4 bytes each overflow even an unsigned 64-bit
    // count, while the real data is a plain three-second clip.
    WriteSounds({{"LONG.ogg", WithLastGranule(Clip(44100, 2, 132300), 0x7000000000000000)}});
    ASSERT_TRUE(m_manager.InitDirectSound(&kWindow));
    const uint16_t channel = m_manager.LoadOggStream(Path("LONG.ogg"));
    ASSERT_NE(channel, kNoSoundChannel);
    ASSERT_TRUE(m_manager.Play(channel, false));
    const std::vector<platform::SoundNotify> notes =
        m_manager.GetBuffer(channel)->GetNotificationPositions();
    ASSERT_EQ(notes.size(), 3u);
    const uint32_t ring = 352800;
    const uint32_t third = ring / 3;
    EXPECT_LT(notes[2].offset, ring);
    // Where the third position lands is left open; only its range and the spacing of a third of a
    // ring between neighbours are fixed.
    EXPECT_EQ(notes[1].offset, (notes[2].offset + third) % ring);
    EXPECT_EQ(notes[0].offset, (notes[1].offset + third) % ring);
    Device().Advance(44100);
    m_manager.Unload(channel);
    EXPECT_FALSE(m_manager.HasThread(channel));
}

// Loading alone fills the ring, before any Play. The short clip decodes to 22050 * 4 = 88200
// bytes, which is where writing goes on. The long one has 529200 bytes, but the fill ends with the
// ring full at 352800, so the position wraps to 0 and not to 529200 modulo the ring.
TEST_F(SoundManagerTest, PreFillSetsTheWritePositionToTheDecodedLengthModuloTheRing) {
    const uint16_t shortClip = LoadClip(44100, 2, 22050);
    EXPECT_EQ(m_manager.GetWritePos(shortClip), 88200u);
    const uint16_t longClip = LoadClip(44100, 2, 132300);
    EXPECT_EQ(m_manager.GetWritePos(longClip), 0u);
}

// The mixed output of a looping sound is its decoded samples over and over:
// nothing missing and nothing repeated where the decoder seeks back to 0.0.
TEST_F(SoundManagerTest, LoopedSoundPlaysItsSamplesAcrossTheLoopPointWithoutGapOrRepeat) {
    // Neither clip is a whole number of rings long (580000 bytes against 352800, and 100000
    // against 88200), so the loop point falls at a different ring offset on each pass.
    struct Case {
        long rate;
        int channels;
        long frames;
    };
    // 22.05 kHz mono is resampled to the 44.1 kHz stereo output: every even
    // output frame is a source frame as it stands, on both sides.
    for (const Case& c : {Case{44100, 2, 145000}, Case{22050, 1, 50000}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz");
        const uint16_t channel = LoadClip(c.rate, c.channels, c.frames);
        ASSERT_NE(channel, kNoSoundChannel);
        const std::vector<int16_t> decoded = vlmtest::DecodeOgg(Clip(c.rate, c.channels, c.frames));
        ASSERT_EQ(decoded.size(), static_cast<size_t>(c.frames * c.channels));
        ASSERT_TRUE(m_manager.Play(channel, true));
        std::vector<int16_t> out;
        const long sourceFrames = c.frames * 3 + 1000; // three passes of the sound
        const uint32_t ratio = 44100 / c.rate;
        // Advance appends to out, so out ends up holding the whole run and can be indexed by
        // output frame. The small steps give the thread its wake-ups along the way.
        for (long done = 0; done < sourceFrames * ratio; done += 1000)
            Device().Advance(1000, &out);
        long mismatches = 0;
        long first = -1;
        // Source frame f sits at stereo output sample f * ratio * 2. In the mono case frame 50000
        // opens the second pass: it is compared with decoded sample 0 and found at output sample
        // 200000. A mono sample is expected on both sides.
        for (long f = 0; f < sourceFrames; ++f) {
            const size_t src = static_cast<size_t>((f % c.frames) * c.channels);
            const int16_t left = decoded[src];
            const int16_t right = decoded[src + (c.channels > 1 ? 1 : 0)];
            const size_t o = static_cast<size_t>(f * ratio * 2);
            // Differences are counted and reported once, since one lost frame would shift
            // everything after it and flood the log.
            if (out[o] != left || out[o + 1] != right) {
                if (first < 0)
                    first = f;
                ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0) << "first difference at source frame " << first;
        EXPECT_TRUE(m_manager.IsPlaying(channel));
        // Matching samples could still hide a late refill, so the buffer's own count of underrun
        // bytes must be zero as well.
        EXPECT_EQ(m_manager.GetBuffer(channel)->GetUnderrunBytes(), 0u);
        m_manager.Unload(channel);
    }
}

// A sound played once stops where the streaming thread's rules say: a clip
// longer than the ring at its last byte on the second pass, a short 44.1 kHz
// clip at the first wake-up after byte 176,400, a short clip of a smaller
// ring at its end one ring later.
TEST_F(SoundManagerTest, SoundPlayedOnceStopsWhereItsThreadEndsIt) {
    // Stop cursors are ring offsets in bytes. The 3 s clip has 529200 bytes, one ring plus 176400.
    // The 0.5 s stereo clip has positions at 88200, 205800 and 323400, and 205800 is the first
    // after 176400, reached at 205800 / 4 = 51450 frames. The mono clip ends at 22050 on the
    // second round, and its frames count double in the 44.1 kHz output.
    struct Case {
        const char* what;
        long rate;
        int channels;
        long frames;
        uint32_t stopCursor;
        long outputFramesToStop; // 44.1 kHz output frames until the stop
    };
    const Case cases[] = {
        {"3 s, 44.1 kHz stereo", 44100, 2, 132300, 176400, 132300},
        {"0.5 s, 44.1 kHz stereo", 44100, 2, 22050, 205800, 51450},
        {"0.5 s, 22.05 kHz mono", 22050, 1, 11025, 22050, (44100 + 11025) * 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint16_t channel = LoadClip(c.rate, c.channels, c.frames);
        ASSERT_NE(channel, kNoSoundChannel);
        const std::vector<int16_t> decoded = vlmtest::DecodeOgg(Clip(c.rate, c.channels, c.frames));
        ASSERT_TRUE(m_manager.Play(channel, false));
        // 147 divides all three expected stop times (900, 350 and 750 steps), so a step ends
        // exactly on each stop.
        const uint32_t step = 147;
        long played = 0;
        std::vector<int16_t> out;
        // The limit of ten seconds of output turns a sound that never stops into a failed check
        // instead of an endless loop.
        while (m_manager.IsPlaying(channel) && played < 10 * 44100) {
            Device().Advance(step, &out);
            played += step;
        }
        EXPECT_FALSE(m_manager.IsPlaying(channel));
        EXPECT_EQ(PlayCursor(channel), c.stopCursor);
        EXPECT_GE(played, c.outputFramesToStop);
        EXPECT_LT(played, c.outputFramesToStop + step);
        // The sound, then silence; nothing of it again.
        if (c.rate == 44100) {
            // Only the 44.1 kHz stereo clips reach the output sample for sample; the mono one is
            // resampled, so it is checked by its stop alone.
            ASSERT_GE(out.size(), decoded.size());
            EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), out.begin()));
            EXPECT_TRUE(std::all_of(out.begin() + static_cast<long>(decoded.size()), out.end(),
                                    [](int16_t s) { return s == 0; }));
        }
        m_manager.Unload(channel); // the thread has ended: returns at once
        EXPECT_FALSE(m_manager.HasThread(channel));
    }
}

// Unload must return in both states. A stopped buffer is the harder one, as its cursor stands
// still and no notification will wake the thread.
TEST_F(SoundManagerTest, StopEventEndsTheThreadWhetherPlayingOrStopped) {
    for (const bool stopFirst : {false, true}) {
        SCOPED_TRACE(stopFirst ? "stopped" : "playing");
        const uint16_t channel = LoadClip(44100, 2, 132300);
        ASSERT_TRUE(m_manager.Play(channel, true));
        // 30000 frames are 120000 bytes. The next 30000 would carry the cursor over the position
        // at 176400 if the stopped buffer still moved.
        Device().Advance(30000);
        if (stopFirst) {
            m_manager.Stop(channel);
            EXPECT_FALSE(m_manager.IsPlaying(channel));
            const uint32_t cursor = PlayCursor(channel);
            Device().Advance(30000); // a stopped buffer neither moves nor wakes its thread
            EXPECT_EQ(PlayCursor(channel), cursor);
            EXPECT_TRUE(m_manager.HasThread(channel));
        }
        m_manager.Unload(channel);
        EXPECT_FALSE(m_manager.HasThread(channel));
        EXPECT_EQ(m_manager.GetBuffer(channel), nullptr);
        EXPECT_EQ(m_manager.FindFreeChannel(), 0);
    }
}

// Streams that give nothing, or damaged data, never hang the streaming
// thread: a looping stream without samples ends like a sound played once, and
// a stream with a damaged page plays on across it.
TEST_F(SoundManagerTest, EmptyOrDamagedLoopingStreamsNeverHangTheThread) {
    std::string damaged = Clip(44100, 2, 132300);
    // The checksum is left stale on purpose, so libogg drops this page and the decoder has to find
    // its way past the hole.
    damaged[damaged.size() / 2] ^= 0x5A; // one page fails its checksum
    WriteSounds({{"EMPTY.ogg", Clip(44100, 2, 0)}, {"DAMAGED.ogg", damaged}});
    ASSERT_TRUE(m_manager.InitDirectSound(&kWindow));

    const uint16_t empty = m_manager.LoadOggStream(Path("EMPTY.ogg"));
    ASSERT_NE(empty, kNoSoundChannel);
    ASSERT_TRUE(m_manager.Play(empty, true));
    long played = 0;
    while (m_manager.IsPlaying(empty) && played < 10 * 44100) {
        Device().Advance(4410);
        played += 4410;
    }
    EXPECT_FALSE(m_manager.IsPlaying(empty));
    // With a length of 0 the end position is offset 0, which the cursor first meets after a full
    // ring: 352800 / 4 = 88200 frames.
    EXPECT_EQ(played, 88200); // one ring: its end is the ring's start
    m_manager.Unload(empty);

    const uint16_t channel = m_manager.LoadOggStream(Path("DAMAGED.ogg"));
    ASSERT_NE(channel, kNoSoundChannel);
    ASSERT_TRUE(m_manager.Play(channel, true));
    for (int i = 0; i < 100; ++i) // three passes
        Device().Advance(4410);
    EXPECT_TRUE(m_manager.IsPlaying(channel));
    EXPECT_EQ(m_manager.GetBuffer(channel)->GetUnderrunBytes(), 0u);
    m_manager.Unload(channel);
    EXPECT_FALSE(m_manager.HasThread(channel));
}

// Stop keeps the cursor and a second Play does not rewind it: 1000 frames are 4000 bytes, and 500
// more make 6000.
TEST_F(SoundManagerTest, StoppedBufferPlaysOnFromWhereItStopped) {
    const uint16_t channel = LoadClip(44100, 2, 132300);
    ASSERT_TRUE(m_manager.Play(channel, true));
    Device().Advance(1000);
    m_manager.Stop(channel);
    EXPECT_EQ(PlayCursor(channel), 4000u);
    ASSERT_TRUE(m_manager.Play(channel, true));
    Device().Advance(500);
    EXPECT_EQ(PlayCursor(channel), 6000u);
}

// Channels are given out from the lowest free number, so a gap made in the middle is the next one
// found.
TEST_F(SoundManagerTest, TwentyChannelsThenNoFreeChannel) {
    WriteSounds({{"CLIP.ogg", Clip(22050, 1, 2000)}});
    ASSERT_TRUE(m_manager.InitDirectSound(&kWindow));
    for (uint16_t i = 0; i < kSoundChannelCount; ++i)
        ASSERT_EQ(m_manager.LoadOggStream(Path("CLIP.ogg")), i);
    EXPECT_EQ(m_manager.FindFreeChannel(), kNoSoundChannel);
    EXPECT_EQ(m_manager.LoadOggStream(Path("CLIP.ogg")), kNoSoundChannel);
    m_manager.Unload(7);
    EXPECT_EQ(m_manager.FindFreeChannel(), 7);
}

// A refused value leaves the last accepted one in force instead of being clamped; both limits,
// -10000 and 0, are accepted.
TEST_F(SoundManagerTest, VolumeOutsideTheRangeIsRefusedAndMinus10000Silences) {
    const uint16_t channel = LoadClip(44100, 2, 132300);
    platform::SoundBuffer* buffer = m_manager.GetBuffer(channel);
    m_manager.SetVolume(channel, -500);
    for (const int refused : {-10400, -10001, 1, 500}) {
        m_manager.SetVolume(channel, refused);
        EXPECT_EQ(buffer->GetVolume(), -500) << refused;
    }
    m_manager.SetVolume(channel, -10000);
    EXPECT_EQ(buffer->GetVolume(), -10000);
    ASSERT_TRUE(m_manager.Play(channel, true));
    std::vector<int16_t> out;
    Device().Advance(5000, &out);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; }));
    m_manager.SetVolume(channel, 0);
    // Advance appends, so clearing limits the next check to samples mixed after the volume change.
    out.clear();
    Device().Advance(5000, &out);
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](int16_t s) { return s != 0; }));
}

TEST_F(SoundManagerTest, EntryThatIsNotOggVorbisFailsAndLeavesNoCopy) {
    std::string notVorbis = Clip(44100, 2, 4410);
    // The first page header takes 28 bytes (27 and one segment entry) and the packet type one
    // more, so offset 0x1D is the first letter of "vorbis".
    notVorbis[0x1D] ^= 0x55; // the identification header no longer reads "vorbis"
    WriteSounds({{"TEXT.ogg", "just some text, not a sound"},
                 {"BROKEN.ogg", notVorbis},
                 {"EMPTY.ogg", ""}});
    ASSERT_TRUE(m_manager.InitDirectSound(&kWindow));
    // The four names fail in different ways, the last because the archive has no such entry. Each
    // failure must give its channel back and show no message.
    for (const char* name : {"TEXT.ogg", "BROKEN.ogg", "EMPTY.ogg", "ABSENT.ogg"}) {
        EXPECT_EQ(m_manager.LoadOggStream(Path(name)), kNoSoundChannel) << name;
        EXPECT_EQ(CopiesLeft(), 0u) << name;
        EXPECT_EQ(m_manager.FindFreeChannel(), 0) << name;
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(SoundManagerTest, UnloadDeletesTheTemporaryCopy) {
    const uint16_t channel = LoadClip(44100, 2, 4410);
    // The name has to be kept now, because GetTempFile gives an empty string after Unload.
    const std::string copy = m_manager.GetTempFile(channel);
    ASSERT_FALSE(copy.empty());
    EXPECT_TRUE(fs::exists(copy));
    ASSERT_TRUE(m_manager.Play(channel, true));
    m_manager.Unload(channel);
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ(m_manager.GetTempFile(channel), "");
}

TEST_F(SoundManagerTest, NoChannelIsAcceptedEverywhereAndDoesNothing) {
    ASSERT_TRUE(m_manager.InitDirectSound(&kWindow));
    // 20 is the first number past the last channel. The device is open, so the refusals come from
    // the channel number and not from a missing device.
    for (const uint16_t channel : {kNoSoundChannel, uint16_t{20}}) {
        EXPECT_FALSE(m_manager.Play(channel, true));
        EXPECT_FALSE(m_manager.IsPlaying(channel));
        EXPECT_FALSE(m_manager.CreateBuffer(channel));
        EXPECT_FALSE(m_manager.FillBuffer(channel));
        m_manager.Stop(channel);
        m_manager.SetVolume(channel, -500);
        m_manager.ReleaseBuffer(channel);
        m_manager.StartOggThread(channel);
        m_manager.Unload(channel);
    }
    EXPECT_EQ(m_manager.FindFreeChannel(), 0);
}

TEST_F(SoundManagerTest, FillRestoresALostBufferOnce) {
    const uint16_t channel = LoadClip(44100, 2, 4410);
    // The pointer is taken before the loss and read after the refill, so restoring has to happen
    // in the same buffer object.
    platform::SoundBuffer* buffer = m_manager.GetBuffer(channel);
    buffer->MarkLost();
    EXPECT_TRUE(m_manager.FillBuffer(channel));
    EXPECT_EQ(buffer->GetStatus() & platform::kSoundStatusLost, 0u);
}

// Device failures: each cause has its message, and only the first failure of
// a run is shown.
TEST_F(SoundManagerTest, DeviceFailureShowsItsMessageOncePerRun) {
    using platform::SoundError;
    struct Case {
        platform::SoundResult result;
        std::string message;
    };
    const Case cases[] = {
        {{SoundError::OutOfMemory, 0},
         "It couldn't be making of DirectSound object by Memory's shortage."},
        {{SoundError::Allocated, 0},
         "It failed if making of DirectSound Object. Because Resource "
         "etc was using by a summons from others."},
        {{SoundError::NoDriver, 0}, "SoundDriver can't use."},
        {{SoundError::Generic, -2005401480},
         "It failed in making of DirectSound Object.\nerr code = -2005401480"},
    };
    // Clearing the flag stands for a new run of the program, and a fresh manager has no device
    // yet. The second InitDirectSound fails as well but must add no message. Only the generic
    // error carries its code in the text.
    for (const Case& c : cases) {
        g_bSoundErrorShown = false;
        m_messages.clear();
        CSoundManager manager;
        manager.SetDeviceFactory([&c](platform::SoundResult* result) {
            *result = c.result;
            return std::unique_ptr<platform::SoundDevice>();
        });
        EXPECT_FALSE(manager.InitDirectSound(&kWindow));
        EXPECT_FALSE(manager.InitDirectSound(&kWindow));
        EXPECT_EQ(m_messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(g_bSoundErrorShown);
        EXPECT_EQ(manager.GetDevice(), nullptr);
    }
}

// The fixture's factory would open a device, so the null window alone causes the failure, and it
// is not reported as a device error.
TEST_F(SoundManagerTest, NoWindowNoDevice) {
    EXPECT_FALSE(m_manager.InitDirectSound(nullptr));
    EXPECT_EQ(m_manager.GetDevice(), nullptr);
    EXPECT_TRUE(m_messages.empty());
}

// The destructor ends every running thread before it frees what they use.
TEST_F(SoundManagerTest, DestructorEndsEveryThread) {
    WriteSounds({{"CLIP.ogg", Clip(22050, 2, 40000)}});
    // A manager of its own, since the fixture's lives on past the end of the test and its
    // destructor could not be checked here.
    auto manager = std::make_unique<CSoundManager>();
    manager->SetDeviceFactory(
        [](platform::SoundResult*) { return platform::SoundDevice::OpenNull(44100, false); });
    ASSERT_TRUE(manager->InitDirectSound(&kWindow));
    for (int i = 0; i < 5; ++i) {
        const uint16_t channel = manager->LoadOggStream(Path("CLIP.ogg"));
        ASSERT_NE(channel, kNoSoundChannel);
        manager->Play(channel, i % 2 == 0);
    }
    // 88200 output frames are one ring of this 22.05 kHz clip. The sounds played once would end
    // only after (44100 + 40000) * 2 = 168200, so all five are still going when the manager is
    // destroyed.
    for (int i = 0; i < 20; ++i)
        manager->GetDevice()->Advance(4410);
    manager.reset();
    EXPECT_EQ(CopiesLeft(), 0u);
}

} // namespace
