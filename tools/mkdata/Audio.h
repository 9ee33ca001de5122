// Music rendered from the score sources, voices spoken by espeak-ng, both
// encoded as Ogg Vorbis.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace mkdata {

class AudioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Interleaved float samples (-1..1) as an Ogg Vorbis file.
std::string EncodeOgg(const std::vector<float>& samples, int channels, int rate, float quality);

struct Score {
    std::string name;                // entry name, such as "BGM_01.ogg"
    int tempo = 100;                 // beats a minute
    int bars = 16;                   // the loop's length, four beats a bar
    std::vector<std::string> chords; // one a bar, repeated
    std::vector<std::string> melody; // eighth notes: scale degree 1..14, "-" hold, "." rest
    std::string lead = "bell";       // bell, pluck, soft, flute
    bool drums = false;
    double brightness = 0.5;
};

// Reads every score of a score file; throws AudioError naming file and line.
std::vector<Score> ReadScores(const std::string& path);

// Renders one loop of the score: stereo, 44100 Hz, whose end joins its start.
std::vector<float> RenderScore(const Score& score);
double LoopSeconds(const Score& score);

// Speaks a line with espeak-ng (run directly with an argument vector) and
// returns mono samples and their rate.
struct Speech {
    std::vector<float> samples;
    int rate = 22050;
};
Speech Speak(const std::string& text, const std::string& voice, int pitch, int speed);

} // namespace mkdata
