// The document's Save and Open commands and LoadGame, with the file dialog
// and the message box replaced.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/SaveDialogs.h"
#include "core/SaveFile.h"
#include "core/VoskDoc.h"
#include "core/VoskView.h"
#include "platform/Profile.h"
#include "res/Menus.h"
#include "tests/support/TestHome.h"

namespace {

namespace fs = std::filesystem;

// Runs the save and load paths on real files in a temporary folder, with three callbacks in place
// of the user: they log what was asked into vectors and reply from fields the test has set. A test
// sets answer or answers, calls a command, then checks the logs, the files on disk, the stored
// profile values and the document's state. The callbacks capture the fixture, so its destructor
// takes them out again. A helper thread guards the test in which a load could block on a named
// pipe.
class DocSaveTest : public ::testing::Test {
protected:
    // The key and application name come before the document, because its constructor reads the
    // settings from the profile they select.
    DocSaveTest() {
        platform::SetRegistryKey("Kestrin");
        platform::SetProfileAppName("Velmora");
        doc = std::make_unique<CVoskDoc>();
        docio::SetFileDialog([this](const docio::FileDialogRequest& r) {
            requests.push_back(r);
            // Queued answers are used up one per dialog; with the queue empty, answer serves each
            // dialog and is not consumed. An empty optional stands for Cancel in both.
            if (answers.empty())
                return answer;
            const std::optional<std::string> next = answers.front();
            answers.erase(answers.begin());
            return next;
        });
        docio::SetMessageBox([this](const std::string& text) { messages.push_back(text); });
        docio::SetReplaceQuestion([this](const std::string& path) {
            questions.push_back(path);
            return replace;
        });
    }
    // Runs before the members are destroyed, so no callback is left holding a pointer to a dead
    // fixture.
    ~DocSaveTest() override {
        docio::SetFileDialog({});
        docio::SetMessageBox({});
        docio::SetReplaceQuestion({});
    }
    std::string PathOf(const std::string& name) const { return (folder.Path() / name).string(); }
    // A game in the middle of day 13: the live state differs from the day start.
    void PlayUntilMidDay() {
        // Every value set here differs between the live state and the day start, or from what a
        // load would leave, so a test can tell where a value came from. For heroine 2 the day
        // start has score 3 and the live state 102.
        doc->m_nDay = 13;
        for (int h = 0; h < kHeroines; ++h) {
            doc->m_dayStart.m_score[h] = h + 1;
            doc->m_score[h] = 100 + h;
            // Flag 3 is set only in the day-start copy and flag 13 only in the live one, so a save
            // shows which copy it took.
            doc->m_dayStart.m_dayFlags[h][3] = 0x80;
            doc->m_dayFlags[h][13] = 0x08;
            doc->m_dayStart.m_cgSeen[h][h] = 1;
            doc->m_records[h].RemoveAll();
            // Fourteen lines, one for each of days 0 to 13, of which only the last has text.
            for (int d = 0; d <= 13; ++d)
                doc->m_records[h].AddTail(d == 13 ? "today" : "");
        }
        doc->m_nMode = kModePlay;
        // Neither 42 nor heroine 3 is a starting value: a load resets them to 0 and -1, a refused
        // load must keep them.
        doc->m_nStep = 42;
        doc->m_nEndingHeroine = 3;
    }

    // Declared before doc and so destroyed after it: the document still writes its settings to the
    // profile from its destructor.
    vlmtest::ScopedTestHome home;
    vlmtest::ScopedTempDir folder;
    std::unique_ptr<CVoskDoc> doc;
    std::optional<std::string> answer;
    std::vector<std::optional<std::string>> answers; // taken first, one per dialog
    bool replace = true;
    std::vector<std::string> questions;
    std::vector<docio::FileDialogRequest> requests;
    std::vector<std::string> messages;
};

TEST_F(DocSaveTest, SaveDialogAndProfileValues) {
    // The suggested name is a date counted from day 0, which gives 0519: 27 days after 19 May is
    // 15 June, hence 0615.
    doc->m_nDay = 27;
    answer = PathOf("mine"); // typed without an extension
    doc->OnFileSave();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].fileName, "VOSK0615.vld");
    EXPECT_EQ(requests[0].defaultExtension, "vld");
    EXPECT_EQ(requests[0].filter, "Velmora SaveData (*.vld)|*.vld||");
    EXPECT_FALSE(requests[0].initialFolder.empty());
    EXPECT_TRUE(fs::exists(PathOf("mine.vld")));
    // The records hold no text yet, so the file has exactly the size of an empty save.
    EXPECT_EQ(fs::file_size(PathOf("mine.vld")), save::kEmptyVldBytes);
    // The folder is stored with its trailing slash, and "last" gets the completed name, not the
    // one typed.
    EXPECT_EQ(platform::GetProfileString("file", "dir"), folder.Path().string() + "/");
    EXPECT_EQ(platform::GetProfileString("file", "last"), PathOf("mine.vld"));
    EXPECT_TRUE(messages.empty());

    doc->m_nDay = 0;
    answer.reset(); // Cancel
    doc->OnFileSave();
    EXPECT_EQ(requests.back().fileName, "VOSK0519.vld");
    // The folder of the previous save is offered again, read back from the profile; the cancelled
    // dialog leaves "last" alone.
    EXPECT_EQ(requests.back().initialFolder, folder.Path().string() + "/");
    EXPECT_EQ(platform::GetProfileString("file", "last"), PathOf("mine.vld"));
}

TEST_F(DocSaveTest, FileCommandsReachTheDocumentAndAreAlwaysEnabled) {
    for (const int command : {int(res::ID_FILE_SAVE), int(res::ID_FILE_OPEN)}) {
        requests.clear();
        // The answer is unset, so each dialog is cancelled and the command has no effect beyond
        // its request.
        wxCommandEvent menu(wxEVT_MENU, command);
        EXPECT_TRUE(doc->ProcessEventLocally(menu)) << command;
        ASSERT_EQ(requests.size(), 1u) << command;
        EXPECT_EQ(requests[0].save, command == res::ID_FILE_SAVE);

        wxUpdateUIEvent update(command);
        // Starting from disabled, GetEnabled can be true afterwards only if the document's handler
        // enabled the command.
        update.Enable(false);
        EXPECT_TRUE(doc->ProcessEventLocally(update)) << command;
        EXPECT_TRUE(update.GetSetEnabled() && update.GetEnabled()) << command;
    }
}

TEST_F(DocSaveTest, NameWithoutExtensionAsksBeforeReplacingTheSave) {
    // Three bytes of old text, so that an untouched file and a real save cannot be confused.
    vlmtest::WriteFileBytes(PathOf("mine.vld"), "old");
    // Typed "mine" while "mine.vld" exists: asked; "No" shows the dialog again
    // with the completed name, and cancelling it saves nothing.
    replace = false;
    // The second entry cancels the dialog that comes back after "No".
    answers = {PathOf("mine"), std::nullopt};
    doc->OnFileSave();
    EXPECT_EQ(questions, std::vector<std::string>{PathOf("mine.vld")});
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].fileName, "mine.vld");
    EXPECT_EQ(requests[1].initialFolder, folder.Path().string() + "/");
    EXPECT_EQ(vlmtest::ReadFileBytes(PathOf("mine.vld")), "old");
    // "last" is still unset: a save given up at the question is not remembered.
    EXPECT_EQ(platform::GetProfileString("file", "last"), "");

    // "Yes" replaces it.
    replace = true;
    questions.clear();
    answers = {PathOf("mine")};
    doc->OnFileSave();
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(fs::file_size(PathOf("mine.vld")), save::kEmptyVldBytes);

    // A name typed in full was the dialog's own question; a new name needs none.
    questions.clear();
    // One answer for each of the two saves below; "fresh" raises no question because fresh.vld
    // does not exist yet.
    answers = {PathOf("mine.vld"), PathOf("fresh")};
    doc->OnFileSave();
    doc->OnFileSave();
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(fs::exists(PathOf("fresh.vld")));
}

TEST_F(DocSaveTest, SaveThatCannotBeWrittenSaysSo) {
    // The folder "missing" is never created, so opening the file for writing fails.
    answer = PathOf("missing/VOSK0519.vld");
    doc->OnFileSave();
    EXPECT_EQ(messages, std::vector<std::string>{"Can't open file."});
    // The chosen path is remembered even though the write failed, unlike a cancelled dialog.
    EXPECT_EQ(platform::GetProfileString("file", "last"), *answer);
}

TEST_F(DocSaveTest, SaveMidDayAndOpenRestartsThatDay) {
    PlayUntilMidDay();
    answer = PathOf("VOSK0601.vld");
    doc->OnFileSave();
    // Play on, then open the save again.
    doc->m_nDay = 20;
    // Score and records are spoiled too, so the values checked below can only come from the file.
    doc->m_dayStart.m_score[0] = 77;
    doc->m_records[0].RemoveAll();
    requests.clear();
    doc->OnFileOpen();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].save);
    // Unlike the save dialog, this one suggests neither a name nor an extension, and it offers a
    // second file type.
    EXPECT_EQ(requests[0].defaultExtension, "");
    EXPECT_EQ(requests[0].fileName, "");
    EXPECT_EQ(requests[0].filter,
              "Velmora SaveData (*.vld)|*.vld|Lunaveil SaveData (*.vsk)|*.vsk||");

    EXPECT_EQ(doc->m_nDay, 13);
    EXPECT_EQ(doc->m_nMode, kModePlay);
    EXPECT_EQ(doc->m_nStep, 0);
    EXPECT_EQ(doc->m_nEndingHeroine, -1);
    for (int h = 0; h < kHeroines; ++h) {
        // Saving takes the day-start copy, so loading puts h + 1 into both copies and the live 100
        // + h is gone.
        EXPECT_EQ(doc->m_score[h], h + 1) << "the start-of-day score was saved";
        EXPECT_EQ(doc->m_dayStart.m_score[h], h + 1);
        EXPECT_EQ(doc->m_dayFlags[h][3], 0x80);
        EXPECT_EQ(doc->m_dayFlags[h][13], 0) << "today's live flag was not saved";
        for (int j = 0; j < kAlbumSlots; ++j)
            EXPECT_EQ(doc->m_cgSeen[h][j], j == h ? 1 : 0);
        // Fourteen lines were in the list at saving, but 28 come back, one for each of days 0 to
        // 27; the later ones are filled in, and "today" keeps its place at index 13.
        ASSERT_EQ(doc->m_records[h].GetCount(), 28u);
        EXPECT_EQ(*std::next(doc->m_records[h].GetLines().begin(), 13), "today");
    }
    EXPECT_EQ(platform::GetProfileString("file", "last"), PathOf("VOSK0601.vld"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(DocSaveTest, UpperCaseExtensionOpensButDoesNotLoad) {
    PlayUntilMidDay();
    save::SaveState s;
    s.day = 9;
    ASSERT_TRUE(save::WriteFileReplacing(PathOf("OLD.VLD"), save::WriteVld(s)));
    // LoadGame compares the extension with regard to case and refuses, which leaves day 13; the
    // Open command below loads day 9 from the same path.
    EXPECT_FALSE(doc->LoadGame(PathOf("OLD.VLD")));
    EXPECT_EQ(doc->m_nDay, 13);
    answer = PathOf("OLD.VLD");
    doc->OnFileOpen();
    EXPECT_EQ(doc->m_nDay, 9);
}

// The title click finds "last" without regard to case; it must then load the
// file it found, not the spelling stored.
TEST_F(DocSaveTest, TitleClickLoadsTheLastFileItFound) {
    fs::create_directory(folder.Path() / "Saves");
    save::SaveState s;
    s.day = 11;
    ASSERT_TRUE(save::WriteFileReplacing(PathOf("Saves/mine.vld"), save::WriteVld(s)));
    // Only the folder's spelling differs from the one on disk, so on a case-sensitive file system
    // the stored path itself cannot be opened.
    platform::WriteProfileString("file", "last", PathOf("SAVES/mine.vld"));
    CVoskView view;
    doc->m_nMode = kModeTitle;
    view.OnTitleClick();
    EXPECT_EQ(doc->m_nMode, kModePlay);
    EXPECT_EQ(doc->m_nDay, 11);
    // The profile keeps the spelling it had; the path actually found is not written back.
    EXPECT_EQ(platform::GetProfileString("file", "last"), PathOf("SAVES/mine.vld"));
}

TEST_F(DocSaveTest, LoadGameReadsVldAndVsk) {
    save::SaveState s;
    s.day = 4;
    for (auto& row : s.cgSeen)
        row.fill(1);
    std::string vsk = save::WriteVld(s);
    // Cutting the album block off the end of a vld gives the bytes of a vsk.
    vsk.resize(vsk.size() - save::kAlbumBlockBytes);
    vlmtest::WriteFileBytes(PathOf("jp.vsk"), vsk);
    ASSERT_TRUE(doc->LoadGame(PathOf("jp.vsk")));
    EXPECT_EQ(doc->m_nDay, 4);
    EXPECT_EQ(doc->m_cgSeen[0][11], 1);
    // Every flag was set in the state, yet slots 12 and 22 come out unseen: a vsk does not fill
    // all the album slots of a vld.
    EXPECT_EQ(doc->m_cgSeen[0][12], 0);
    EXPECT_EQ(doc->m_cgSeen[0][14], 1);
    EXPECT_EQ(doc->m_cgSeen[0][22], 0);
    // The day-start copy must agree with the live one, since the next save is taken from it.
    EXPECT_EQ(doc->m_dayStart.m_cgSeen[0][14], 1);
    EXPECT_FALSE(doc->LoadGame(PathOf("absent.vld")));
    EXPECT_FALSE(doc->LoadGame(PathOf("jp.txt")));
}

// After a grace time, opens the writing end of a named pipe again and again
// until stopped, which releases a reader blocked in opening it: a load that
// waits on the pipe then ends instead of hanging the test, and Fired tells.
class PipeWatchdog {
public:
    PipeWatchdog(std::string path, std::chrono::seconds grace)
        : m_thread([this, path = std::move(path), grace] { Run(path, grace); }) {}
    ~PipeWatchdog() { Stop(); }
    // Sets the flag under the mutex so the thread cannot miss it between its check and its wait.
    // The joinable test lets the destructor call this again after an explicit Stop.
    void Stop() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    // Reads without the lock, so call it after Stop: the join makes the thread's write visible
    // here.
    bool Fired() const { return m_fired; }

private:
    void Run(const std::string& path, std::chrono::seconds grace) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // True means Stop came within the grace time, so the pipe is never touched and Fired stays
        // false.
        if (m_wake.wait_for(lock, grace, [this] { return m_stopped; }))
            return;
        m_fired = true;
        // O_NONBLOCK makes the open fail at once when nobody reads, so the watchdog cannot hang on
        // the pipe itself.
        while (!m_stopped) {
            // Succeeds only while a reader is waiting.
            const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            // Closing at once gives the released reader an end of file instead of a further wait
            // for data.
            if (fd >= 0)
                ::close(fd);
            // The wait gives up the mutex for up to 10 ms; without it Stop could never set the
            // flag.
            m_wake.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_stopped; });
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
    bool m_fired = false;
    // Declared last, because the thread starts during construction and uses the mutex, the
    // condition and both flags.
    std::thread m_thread;
};

TEST_F(DocSaveTest, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
    PlayUntilMidDay();
    const std::string pipe = PathOf("x.vld");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string folderNamedLikeASave = PathOf("d.vld");
    fs::create_directory(folderNamedLikeASave);
    // The grace time is long enough that a slow run does not count as a blocked load.
    PipeWatchdog watchdog(pipe, std::chrono::seconds(30));
    for (const std::string& path : {pipe, folderNamedLikeASave}) {
        EXPECT_FALSE(doc->LoadGame(path)) << path;
        messages.clear();
        answer = path;
        doc->OnFileOpen();
        EXPECT_EQ(messages, std::vector<std::string>{docio::kCantOpenMessage}) << path;
        EXPECT_EQ(doc->m_nDay, 13) << path;
        EXPECT_EQ(doc->m_nStep, 42) << path;
    }
    watchdog.Stop();
    EXPECT_FALSE(watchdog.Fired()) << "a load waited for a writer to the pipe";
}

TEST_F(DocSaveTest, RefusedFilesLeaveTheGameAsItWas) {
    PlayUntilMidDay();
    std::string badDay(save::kEmptyVldBytes, '\0');
    // The size is right and byte 0 holds the day: 28 is one past day 27, the last one with a
    // record line.
    badDay[0] = 28;
    const std::vector<std::pair<std::string, std::string>> files = {
        {"day28.vld", badDay},
        {"short.vld", std::string(100, '\0')},
        {"long.vld", std::string(save::kEmptyVldBytes + 7, '\0')},
    };
    for (const auto& [name, bytes] : files) {
        vlmtest::WriteFileBytes(PathOf(name), bytes);
        EXPECT_FALSE(doc->LoadGame(PathOf(name))) << name;
        messages.clear();
        answer = PathOf(name);
        doc->OnFileOpen();
        EXPECT_EQ(messages.size(), 1u) << name;
        EXPECT_EQ(doc->m_nDay, 13) << name;
        EXPECT_EQ(doc->m_nStep, 42) << name;
        EXPECT_EQ(doc->m_score[0], 100) << name;
        // Still 14 lines and not the 28 of a loaded game, so the records were not replaced before
        // the refusal.
        EXPECT_EQ(doc->m_records[0].GetCount(), 14u) << name;
    }
    // A refused file is not remembered as the last one.
    EXPECT_EQ(platform::GetProfileString("file", "last"), "");
    // A file that cannot be opened is passed over without a message.
    messages.clear();
    answer = PathOf("nothing.vld");
    doc->OnFileOpen();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(doc->m_nDay, 13);
}

} // namespace
