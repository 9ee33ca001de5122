/*
 * Forks a child that opens the settings database on its own SQLite connection and keeps a lock on
 * it. Two pipes carry the handshake: the child writes '1' or '0' to ready after trying for the
 * lock, then blocks on release until the parent closes m_release.
 */
#include "tests/support/StoreLock.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Registry.h"

namespace vlmtest {
namespace {

// This process lets go of the store (its connection follows the settings folder), so that
// another one can lock it exclusively.
void CloseOwnConnection() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A copy is needed because setenv may invalidate the pointer that getenv returned.
    const std::string saved = config ? config : "";
    const std::string elsewhere =
        (std::filesystem::temp_directory_path() / ("store-lock-" + std::to_string(getpid())))
            .string();
    setenv("XDG_CONFIG_HOME", elsewhere.c_str(), 1);
    platform::RegKeyExists("Software");
    std::filesystem::remove_all(elsewhere);
    if (config)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

bool TakeLock(sqlite3* db, ScopedStoreLock::Kind kind, const std::string& sqlInLock) {
    const char* begin = kind == ScopedStoreLock::Kind::Exclusive
                            ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE"
                            : "BEGIN IMMEDIATE";
    if (sqlite3_exec(db, begin, nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    if (!sqlInLock.empty() &&
        sqlite3_exec(db, sqlInLock.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    // Exclusive mode keeps its lock after the commit; a write lock is held until then.
    if (kind == ScopedStoreLock::Kind::Exclusive)
        return sqlite3_exec(db, "UPDATE reg_values SET data = data WHERE 0; COMMIT", nullptr,
                            nullptr, nullptr) == SQLITE_OK;
    return true;
}

} // namespace

ScopedStoreLock::ScopedStoreLock(Kind kind, const std::string& sqlInLock) {
    if (kind == Kind::Exclusive)
        CloseOwnConnection();
    // Asked after CloseOwnConnection() has put the variable back, so the path belongs to the real
    // settings folder.
    const std::string path = platform::RegistryDatabasePath();
    int ready[2];
    int release[2];
    if (pipe(ready) != 0 || pipe(release) != 0)
        return;
    m_child = fork();
    if (m_child == 0) {
        close(ready[0]);
        // While the child kept its own copy of this write end, its read would never see the
        // parent's close.
        close(release[1]);
        alarm(120); // never outlives a test that forgot it
        sqlite3* db = nullptr;
        const bool locked =
            sqlite3_open(path.c_str(), &db) == SQLITE_OK && TakeLock(db, kind, sqlInLock);
        const char byte = locked ? '1' : '0';
        (void)!write(ready[1], &byte, 1);
        char ignored = 0;
        (void)!read(release[0], &ignored, 1); // until the parent closes its end
        if (kind == Kind::Write)
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        // _exit skips the exit handlers and stream buffers inherited from the test program.
        _exit(0);
    }
    // With this copy closed, a child that dies before reporting gives end of file, and m_held
    // stays false.
    close(ready[1]);
    close(release[0]);
    m_release = release[1];
    char byte = 0;
    m_held = read(ready[0], &byte, 1) == 1 && byte == '1';
    close(ready[0]);
}

ScopedStoreLock::~ScopedStoreLock() {
    Release();
}

void ScopedStoreLock::Release() {
    if (m_release >= 0) {
        // Must come before waitpid: the child does not exit until this end closes.
        close(m_release);
        m_release = -1;
    }
    if (m_child > 0) {
        int status = 0;
        waitpid(m_child, &status, 0);
        m_child = -1;
    }
    m_held = false;
}

} // namespace vlmtest
