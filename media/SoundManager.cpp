/*
 * Plays Ogg Vorbis entries by decoding them piece by piece into a looping ring buffer per channel.
 * Loading extracts the entry to a temporary file, opens a decoder on it and fills the whole ring
 * once; the first Play then starts a thread that sleeps until the play cursor passes one of three
 * marks and decodes fresh data behind it. The thread reaches its channel through raw pointers in a
 * parameter block, so the manager joins it before it rewrites that block or frees the buffer,
 * staging data or decoder. Failures while loading give the channel back, and a message handler
 * that can be swapped reports device and buffer errors.
 */
#include "media/SoundManager.h"

#include <wx/app.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "media/File.h"
#include "media/Loaders.h"
#include "platform/MessageBox.h"

const char* const kSoundMsgOutOfMemory =
    "It couldn't be making of DirectSound object by Memory's shortage.";
const char* const kSoundMsgAllocated = "It failed if making of DirectSound Object. Because "
                                       "Resource etc was using by a summons from others.";
const char* const kSoundMsgNoDriver = "SoundDriver can't use.";
const char* const kSoundMsgOther = "It failed in making of DirectSound Object.\nerr code = %d";
const char* const kSoundMsgCooperative = "It failed if initialization of DirectSound Object.";
const char* const kSoundMsgBuffer = "DirectSoundBuffer:It couldn't make Buffer.";

bool g_bSoundErrorShown = false;

namespace {

using platform::SoundError;

// The default handler. The title stays empty when no wx application exists yet.
void ShowInMessageBox(const std::string& text) {
    const wxString title = wxTheApp != nullptr ? wxTheApp->GetAppDisplayName() : wxString();
    platform::ShowMessageBox(wxString::FromUTF8(text.c_str()), title, wxOK);
}

// Returns a reference to a function-local static, so the handler exists from its first use on, and
// SetSoundMessageHandler can replace it in place.
SoundMessageHandler& MessageHandler() {
    static SoundMessageHandler handler = ShowInMessageBox;
    return handler;
}

void ShowMessage(const std::string& text) {
    // An empty std::function would throw when called; here it simply silences the messages.
    if (MessageHandler())
        MessageHandler()(text);
}

// Device messages share one limit: at most one per run.
void ShowDeviceMessage(const std::string& text) {
    if (g_bSoundErrorShown)
        return;
    ShowMessage(text);
    g_bSoundErrorShown = true;
}

// Maps the device's error to the text shown. Errors without a text of their own fall to the
// default case, which puts the numeric code into the message.
std::string CreationMessage(const platform::SoundResult& result) {
    switch (result.error) {
    case SoundError::OutOfMemory:
        return kSoundMsgOutOfMemory;
    case SoundError::Allocated:
        return kSoundMsgAllocated;
    case SoundError::NoDriver:
        return kSoundMsgNoDriver;
    default: {
        char text[128];
        std::snprintf(text, sizeof text, kSoundMsgOther, result.code);
        return text;
    }
    }
}

// Locks bytes bytes at offset, restoring a lost buffer once.
bool LockWithRestore(platform::SoundBuffer& buffer, uint32_t offset, uint32_t bytes, void** p1,
                     uint32_t* n1, void** p2, uint32_t* n2) {
    // The ring may wrap inside the requested range, so the lock hands back up to two pieces: p1/n1
    // up to the ring's end and p2/n2 from its start.
    platform::SoundResult result = buffer.Lock(offset, bytes, p1, n1, p2, n2);
    // One retry only: if the second lock fails too, the caller gets false and nothing has been
    // written.
    if (result.error == SoundError::BufferLost) {
        buffer.Restore();
        result = buffer.Lock(offset, bytes, p1, n1, p2, n2);
    }
    return result.Ok();
}

// Copies bytes bytes of source into the ring at offset (wrapping).
bool WriteRing(platform::SoundBuffer& buffer, uint32_t offset, const uint8_t* source,
               uint32_t bytes) {
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0;
    uint32_t n2 = 0;
    if (!LockWithRestore(buffer, offset, bytes, &p1, &n1, &p2, &n2))
        return false;
    // For example, 62800 bytes at offset 300000 of a 352800-byte ring split into n1 = 52800 and n2
    // = 10000; the second piece continues the source at n1.
    std::memcpy(p1, source, n1);
    if (p2 != nullptr)
        std::memcpy(p2, source + n1, n2);
    return buffer.Unlock(p1, n1, p2, n2).Ok();
}

// Holes in the data are skipped; this many in a row count as the end.
constexpr int kMaxHoles = 64;

// Decodes n bytes of 16-bit little-endian samples into dest, each read asking
// for the bytes still missing. At the end of the stream a looping sound seeks
// back to 0.0 and goes on; otherwise, or when the stream gives nothing even
// right after such a seek (an empty or broken stream would loop forever), the
// rest is zero-filled and *ended set. A decoding error other than a hole
// counts as the end. Returns the bytes decoded.
uint32_t Decode(OggVorbis_File* decoder, uint8_t* dest, uint32_t n, bool loop, bool* ended) {
    // The three counters carry the state: got is the fill level, seekedEmpty is true from a rewind
    // until the next decoded byte, and holes counts gaps in a row. A stream that runs out exactly
    // at n does not set *ended; the next call finds out with its first read.
    uint32_t got = 0;
    bool seekedEmpty = false;
    int holes = 0;
    while (got < n) {
        int link = 0;
        // ov_read takes an int length and may return less than asked, hence the clamp and the
        // outer loop.
        const int ask = static_cast<int>(std::min<uint32_t>(n - got, INT_MAX));
        // The arguments 0, 2, 1 ask for little-endian, two-byte, signed samples.
        const long read =
            ov_read(decoder, reinterpret_cast<char*>(dest + got), ask, 0, 2, 1, &link);
        if (read > 0) {
            got += static_cast<uint32_t>(read);
            seekedEmpty = false;
            holes = 0;
            continue;
        }
        // Holes 1 to 63 are skipped; the 64th falls through and is handled like the end of the
        // stream, so a looping sound still gets one rewind.
        if (read == OV_HOLE && ++holes < kMaxHoles)
            continue;
        if (loop && !seekedEmpty && ov_time_seek(decoder, 0.0) == 0) {
            seekedEmpty = true;
            continue;
        }
        std::memset(dest + got, 0, n - got);
        *ended = true;
        break;
    }
    return got;
}

// Where a sound of total seconds at bytesPerSec ends in a ring of ring bytes:
// the whole bytes of its length modulo the ring. Worked out in floating point,
// since a damaged stream may claim a length beyond any byte count.
uint32_t EndPosition(uint32_t bytesPerSec, double total, uint32_t ring) {
    // For example, 176400 bytes per second for 5 seconds are 882000 bytes, which in a ring of
    // 352800 end at 176400.
    const double bytes = std::floor(static_cast<double>(bytesPerSec) * total);
    // A negative total, which is how vorbisfile reports an error, also lands here and gives
    // position 0. The cast below needs a finite value that is not negative.
    if (!std::isfinite(bytes) || bytes < 0)
        return 0;
    return static_cast<uint32_t>(std::fmod(bytes, static_cast<double>(ring)));
}

// Done keeps the thread going, even when there was nothing to write. EndLoop ends the sound and
// stops the buffer. Abort means the ring could not be written; the thread ends but the buffer is
// left running.
enum class Refill { Done, EndLoop, Abort };

// One refill of the ring from the write position up to the write cursor.
Refill RefillRing(StreamThreadParams& p, bool* ended) {
    uint32_t play = 0;
    uint32_t write = 0;
    p.pBuffer->GetCurrentPosition(&play, &write);
    // The short-clip rule. The division is in whole numbers: a play cursor at 200000 gives 1, so a
    // clip of 0.6 seconds ends here while one of 1.5 seconds goes on. The loop flag plays no part
    // in it.
    const double total = ov_time_total(p.pDecoder, -1);
    if (total < 2.0 && total < static_cast<double>(play / kShortClipBytes))
        return Refill::EndLoop;
    const uint32_t ring = p.nRingSize;
    const uint32_t from = *p.pWritePos;
    // Adding ring first keeps the unsigned difference from going below zero: with ring 352800,
    // from 300000 and write 10000, n is 62800, running across the ring's end.
    uint32_t n = (ring + write - from) % ring;
    // Stops at the play cursor when it lies inside the stretch, so the bytes about to be heard are
    // not overwritten: from 100000, play 150000 and write 160000 cut n from 60000 to 50000.
    if (from < play && play < from + n)
        n = play - from;
    if (n == 0)
        return Refill::Done; // nothing played since the last refill
    // The count returned is not needed: Decode fills the rest with silence, so n bytes are written
    // and the write position moves by n either way.
    Decode(p.pDecoder, p.pData, n, p.pLoop->load(), ended);
    if (!WriteRing(*p.pBuffer, from, p.pData, n))
        return Refill::Abort;
    *p.pWritePos = (from + n) % ring;
    return Refill::Done;
}

// Run by the streaming thread as its last step. The channel's m_stopEvent still shares the stop
// event, so EndThread can refer to it after the block has let go.
void CloseEvents(StreamThreadParams& p) {
    for (std::shared_ptr<platform::Event>* event :
         {&p.hStop, &p.hNotify3, &p.hNotify2, &p.hNotify1}) {
        if (*event)
            (*event)->Close();
        event->reset();
    }
}

} // namespace

SoundMessageHandler SetSoundMessageHandler(SoundMessageHandler handler) {
    SoundMessageHandler old = std::move(MessageHandler());
    MessageHandler() = std::move(handler);
    return old;
}

void OggStreamThreadProc(StreamThreadParams* params) {
    StreamThreadParams& p = *params;
    bool ended = false;
    bool stopBuffer = true;
    // The order fixes the meaning of the index returned by the wait: 0 to 2 are the notifications,
    // 3 is the stop event.
    platform::Event* events[4] = {p.hNotify1.get(), p.hNotify2.get(), p.hNotify3.get(),
                                  p.hStop.get()};
    while (p.pActive->load()) {
        const int woken = platform::WaitForAnyEvent(events, 4);
        if (woken == 3) {
            p.pActive->store(false);
            p.hStop->Reset();
            break;
        }
        // Notification 3 sits where the sound ends in the ring. Once the decoder has run dry, the
        // cursor arriving there means the last samples have been played.
        if (woken == 2 && ended) {
            p.pActive->store(false);
            break;
        }
        // A failed wait, or a mark passed after the stream has ended, needs no refill; the silence
        // already written stays, and the loop waits for notification 3 or a stop.
        if (woken < 0 || woken > 2 || ended)
            continue;
        const Refill result = RefillRing(p, &ended);
        if (result == Refill::EndLoop) {
            p.pActive->store(false);
            break;
        }
        if (result == Refill::Abort) {
            // The ring goes on playing what it holds until the channel is unloaded.
            stopBuffer = false;
            break;
        }
    }
    if (stopBuffer)
        p.pBuffer->Stop();
    CloseEvents(p);
}

void CSoundManager::DecoderDeleter::operator()(OggVorbis_File* decoder) const {
    // A successful ov_open took over the FILE, so it must not be closed anywhere else.
    ov_clear(decoder); // closes the file
    delete decoder;
}

CSoundManager::CSoundManager() : m_deviceFactory(platform::SoundDevice::OpenDefault) {}

CSoundManager::~CSoundManager() {
    for (Channel& c : m_channels)
        EndThread(c);
    for (Channel& c : m_channels) {
        ReleaseDecoder(c);
        c.m_pBuffer.reset();
        c.m_pData = {};
        c.m_nDataSize = 0;
    }
    m_pDirectSound.reset();
}

void CSoundManager::SetDeviceFactory(SoundDeviceFactory factory) {
    m_deviceFactory = std::move(factory);
}

// Null for an index out of range, which includes kNoSoundChannel; the methods taking a channel
// number rely on this to do nothing for it.
CSoundManager::Channel* CSoundManager::Get(uint16_t channel) {
    return channel < kSoundChannelCount ? &m_channels[channel] : nullptr;
}

const CSoundManager::Channel* CSoundManager::Get(uint16_t channel) const {
    return channel < kSoundChannelCount ? &m_channels[channel] : nullptr;
}

bool CSoundManager::InitDirectSound(const void* mainWindow) {
    if (mainWindow == nullptr)
        return false;
    if (m_pDirectSound)
        return true;
    platform::SoundResult result;
    std::unique_ptr<platform::SoundDevice> device =
        m_deviceFactory ? m_deviceFactory(&result) : nullptr;
    if (!device) {
        // A factory may return no device without giving a reason, or there may be no factory; both
        // are reported as a missing driver.
        if (result.Ok())
            result = {SoundError::NoDriver, 0};
        ShowDeviceMessage(CreationMessage(result));
        return false;
    }
    // The device is still held locally, so a failure here destroys it and a later call starts
    // afresh.
    if (!device->SetCooperativeLevel(mainWindow).Ok()) {
        ShowDeviceMessage(kSoundMsgCooperative);
        return false;
    }
    m_pDirectSound = std::move(device);
    return true;
}

uint16_t CSoundManager::FindFreeChannel() const {
    // Both tests matter, since buffer and data can be released separately; a channel holding
    // either one is taken.
    for (uint16_t i = 0; i < kSoundChannelCount; ++i)
        if (!m_channels[i].m_pBuffer && m_channels[i].m_pData.empty())
            return i;
    return kNoSoundChannel;
}

bool CSoundManager::CreateBuffer(uint16_t channel) {
    Channel* c = Get(channel);
    if (c == nullptr || !m_pDirectSound)
        return false;
    platform::SoundResult result;
    // The format and m_nDataSize must be set before this call, since they determine the buffer.
    c->m_pBuffer = m_pDirectSound->CreateBuffer(c->m_format, c->m_nDataSize, &result);
    if (!c->m_pBuffer) {
        ShowMessage(kSoundMsgBuffer);
        return false;
    }
    return true;
}

void CSoundManager::ReleaseBuffer(uint16_t channel) {
    if (Channel* c = Get(channel))
        c->m_pBuffer.reset();
}

bool CSoundManager::FillBuffer(uint16_t channel) {
    Channel* c = Get(channel);
    // The size check keeps WriteRing from reading past the end of the data.
    if (c == nullptr || !c->m_pBuffer || c->m_pData.size() < c->m_nDataSize)
        return false;
    return WriteRing(*c->m_pBuffer, 0, c->m_pData.data(), c->m_nDataSize);
}

bool CSoundManager::Play(uint16_t channel, bool loop) {
    Channel* c = Get(channel);
    if (c == nullptr || !c->m_pBuffer)
        return false;
    c->m_bStreamLoop = loop;
    // Must be set before the thread starts, because its loop tests this flag first and would
    // otherwise end at once.
    c->m_bStreamActive = true;
    // A thread that has finished stays joinable until EndThread joins it, so a second Play does
    // not start another one; it only restarts the buffer.
    if (!c->m_hThread.joinable() && c->m_pDecoder)
        StartOggThread(channel);
    return c->m_pBuffer->Play().Ok();
}

void CSoundManager::Stop(uint16_t channel) {
    // Leaves m_bStreamActive set and the stop event alone, so the thread keeps waiting.
    if (Channel* c = Get(channel); c != nullptr && c->m_pBuffer)
        c->m_pBuffer->Stop();
}

void CSoundManager::SetVolume(uint16_t channel, int volume) {
    if (Channel* c = Get(channel); c != nullptr && c->m_pBuffer)
        c->m_pBuffer->SetVolume(volume);
}

bool CSoundManager::IsPlaying(uint16_t channel) const {
    const Channel* c = Get(channel);
    if (c == nullptr || !c->m_pBuffer)
        return false;
    return (c->m_pBuffer->GetStatus() & platform::kSoundStatusPlaying) != 0;
}

void CSoundManager::EndThread(Channel& c) {
    if (!c.m_hThread.joinable())
        return;
    if (c.m_stopEvent)
        c.m_stopEvent->Set(); // a thread that has ended closed it: nothing to wake
    // From here on, the calling thread alone owns the channel's buffer, decoder and staging data.
    c.m_hThread.join();
    c.m_stopEvent.reset();
}

void CSoundManager::ReleaseDecoder(Channel& c) {
    if (!c.m_pDecoder)
        return;
    // The decoder goes first because it holds the temporary file open, and some platforms refuse
    // to delete an open file.
    c.m_pDecoder.reset();
    c.m_nWritePos = 0;
    if (c.m_strTempFile.empty())
        return;
    try {
        DeleteTempFile(c.m_strTempFile);
    } catch (const CFileException&) {
        // The copy stays; the next extraction of the same entry replaces it.
    }
    c.m_strTempFile.clear();
}

void CSoundManager::Unload(uint16_t channel) {
    Channel* c = Get(channel);
    if (c == nullptr)
        return;
    if (IsPlaying(channel))
        c->m_pBuffer->Stop();
    // Must come before the releases below: the thread holds raw pointers to the buffer, the data
    // and the decoder.
    EndThread(*c);
    c->m_pBuffer.reset();
    c->m_pData = {};
    c->m_nDataSize = 0;
    c->m_format = {};
    ReleaseDecoder(*c);
}

platform::SoundBuffer* CSoundManager::GetBuffer(uint16_t channel) const {
    const Channel* c = Get(channel);
    return c != nullptr ? c->m_pBuffer.get() : nullptr;
}

const std::string& CSoundManager::GetTempFile(uint16_t channel) const {
    // Returned by reference for a bad channel, so it has to outlive the call.
    static const std::string none;
    const Channel* c = Get(channel);
    return c != nullptr ? c->m_strTempFile : none;
}

bool CSoundManager::HasThread(uint16_t channel) const {
    const Channel* c = Get(channel);
    return c != nullptr && c->m_hThread.joinable();
}

uint32_t CSoundManager::GetWritePos(uint16_t channel) const {
    const Channel* c = Get(channel);
    return c != nullptr ? c->m_nWritePos : 0;
}

// ---- loading and streaming

bool CSoundManager::OpenDecoder(Channel& c) {
    FILE* file = std::fopen(c.m_strTempFile.c_str(), "rb");
    if (file == nullptr)
        return false;
    Decoder decoder(new OggVorbis_File{});
    if (ov_open(file, decoder.get(), nullptr, 0) != 0) {
        std::fclose(file); // a failed open leaves the file to its caller
        return false;
    }
    // Handed to the channel before the checks, so that when they fail, FailLoad closes the file
    // through ReleaseDecoder.
    c.m_pDecoder = std::move(decoder);
    // Looping rewinds by seeking, and the end mark needs the total length, so a stream lacking
    // either is refused.
    return ov_seekable(c.m_pDecoder.get()) != 0 && ov_time_total(c.m_pDecoder.get(), -1) >= 0;
}

void CSoundManager::FailLoad(Channel& c) {
    c.m_pBuffer.reset();
    c.m_pData = {};
    c.m_nDataSize = 0;
    c.m_format = {};
    // ReleaseDecoder also deletes the temporary file, but returns early without a decoder; the
    // code below covers a load that failed before one was open.
    if (c.m_pDecoder) {
        ReleaseDecoder(c);
        return;
    }
    if (!c.m_strTempFile.empty()) {
        try {
            DeleteTempFile(c.m_strTempFile);
        } catch (const CFileException&) {
        }
        c.m_strTempFile.clear();
    }
}

uint16_t CSoundManager::LoadOggStream(const std::string& path) {
    const uint16_t channel = FindFreeChannel();
    if (channel == kNoSoundChannel)
        return kNoSoundChannel;
    Channel& c = m_channels[channel];
    c.m_strTempFile = ExtractToTempFile(path);
    if (c.m_strTempFile.empty())
        return kNoSoundChannel;
    if (!OpenDecoder(c)) {
        FailLoad(c);
        return kNoSoundChannel;
    }
    const vorbis_info* info = ov_info(c.m_pDecoder.get(), -1);
    const uint64_t channels = info != nullptr ? static_cast<uint64_t>(info->channels) : 0;
    const uint64_t rate = info != nullptr && info->rate > 0 ? static_cast<uint64_t>(info->rate) : 0;
    // Two bytes per sample times two seconds: 44100 Hz stereo gives 352800 bytes. The 64-bit
    // product is checked against the limits before it is narrowed to 32 bits.
    const uint64_t ring = rate * channels * 2 * 2;
    if (ring == 0 || channels > 0xFFFF || ring > platform::kSoundBufferMaxBytes) {
        ShowMessage(kSoundMsgBuffer); // no buffer can be made for this format
        FailLoad(c);
        return kNoSoundChannel;
    }
    c.m_format.formatTag = platform::kPcmFormatTag;
    c.m_format.channels = static_cast<uint16_t>(channels);
    c.m_format.samplesPerSec = static_cast<uint32_t>(rate);
    c.m_format.bitsPerSample = 16;
    c.m_format.blockAlign = static_cast<uint16_t>(channels * 2);
    c.m_format.avgBytesPerSec = static_cast<uint32_t>(rate * channels * 2);
    try {
        c.m_pData.assign(ring, 0);
    } catch (const std::bad_alloc&) {
        FailLoad(c);
        return kNoSoundChannel;
    }
    c.m_nDataSize = static_cast<uint32_t>(ring);
    c.m_nWritePos = 0;
    bool ended = false;
    // Fills the ring without looping, even for a sound that will loop, because Play has not yet
    // said so. The ended flag is dropped; the thread's own read meets the end again.
    const uint32_t decoded =
        Decode(c.m_pDecoder.get(), c.m_pData.data(), c.m_nDataSize, false, &ended);
    if (!CreateBuffer(channel) || !FillBuffer(channel)) {
        FailLoad(c);
        return kNoSoundChannel;
    }
    // A full ring gives 0, the place to refill next. A shorter sound gives the position right
    // after its last sample, so the first refill starts at the silence that pads the ring.
    c.m_nWritePos = decoded % c.m_nDataSize;
    return channel;
}

void CSoundManager::StartOggThread(uint16_t channel) {
    Channel* c = Get(channel);
    if (c == nullptr || !c->m_pBuffer || !c->m_pDecoder)
        return;
    EndThread(*c); // the block is rewritten below: no thread may still use it
    using platform::Event;
    StreamThreadParams& p = c->m_stream;
    // Made anew for each thread, because a thread closes its events when it ends. The
    // notifications clear themselves on waking the thread; the stop event stays set until the
    // thread resets it.
    p.hNotify1 = Event::Create(Event::ResetMode::Automatic);
    p.hNotify2 = Event::Create(Event::ResetMode::Automatic);
    p.hNotify3 = Event::Create(Event::ResetMode::Automatic);
    p.hStop = Event::Create(Event::ResetMode::Manual);

    const uint32_t ring = c->m_nDataSize;
    const double total = ov_time_total(c->m_pDecoder.get(), -1);
    const uint32_t end = EndPosition(c->m_format.avgBytesPerSec, total, ring);
    // The marks lie a third of the ring apart, counted from the end of the sound. With ring 352800
    // and end 176400, n2 is 294000 and n1 wraps to 58800, so the cursor meets n1, end and n2 in
    // turn.
    const uint32_t third = ring / 3;
    const uint32_t n2 = (end + third) % ring;
    const uint32_t n1 = (n2 + third) % ring;
    c->m_pBuffer->SetNotificationPositions({{n1, p.hNotify1}, {n2, p.hNotify2}, {end, p.hNotify3}});

    p.pBuffer = c->m_pBuffer.get();
    p.pDecoder = c->m_pDecoder.get();
    p.nRingSize = ring;
    // These pointers stay valid because the channels sit in a fixed array and m_pData is not
    // resized while the thread runs.
    p.pWritePos = &c->m_nWritePos;
    p.pData = c->m_pData.data();
    p.pActive = &c->m_bStreamActive;
    p.pLoop = &c->m_bStreamLoop;
    // Kept apart from the block, whose own reference the thread drops when it ends.
    c->m_stopEvent = p.hStop;

    try {
        c->m_hThread = std::thread(OggStreamThreadProc, &p);
    } catch (const std::system_error&) {
        c->m_stopEvent.reset(); // no thread: the ring just plays what it holds
    }
}
