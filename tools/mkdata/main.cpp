// mkdata: builds the demo data folder from the sources in data/.
//
//   mkdata <source folder> <data folder>
//
// writes "Script.arc", "Bmp.arc", "Sound.arc", one voice archive per heroine
// in "Voice/" and the help pages in "HTML/", each replaced as a whole.
#include "media/ArchiveWriter.h"
#include "res/Cast.h"
#include "tools/mkdata/Audio.h"
#include "tools/mkdata/Canvas.h"
#include "tools/mkdata/Parallel.h"
#include "tools/mkdata/Pictures.h"
#include "tools/mkdata/Story.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

namespace fs = std::filesystem;
using namespace mkdata;

namespace {

using Clock = std::chrono::steady_clock;

// Prints one progress line for a finished stage. The clock is steady, so a change of the system
// time during a run can't distort the seconds shown.
void Report(const char* what, Clock::time_point since, size_t entries) {
    const double s = std::chrono::duration<double>(Clock::now() - since).count();
    std::printf("mkdata: %-10s %5zu entries  %6.2f s\n", what, entries, s);
}

// Adds the entries in list order, so the caller's order decides the order in which the writer
// receives them. Nothing reaches the file until the final Write.
void WriteArchive(const fs::path& path,
                  const std::vector<std::pair<std::string, std::string>>& entries) {
    ArchiveWriter writer;
    for (const auto& [name, bytes] : entries)
        writer.Add(name, bytes);
    writer.Write(path.string());
}

void BuildPictures(const fs::path& out) {
    const auto start = Clock::now();
    const std::vector<PictureJob> jobs = PictureCatalogue();
    std::vector<std::pair<std::string, std::string>> entries(jobs.size());
    // Each call fills only its own slot of the presized vector, so the tasks need no lock and the
    // archive keeps catalogue order whichever picture finishes first.
    ParallelFor(jobs.size(), [&](size_t i) {
        const std::vector<uint8_t> bmp = jobs[i].render();
        entries[i] = {jobs[i].name, std::string(bmp.begin(), bmp.end())};
    });
    // Must wait until the last picture is rendered, as the render calls above may still draw on
    // the caches.
    ReleaseDrawingCaches();
    WriteArchive(out / "Bmp.arc", entries);
    Report("pictures", start, entries.size());
}

void BuildMusic(const fs::path& src, const fs::path& out) {
    const auto start = Clock::now();
    const std::vector<Score> scores = ReadScores((src / "music" / "scores.txt").string());
    std::vector<std::pair<std::string, std::string>> entries(scores.size());
    ParallelFor(scores.size(), [&](size_t i) {
        entries[i] = {scores[i].name, EncodeOgg(RenderScore(scores[i]), 2, 44100, 0.1f)};
    });
    WriteArchive(out / "Sound.arc", entries);
    Report("music", start, entries.size());
}

// How each speaker sounds: espeak-ng voice variants and pitch.
struct VoiceStyle {
    std::string english, japanese;
    int pitch, speed;
};

// Derives a fixed style from the speaker index, so a speaker sounds the same in each clip and on
// each run. Indexes from kHeroineCount up share the m3 variant and differ by pitch alone: 38 for
// the first, 44 for the next. The index must not be negative.
VoiceStyle StyleOf(int speaker) {
    if (speaker >= cast::kHeroineCount)
        return {"en-us+m3", "ja+m3", 38 + 6 * (speaker - cast::kHeroineCount), 165};
    const char* const variants[] = {"f1", "f2", "f3", "f4", "f5"};
    const std::string v = variants[speaker % 5];
    // Speaker 7, if a heroine, gets variant f3 (7 % 5 = 2), pitch 48 + 49 % 36 = 61 and speed 150
    // + 77 % 30 = 167. The remainders keep pitch within 48 to 83 and speed within 150 to 179.
    return {"en-us+" + v, "ja+" + v, 48 + (speaker * 7) % 36, 150 + (speaker * 11) % 30};
}

// Flattens the lines into single clips, encodes them in parallel, then sorts them into one archive
// per heroine.
void BuildVoices(const Story& story, const fs::path& out) {
    const auto start = Clock::now();
    struct Clip {
        int heroine;
        std::string name, text, voice;
        int pitch, speed;
    };
    std::vector<Clip> clips;
    for (const VoiceLine& line : story.voices) {
        const VoiceStyle style = StyleOf(line.speaker);
        clips.push_back({line.heroine, "EV" + line.digits + ".ogg", line.english, style.english,
                         style.pitch, style.speed});
        // The Japanese clip shares the English one's digits and pitch but is spoken 15 slower, so
        // 167 becomes 152.
        clips.push_back({line.heroine, "JV" + line.digits + ".ogg", line.kana, style.japanese,
                         style.pitch, style.speed - 15});
    }
    std::vector<std::string> encoded(clips.size());
    ParallelFor(clips.size(), [&](size_t i) {
        const Speech sp = Speak(clips[i].text, clips[i].voice, clips[i].pitch, clips[i].speed);
        // Speech keeps the sample rate that Speak reports, unlike the music with its fixed 44100.
        encoded[i] = EncodeOgg(sp.samples, 1, sp.rate, 0.1f);
    });
    fs::create_directories(out / "Voice");
    for (int h = 0; h < cast::kHeroineCount; ++h) {
        std::vector<std::pair<std::string, std::string>> entries;
        // Selection goes by the heroine who owns the clip, not by who speaks, so the player's
        // lines land in her archive too. Story order is kept within it.
        for (size_t i = 0; i < clips.size(); ++i)
            if (clips[i].heroine == h)
                entries.push_back({clips[i].name, encoded[i]});
        WriteArchive(out / "Voice" / (std::string(cast::kCharacters[h].voiceFolder) + ".arc"),
                     entries);
    }
    Report("voices", start, clips.size());
}

void CopyHelp(const fs::path& src, const fs::path& out) {
    fs::create_directories(out / "HTML");
    // Without overwrite_existing, a second run into the same folder would throw here.
    for (const char* page : {"INDEX.HTML", "GLOSSARY.HTML"})
        fs::copy_file(src / "html" / page, out / "HTML" / page,
                      fs::copy_options::overwrite_existing);
}

} // namespace

// Returns 2 for a wrong argument count, 1 when a stage throws and 0 on success.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkdata <source folder> <data folder>\n");
        return 2;
    }
    const fs::path src = argv[1], out = argv[2];
    const auto start = Clock::now();
    try {
        fs::create_directories(out);
        const auto storyStart = Clock::now();
        // Comes first because the voices need the story, and a source error then ends the run
        // before an archive is replaced. A failure in a later stage leaves the archives already
        // written in place.
        const Story story = BuildStory(src.string());
        WriteArchive(out / "Script.arc", story.entries);
        Report("scripts", storyStart, story.entries.size());
        BuildPictures(out);
        BuildMusic(src, out);
        BuildVoices(story, out);
        CopyHelp(src, out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkdata: %s\n", e.what());
        return 1;
    }
    Report("all", start, 0);
    return 0;
}
