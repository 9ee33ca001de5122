// The built archives as files: the archive tool lists and extracts them, the
// folder keeps to its size budget, music loops join cleanly and every voiced
// line has its clips.
#include "tests/data/DemoData.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TestHome.h"

#include "core/script/ScriptFiles.h"
#include "core/script/ScriptList.h"
#include "core/script/ScriptWords.h"
#include "res/Cast.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using demo::DataFolder;
using demo::J;

// The archives directly in the data folder. Those with voices are built from the cast table
// instead, so they follow the table without a change here.
const char* const kArchives[] = {"Script.arc", "Bmp.arc", "Sound.arc"};

// Runs the archive tool with the arguments, its output going to outFile.
int RunMkarc(std::vector<std::string> args, const fs::path& outFile) {
    // The arguments are taken by value so that the program's path can be put in front of the
    // caller's list.
    args.insert(args.begin(), std::string(VLM_BIN_DIR) + "/mkarc");
    return vlmtest::RunProgram(std::move(args), outFile);
}

// Paths are relative to the data folder, as EntryNames expects them.
std::vector<std::string> VoiceArchives() {
    std::vector<std::string> out;
    for (int h = 0; h < cast::kHeroineCount; ++h)
        out.push_back(std::string("Voice/") + cast::kCharacters[h].voiceFolder + ".arc");
    return out;
}

TEST(DemoArchives, ArchiveToolListsEveryEntryOfEveryArchive) {
    vlmtest::ScopedTempDir tmp;
    std::vector<std::string> archives(std::begin(kArchives), std::end(kArchives));
    for (const std::string& v : VoiceArchives())
        archives.push_back(v);
    for (const std::string& archive : archives) {
        const std::vector<std::string> names = demo::EntryNames(archive);
        // EntryNames returns an empty list for an archive that does not open, and the loop over
        // the names below would then pass without checking anything.
        EXPECT_FALSE(names.empty()) << archive;
        const fs::path listing = tmp.Path() / "listing.txt";
        ASSERT_EQ(RunMkarc({"t", DataFolder() + archive}, listing), 0) << archive;
        std::ifstream in(listing);
        std::set<std::string> listed;
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string first;
            // The first word of a line is taken as the entry name. Other lines of the listing just
            // add words that no check asks for, but a name with a space in it would not be found.
            words >> first;
            listed.insert(first);
        }
        for (const std::string& name : names)
            EXPECT_TRUE(listed.count(name)) << archive << " lists no " << name;
    }
}

TEST(DemoArchives, ArchiveToolExtractsWhatTheEngineReads) {
    vlmtest::ScopedTempDir tmp;
    const fs::path log = tmp.Path() / "log.txt";
    // An ASSERT, since the comparison below needs the extracted files.
    ASSERT_EQ(RunMkarc({"x", DataFolder() + "Script.arc", "Outin.txt", "SC110615.txt", "-C",
                        tmp.Path().string()},
                       log),
              0);
    for (const char* name : {"Outin.txt", "SC110615.txt"})
        EXPECT_EQ(vlmtest::ReadFileBytes(tmp.Path() / name), demo::ScriptText(name)) << name;
}

TEST(DemoArchives, DataFolderKeepsToItsBudget) {
    uintmax_t total = 0;
    for (const auto& e : fs::recursive_directory_iterator(VLM_BIN_DIR)) {
        const std::string ext = e.path().extension().string();
        // The programs lie in the same folder and do not count towards the budget. The extensions
        // are compared with their case.
        if (e.is_regular_file() && (ext == ".arc" || ext == ".HTML"))
            total += e.file_size();
    }
    // A folder without archives would meet the upper limit too, so it has to fail here.
    EXPECT_GT(total, 0u);
    EXPECT_LT(total, 80u * 1000 * 1000) << "bytes: " << total;
}

// Decodes an Ogg entry of an archive to interleaved 16-bit samples.
struct Decoded {
    // Sample c of frame i is at i * channels + c.
    std::vector<int16_t> samples;
    int channels = 0;
    long rate = 0;
};

// The Vorbis library opens a file by its path, so the entry is first copied to a temporary one. On
// failure channels stays 0, which callers must check before they divide by it or by the rate.
Decoded DecodeEntry(const std::string& path) {
    Decoded out;
    const std::string tempPath = ExtractToTempFile(path);
    EXPECT_FALSE(tempPath.empty()) << path;
    if (tempPath.empty())
        return out;
    OggVorbis_File vf;
    if (ov_fopen(tempPath.c_str(), &vf) == 0) {
        out.channels = ov_info(&vf, -1)->channels;
        out.rate = ov_info(&vf, -1)->rate;
        char buf[16384];
        int section = 0;
        // Asks for little-endian, 2-byte, signed samples. The result is a count of bytes, hence n
        // / 2 samples; 0 at the end or a negative error code ends the loop.
        for (long n; (n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0;) {
            const auto* s = reinterpret_cast<const int16_t*>(buf);
            out.samples.insert(out.samples.end(), s, s + n / 2);
        }
        // Closes the file that ov_fopen opened, so it has to come before the temporary file is
        // deleted.
        ov_clear(&vf);
    } else {
        ADD_FAILURE() << path << " is not Ogg Vorbis";
    }
    DeleteTempFile(tempPath);
    return out;
}

TEST(DemoArchives, MusicLoopsLastHalfAMinuteToARoundMinuteAndJoinWithoutAClick) {
    std::vector<std::string> tracks = {"TITLE.ogg"};
    // There is no track 10, and numbers below 10 get a leading zero, as in "BGM_09.ogg".
    for (int n = 1; n <= 15; ++n)
        if (n != 10)
            tracks.push_back("BGM_" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".ogg");
    for (const std::string& t : tracks) {
        const Decoded d = DecodeEntry(DataFolder() + "Sound\\" + t);
        // Stops here if decoding failed, before the divisions by channels and rate.
        ASSERT_GT(d.channels, 0) << t;
        const size_t frames = d.samples.size() / size_t(d.channels);
        const double seconds = double(frames) / double(d.rate);
        EXPECT_GE(seconds, 30.0) << t;
        EXPECT_LE(seconds, 90.0) << t;
        for (int c = 0; c < d.channels; ++c) {
            // A click is a step far steeper than the music's own: compare the
            // step from the last sample to the first with the steep end of
            // the steps inside the loop.
            std::vector<size_t> histogram(65536);
            for (size_t i = 1; i < frames; ++i)
                ++histogram[size_t(
                    std::abs(d.samples[i * d.channels + c] - d.samples[(i - 1) * d.channels + c]))];
            int steep = 0;
            // Counts up from the smallest step until 99.9 percent are covered, and stops one above
            // the last bin added. With 1000000 frames there are 999999 steps and the loop needs
            // 999000 of them. With at least one frame the target is not above the number of steps,
            // so the index stays inside the histogram.
            for (size_t seen = 0; seen < frames * 999 / 1000; ++steep)
                seen += histogram[size_t(steep)];
            const int join =
                std::abs(d.samples[size_t(c)] - d.samples[(frames - 1) * d.channels + size_t(c)]);
            // The jump back to the start may be up to twice as steep as the steep end of the
            // music: with steep at 900, a join of 1800 passes and 1801 fails.
            EXPECT_LE(join, 2 * steep)
                << t << ": the loop point jumps " << join << ", the music " << steep;
        }
    }
}

// Every text line of a voiced block, numbered as the engine numbers them,
// must have its English and Japanese clip.
TEST(DemoArchives, EveryVoicedLineHasBothClips) {
    // Converted to code page 932, the encoding of the script lines they are compared with.
    const std::string voiceStart = J("□ＶＳＴ"), playVoice = J("□ＳＥＶ");
    for (int h = 0; h < cast::kHeroineCount; ++h) {
        const std::string folder = cast::kCharacters[h].voiceFolder;
        const std::vector<std::string> names = demo::EntryNames("Voice/" + folder + ".arc");
        const std::set<std::string> clips(names.begin(), names.end());
        int voiced = 0;
        for (const std::string& scriptName :
             {script::DayScriptName(h, 0), script::EndingScriptName(h)}) {
            CScriptList list;
            ASSERT_TRUE(script::LoadScriptFile(DataFolder(), scriptName, list));
            // -1 means that lines are not voiced. It starts afresh for each script, and a block
            // header or end line sets it back, so numbering cannot run on into the next block.
            long counter = -1;
            bool replaying = false; // a □ＳＥＶ clip waits for the next text line
            for (const std::string& line : list.GetLines()) {
                if (platform::MbContains(line, script::kBlockHeader) ||
                    platform::MbContains(line, script::kEndLine)) {
                    counter = -1;
                    replaying = false;
                } else if (platform::MbContains(line, script::kOpenBracket)) {
                    // a line with its own clip would cut the replayed one at once
                    EXPECT_FALSE(replaying && counter >= 0) << folder << " " << scriptName;
                    replaying = false;
                    if (counter >= 0) {
                        char digits[32];
                        // The number is used first and raised afterwards, so the argument of the
                        // start command is the first line's own number: 30001 gives "030001", then
                        // "030002".
                        std::snprintf(digits, sizeof digits, "%06ld", counter++);
                        EXPECT_TRUE(clips.count(std::string("EV") + digits + ".ogg"))
                            << folder << " " << digits;
                        EXPECT_TRUE(clips.count(std::string("JV") + digits + ".ogg"))
                            << folder << " " << digits;
                        // The first two digits must be the heroine's index, 03 in "030001", so a
                        // count that strays into another heroine's range is noticed.
                        EXPECT_EQ(std::string(digits).substr(0, 2),
                                  std::string(h < 10 ? "0" : "") + std::to_string(h));
                        ++voiced;
                    }
                } else if (line.rfind(voiceStart, 0) == 0) {
                    // without an argument the counter is off
                    counter = line.size() > 10 ? std::atol(line.substr(10).c_str()) : -1;
                } else if (line.rfind(playVoice, 0) == 0) {
                    // The command word is four double-byte characters, 8 bytes, and its argument
                    // is read from byte 10. A shorter line has none, and substr would throw on a
                    // line under 10 bytes.
                    ASSERT_GT(line.size(), 10u) << folder << " " << line;
                    // Here the argument is used as text, so the script must give it with its
                    // leading zeros, unlike the counter above.
                    for (const char* prefix : {"EV", "JV"})
                        EXPECT_TRUE(clips.count(prefix + line.substr(10) + ".ogg"))
                            << folder << " " << prefix << " " << line;
                    replaying = true;
                }
            }
        }
        EXPECT_GE(voiced, 10) << folder; // her first visit and her ending
    }
}

TEST(DemoArchives, VoiceClipsDecodeAsSpeech) {
    for (int h : {0, 6, 11}) {
        const std::string folder = cast::kCharacters[h].voiceFolder;
        for (const char* prefix : {"EV", "JV"}) {
            char digits[16];
            // Gives "000001", "060001" and "110001": the heroine's index, then the first line
            // number.
            std::snprintf(digits, sizeof digits, "%02d0001", h);
            const Decoded d =
                DecodeEntry(DataFolder() + "Voice\\" + folder + "\\" + prefix + digits + ".ogg");
            // With one channel the number of samples is the number of frames, as the length below
            // assumes. A failed decode has 0 channels and stops here, before the search for the
            // loudest sample.
            ASSERT_EQ(d.channels, 1) << folder;
            const double seconds = double(d.samples.size()) / double(d.rate);
            EXPECT_GT(seconds, 0.3) << folder << " " << prefix;
            EXPECT_LT(seconds, 20.0) << folder << " " << prefix;
            const auto loudest =
                std::max_element(d.samples.begin(), d.samples.end(),
                                 [](int16_t a, int16_t b) { return std::abs(a) < std::abs(b); });
            // Full scale is about 32768, so a peak of some 3 percent is enough to count as sound.
            EXPECT_GT(std::abs(*loudest), 1000) << folder << " " << prefix << " is silent";
        }
    }
}

} // namespace
