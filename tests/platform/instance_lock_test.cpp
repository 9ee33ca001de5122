#include "platform/InstanceLock.h"

#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A child process that runs `body`, then tells the parent over a pipe that it is ready and
// waits (holding whatever body made) until it is killed or told to go on.
class Child {
public:
    template <typename Fn> explicit Child(Fn&& body) {
        int toParent[2];
        int toChild[2];
        if (pipe(toParent) != 0 || pipe(toChild) != 0)
            std::abort();
        m_pid = fork();
        if (m_pid == 0) {
            close(toParent[0]);
            close(toChild[1]);
            const char result = body() ? '1' : '0';
            if (write(toParent[1], &result, 1) != 1)
                _exit(3);
            char go = 0;
            if (read(toChild[0], &go, 1) != 1)
                _exit(4);
            _exit(0);
        }
        close(toParent[1]);
        close(toChild[0]);
        m_read = toParent[0];
        m_write = toChild[1];
    }
    ~Child() {
        Finish();
        close(m_read);
    }

    // What body returned, once it has run.
    bool Result() {
        char result = 0;
        return read(m_read, &result, 1) == 1 && result == '1';
    }
    // Lets the child end normally (its destructors do not run: it leaves with _exit).
    void Finish() {
        if (m_write >= 0) {
            const char go = 'g';
            (void)!write(m_write, &go, 1);
            close(m_write);
            m_write = -1;
            waitpid(m_pid, nullptr, 0);
        }
    }
    void Kill() {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        close(m_write);
        m_write = -1;
    }

private:
    pid_t m_pid = -1;
    int m_read = -1;
    int m_write = -1;
};

} // namespace

TEST(InstanceLock, NamesBecomeSafeFileNamesInTheRuntimeFolder) {
    vlmtest::ScopedTestHome home;
    const std::string folder = home.RuntimeDir().string() + "/";
    const std::pair<std::string, std::string> cases[] = {
        {"Velmora Project", "kestrin-mutex-Velmora%20Project"},
        {"../../etc/passwd", "kestrin-mutex-..%2F..%2Fetc%2Fpasswd"},
        {"a\\b", "kestrin-mutex-a%5Cb"},
        {"", "kestrin-mutex-"},
        {".", "kestrin-mutex-."},
        {"\x83\x5C%", "kestrin-mutex-%83%5C%25"},
    };
    for (const auto& [name, file] : cases)
        EXPECT_EQ(MutexFilePath(name), folder + file) << name;

    // Long names stay within a file name's limit and stay apart.
    const std::string longA(300, '/');
    std::string longB = longA;
    longB.back() = '\\';
    const std::string a = MutexFilePath(longA);
    EXPECT_NE(a, MutexFilePath(longB));
    EXPECT_LT(fs::path(a).filename().string().size(), 255u);
    EXPECT_EQ(fs::path(a).parent_path(), home.RuntimeDir());

    EXPECT_EQ(AtomFilePath("VlmWindow"), folder + "kestrin-atom-vlmwindow");
}

TEST(InstanceLock, FallsBackToAPrivateFolderWhenTheRuntimeFolderIsUnfit) {
    vlmtest::ScopedTestHome home;
    const fs::path fallback = home.Root() / "tmp" / ("kestrin-" + std::to_string(geteuid()));
    const auto folderOf = [](const std::string& path) { return fs::path(path).parent_path(); };

    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(folderOf(MutexFilePath("m")), fallback);
    struct stat st {};
    ASSERT_EQ(stat(fallback.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A runtime folder others can write is not used.
    const fs::path shared = home.Root() / "shared";
    fs::create_directories(shared);
    chmod(shared.c_str(), 0777);
    setenv("XDG_RUNTIME_DIR", shared.c_str(), 1);
    EXPECT_EQ(folderOf(MutexFilePath("m")), fallback);
    setenv("XDG_RUNTIME_DIR", "relative/dir", 1);
    EXPECT_EQ(folderOf(MutexFilePath("m")), fallback);

    // A fallback folder someone planted as a link is refused: then nothing is locked.
    fs::remove_all(fallback);
    fs::create_directory_symlink(shared, fallback);
    EXPECT_EQ(MutexFilePath("m"), "");
    const NamedMutex mutex("m");
    EXPECT_FALSE(mutex.Owns());
    EXPECT_FALSE(mutex.AlreadyExists());
    EXPECT_TRUE(fs::is_empty(shared));
}

TEST(InstanceLock, SecondHolderSeesTheMutexAndItGoesWithItsHolder) {
    vlmtest::ScopedTestHome home;
    EXPECT_FALSE(NamedMutexExists("Velmora Project"));
    EXPECT_FALSE(fs::exists(MutexFilePath("Velmora Project"))); // the test created nothing

    Child holder([] {
        static NamedMutex mutex("Velmora Project"); // held until the process ends
        return mutex.Owns() && !mutex.AlreadyExists();
    });
    ASSERT_TRUE(holder.Result());
    EXPECT_TRUE(NamedMutexExists("Velmora Project"));
    EXPECT_FALSE(NamedMutexExists("velmora project")); // mutex names keep their case
    {
        const NamedMutex second("Velmora Project");
        EXPECT_TRUE(second.AlreadyExists());
        EXPECT_FALSE(second.Owns());
    }
    EXPECT_TRUE(NamedMutexExists("Velmora Project")); // a failed attempt takes nothing away

    holder.Kill(); // the kernel drops the lock of a killed holder
    EXPECT_FALSE(NamedMutexExists("Velmora Project"));
    const NamedMutex next("Velmora Project");
    EXPECT_TRUE(next.Owns());
    EXPECT_FALSE(next.AlreadyExists());
}

TEST(InstanceLock, ReleasingAndMovingTheMutex) {
    vlmtest::ScopedTestHome home;
    std::optional<NamedMutex> first(std::in_place, "m");
    ASSERT_TRUE(first->Owns());
    EXPECT_TRUE(NamedMutex("m").AlreadyExists()); // a second object of this process too

    NamedMutex moved(std::move(*first));
    EXPECT_FALSE(first->Owns());
    first.reset(); // the moved-from object releases nothing
    EXPECT_TRUE(NamedMutexExists("m"));
    Child observer([] { return NamedMutexExists("m") && NamedMutex("m").AlreadyExists(); });
    EXPECT_TRUE(observer.Result());
    observer.Finish(); // a forked child shares the lock until it ends (or execs: close-on-exec)

    moved = NamedMutex("other");
    EXPECT_FALSE(NamedMutexExists("m"));
    EXPECT_TRUE(NamedMutexExists("other"));
}

TEST(InstanceLock, OnlyOneOfManySimultaneousStartsOwnsTheMutex) {
    vlmtest::ScopedTestHome home;
    for (int round = 0; round < 15; ++round) {
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        std::vector<std::unique_ptr<Child>> starts;
        for (int i = 0; i < 3; ++i) {
            starts.push_back(std::make_unique<Child>([&] {
                close(go[1]);
                char c = 0;
                if (read(go[0], &c, 1) != 0) // every start waits for the same moment
                    return false;
                static NamedMutex mutex("race");
                return mutex.Owns() != mutex.AlreadyExists() && mutex.Owns();
            }));
        }
        close(go[0]);
        close(go[1]); // end of file releases all starts at once
        int owners = 0;
        for (auto& start : starts)
            owners += start->Result() ? 1 : 0;
        EXPECT_EQ(owners, 1) << "round " << round;
        starts.clear();
    }
}

TEST(InstanceLock, AtomsAreCountedAndOutliveTheirProcess) {
    vlmtest::ScopedTestHome home;
    EXPECT_FALSE(GlobalAtomExists("vlmwindow"));
    {
        const GlobalAtom a("vlmwindow");
        ASSERT_TRUE(a.Added());
        {
            const GlobalAtom b("VLMWINDOW"); // the same atom, added twice
            EXPECT_TRUE(GlobalAtomExists("VlmWindow"));
        }
        EXPECT_TRUE(GlobalAtomExists("vlmwindow")); // one add still stands
    }
    EXPECT_FALSE(GlobalAtomExists("vlmwindow"));
    EXPECT_FALSE(fs::exists(AtomFilePath("vlmwindow")));

    // An atom added by a process that ends without deleting it stays, as in the system's
    // table; one that is deleted does not.
    Child leaver([] {
        static GlobalAtom atom("vlmwindow"); // never deleted: the process is killed
        return atom.Added();
    });
    ASSERT_TRUE(leaver.Result());
    leaver.Kill();
    EXPECT_TRUE(GlobalAtomExists("vlmwindow"));

    {
        GlobalAtom kept("kept");
        kept.Keep();
    }
    EXPECT_TRUE(GlobalAtomExists("kept"));

    GlobalAtom moved("m");
    GlobalAtom target(std::move(moved));
    EXPECT_FALSE(moved.Added());
    EXPECT_TRUE(GlobalAtomExists("m"));
    target = GlobalAtom("n");
    EXPECT_FALSE(GlobalAtomExists("m"));
    EXPECT_TRUE(GlobalAtomExists("n"));
}

TEST(InstanceLock, AtomCountSurvivesConcurrentAddsAndDeletes) {
    vlmtest::ScopedTestHome home;
    const GlobalAtom base("busy");
    const auto churn = [] {
        for (int i = 0; i < 200; ++i) {
            const GlobalAtom atom("busy");
            if (!atom.Added())
                return false;
        }
        return true;
    };
    Child a(churn);
    Child b(churn);
    EXPECT_TRUE(churn());
    EXPECT_TRUE(a.Result());
    EXPECT_TRUE(b.Result());
    a.Finish();
    b.Finish();
    EXPECT_EQ(vlmtest::ReadFileBytes(AtomFilePath("busy")), "1\n");
}
