// The start-up checks of the game application, with the machine faked and a
// fake data folder on disk.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CgRecord.h"
#include "core/VoskApp.h"
#include "media/DataFolder.h"
#include "platform/InstanceLock.h"
#include "platform/Profile.h"
#include "platform/Registry.h"
#include "platform/System.h"
#include "tests/support/StoreLock.h"
#include "tests/support/TestHome.h"

namespace fs = std::filesystem;
using startup::Answer;
using startup::Box;

namespace {

// The machine the checks see. The defaults raise no question: 24-bit colour, a 1280x1024 screen,
// plenty of free disk and the NT family, so a test changes only the field it is about. It stays a
// plain copyable value because one test resets it by assigning a new FakeSystem over it.
class FakeSystem : public platform::SystemInfo {
public:
    int ColourDepth() const override { return depth; }
    wxSize ScreenSize() const override { return screen; }
    wxRect WorkArea() const override { return wxRect(wxPoint(0, 0), screen); }
    std::vector<platform::CdromDrive> CdromDrives() const override {
        // Counted even though the method is const, hence the mutable field. A count of zero proves
        // that the search for a disc never began.
        ++driveQueries;
        return drives;
    }
    std::optional<uint64_t> FreeDiskBytes(const std::string&) const override { return freeBytes; }
    bool IsNtFamily() const override { return nt; }

    int depth = 24;
    wxSize screen{1280, 1024};
    std::vector<platform::CdromDrive> drives;
    // 1 << 40 bytes is one tebibyte. An empty optional stands for a system that gives no answer
    // about free space.
    std::optional<uint64_t> freeBytes = 1ull << 40;
    bool nt = true;
    mutable int driveQueries = 0;
};

// One message box as the code under test asked for it. Tests compare the text and the kind, and
// the order in the vector is the order of showing.
struct Shown {
    std::string text;
    Box box;
};

// Puts the checks on a fake machine, with program and disc folders of its own and a recorder in
// place of real message boxes. A test fills the folders, queues answers if it needs them, runs a
// CVoskApp and then reads what was shown and where the data path points.
class StartupChecks : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetSystemInfoForTests(&system);
        // The hook captures this, so it must be taken out in TearDown before the fixture is
        // destroyed.
        startup::SetMessageBoxForTests([this](const std::string& text, Box box) {
            shown.push_back({text, box});
            // With no queued answer each box gets a refusal: No to a yes/no question, Cancel to
            // anything else. The disc prompt therefore ends instead of coming back for another
            // try.
            if (answers.empty())
                return box == Box::YesNo ? Answer::No : Answer::Cancel;
            const Answer answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        });
        // The data path is shared by the whole process and the checks may move it to a disc, so
        // the old value is kept for TearDown.
        savedDataPath = GetDataPath();
        SetDataPath(program.Path().string() + "/");
    }
    void TearDown() override {
        platform::SetSystemInfoForTests(nullptr);
        startup::SetMessageBoxForTests(nullptr);
        // Done after every test, though only the hand-over test installs a lister.
        startup::SetWindowListerForTests(nullptr);
        SetDataPath(savedDataPath);
    }

    // Writes every archive except the ones named.
    void MakeArchives(const fs::path& folder, const std::vector<std::string>& missing = {}) {
        // Taken by value, because the loop below rewrites the separators in it.
        for (std::string archive : startup::RequiredArchives()) {
            // Callers name a missing archive without its folder, so "Voice\X.arc" is compared as
            // "X.arc".
            std::string name = archive;
            if (const auto slash = name.rfind('\\'); slash != std::string::npos)
                name = name.substr(slash + 1);
            if (std::find(missing.begin(), missing.end(), name) != missing.end())
                continue;
            // The list uses backslashes, which are ordinary characters in a POSIX file name.
            // Without the change "Voice\X.arc" would become one oddly named file instead of X.arc
            // in the folder Voice.
            for (char& c : archive)
                if (c == '\\')
                    c = '/';
            fs::create_directories((folder / archive).parent_path());
            // Three bytes are no real archive. That is enough here, since these checks look for
            // the files and do not read their contents.
            vlmtest::WriteFileBytes(folder / archive, "ARC");
        }
    }
    // A mounted disc; with the picture archive in its "Velmora" folder or not.
    std::string MakeDisc(const std::string& name, bool withBmp) {
        const fs::path root = discs.Path() / name;
        fs::create_directories(root / "Velmora");
        if (withBmp)
            vlmtest::WriteFileBytes(root / "Velmora" / "Bmp.arc", "ARC");
        // The trailing slash makes this a drive root: the data path expected later is this string
        // followed by "Velmora/".
        return root.string() + "/";
    }
    std::string FirstVoiceArchive() const {
        // Index 3 is the first voice archive, after the script, picture and sound archives. The
        // folder is cut off so the name fits the missing list of MakeArchives.
        const std::string voice = startup::RequiredArchives().at(3);
        return voice.substr(voice.rfind('\\') + 1);
    }

    vlmtest::ScopedTestHome home;
    vlmtest::ScopedTempDir program;
    vlmtest::ScopedTempDir discs;
    FakeSystem system;
    std::vector<Shown> shown;
    std::vector<Answer> answers;
    std::string savedDataPath;
};

TEST_F(StartupChecks, ArchivesAreLookedForInOrderWithTwelveVoices) {
    const auto archives = startup::RequiredArchives();
    // Three common archives and twelve voice archives.
    ASSERT_EQ(archives.size(), 15u);
    EXPECT_EQ(archives[0], "Script.arc");
    EXPECT_EQ(archives[1], "Bmp.arc");
    EXPECT_EQ(archives[2], "Sound.arc");
    for (size_t i = 3; i < archives.size(); ++i) {
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(archives[i].rfind("Voice\\", 0), 0u) << archives[i];
        EXPECT_TRUE(archives[i].ends_with(".arc")) << archives[i];
    }
}

TEST_F(StartupChecks, AllArchivesPresentPassesSilently) {
    MakeArchives(program.Path());
    CVoskApp app;
    EXPECT_TRUE(app.CheckEnvironment());
    EXPECT_TRUE(shown.empty());
    // The drives are looked at only after an archive was found missing, so a complete folder costs
    // no query and the data path stays put.
    EXPECT_EQ(system.driveQueries, 0);
    EXPECT_EQ(GetDataPath(), program.Path().string() + "/");
}

TEST_F(StartupChecks, ArchiveNamesIgnoreLetterCase) {
    MakeArchives(program.Path(), {"Bmp.arc"});
    // Takes the place of the "Bmp.arc" left out above, so on a file system that tells case apart
    // only a search ignoring case finds it.
    vlmtest::WriteFileBytes(program.Path() / "BMP.ARC", "ARC");
    CVoskApp app;
    EXPECT_TRUE(app.CheckDataFiles());
    EXPECT_TRUE(shown.empty());
}

TEST_F(StartupChecks, MessageNamesTheLastMissingArchiveAfterTheDiscPrompt) {
    struct Case {
        std::vector<std::string> missing;
        std::string named;
    };
    const std::vector<Case> cases{
        {{"Script.arc"}, "Script.arc"},
        {{"Script.arc", "Bmp.arc"}, "Bmp.arc"},
        {{"Sound.arc", FirstVoiceArchive()}, FirstVoiceArchive()},
    };
    // Each case has a folder of its own, so archives written for one case cannot hide a gap in the
    // next.
    for (const Case& c : cases) {
        vlmtest::ScopedTempDir folder;
        SetDataPath(folder.Path().string() + "/");
        MakeArchives(folder.Path(), c.missing);
        shown.clear();
        CVoskApp app;
        EXPECT_FALSE(app.CheckDataFiles());
        // The empty answer queue cancels the disc prompt, and the second box then names one
        // archive only. With Script.arc and Bmp.arc both missing it is Bmp.arc, the later in the
        // list.
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].box, Box::RetryCancel);
        EXPECT_EQ(shown[0].text, startup::kInsertDisc);
        EXPECT_EQ(shown[1].box, Box::Ok);
        EXPECT_EQ(shown[1].text, "Here isn't \"" + c.named + "\"; it need for this game.\n");
    }
}

TEST_F(StartupChecks, DiscWithTheNameBecomesTheDataFolderAndTheLaterDriveWins) {
    MakeArchives(program.Path(), {"Sound.arc"});
    // The label only has to contain the name, so "Velmora Disc 1" and "VelmoraDVD" both match
    // while "Holidays" is passed over despite its archive. The last match sets the path, hence
    // "second".
    system.drives = {{MakeDisc("first", true), "Velmora Disc 1"},
                     {MakeDisc("other", true), "Holidays"},
                     {MakeDisc("second", true), "VelmoraDVD"}};
    CVoskApp app;
    EXPECT_TRUE(app.CheckDataFiles());
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(GetDataPath(), (discs.Path() / "second").string() + "/Velmora/");
}

TEST_F(StartupChecks, DiscLabelIsComparedWithLetterCase) {
    MakeArchives(program.Path(), {"Sound.arc"});
    system.drives = {{MakeDisc("lower", true), "velmora"}};
    CVoskApp app;
    // The disc does hold the picture archive, so the lower-case label alone makes it count as
    // absent and brings up the insert prompt.
    EXPECT_FALSE(app.CheckDataFiles());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].box, Box::RetryCancel);
}

TEST_F(StartupChecks, DiscWithoutPictureArchiveEndsEvenWithAGoodDiscLater) {
    MakeArchives(program.Path(), {"Sound.arc"});
    system.drives = {{MakeDisc("bad", false), "Velmora"}, {MakeDisc("good", true), "Velmora"}};
    CVoskApp app;
    EXPECT_FALSE(app.CheckDataFiles());
    // The first disc has the right label but no Bmp.arc, and that ends the search: no retry prompt
    // appears and the second drive is not used. The two boxes are the disc message and the name of
    // the archive missing from the program folder.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, startup::kDiscFilesMissing);
    EXPECT_EQ(shown[1].text, startup::MissingArchiveMessage("Sound.arc"));
}

// The exit with the settings store held by another program: a bounded wait, then one box
// that names what was not saved.
TEST_F(StartupChecks, ExitWithABusyStoreWaitsABoundedTimeAndSaysWhatWasNotSaved) {
    vlmtest::ScopedTestHome home;
    platform::SetRegistryKey("Kestrin");
    platform::SetProfileAppName("Velmora");
    // Stored before the lock is taken, so 1 is the value the store must still hold at the end.
    ASSERT_TRUE(platform::WriteProfileInt("pref", "bgm_vol", 1));
    vlmtest::ScopedStoreLock lock(vlmtest::ScopedStoreLock::Kind::Write);
    ASSERT_TRUE(lock.Held());
    // These writes report failure but stay pending. Together with the album picture below they
    // cover the three groups that the box lists.
    EXPECT_FALSE(platform::WriteProfileInt("pref", "bgm_vol", 2));
    EXPECT_FALSE(platform::WriteProfileInt("Main", "csx", 40));
    EXPECT_FALSE(platform::WriteProfileInt("Bar\\Control", "StatusBar", 0));
    // Returns true even with the store held; the picture waits to be written and shows up in the
    // box as the album's record.
    EXPECT_TRUE(UnlockAlbumPicture("LVCG0102"));

    const auto start = std::chrono::steady_clock::now();
    startup::WritePendingSettingsAtExit();
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The exit has to use up its whole waiting time, with 0.1 s of tolerance below, and may run at
    // most 3 s over. The steady clock keeps changes of the system time out of the measurement.
    EXPECT_GE(waited, startup::kExitStoreWaitMs / 1000.0 - 0.1);
    EXPECT_LT(waited, startup::kExitStoreWaitMs / 1000.0 + 3.0);
    ASSERT_EQ(shown.size(), 1u) << "one box";
    EXPECT_EQ(shown[0].box, Box::Ok);
    EXPECT_EQ(shown[0].text,
              "Another program is using the settings store, so these could not be saved:\n"
              "\n    the settings\n    the window and panel positions\n    the album's picture "
              "record\n\n" +
                  platform::RegistryDatabasePath());
    // Once the lock is gone the store gives 1, not the pending 2, so the box told the truth. The
    // default of -1 would show a lost value.
    lock.Release();
    EXPECT_EQ(platform::GetProfileInt("pref", "bgm_vol", -1), 1);
}

TEST_F(StartupChecks, NothingWaitingAtExitShowsNoBox) {
    vlmtest::ScopedTestHome home;
    platform::SetRegistryKey("Kestrin");
    platform::SetProfileAppName("Velmora");
    ASSERT_TRUE(platform::WriteProfileInt("pref", "bgm_vol", 1));
    // The write above went straight through, so nothing is pending and the exit has nothing to
    // report.
    startup::WritePendingSettingsAtExit();
    EXPECT_TRUE(shown.empty());
}

TEST_F(StartupChecks, RetryLooksAgainAndFindsADiscInsertedMeanwhile) {
    MakeArchives(program.Path(), {"Script.arc"});
    const std::string root = MakeDisc("late", true);
    // Replaces the fixture's recorder with one that puts a disc in the drive while the prompt is
    // up. It answers Retry every time, so the check ends only because the second look finds the
    // disc.
    startup::SetMessageBoxForTests([&](const std::string& text, Box box) {
        shown.push_back({text, box});
        system.drives = {{root, "Velmora"}};
        return Answer::Retry;
    });
    CVoskApp app;
    EXPECT_TRUE(app.CheckDataFiles());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].box, Box::RetryCancel);
    EXPECT_EQ(GetDataPath(), root + "Velmora/");
}

TEST_F(StartupChecks, QuestionsAndTheirAnswers) {
    struct Case {
        const char* what;
        std::function<void(FakeSystem&)> setup;
        const char* question; // nullptr: nothing asked
    };
    // The limits are tested from both sides: 1023 or 767 pixels ask while 1024x768 does not, and
    // one byte under the disk minimum asks while the exact minimum does not. An unknown value,
    // depth 0 or no free-space answer, asks nothing.
    const std::vector<Case> cases{
        {"16-bit colour", [](FakeSystem& s) { s.depth = 16; }, startup::kLowColourDepth},
        {"24-bit colour", [](FakeSystem& s) { s.depth = 24; }, nullptr},
        {"unknown depth", [](FakeSystem& s) { s.depth = 0; }, nullptr},
        {"narrow screen",
         [](FakeSystem& s) {
             s.screen = {1023, 768};
         },
         startup::kSmallScreen},
        {"low screen",
         [](FakeSystem& s) {
             s.screen = {1024, 767};
         },
         startup::kSmallScreen},
        {"exact screen",
         [](FakeSystem& s) {
             s.screen = {1024, 768};
         },
         nullptr},
        {"low disk, NT family",
         [](FakeSystem& s) {
             // One byte free is far below the minimum, yet the NT family is not asked about disk
             // space.
             s.freeBytes = 1;
             s.nt = true;
         },
         nullptr},
        {"low disk, older family",
         [](FakeSystem& s) {
             s.freeBytes = startup::kMinFreeDiskBytes - 1;
             s.nt = false;
         },
         startup::kLowDiskSpace},
        {"enough disk, older family",
         [](FakeSystem& s) {
             s.freeBytes = startup::kMinFreeDiskBytes;
             s.nt = false;
         },
         nullptr},
        {"no free-space answer",
         [](FakeSystem& s) {
             s.freeBytes.reset();
             s.nt = false;
         },
         nullptr},
    };
    // With all archives in place the data check passes, so the result depends only on the question
    // of the case.
    MakeArchives(program.Path());
    for (const Case& c : cases) {
        for (const Answer answer : {Answer::Yes, Answer::No}) {
            // Overwrites the object in place, so the pointer given to SetSystemInfoForTests stays
            // valid and nothing is left from the previous case.
            system = FakeSystem{};
            c.setup(system);
            shown.clear();
            answers = {answer};
            // Made anew in each pass: its end releases the instance mutex, which would otherwise
            // make the next app look like a second instance.
            CVoskApp app;
            const bool passed = app.CheckEnvironment();
            if (!c.question) {
                EXPECT_TRUE(passed) << c.what;
                EXPECT_TRUE(shown.empty()) << c.what;
                continue;
            }
            // Yes goes on despite the warning and No ends the start; either way the question comes
            // once.
            EXPECT_EQ(passed, answer == Answer::Yes) << c.what;
            ASSERT_EQ(shown.size(), 1u) << c.what;
            EXPECT_EQ(shown[0].text, c.question) << c.what;
            EXPECT_EQ(shown[0].box, Box::YesNo) << c.what;
        }
    }
}

TEST_F(StartupChecks, NoToColourSkipsScreenAndDataChecks) {
    // Colour, screen and archives would all fail here. A single box shows that the first No ends
    // the checks at once.
    system.depth = 16;
    system.screen = {800, 600};
    // No archives at all: the data check would ask for the disc.
    answers = {Answer::No};
    CVoskApp app;
    EXPECT_FALSE(app.CheckEnvironment());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, startup::kLowColourDepth);
    EXPECT_EQ(system.driveQueries, 0);
}

TEST_F(StartupChecks, SecondInstanceEndsSilentlyAndLeavesTheAtom) {
    MakeArchives(program.Path());
    // The test holds the mutex itself, which looks to the app like a game already running.
    platform::NamedMutex running(startup::kInstanceMutex);
    ASSERT_TRUE(running.Owns());
    CVoskApp app;
    EXPECT_FALSE(app.CheckEnvironment());
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(platform::GlobalAtomExists(startup::kWindowAtom));
    // The refused app keeps no mutex of its own, so it cannot prolong the life of the first one's.
    EXPECT_EQ(app.GetInstanceMutex(), nullptr);
}

TEST_F(StartupChecks, FirstInstanceHoldsTheMutexUntilItEnds) {
    MakeArchives(program.Path());
    {
        CVoskApp app;
        EXPECT_TRUE(app.CheckSingleInstance());
        EXPECT_TRUE(platform::NamedMutexExists(startup::kInstanceMutex));
        // Refused while the first app lives. Both are destroyed at the end of the block, and only
        // then may the mutex be gone.
        CVoskApp second;
        EXPECT_FALSE(second.CheckSingleInstance());
    }
    EXPECT_FALSE(platform::NamedMutexExists(startup::kInstanceMutex));
}

TEST_F(StartupChecks, RemovalToolRunningRefusesWithItsMessage) {
    // Held by the test in place of the removal tool. Unlike a second copy of the game, which ends
    // silently, this case explains itself in a box.
    platform::NamedMutex remover(startup::kRemoverMutex);
    CVoskApp app;
    EXPECT_FALSE(app.CheckSingleInstance());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, startup::kRemoverRunning);
    EXPECT_EQ(shown[0].box, Box::Ok);
}

TEST_F(StartupChecks, HandOverToARunningWindowOfTheGamesClass) {
    struct Reply {
        std::string className;
        long reply;
    };
    struct Case {
        std::vector<Reply> windows;
        bool taken;
        int offered; // windows of the class that were asked
    };
    // A reply of 0 declines and the next window is asked; a nonzero reply ends the search. In the
    // last case the first window declines and the second accepts, so two are asked and the third
    // never is.
    const std::vector<Case> cases{
        {{}, false, 0},
        {{{"OtherClass", 1}}, false, 0},
        {{{"VelmoraClass", 0}}, false, 1},
        {{{"VelmoraClass", 0}, {"VelmoraClass", 1}, {"VelmoraClass", 1}}, true, 2},
    };
    const fs::path save = program.Path() / "day.vld";
    vlmtest::WriteFileBytes(save, "x");
    for (const Case& c : cases) {
        int offered = 0;
        std::string atomSeen;
        bool foreground = false;
        startup::SetWindowListerForTests([&] {
            std::vector<startup::TopLevelWindow> list;
            for (const Reply& r : c.windows) {
                startup::TopLevelWindow w;
                w.className = r.className;
                // The reply is copied into the lambda, which runs only after the loop that builds
                // the list has ended. The counters are captured by reference so the test can read
                // them afterwards.
                w.send = [&, r](unsigned message, long wParam, const std::string& atom) {
                    ++offered;
                    EXPECT_EQ(message, startup::g_nOpenMessage);
                    EXPECT_EQ(wParam, 0);
                    atomSeen = atom;
                    return r.reply;
                };
                // Only the window that accepts is brought to the front, so the flag must equal the
                // result of the hand-over.
                w.toForeground = [&] { foreground = true; };
                list.push_back(w);
            }
            return list;
        });
        startup::CommandLineInfo info = startup::ParseCommandLine({save.string()});
        CVoskApp app;
        EXPECT_EQ(app.PassToRunningInstance(info), c.taken);
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(foreground, c.taken);
        // With no window of the class nobody receives the atom, and there is no name to compare.
        if (c.offered > 0) {
            EXPECT_EQ(atomSeen, save.string());
        }
        // The atom never outlives the hand-over.
        EXPECT_FALSE(platform::GlobalAtomExists(save.string()));
    }
    // A command line without a file leaves nothing to hand over, so the app goes on starting by
    // itself.
    CVoskApp app;
    EXPECT_FALSE(app.PassToRunningInstance(startup::ParseCommandLine({})));
}

TEST(CommandLine, StandardParser) {
    using SC = startup::CommandLineInfo::ShellCommand;
    struct Case {
        std::vector<std::string> args;
        SC command;
        std::string file;
    };
    // The first file name is kept, so a.vld wins over b.vld. A print switch without a file falls
    // back to FileNew.
    const std::vector<Case> cases{
        {{}, SC::FileNew, ""},
        {{"/home/u/a.vld"}, SC::FileOpen, "/home/u/a.vld"},
        {{"a.vld", "b.vld"}, SC::FileOpen, "a.vld"},
        {{"/p", "a.vld"}, SC::FilePrint, "a.vld"},
        {{"-pt", "a.vld"}, SC::FilePrintTo, "a.vld"},
        {{"/p"}, SC::FileNew, ""},
        // Only the class library's own switches are switches (in any case);
        // anything else is a file name, such as an absolute path.
        {{"/save"}, SC::FileOpen, "/save"},
        {{"/P", "-tmp"}, SC::FilePrint, "-tmp"},
        {{"/dde", "/Embedding", "-automation"}, SC::FileNew, ""},
        {{"/home", "a.vld"}, SC::FileOpen, "/home"},
    };
    for (const Case& c : cases) {
        const auto info = startup::ParseCommandLine(c.args);
        EXPECT_EQ(info.m_nShellCommand, c.command) << ::testing::PrintToString(c.args);
        EXPECT_EQ(info.m_strFileName, c.file) << ::testing::PrintToString(c.args);
    }
}

TEST(RegisteredMessages, SameNameSameNumberInTheSystemRange) {
    EXPECT_NE(startup::g_nOpenMessage, startup::g_nFocusMessage);
    // Registering a name again gives the number it already has, which is how two running programs
    // agree on a message.
    EXPECT_EQ(startup::RegisterWindowMessage("VelmoraOpenMessage"), startup::g_nOpenMessage);
    // 0xC000 to 0xFFFF is the range Windows uses for registered messages, apart from the fixed and
    // private ones.
    EXPECT_GE(startup::g_nFocusMessage, 0xC000u);
    EXPECT_LE(startup::g_nFocusMessage, 0xFFFFu);
}

} // namespace
