// The sound device's sample format for tests and benchmarks.
#pragma once

#include <cstdint>

#include "platform/SoundDevice.h"

namespace vlmtest {

// Signed 16-bit PCM with the given channel count and sample rate.
inline platform::PcmFormat Pcm16Format(uint16_t channels, uint32_t rate) {
    platform::PcmFormat f;
    f.formatTag = platform::kPcmFormatTag;
    f.channels = channels;
    f.samplesPerSec = rate;
    f.bitsPerSample = 16;
    f.blockAlign = static_cast<uint16_t>(channels * 2);
    f.avgBytesPerSec = rate * f.blockAlign;
    return f;
}

} // namespace vlmtest
