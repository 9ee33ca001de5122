// The data builder refuses a bad source line and names its file and line.
#include "tests/support/RunProgram.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs mkdata on a source folder; returns its exit status, stderr in *err.
int RunBuilder(const fs::path& source, const fs::path& out, std::string* err) {
    // Put beside the output folder and not in it, so that creating the folder is left to the
    // builder.
    const fs::path errFile = out.parent_path() / "stderr.txt";
    const int status =
        vlmtest::RunProgram({std::string(VLM_BIN_DIR) + "/mkdata", source.string(), out.string()},
                            "/dev/null", errFile);
    *err = vlmtest::ReadFileBytes(errFile);
    return status;
}

// Replaces line `line` (1-based) of a copied source file.
void ReplaceLine(const fs::path& file, int line, const std::string& text) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    ASSERT_LE(line, int(lines.size()));
    lines[size_t(line - 1)] = text;
    // The file is written again from its first line, and each line ends in a line feed even if the
    // last one had none before.
    std::ofstream out(file, std::ios::trunc);
    for (const std::string& l : lines)
        out << l << "\n";
}

// file is relative to the data folder, line counts from 1, text takes that line's place, and says
// is a part of the message expected on stderr.
struct BadSource {
    const char* file;
    int line;
    const char* text;
    const char* says;
};

TEST(DemoBuilder, RefusesABadSourceLineNamingFileAndLine) {
    const BadSource cases[] = {
        {"script/heroines.txt", 8, "PLACE = tennis courts \xF0\x9F\x8E\xBE",
         "a character that code page 932 cannot hold"},
        {"script/visits.txt", 12, "Thai \xE0\xB8\x81",
         "a character that code page 932 cannot hold"},
        {"script/visits.txt", 14, "@{N}:驚き | {NOSUCHKEY} | Oh?", "no value for {NOSUCHKEY}"},
        {"script/visits.txt", 14, "@誰か | あれ？ | Oh?", "unknown speaker"},
        {"script/visits.txt", 14, "@{N}:微笑み | あれ？ | Oh?", "unknown expression"},
        {"script/visits.txt", 14, "@{N}:驚き | あれ？ |", "needs its Japanese and English line"},
        {"script/fortunes.txt", 3, "only one half", "a fortune is Japanese | English"},
    };
    for (const BadSource& c : cases) {
        // Each case gets its own copy of the sources, so the builder meets one bad line at a time
        // and the real data folder is not touched.
        vlmtest::ScopedTempDir tmp;
        const fs::path source = tmp.Path() / "data";
        fs::copy(fs::path(VLM_SOURCE_DIR) / "data", source, fs::copy_options::recursive);
        ReplaceLine(source / c.file, c.line, c.text);
        std::string err;
        EXPECT_NE(RunBuilder(source, tmp.Path() / "out", &err), 0) << c.file;
        // The file name without its folder, then the line: "visits.txt:12".
        const std::string where =
            fs::path(c.file).filename().string() + ":" + std::to_string(c.line);
        EXPECT_NE(err.find(where), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        // A refused source must not leave a script archive behind, which could pass for a finished
        // build.
        EXPECT_FALSE(fs::exists(tmp.Path() / "out" / "Script.arc")) << c.file;
    }
}

} // namespace
