// The sound device: secondary buffers of PCM sound mixed in software into one
// stereo 16-bit output stream.
//
// A buffer is a ring of sample bytes. Playing always loops over the ring; the
// play cursor moves on as the output consumes sound, and whoever feeds the
// buffer writes behind it through Lock and Unlock. Position notifications set
// events when the play cursor reaches their offsets. Volume is an attenuation
// in hundredths of a decibel, 0 (full) down to -10000 (silence).
//
// Two outputs: the default one plays through SDL audio on its own thread; the
// null output plays nothing and mixes only when Advance is called, so tests
// decide exactly how far the play cursors move (see OpenNull).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"

namespace platform {

enum class SoundError {
    None,
    OutOfMemory,  // memory for the device or a buffer cannot be had
    Allocated,    // the output device is in use by another program
    NoDriver,     // no usable sound driver or output device at all
    InvalidParam, // an argument out of range (offset, size, volume, format)
    BufferLost,   // the buffer's memory was taken away; Restore it
    Generic,      // any other failure; code tells more
};

struct SoundResult {
    SoundError error = SoundError::None;
    int code = 0; // a signed number describing a Generic failure
    bool Ok() const { return error == SoundError::None; }
};

// Format of a buffer's samples: signed 16-bit little-endian PCM, channels
// interleaved.
struct PcmFormat {
    uint16_t formatTag = 0; // kPcmFormatTag
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0; // bytes per frame: channels * 2
    uint16_t bitsPerSample = 0;
};

constexpr uint16_t kPcmFormatTag = 1;
constexpr int32_t kSoundVolumeMin = -10000;
constexpr int32_t kSoundVolumeMax = 0;
// Bits of SoundBuffer::GetStatus.
constexpr uint32_t kSoundStatusPlaying = 0x1;
constexpr uint32_t kSoundStatusLost = 0x2;
constexpr uint32_t kSoundStatusLooping = 0x4;
// Largest buffer the device makes.
constexpr uint32_t kSoundBufferMaxBytes = 0x0FFFFFFF;

struct SoundNotify {
    uint32_t offset = 0; // byte offset in the ring
    std::shared_ptr<Event> event;
};

class SoundMixer;

class SoundBuffer {
public:
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;
    ~SoundBuffer(); // leaves the mix; the device may already be gone

    // Plays from the current position, looping over the ring until Stop.
    SoundResult Play();
    // Stops where the play cursor is; a later Play goes on from there.
    SoundResult Stop();
    uint32_t GetStatus() const;

    // -10000..0; anything else is refused and the old volume stays.
    SoundResult SetVolume(int32_t hundredthsDb);
    int32_t GetVolume() const;

    // The play cursor is the byte the output takes next; everything else in
    // the ring may be written, so the write cursor equals it.
    SoundResult GetCurrentPosition(uint32_t* play, uint32_t* write) const;

    // Gives bytes bytes of the ring from offset as one part, or two when the
    // range wraps past the end (the second part starts at offset 0). The parts
    // hold the ring's current bytes; what is written there reaches the ring at
    // Unlock. bytes must be 1..size and offset below size.
    SoundResult Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                     uint32_t* bytes2);
    SoundResult Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2);

    // Brings a lost buffer back (its bytes are kept).
    SoundResult Restore();
    // Marks the buffer lost, as when the system takes its memory: Play and
    // Lock report BufferLost until Restore, and it is not heard.
    void MarkLost();

    // Replaces the notification positions; refused while playing. Offsets
    // must lie inside the ring.
    SoundResult SetNotificationPositions(const std::vector<SoundNotify>& positions);
    std::vector<SoundNotify> GetNotificationPositions() const;

    const PcmFormat& GetFormat() const;
    uint32_t GetSize() const;

    // Bytes the play cursor has passed that nobody had written since they
    // were last played (or ever): stale sound, an underrun of the feeder.
    uint64_t GetUnderrunBytes() const;

    struct State;

private:
    friend class SoundDevice;
    SoundBuffer(std::shared_ptr<SoundMixer> mixer, std::unique_ptr<State> state);

    std::shared_ptr<SoundMixer> m_mixer;
    std::unique_ptr<State> m_state;
};

class SoundDevice {
public:
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;
    ~SoundDevice(); // stops the output; buffers still alive go silent

    // Opens the default output through SDL audio (audio subsystem only),
    // stereo 16-bit at 44.1 kHz. On failure returns null and says why:
    // OutOfMemory, Allocated (device busy), NoDriver (no driver or no output
    // device at all) or Generic.
    static std::unique_ptr<SoundDevice> OpenDefault(SoundResult* result);

    // A device without output. Nothing moves until Advance. With
    // stepNotifications, each notification that Advance fires is waited for
    // until its waiter has taken it and waits again (or closed it), so the
    // thread that feeds a buffer runs in lock step with the play cursor.
    static std::unique_ptr<SoundDevice> OpenNull(uint32_t outputRate = 44100,
                                                 bool stepNotifications = true);

    // Fails for a missing window; otherwise the device is shared normally.
    SoundResult SetCooperativeLevel(const void* window);

    // A buffer of bytes bytes in the given format (16-bit PCM, 1 to 8
    // channels, 1 kHz to 192 kHz; bytes a whole number of frames).
    std::unique_ptr<SoundBuffer> CreateBuffer(const PcmFormat& format, uint32_t bytes,
                                              SoundResult* result);

    uint32_t GetOutputRate() const { return m_rate; }
    static constexpr int kOutputChannels = 2;

    // Null output only: mixes frames frames of output, appending the stereo
    // samples to out when given. Does nothing on the SDL output.
    void Advance(uint32_t frames, std::vector<int16_t>* out = nullptr);

    // Mixes frames frames of all playing buffers into out (stereo,
    // interleaved), as the output does.
    void Mix(int16_t* out, uint32_t frames);

    struct Output;

private:
    SoundDevice(uint32_t rate, bool stepNotifications);

    std::shared_ptr<SoundMixer> m_mixer;
    std::unique_ptr<Output> m_output;
    uint32_t m_rate;
    bool m_step;
};

} // namespace platform
