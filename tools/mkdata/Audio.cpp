/*
 * Turns score text into stereo loops, turns espeak-ng output into mono samples, and packs float
 * samples as Ogg Vorbis in memory. For music, ReadScores parses and checks the scores, then
 * RenderScore adds one note after another to a wrapping buffer and scales the mix. For speech,
 * Speak runs the program, captures its WAVE output through a pipe and decodes it. Both paths end
 * in plain float vectors that EncodeOgg accepts along with their channel count and rate.
 * RenderScore repeats none of the checks in ReadScores, so a Score built elsewhere must already
 * have valid chords, a melody and positive tempo and bars.
 */
#include "tools/mkdata/Audio.h"

#include <vorbis/vorbisenc.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>

extern char** environ;

namespace mkdata {

// ---- Ogg Vorbis -------------------------------------------------------------

namespace {
void AppendPage(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
}
} // namespace

// Feeds the encoder in chunks and drains finished packets into pages after each one. channels must
// be at least 1 because it divides the sample count, and samples after the last whole frame are
// dropped. Empty input still yields the headers and an end of stream.
std::string EncodeOgg(const std::vector<float>& samples, int channels, int rate, float quality) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw AudioError("the Vorbis encoder refused its settings");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "Velmora mkdata");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The stream serial number is a constant, so it does not vary from run to run.
    ogg_stream_init(&os, 0x564C4D);
    std::string out;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // Flushing forces the headers out even though they do not fill a page; Vorbis in Ogg requires
    // audio to begin on a fresh page.
    while (ogg_stream_flush(&os, &page) != 0)
        AppendPage(out, page);

    const size_t frames = samples.size() / size_t(channels);
    const size_t chunk = 4096;
    for (size_t at = 0;; at += chunk) {
        // For 10000 frames the passes take 4096, 4096, 1808 and finally 0.
        const size_t n = at < frames ? std::min(chunk, frames - at) : 0;
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buf[c][i] = samples[(at + i) * size_t(channels) + size_t(c)];
        }
        // A count of 0 tells the encoder that the input has ended, so it releases its remaining
        // blocks and marks the last packet. The loop therefore needs that extra empty pass before
        // it breaks.
        vorbis_analysis_wrote(&vd, int(n));
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0)
                    AppendPage(out, page);
            }
        }
        if (n == 0)
            break;
    }
    // pageout hands over a page only once enough data has gathered, so the remainder has to be
    // flushed here.
    while (ogg_stream_flush(&os, &page) != 0)
        AppendPage(out, page);
    // Teardown runs in reverse order of setup: the block and the DSP state refer to vi, which must
    // outlive them.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// ---- scores -------------------------------------------------------------------

namespace {

constexpr int kRate = 44100;

// Carriage returns count as blanks, so lines with Windows endings parse the same. The second
// search cannot fail, since a non-blank character was already found.
std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

std::vector<std::string> Words(const std::string& s) {
    std::vector<std::string> out;
    size_t at = 0;
    while ((at = s.find_first_not_of(" \t", at)) != std::string::npos) {
        const size_t end = s.find_first_of(" \t", at);
        // For the last word end is npos; substr clamps the length to the end of the string, and
        // the next search from npos ends the loop.
        out.push_back(s.substr(at, end - at));
        at = end;
    }
    return out;
}

// Semitones above C of a chord root such as "F#" or "Bb", and whether it is minor.
bool ParseChord(const std::string& c, int& root, bool& minor) {
    static const std::map<char, int> names{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                           {'G', 7}, {'A', 9}, {'B', 11}};
    if (c.empty() || !names.count(c[0]))
        return false;
    root = names.at(c[0]);
    size_t i = 1;
    if (i < c.size() && c[i] == '#')
        ++root, ++i;
    else if (i < c.size() && c[i] == 'b')
        --root, ++i;
    minor = i < c.size() && c[i] == 'm';
    if (minor)
        ++i;
    // Brings accidentals back into 0..11: "Cb" goes from -1 to 11, and "B#" from 12 to 0.
    root = (root + 12) % 12;
    return i == c.size();
}

// MIDI note 69 is A at 440 Hz and 12 steps double the frequency, so note 72 gives about 523.25 Hz.
double Hz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A loop buffer: everything written wraps at its length, so tails that run
// past the end sound at the start and the loop joins without a click.
struct Loop {
    explicit Loop(size_t frames) : left(frames), right(frames) {}
    // pan runs from 0 (left only) to 1 (right only), and the two shares add up to v. The buffer
    // must not be empty, because its length is the divisor of the modulo.
    void Add(size_t at, float v, double pan) {
        const size_t i = at % left.size();
        left[i] += float(v * (1 - pan));
        right[i] += float(v * pan);
    }
    std::vector<float> left, right;
};

struct Voice {
    enum Kind { Bell, Pluck, Soft, Flute, Pad, Bass, Hat } kind;
    double gain;
    double pan;
};

// Synthesizes one note sample by sample and adds it to what the loop already holds, so overlapping
// notes mix. seconds is the held length; the release tail comes on top and may run past the loop's
// end, where Add wraps it. bright affects Bell, Pluck and Pad only.
void Note(Loop& loop, size_t start, double seconds, double midi, const Voice& v, double bright) {
    const double f = Hz(midi);
    const double tail = v.kind == Voice::Pad ? 0.8 : v.kind == Voice::Hat ? 0.05 : 0.4;
    const size_t n = size_t((seconds + tail) * kRate);
    const double twoPi = 2 * M_PI;
    // Seeding from the start position gives hats at different places different noise, while the
    // same score renders identically each time.
    uint32_t noise = uint32_t(start * 2654435761u + 1);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        // attack, hold for the note's length, then release
        const double attack = v.kind == Voice::Pad ? 0.3 : v.kind == Voice::Flute ? 0.06 : 0.005;
        double env = std::min(1.0, t / attack);
        // The time constant is a quarter of the tail, so the level has fallen to exp(-4), about 2
        // %, when the samples stop. That keeps the cut-off quiet.
        if (t > seconds)
            env *= std::exp(-(t - seconds) / (tail / 4));
        double s = 0;
        switch (v.kind) {
        case Voice::Bell:
            env *= std::exp(-t * 3.0);
            // Phase modulation at 3.5 times the pitch adds inharmonic overtones. They fade faster
            // than the note itself, leaving a nearly pure tone.
            s = std::sin(twoPi * f * t +
                         1.2 * bright * std::sin(twoPi * f * 3.5 * t) * std::exp(-t * 4));
            break;
        case Voice::Pluck:
            env *= std::exp(-t * 5.0);
            s = std::sin(twoPi * f * t) +
                0.4 * bright * std::sin(twoPi * 2 * f * t) * std::exp(-t * 8);
            break;
        case Voice::Soft:
            env *= std::exp(-t * 1.2);
            s = std::sin(twoPi * f * t) + 0.25 * std::sin(twoPi * 2 * f * t);
            break;
        case Voice::Flute:
            // The small 5 Hz phase wobble is a vibrato. Like Pad, this voice has no decay of its
            // own and holds its level until the release.
            s = std::sin(twoPi * f * t + 0.02 * std::sin(twoPi * 5 * t)) +
                0.1 * std::sin(twoPi * 3 * f * t);
            break;
        case Voice::Pad:
            // The second partial is 0.3 % sharp and beats slowly against the first, about 0.8
            // times a second at middle C.
            s = std::sin(twoPi * f * t) + 0.5 * std::sin(twoPi * f * 1.003 * t) +
                0.3 * bright * std::sin(twoPi * 2.001 * f * t);
            break;
        case Voice::Bass:
            env *= std::exp(-t * 1.5);
            s = std::sin(twoPi * f * t) + 0.3 * std::sin(twoPi * 2 * f * t);
            break;
        case Voice::Hat:
            // A linear congruential step that relies on 32-bit wraparound. The top 24 bits are
            // then mapped to -1 up to just below 1; f plays no part in this voice.
            noise = noise * 1664525u + 1013904223u;
            env *= std::exp(-t * 60);
            s = (double(noise >> 8) / double(1u << 24)) * 2 - 1;
            break;
        }
        loop.Add(start + i, float(s * env * v.gain), v.pan);
    }
}

// Semitone offsets of the seven major scale degrees above the tonic.
const int kMajor[] = {0, 2, 4, 5, 7, 9, 11};

} // namespace

// Each key line applies to the most recent [name] section, so a key before any section is an
// error. A repeated key replaces the earlier value.
std::vector<Score> ReadScores(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw AudioError(path + ": cannot read the file");
    std::vector<Score> scores;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        const std::string where = path + ":" + std::to_string(n);
        const std::string t = Trim(line);
        // Only a leading "#" marks a comment, so sharps such as "F#" inside a value survive.
        if (t.empty() || t[0] == '#')
            continue;
        if (t.front() == '[' && t.back() == ']') {
            scores.emplace_back();
            scores.back().name = t.substr(1, t.size() - 2);
            continue;
        }
        const size_t eq = t.find('=');
        if (eq == std::string::npos || scores.empty())
            throw AudioError(where + ": expected key = value");
        const std::string key = Trim(t.substr(0, eq)), value = Trim(t.substr(eq + 1));
        Score& s = scores.back();
        if (key == "tempo")
            s.tempo = std::stoi(value);
        else if (key == "bars")
            s.bars = std::stoi(value);
        else if (key == "chords")
            s.chords = Words(value);
        else if (key == "melody")
            s.melody = Words(value);
        else if (key == "lead")
            s.lead = value;
        else if (key == "drums")
            s.drums = value == "yes";
        else if (key == "brightness")
            s.brightness = std::stod(value);
        else
            throw AudioError(where + ": unknown key " + key);
        // Checking right after each key lets the error name the line that holds the bad chord.
        // RenderScore depends on this and ignores ParseChord's result.
        for (const std::string& c : s.chords) {
            int root;
            bool minor;
            if (!ParseChord(c, root, minor))
                throw AudioError(where + ": not a chord: " + c);
        }
    }
    // These checks wait until the whole file is read because keys may come in any order and
    // defaults fill the gaps.
    for (const Score& s : scores) {
        const double len = LoopSeconds(s);
        if (len < 30 || len > 90)
            throw AudioError(path + ": " + s.name + " loops after " + std::to_string(len) +
                             " s; a loop lasts 30 to 90 s");
        if (s.chords.empty() || s.melody.empty())
            throw AudioError(path + ": " + s.name + " needs chords and a melody");
    }
    return scores;
}

// Four beats a bar: 16 bars at tempo 100 last 16 * 4 * 60 / 100 = 38.4 s.
double LoopSeconds(const Score& s) {
    return s.bars * 4 * 60.0 / s.tempo;
}

std::vector<float> RenderScore(const Score& s) {
    const double beat = 60.0 / s.tempo;
    // The beat is rounded to whole frames and the loop is a multiple of it, so the bars fill the
    // buffer exactly. Tempo 100 gives 26460 frames a beat.
    const size_t beatFrames = size_t(std::lround(beat * kRate));
    const size_t frames = beatFrames * size_t(s.bars) * 4;
    Loop loop(frames);
    // Any name other than these three, not just "bell", selects Bell.
    const Voice::Kind leadKind = s.lead == "pluck"   ? Voice::Pluck
                                 : s.lead == "soft"  ? Voice::Soft
                                 : s.lead == "flute" ? Voice::Flute
                                                     : Voice::Bell;
    const Voice pad{Voice::Pad, 0.06, 0.5}, bass{Voice::Bass, 0.22, 0.45}, lead{leadKind, 0.2, 0.6},
        hat{Voice::Hat, 0.05, 0.35};
    for (int bar = 0; bar < s.bars; ++bar) {
        int root;
        bool minor;
        ParseChord(s.chords[size_t(bar) % s.chords.size()], root, minor);
        const size_t at = size_t(bar) * 4 * beatFrames;
        const int third = minor ? 3 : 4;
        // A triad held for the whole bar: root, minor or major third, and fifth. "Am" has root 9
        // and sounds notes 69, 72 and 76.
        for (int iv : {0, third, 7})
            Note(loop, at, 4 * beat, 60 + root + iv, pad, s.brightness);
        // One bass note a beat, on the root except for the third beat, which moves up a fifth.
        for (int b = 0; b < 4; ++b)
            Note(loop, at + size_t(b) * beatFrames, beat * 0.9, 36 + root + (b == 2 ? 7 : 0), bass,
                 s.brightness);
        // Eight hats a bar. Multiplying before halving keeps rounding under one frame instead of
        // letting it add up.
        if (s.drums)
            for (int e = 0; e < 8; ++e)
                Note(loop, at + size_t(e) * beatFrames / 2, 0.02, 100, hat, 1);
    }
    // The melody: eighth notes, held by "-", silent at ".".
    const size_t eighths = size_t(s.bars) * 8;
    for (size_t i = 0; i < eighths; ++i) {
        const std::string& m = s.melody[i % s.melody.size()];
        if (m == "-" || m == ".")
            continue;
        // Text that atoi reads as zero or less becomes degree 1.
        const int degree = std::max(1, std::atoi(m.c_str())) - 1;
        size_t len = 1;
        // Counts the holds after the note, wrapping to the melody's start, so a note near the end
        // can last into the repeat. For "5 - . 3" the first note gets len 2, which at tempo 100 is
        // 0.57 s after the 0.95 shortening.
        while (len < eighths && s.melody[(i + len) % s.melody.size()] == "-")
            ++len;
        // Degrees count from C whatever the chord is. Degree 10 has index 9, giving 72 + 4 + 12 =
        // 88.
        const double midi = 72 + kMajor[degree % 7] + 12 * (degree / 7);
        Note(loop, i * beatFrames / 2, len * beat / 2 * 0.95, midi, lead, s.brightness);
    }
    // The tiny starting value prevents division by zero on silence. One factor scales both
    // channels, so the stereo balance holds and the loudest sample lands at 0.8.
    float peak = 1e-6f;
    for (size_t i = 0; i < frames; ++i)
        peak = std::max({peak, std::fabs(loop.left[i]), std::fabs(loop.right[i])});
    const float scale = 0.8f / peak;
    std::vector<float> out(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        out[2 * i] = loop.left[i] * scale;
        out[2 * i + 1] = loop.right[i] * scale;
    }
    return out;
}

// ---- speech -------------------------------------------------------------------

namespace {

// Needs four readable bytes at the offset. The uint8_t casts stop negative chars from
// sign-extending into the higher bytes.
uint32_t Le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

// Runs a program found through PATH, without a shell, and returns its standard output; its error
// output is discarded. argv points into args, which must stay unchanged until the spawn returns.
std::string RunCapture(std::vector<std::string> args) {
    int fds[2];
    if (pipe(fds) != 0)
        throw AudioError("cannot create a pipe for espeak-ng");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or read would never report end of file.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        throw AudioError("cannot run espeak-ng");
    }
    std::string out;
    char buf[65536];
    // Output is drained before waitpid; a child blocked on a full pipe would otherwise never exit.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw AudioError("espeak-ng failed");
    return out;
}

} // namespace

Speech Speak(const std::string& text, const std::string& voice, int pitch, int speed) {
    // "--" ends the options, so text that begins with a dash is still spoken.
    const std::string wav = RunCapture({"espeak-ng", "-v", voice, "-p", std::to_string(pitch), "-s",
                                        std::to_string(speed), "--stdout", "--", text});
    if (wav.size() < 44 || wav.compare(0, 4, "RIFF") != 0 || wav.compare(8, 4, "WAVE") != 0)
        throw AudioError("espeak-ng gave no WAVE data for: " + text);
    Speech sp;
    size_t at = 12, data = 0, dataSize = 0;
    int channels = 1, bits = 16;
    // Walks the RIFF chunks after the 12-byte file header, each an id, a size and a body. The walk
    // stops at "data", so a "fmt " chunk counts only if it comes earlier; otherwise the defaults
    // stand.
    while (at + 8 <= wav.size()) {
        const std::string id = wav.substr(at, 4);
        const uint32_t size = Le32(wav, at + 4);
        if (id == "fmt " && at + 24 <= wav.size()) {
            channels = uint8_t(wav[at + 10]) | uint8_t(wav[at + 11]) << 8;
            sp.rate = int(Le32(wav, at + 12));
            bits = uint8_t(wav[at + 22]) | uint8_t(wav[at + 23]) << 8;
        } else if (id == "data") {
            data = at + 8;
            // A streamed header may not know the size: take what is there.
            dataSize = std::min<size_t>(size, wav.size() - data);
            break;
        }
        // RIFF pads chunks of odd size with one byte that the size does not include.
        at += 8 + size + (size & 1);
    }
    if (data == 0 || bits != 16 || channels < 1)
        throw AudioError("espeak-ng gave unexpected WAVE data");
    // Two bytes a sample for each channel; an incomplete frame at the end is dropped.
    const size_t frames = dataSize / (2 * size_t(channels));
    sp.samples.resize(frames);
    // Only the first channel of each frame is kept, which makes the result mono.
    for (size_t i = 0; i < frames; ++i) {
        const size_t p = data + i * 2 * size_t(channels);
        const int16_t v = int16_t(uint8_t(wav[p]) | uint8_t(wav[p + 1]) << 8);
        sp.samples[i] = float(v) / 32768.0f;
    }
    if (frames == 0)
        throw AudioError("espeak-ng said nothing for: " + text);
    return sp;
}

} // namespace mkdata
