/*
 * Plays looping rings of 16-bit PCM through a software mixer, driven by SDL's audio callback on a
 * real device or by Advance on a null one. CreateBuffer prepares a State and registers it with the
 * SoundMixer that device and buffers share. From then on the mixing thread moves the play cursor,
 * while the caller feeds the ring through Lock and Unlock, paced by notification events. Locks
 * nest in one order: the mixer's first, then that of one buffer at a time.
 */
#include "platform/SoundDevice.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

namespace platform {

static_assert(std::endian::native == std::endian::little,
              "buffers hold little-endian samples and are mixed in place");

namespace {

// How long a stepped null output waits for a notification to be taken before
// it goes on anyway (a feeder that has hung must not hang the caller too).
constexpr std::chrono::milliseconds kStepTimeout{30000};

// Gives a 16.16 factor, 65536 being full level: -600 gives 65536 * 10^-0.3, about 32846. The
// lowest volume is made true silence instead of a very small gain.
int32_t GainForVolume(int32_t hundredthsDb) {
    if (hundredthsDb <= kSoundVolumeMin)
        return 0;
    return static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, hundredthsDb / 2000.0)));
}

SoundResult Fail(SoundError error, int code = 0) {
    return SoundResult{error, code};
}

} // namespace

// Everything of a buffer that the output thread reads; guarded by lock.
struct SoundBuffer::State {
    mutable std::mutex lock;
    PcmFormat format;
    uint32_t size = 0;
    uint32_t frames = 0;
    std::vector<int16_t> ring;   // the sound
    // Kept apart from ring so that a caller can write at leisure while the old sound goes on
    // playing; Unlock copies the result over.
    std::vector<int16_t> shadow; // what Lock hands out, at the same offsets
    bool playing = false;
    bool lost = false;
    int32_t volume = 0;
    int32_t gain = 65536; // 16.16
    uint32_t frame = 0;   // play cursor in frames
    uint32_t frac = 0;    // fraction of a source frame, 0.32
    uint64_t step = 0;    // source frames per output frame, 32.32
    uint32_t right = 0;   // source channel heard on the right
    std::vector<SoundNotify> notes;
    // Must be recomputed by UpdateNext whenever notes or frame change, except where MixRun counts
    // it down itself.
    uint32_t toNext = 0; // frames until the nearest notification; 0 when none
    // Raised by Unlock, lowered by MixRun, and held between 0 and size.
    int64_t fresh = 0;   // written bytes not played yet
    uint64_t underrun = 0;

    uint32_t PlayByte() const { return frame * format.blockAlign; }
    uint32_t NoteFrame(const SoundNotify& note) const {
        const uint32_t align = format.blockAlign;
        // An offset inside a frame counts for the next frame: with 4-byte frames, offset 6 gives
        // (6 + 3) / 4 = 2. Inside the last frame that is the end of the ring, which the modulo
        // turns into frame 0.
        return ((note.offset + align - 1) / align) % frames;
    }
    // Frames from the play cursor until note is reached; a note at the cursor
    // is a whole ring away.
    uint32_t Distance(const SoundNotify& note) const {
        // Adding frames first keeps the unsigned subtraction from going below zero: in a ring of
        // 100, a note at 10 seen from cursor 90 is (10 + 100 - 90) % 100 = 20 frames away.
        const uint32_t d = (NoteFrame(note) + frames - frame) % frames;
        return d == 0 ? frames : d;
    }
    void UpdateNext() {
        toNext = 0;
        for (const SoundNotify& note : notes) {
            const uint32_t d = Distance(note);
            if (toNext == 0 || d < toNext)
                toNext = d;
        }
    }
};

// The set of buffers being mixed. Buffers join when created and leave when
// destroyed; the output mixes under the same lock.
class SoundMixer {
public:
    void Add(SoundBuffer::State* state) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_buffers.push_back(state);
    }
    // Waits for a running Mix to finish, so once this returns the mixing thread no longer holds
    // the pointer and the state can be freed.
    void Remove(SoundBuffer::State* state) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_buffers.erase(std::remove(m_buffers.begin(), m_buffers.end(), state), m_buffers.end());
    }
    void Mix(int16_t* out, uint32_t frames, bool step);

private:
    void MixBuffer(SoundBuffer::State& state, int32_t* acc, uint32_t frames, bool step);

    // Guards the list and the scratch vectors below. It is held for a whole Mix, including the
    // waits of a stepped output, so creating or destroying a buffer waits that long too.
    std::mutex m_lock;
    std::vector<SoundBuffer::State*> m_buffers;
    // 32 bits wide so that several loud buffers can add up without wrapping; the sum is clipped
    // once, at the end of Mix.
    std::vector<int32_t> m_acc;
    std::vector<std::shared_ptr<Event>> m_fired;
};

namespace {

// Mixes up to count output frames of state into acc, stopping after the
// output frame in which the play cursor reaches a notification; the events
// reached go to fired. Returns the frames mixed. Called with state.lock held.
uint32_t MixRun(SoundBuffer::State& s, int32_t* acc, uint32_t count,
                std::vector<std::shared_ptr<Event>>& fired) {
    const uint32_t channels = s.format.channels;
    const int16_t* ring = s.ring.data();
    const int32_t gain = s.gain;
    for (uint32_t i = 0; i < count; ++i) {
        // The last frame is blended with the first, so the loop has no seam.
        const uint32_t next = s.frame + 1 == s.frames ? 0 : s.frame + 1;
        const int16_t* f0 = ring + static_cast<size_t>(s.frame) * channels;
        const int16_t* f1 = ring + static_cast<size_t>(next) * channels;
        // The top 16 bits of the fraction are the blend weight: with frac at one half t is 32768,
        // and samples 100 and 200 give 150. It is 64 bits wide because a full-scale difference
        // times t does not fit in 32.
        const int64_t t = s.frac >> 16;
        const int32_t l = f0[0] + static_cast<int32_t>(((f1[0] - f0[0]) * t) >> 16);
        const int32_t r =
            f0[s.right] + static_cast<int32_t>(((f1[s.right] - f0[s.right]) * t) >> 16);
        // The product fits in 32 bits as long as gain is at most 65536: -32768 * 65536 is exactly
        // the lowest int32_t.
        acc[2 * i] += (l * gain) >> 16;
        acc[2 * i + 1] += (r * gain) >> 16;

        // The low half of the sum is the new fraction, the high half the whole source frames to
        // move. A 22050 Hz sound on a 44100 Hz output has a step of one half, so it moves one
        // frame on every second pass.
        const uint64_t pos = static_cast<uint64_t>(s.frac) + s.step;
        s.frac = static_cast<uint32_t>(pos);
        const uint32_t advance = static_cast<uint32_t>(pos >> 32);
        if (advance == 0)
            continue;
        s.fresh -= static_cast<int64_t>(advance) * s.format.blockAlign;
        // Only the shortfall counts as underrun, and fresh returns to 0 so that it is not counted
        // again: with 4 fresh bytes and 12 played, underrun grows by 8.
        if (s.fresh < 0) {
            s.underrun += static_cast<uint64_t>(-s.fresh);
            s.fresh = 0;
        }
        // toNext spares a walk over the notes on most frames. When it is reached, distances are
        // measured before the cursor moves, and a step of several frames also fires the notes it
        // jumps over.
        const bool reached = s.toNext != 0 && advance >= s.toNext;
        if (reached)
            for (const SoundNotify& note : s.notes)
                if (s.Distance(note) <= advance)
                    fired.push_back(note.event);
        // The modulo, not a single subtraction, because one step can be longer than a very short
        // ring.
        s.frame = static_cast<uint32_t>((static_cast<uint64_t>(s.frame) + advance) % s.frames);
        if (reached) {
            s.UpdateNext();
            // Ending the run here lets MixBuffer signal the events before any later frame is read,
            // so a stepped feeder can refill in time.
            return i + 1;
        }
        // advance is smaller than toNext here, so the count stays above 0 and cannot be mistaken
        // for "no notification".
        if (s.toNext != 0)
            s.toNext -= advance;
    }
    return count;
}

} // namespace

// Mixes in runs that end at notifications, taking state.lock anew for each one. A buffer stopped
// or lost between two runs keeps what it has mixed so far and adds nothing more.
void SoundMixer::MixBuffer(SoundBuffer::State& state, int32_t* acc, uint32_t frames, bool step) {
    uint32_t done = 0;
    while (done < frames) {
        m_fired.clear();
        {
            std::lock_guard<std::mutex> guard(state.lock);
            if (!state.playing || state.lost)
                return;
            done += MixRun(state, acc + 2 * static_cast<size_t>(done), frames - done, m_fired);
        }
        // Events are set with state.lock released, because the feeder they wake needs that lock
        // for Lock and Unlock. m_fired shares ownership, so an event outlives a change of the
        // notification list.
        for (const std::shared_ptr<Event>& event : m_fired)
            if (event)
                event->Set();
        // A second loop, so that every event of this run is set before the first wait; one thread
        // may be waiting for several of them.
        if (step)
            for (const std::shared_ptr<Event>& event : m_fired)
                if (event)
                    event->WaitUntilTaken(kStepTimeout);
    }
}

// Writes two samples per frame to out, silence where no buffer plays. Two buffers at 30000 add up
// to 60000 and come out as 32767.
void SoundMixer::Mix(int16_t* out, uint32_t frames, bool step) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_acc.assign(static_cast<size_t>(frames) * 2, 0);
    for (SoundBuffer::State* state : m_buffers)
        MixBuffer(*state, m_acc.data(), frames, step);
    for (size_t i = 0; i < m_acc.size(); ++i)
        out[i] = static_cast<int16_t>(std::clamp<int32_t>(m_acc[i], -32768, 32767));
}

// ---- buffers

SoundBuffer::SoundBuffer(std::shared_ptr<SoundMixer> mixer, std::unique_ptr<State> state)
    : m_mixer(std::move(mixer)), m_state(std::move(state)) {
    // The mixer may read the state from this moment, so it has to be complete before the
    // constructor is called.
    m_mixer->Add(m_state.get());
}

// The state is freed only after Remove has returned. The shared mixer pointer allows a buffer to
// outlive its device.
SoundBuffer::~SoundBuffer() {
    m_mixer->Remove(m_state.get());
}

// Goes on from where the cursor stands; neither Play nor Stop rewinds it. A lost buffer needs
// Restore first.
SoundResult SoundBuffer::Play() {
    std::lock_guard<std::mutex> guard(m_state->lock);
    if (m_state->lost)
        return Fail(SoundError::BufferLost);
    m_state->playing = true;
    return {};
}

SoundResult SoundBuffer::Stop() {
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->playing = false;
    return {};
}

uint32_t SoundBuffer::GetStatus() const {
    std::lock_guard<std::mutex> guard(m_state->lock);
    uint32_t status = 0;
    // Both flags go together because playback has no one-shot mode: the cursor wraps until Stop or
    // MarkLost.
    if (m_state->playing)
        status |= kSoundStatusPlaying | kSoundStatusLooping;
    if (m_state->lost)
        status |= kSoundStatusLost;
    return status;
}

SoundResult SoundBuffer::SetVolume(int32_t hundredthsDb) {
    // A value out of range is refused, not clamped, and the old volume stays.
    if (hundredthsDb < kSoundVolumeMin || hundredthsDb > kSoundVolumeMax)
        return Fail(SoundError::InvalidParam);
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->volume = hundredthsDb;
    m_state->gain = GainForVolume(hundredthsDb);
    return {};
}

int32_t SoundBuffer::GetVolume() const {
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->volume;
}

SoundResult SoundBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) const {
    std::lock_guard<std::mutex> guard(m_state->lock);
    // Both cursors are the same whole frame: there is no zone ahead of the play cursor that is
    // closed to writing.
    const uint32_t cursor = m_state->PlayByte();
    if (play != nullptr)
        *play = cursor;
    if (write != nullptr)
        *write = cursor;
    return {};
}

// Hands out part of the shadow, in two pieces when the range passes the end of the ring: size
// 1000, offset 900 and 300 bytes give 100 bytes at 900 and 200 at 0. Nothing is heard until
// Unlock.
SoundResult SoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1,
                              void** part2, uint32_t* bytes2) {
    if (part1 == nullptr || bytes1 == nullptr)
        return Fail(SoundError::InvalidParam);
    std::lock_guard<std::mutex> guard(m_state->lock);
    State& s = *m_state;
    if (s.lost)
        return Fail(SoundError::BufferLost);
    if (bytes == 0 || bytes > s.size || offset >= s.size)
        return Fail(SoundError::InvalidParam);
    const uint32_t first = std::min(bytes, s.size - offset);
    const uint32_t second = bytes - first;
    // Checked before anything is copied or returned: a caller that passes no second part can only
    // lock a range that does not wrap.
    if (second > 0 && (part2 == nullptr || bytes2 == nullptr))
        return Fail(SoundError::InvalidParam);
    auto* ring = reinterpret_cast<const uint8_t*>(s.ring.data());
    auto* shadow = reinterpret_cast<uint8_t*>(s.shadow.data());
    // The shadow is first brought up to date, so bytes the caller leaves alone go back unchanged
    // at Unlock.
    std::memcpy(shadow + offset, ring + offset, first);
    std::memcpy(shadow, ring, second);
    *part1 = shadow + offset;
    *bytes1 = first;
    if (part2 != nullptr)
        *part2 = second > 0 ? shadow : nullptr;
    if (bytes2 != nullptr)
        *bytes2 = second;
    return {};
}

// Copies the given parts from the shadow to the same offsets in the ring. The byte counts may be
// smaller than those locked, and only these bytes count as fresh.
SoundResult SoundBuffer::Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2) {
    std::lock_guard<std::mutex> guard(m_state->lock);
    State& s = *m_state;
    auto* ring = reinterpret_cast<uint8_t*>(s.ring.data());
    auto* shadow = reinterpret_cast<uint8_t*>(s.shadow.data());
    const auto inside = [&](const void* part, uint32_t bytes) {
        if (part == nullptr)
            return bytes == 0;
        const auto* p = static_cast<const uint8_t*>(part);
        // The position is checked before the length, so the subtraction cannot be negative. A null
        // part passes only with 0 bytes.
        return p >= shadow && p <= shadow + s.size &&
               bytes <= static_cast<uint32_t>(shadow + s.size - p);
    };
    // Both parts are checked before either is copied, so a refused call leaves the ring as it was.
    if (!inside(part1, bytes1) || !inside(part2, bytes2))
        return Fail(SoundError::InvalidParam);
    for (const auto& [part, bytes] : {std::pair{part1, bytes1}, std::pair{part2, bytes2}}) {
        if (part == nullptr || bytes == 0)
            continue;
        const size_t offset = static_cast<const uint8_t*>(part) - shadow;
        std::memcpy(ring + offset, part, bytes);
        // Capped at one ring, since writing the same place twice does not give more sound to play.
        s.fresh = std::min<int64_t>(s.fresh + bytes, s.size);
    }
    return {};
}

SoundResult SoundBuffer::Restore() {
    std::lock_guard<std::mutex> guard(m_state->lock);
    // Sound, cursor and notifications are kept, but the buffer stays stopped until Play.
    m_state->lost = false;
    return {};
}

void SoundBuffer::MarkLost() {
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->lost = true;
    m_state->playing = false;
}

SoundResult SoundBuffer::SetNotificationPositions(const std::vector<SoundNotify>& positions) {
    std::lock_guard<std::mutex> guard(m_state->lock);
    State& s = *m_state;
    // Positions can change only while stopped. The whole list is checked before the old one is
    // replaced; an empty list turns notifications off.
    if (s.playing)
        return Fail(SoundError::InvalidParam);
    for (const SoundNotify& note : positions)
        if (note.offset >= s.size || !note.event)
            return Fail(SoundError::InvalidParam);
    s.notes = positions;
    s.UpdateNext();
    return {};
}

std::vector<SoundNotify> SoundBuffer::GetNotificationPositions() const {
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->notes;
}

const PcmFormat& SoundBuffer::GetFormat() const {
    // Read without the lock, as is the size below: both are set before the mixer knows the buffer
    // and do not change afterwards.
    return m_state->format;
}

uint32_t SoundBuffer::GetSize() const {
    return m_state->size;
}

uint64_t SoundBuffer::GetUnderrunBytes() const {
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->underrun;
}

// ---- outputs

struct SoundDevice::Output {
    // 0 means that nothing was opened. Otherwise this object owns both the device and one SDL
    // audio initialisation, released in that order.
    SDL_AudioDeviceID id = 0;
    ~Output() {
        if (id != 0) {
            SDL_CloseAudioDevice(id); // returns once the callback has finished
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
};

namespace {

void SdlCallback(void* user, Uint8* stream, int len) {
    auto* mixer = static_cast<SoundDevice*>(user);
    // len is in bytes: with two channels of 2 bytes each, 4096 bytes are 1024 frames.
    const uint32_t frames = static_cast<uint32_t>(len) / (2 * SoundDevice::kOutputChannels);
    mixer->Mix(reinterpret_cast<int16_t*>(stream), frames);
}

// Only text is lowered, so word has to be given in lower case.
bool Mentions(std::string text, const char* word) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text.find(word) != std::string::npos;
}

// SDL reports failures as text only; sort them into the causes callers tell
// apart.
SoundResult ClassifySdlFailure(bool initFailed) {
    // Copied before any further SDL call, because counting the devices below can replace the
    // message.
    const std::string error = SDL_GetError();
    if (Mentions(error, "out of memory"))
        return Fail(SoundError::OutOfMemory);
    if (Mentions(error, "busy") || Mentions(error, "in use"))
        return Fail(SoundError::Allocated);
    if (initFailed || SDL_GetNumAudioDevices(0) == 0)
        return Fail(SoundError::NoDriver);
    return Fail(SoundError::Generic, -1);
}

// ALSA's error handler, as snd_lib_error_set_handler takes it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* format, ...);

void SayNothing(const char*, int, const char*, int, const char*, ...) {}

// SDL's ALSA driver lets ALSA print every step of its probing that fails on
// standard error: on a machine without a sound device some ten lines for
// each attempt to open the output, and every sound asks again. The caller
// reports the failure once, so ALSA is made to say nothing. The library is
// loaded here before SDL loads it and stays loaded for the rest of the run,
// so that its handler holds for every later attempt. Without ALSA there is
// nothing to quiet.
void* LoadQuietAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr)
        return nullptr;
    using SetHandler = int (*)(AlsaErrorHandler);
    if (const auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&SayNothing);
    return alsa;
}

void QuietAlsa() {
    // A static local is initialised once, even when several threads open a device together.
    [[maybe_unused]] static void* const alsa = LoadQuietAlsa(); // held for the run
}

} // namespace

SoundDevice::SoundDevice(uint32_t rate, bool stepNotifications)
    : m_mixer(std::make_shared<SoundMixer>()), m_rate(rate), m_step(stepNotifications) {}

SoundDevice::~SoundDevice() {
    // Closed first, since the callback uses this object and its mixer until the device is shut.
    m_output.reset();
}

std::unique_ptr<SoundDevice> SoundDevice::OpenDefault(SoundResult* result) {
    SoundResult ignored;
    SoundResult& res = result != nullptr ? *result : ignored;
    res = {};
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        res = ClassifySdlFailure(true);
        return nullptr;
    }
    std::unique_ptr<SoundDevice> device(new (std::nothrow) SoundDevice(44100, false));
    if (!device) {
        // Until an Output exists, each failing path has to give back the audio initialisation
        // itself.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        res = Fail(SoundError::OutOfMemory);
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16LSB;
    want.channels = kOutputChannels;
    want.samples = 1024;
    want.callback = &SdlCallback;
    want.userdata = device.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        // The error is sorted before SDL is shut down, while its text and device list still stand.
        res = ClassifySdlFailure(false);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    device->m_output = std::make_unique<Output>();
    device->m_output->id = id;
    // SDL opens devices paused, so the callback starts only now, with the device fully set up.
    SDL_PauseAudioDevice(id, 0);
    return device;
}

// Opens no SDL device: time passes only through Advance. outputRate must not be 0, because
// CreateBuffer divides by it.
std::unique_ptr<SoundDevice> SoundDevice::OpenNull(uint32_t outputRate, bool stepNotifications) {
    return std::unique_ptr<SoundDevice>(new SoundDevice(outputRate, stepNotifications));
}

SoundResult SoundDevice::SetCooperativeLevel(const void* window) {
    return window != nullptr ? SoundResult{} : Fail(SoundError::InvalidParam);
}

// The new buffer is silent and stopped. bytes must be a whole number of frames, which the cursor
// arithmetic relies on.
std::unique_ptr<SoundBuffer> SoundDevice::CreateBuffer(const PcmFormat& format, uint32_t bytes,
                                                       SoundResult* result) {
    SoundResult ignored;
    SoundResult& res = result != nullptr ? *result : ignored;
    res = {};
    const bool valid = format.formatTag == kPcmFormatTag && format.bitsPerSample == 16 &&
                       format.channels >= 1 && format.channels <= 8 &&
                       format.blockAlign == format.channels * 2 && format.samplesPerSec >= 1000 &&
                       format.samplesPerSec <= 192000 && bytes >= format.blockAlign &&
                       bytes <= kSoundBufferMaxBytes && bytes % format.blockAlign == 0;
    if (!valid) {
        res = Fail(SoundError::InvalidParam);
        return nullptr;
    }
    try {
        auto state = std::make_unique<SoundBuffer::State>();
        state->format = format;
        state->size = bytes;
        state->frames = bytes / format.blockAlign;
        state->ring.assign(bytes / 2, 0);
        state->shadow.assign(bytes / 2, 0);
        // The source rate over the output rate in 32.32, rounded to nearest by adding half the
        // divisor: 88200 Hz on a 44100 Hz output gives exactly 2 << 32.
        state->step = ((static_cast<uint64_t>(format.samplesPerSec) << 32) + m_rate / 2) / m_rate;
        const uint32_t c = format.channels;
        // The left ear hears channel 0. The right hears it too for mono, channel 1 for 2 or 4
        // channels, and channel 2 for 3 or for 5 and more; the others are not heard.
        state->right = c == 1 ? 0 : (c == 3 || c >= 5) ? 2 : 1;
        return std::unique_ptr<SoundBuffer>(new SoundBuffer(m_mixer, std::move(state)));
    } catch (const std::bad_alloc&) {
        res = Fail(SoundError::OutOfMemory);
        return nullptr;
    }
}

void SoundDevice::Advance(uint32_t frames, std::vector<int16_t>* out) {
    // A real device is driven by its callback, and mixing here as well would move the cursors
    // twice.
    if (m_output)
        return;
    std::vector<int16_t> mixed(static_cast<size_t>(frames) * kOutputChannels);
    // Mixed even when out is null, because this is what moves the cursors and fires notifications.
    m_mixer->Mix(mixed.data(), frames, m_step);
    if (out != nullptr)
        out->insert(out->end(), mixed.begin(), mixed.end());
}

void SoundDevice::Mix(int16_t* out, uint32_t frames) {
    // Not stepped: the audio thread must not wait for a feeder.
    m_mixer->Mix(out, frames, false);
}

} // namespace platform
