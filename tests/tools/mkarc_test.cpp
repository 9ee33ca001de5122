/*
 * Runs the built mkarc as a child process and checks what its user would see: the exit status, the
 * text on both output streams and the files left on disk. MkarcTest gives each test a fresh folder
 * with src for inputs, out/dst for extraction and scratch for captured output; Run hands the
 * arguments to RunMkarc and returns a Result. Archives come from mkarc itself, from ArchiveWriter,
 * or from BuildRawArchive where a damaged directory or an odd name is needed. The program must
 * already be in VLM_BIN_DIR when the tests run.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "media/ArchiveFile.h"
#include "media/ArchiveWriter.h"
#include "tests/support/RawArchive.h"
#include "tests/support/TestHome.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using vlmtest::Bytes;
using vlmtest::ReadFileBytes;
using vlmtest::WriteFileBytes;

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the built mkarc with args, stdout and stderr captured in files.
Result RunMkarc(const std::vector<std::string>& args, const fs::path& scratch) {
    const std::string outPath = (scratch / "stdout.txt").string();
    const std::string errPath = (scratch / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<std::string> argvStrings = {VLM_BIN_DIR "/mkarc"};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers are taken once argvStrings has its final size; a later insert could move the
    // strings and leave argv dangling.
    for (auto& s : argvStrings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    Result result;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot run " << argv[0];
        return result;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by signal is mapped to 128 plus the signal number, so signal 11 gives 139 and cannot
    // pass for a normal exit with 0.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadFileBytes(outPath);
    result.err = ReadFileBytes(errPath);
    return result;
}

// Makes repetitive data for the packer: runs of 640 bytes that climb by 3, shifted by 1 after each
// 1920 bytes. Index 100 gives 300 & 0xFF, which is 44, and index 1920 gives 0 + 1.
std::string Pattern(size_t size) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>(((i % 640) * 3 + i / 1920) & 0xFF);
    return s;
}

size_t CountLines(const std::string& text) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// directory_iterator gives no fixed order; sorting lets the result be compared with a literal
// list.
std::vector<std::string> FolderListing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class MkarcTest : public testing::Test {
protected:
    MkarcTest() {
        fs::create_directories(Src());
        fs::create_directories(Dst());
        fs::create_directories(Scratch());
    }
    fs::path Root() const { return m_dir.Path(); }
    fs::path Src() const { return Root() / "src"; }
    // dst lies one level down so that a name such as ../EVIL.TXT would land in out, still below
    // Root, where a test can look for it.
    fs::path Dst() const { return Root() / "out" / "dst"; }
    fs::path Scratch() const { return Root() / "scratch"; }
    std::string At(const std::string& name) const { return (Root() / name).string(); }

    Result Run(const std::vector<std::string>& args) { return RunMkarc(args, Scratch()); }

    // A failure: non-zero exit, exactly one "mkarc: " line on stderr.
    void ExpectOneLineError(const Result& r) {
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(r.err.rfind("mkarc: ", 0), 0u) << r.err;
        // A count of 1 also means that a name quoted in the message has not brought in a line
        // break of its own.
        EXPECT_EQ(CountLines(r.err), 1u) << r.err;
    }

    vlmtest::ScopedTempDir m_dir;
};

TEST_F(MkarcTest, Help) {
    const Result r = Run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("usage: mkarc c ARCHIVE FILE..."), std::string::npos) << r.out;
    // Without arguments the usage text goes to stderr, several lines long, so only the status is
    // checked here.
    EXPECT_NE(Run({}).status, 0);
}

TEST_F(MkarcTest, PacksListsAndExtracts) {
    // The inputs include a large repetitive file, an empty one and a name of 19 bytes, the longest
    // allowed.
    const std::pair<std::string, std::string> files[] = {
        {"HELLO.TXT", "hello, hello, hello\r\n"},
        {"PIC.BMP", Pattern(1 << 20)},
        {"EMPTY.BIN", ""},
        {"ABCDEFGHIJKLMNO.BMP", "nineteen-byte name"},
    };
    std::vector<std::string> args = {"c", At("Bmp.ARC")};
    for (const auto& [name, bytes] : files) {
        WriteFileBytes(Src() / name, bytes);
        args.push_back((Src() / name).string());
    }
    const Result created = Run(args);
    ASSERT_EQ(created.status, 0) << created.err;

    // The game's reader finds every entry through the folder-named path.
    CArchiveFile archive;
    ASSERT_TRUE(archive.OpenArchive(At("Bmp.ARC"), CFile::modeRead));
    ASSERT_EQ(archive.GetEntryCount(), 4u);

    const Result listed = Run({"t", At("Bmp.ARC")});
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::string expected;
    for (uint32_t i = 0; i < 4; ++i) {
        const ArchiveEntry& e = archive.GetEntry(i);
        char line[80];
        std::snprintf(line, sizeof line, "%-19s %10u %10u\n", e.name, e.unpackedSize, e.packedSize);
        expected += line;
        EXPECT_EQ(e.name, files[i].first);
        EXPECT_EQ(e.unpackedSize, files[i].second.size());
    }
    EXPECT_EQ(listed.out, expected);

    const Result extracted = Run({"x", At("Bmp.ARC"), "-C", Dst().string()});
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    for (const auto& [name, bytes] : files)
        EXPECT_EQ(ReadFileBytes(Dst() / name), bytes) << name;
    EXPECT_EQ(FolderListing(Dst()).size(), 4u);
}

TEST_F(MkarcTest, ListingShowsControlBytesOfNamesEscaped) {
    const std::string abab = Bytes({0x03, 0x41, 0x42, 0xEE, 0xF1});
    // Both entries carry a stream that fits their sizes, since t would refuse the archive
    // otherwise. The second name holds a line break, which unescaped would give three lines
    // instead of two.
    WriteFileBytes(At("Odd.ARC"),
                   vlmtest::BuildRawArchive({{"A\x1B[2J.TXT", 6, abab}, {"B\nC.TXT", 6, abab}}));
    const Result listed = Run({"t", At("Odd.ARC")});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(CountLines(listed.out), 2u) << listed.out;
    EXPECT_EQ(listed.out.find('\x1B'), std::string::npos);
    EXPECT_NE(listed.out.find("A\\x1B[2J.TXT"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("B\\x0AC.TXT"), std::string::npos) << listed.out;
}

TEST_F(MkarcTest, ExtractsNamedEntriesFirstMatchWins) {
    ArchiveWriter writer;
    // DUP.TXT and dup.txt are one name to the reader, yet ArchiveWriter::Add takes both; the
    // tool's own c command would refuse the second.
    writer.Add("DUP.TXT", "first");
    writer.Add("dup.txt", "second");
    writer.Add("Other.txt", "other");
    writer.Write(At("A.ARC"));

    Result r = Run({"x", At("A.ARC"), "-C", Dst().string(), "OTHER.TXT", "dup.TXT"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Files get the name as stored, not as typed: OTHER.TXT on the command line yields Other.txt.
    EXPECT_EQ(FolderListing(Dst()), (std::vector<std::string>{"DUP.TXT", "Other.txt"}));
    EXPECT_EQ(ReadFileBytes(Dst() / "DUP.TXT"), "first");

    fs::remove_all(Dst());
    fs::create_directories(Dst());
    // Extracting everything skips the second entry of the name with a notice on stderr and still
    // exits with 0.
    r = Run({"x", At("A.ARC"), "-C", Dst().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(FolderListing(Dst()), (std::vector<std::string>{"DUP.TXT", "Other.txt"}));
    EXPECT_EQ(ReadFileBytes(Dst() / "DUP.TXT"), "first");

    // A named entry that is not there is an error, and -C is accepted after the names.
    ExpectOneLineError(Run({"x", At("A.ARC"), "MISSING.TXT", "-C", Dst().string()}));
}

TEST_F(MkarcTest, RefusedPackingLeavesTheArchiveAlone) {
    WriteFileBytes(Src() / "ABCDEFGHIJKLMNOP.BMP", "x"); // 20 bytes
    WriteFileBytes(Src() / "OK.TXT", "x");
    fs::create_directories(Src() / "other");
    WriteFileBytes(Src() / "other" / "ok.txt", "y");
    struct Case {
        const char* what;
        std::vector<std::string> files;
        const char* message;
    };
    // In the first three cases a good file comes before the bad one, so the run has already
    // accepted an input when it fails; the old archive must survive even then.
    const Case cases[] = {
        {"name of 20 bytes",
         {(Src() / "OK.TXT").string(), (Src() / "ABCDEFGHIJKLMNOP.BMP").string()},
         "at most 19"},
        {"missing input", {(Src() / "OK.TXT").string(), (Src() / "NOPE.TXT").string()}, "NOPE.TXT"},
        {"two files of one entry name",
         {(Src() / "OK.TXT").string(), (Src() / "other" / "ok.txt").string()},
         "already packed"},
        {"no files", {}, "no files"},
        {"a folder", {(Src() / "other").string()}, "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(At("Keep.ARC"), "previous contents");
        std::vector<std::string> args = {"c", At("Keep.ARC")};
        args.insert(args.end(), c.files.begin(), c.files.end());
        const Result r = Run(args);
        ExpectOneLineError(r);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(ReadFileBytes(At("Keep.ARC")), "previous contents");
    }
}

TEST_F(MkarcTest, BadArchivesGiveOneLineErrors) {
    const std::string abab = Bytes({0x03, 0x41, 0x42, 0xEE, 0xF1});
    // 4 bytes of count, 32 of directory and 5 of stream make 41 bytes. Cutting at 20 ends inside
    // the only entry, and a packed size of 50 from offset 36 would reach 86.
    const std::string good = vlmtest::BuildRawArchive({{"A.TXT", 6, abab}});
    struct Case {
        const char* what;
        std::string bytes; // empty: no archive file at all
        // False where the sizes are plausible and only decoding finds the damage: t does not
        // decode, x does.
        bool listFails;
    };
    const Case cases[] = {
        {"missing archive", "", true},
        {"not an archive", "hello, this is text\n", true},
        {"truncated directory", good.substr(0, 20), true},
        {"entry offset outside the file", vlmtest::BuildRawArchive({{"A.TXT", 6, abab, -1, 9999}}),
         true},
        {"packed size outside the file", vlmtest::BuildRawArchive({{"A.TXT", 6, abab, 50}}), true},
        {"impossible unpacked size", vlmtest::BuildRawArchive({{"A.TXT", 0x7FFFFFFF, abab}}), true},
        {"stream decodes short", vlmtest::BuildRawArchive({{"A.TXT", 9, abab}}), false},
        {"line break in a damaged entry's name",
         vlmtest::BuildRawArchive({{"A\nB.TXT", 6, abab, -1, 9999}}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(At("Bad.ARC"));
        if (!c.bytes.empty())
            WriteFileBytes(At("Bad.ARC"), c.bytes);
        const Result listed = Run({"t", At("Bad.ARC")});
        if (c.listFails) {
            ExpectOneLineError(listed);
        } else {
            EXPECT_EQ(listed.status, 0) << listed.err;
        }
        ExpectOneLineError(Run({"x", At("Bad.ARC"), "-C", Dst().string()}));
        EXPECT_TRUE(FolderListing(Dst()).empty());
    }
}

TEST_F(MkarcTest, EntryNamesNeverEscapeTheFolder) {
    const std::string abab = Bytes({0x03, 0x41, 0x42, 0xEE, 0xF1});
    // The names include the folder itself, its parent, an absolute path, both kinds of slash, and
    // a slash right after a byte above 0x7F, which must not hide it as half of a two-byte
    // character.
    const char* names[] = {"..", ".", "/x", "a/b", "a\\b", "../EVIL.TXT", "\x81/EVIL.TXT", ""};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // A harmless entry first: nothing at all is written when one is refused.
        WriteFileBytes(At("Evil.ARC"),
                       vlmtest::BuildRawArchive({{"FINE.TXT", 6, abab}, {name, 6, abab}}));
        ExpectOneLineError(Run({"x", At("Evil.ARC"), "-C", Dst().string()}));
        EXPECT_TRUE(FolderListing(Dst()).empty());
        EXPECT_EQ(FolderListing(Root() / "out"), std::vector<std::string>{"dst"});
        // Asking for the entry by name must fail as well; the empty name is tried only through a
        // full extraction.
        if (*name)
            ExpectOneLineError(Run({"x", At("Evil.ARC"), name, "-C", Dst().string()}));
    }
    EXPECT_FALSE(fs::exists(Root() / "out" / "EVIL.TXT"));
    EXPECT_FALSE(fs::exists(Root() / "out" / "b"));
    EXPECT_FALSE(fs::exists("/x"));
}

TEST_F(MkarcTest, NeverWritesThroughASymbolicLink) {
    WriteFileBytes(Root() / "outside.txt", "untouched");
    // The link sits in the target folder under the entry's own name, so an open for writing that
    // followed it would overwrite outside.txt.
    fs::create_symlink(Root() / "outside.txt", Dst() / "A.TXT");
    ArchiveWriter writer;
    writer.Add("A.TXT", "payload");
    writer.Write(At("A.ARC"));
    ExpectOneLineError(Run({"x", At("A.ARC"), "-C", Dst().string()}));
    EXPECT_EQ(ReadFileBytes(Root() / "outside.txt"), "untouched");
}

TEST_F(MkarcTest, UsageErrors) {
    // No archive is made first: these command lines are turned down before A.ARC would be opened.
    const std::vector<std::string> cases[] = {
        {"q", At("A.ARC")},
        {"x", At("A.ARC"), "-C"},
        {"t", At("A.ARC"), "X.TXT"},
        {"t"},
        {"c", At("A.ARC"), "-C", Dst().string()},
        {"x", At("A.ARC"), "-z"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + " ... " + std::to_string(args.size()));
        ExpectOneLineError(Run(args));
    }
}

} // namespace
