// The sound manager: the sound device and twenty channels, each a 2-second
// ring buffer that one streaming thread per playing sound keeps filled from an
// Ogg Vorbis decoder.
//
// Only the sound objects (media/Sound.h) use the manager. Every call comes
// from the user-interface thread; a channel's streaming thread shares the
// channel's buffer, decoder, staging area, write position, flags and events
// with it, and the user-interface thread touches those again only after the
// thread has ended (Unload waits for it).
//
// Device failures are shown once per run in a message box; a buffer that
// cannot be made is reported every time.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <vorbis/vorbisfile.h>

#include "platform/Event.h"
#include "platform/SoundDevice.h"

constexpr int kSoundChannelCount = 20;
// "No channel": every operation accepts it and does nothing.
constexpr uint16_t kNoSoundChannel = 0xFFFF;
// One second of 44.1 kHz 16-bit stereo, whatever a stream's own format: the
// short-clip rule of the streaming thread measures the play cursor in it.
constexpr uint32_t kShortClipBytes = 176400;

// The messages the manager shows.
extern const char* const kSoundMsgOutOfMemory;
extern const char* const kSoundMsgAllocated;
extern const char* const kSoundMsgNoDriver;
extern const char* const kSoundMsgOther; // holds %d for the result code
extern const char* const kSoundMsgCooperative;
extern const char* const kSoundMsgBuffer;

// True once a device message has been shown in this run.
extern bool g_bSoundErrorShown;

// Shows a message box with an OK button (platform/MessageBox.h). Tests replace it;
// the previous handler is returned.
using SoundMessageHandler = std::function<void(const std::string& text)>;
SoundMessageHandler SetSoundMessageHandler(SoundMessageHandler handler);

// Opens the sound device; the default opens the SDL output.
using SoundDeviceFactory =
    std::function<std::unique_ptr<platform::SoundDevice>(platform::SoundResult* result)>;

// What a streaming thread is given: its channel as it sees it.
struct StreamThreadParams {
    platform::SoundBuffer* pBuffer = nullptr;
    OggVorbis_File* pDecoder = nullptr;
    uint32_t nRingSize = 0;
    uint32_t* pWritePos = nullptr;
    uint8_t* pData = nullptr;
    std::shared_ptr<platform::Event> hNotify1; // N1
    std::shared_ptr<platform::Event> hNotify2; // N2
    std::shared_ptr<platform::Event> hNotify3; // N3: the end of the sound in the ring
    std::shared_ptr<platform::Event> hStop;    // S, manual reset
    std::atomic<bool>* pActive = nullptr;
    std::atomic<bool>* pLoop = nullptr;
};

// The streaming thread: refills the ring at N1, N2 and N3, loops or ends the
// sound, and stops the buffer when it ends (by S, at the end of a sound played
// once, or by the short-clip rule).
void OggStreamThreadProc(StreamThreadParams* params);

class CSoundManager {
public:
    CSoundManager();
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;
    // Ends every streaming thread, then releases decoders, temporary copies,
    // buffers and data, then the device.
    virtual ~CSoundManager();

    // Creates the device once for the main window; false without a window or
    // when the device cannot be had (the reason is shown once per run).
    bool InitDirectSound(const void* mainWindow);

    // The lowest channel with neither buffer nor data, or kNoSoundChannel.
    uint16_t FindFreeChannel() const;
    // Creates the channel's buffer from its format and data size; shows the
    // buffer message on failure.
    bool CreateBuffer(uint16_t channel);
    void ReleaseBuffer(uint16_t channel);
    // Copies all of the channel's data into its buffer from the start.
    bool FillBuffer(uint16_t channel);

    // Starts the channel (its streaming thread on the first play); the buffer
    // always loops over its ring, only the thread or Stop stops it.
    bool Play(uint16_t channel, bool loop);
    // Stops where it is; the streaming thread stays.
    void Stop(uint16_t channel);
    // Hundredths of a decibel, -10000..0; anything else leaves the volume.
    void SetVolume(uint16_t channel, int volume);
    bool IsPlaying(uint16_t channel) const;
    // Stops the buffer, ends the streaming thread and frees the channel.
    void Unload(uint16_t channel);

    // Loads the Ogg entry path (below the data folder) onto a free channel:
    // temporary copy, decoder, 2-second ring pre-filled. kNoSoundChannel on
    // any failure, with nothing of the channel left taken.
    uint16_t LoadOggStream(const std::string& path);
    // Creates the channel's events, sets the notification positions and
    // starts its streaming thread.
    void StartOggThread(uint16_t channel);

    // How the device is opened (the SDL output unless replaced); set before
    // the first InitDirectSound.
    void SetDeviceFactory(SoundDeviceFactory factory);
    platform::SoundDevice* GetDevice() const { return m_pDirectSound.get(); }
    // Inspection for tests and benchmarks; null or empty for a bad channel.
    platform::SoundBuffer* GetBuffer(uint16_t channel) const;
    const std::string& GetTempFile(uint16_t channel) const;
    bool HasThread(uint16_t channel) const;
    uint32_t GetWritePos(uint16_t channel) const;

private:
    struct DecoderDeleter {
        void operator()(OggVorbis_File* decoder) const;
    };
    using Decoder = std::unique_ptr<OggVorbis_File, DecoderDeleter>;

    struct Channel {
        std::vector<uint8_t> m_pData; // for a stream, the staging area of one ring
        uint32_t m_nDataSize = 0;
        std::unique_ptr<platform::SoundBuffer> m_pBuffer;
        platform::PcmFormat m_format{};
        Decoder m_pDecoder;
        std::string m_strTempFile;
        uint32_t m_nWritePos = 0;
        std::atomic<bool> m_bStreamLoop{false};
        std::atomic<bool> m_bStreamActive{false};
        std::thread m_hThread;
        std::shared_ptr<platform::Event> m_stopEvent; // the thread's S, kept to set it
        StreamThreadParams m_stream;
    };

    Channel* Get(uint16_t channel);
    const Channel* Get(uint16_t channel) const;
    void EndThread(Channel& c);
    void ReleaseDecoder(Channel& c);
    bool OpenDecoder(Channel& c);
    void FailLoad(Channel& c);

    std::unique_ptr<platform::SoundDevice> m_pDirectSound;
    SoundDeviceFactory m_deviceFactory;
    std::array<Channel, kSoundChannelCount> m_channels;
};
