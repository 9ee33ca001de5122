// Another program holding the settings store locked: a child process opens
// the database and holds a lock until Release() or the end of the scope.
#pragma once

#include <string>
#include <sys/types.h>

namespace vlmtest {

class ScopedStoreLock {
public:
    enum class Kind {
        Write,     // a write transaction: others read on, but cannot write
        Exclusive, // exclusive locking mode: others can neither read nor write
    };
    // Returns once the lock is held (Held() tells). sqlInLock runs inside the
    // holder's transaction first, as the other program's own change.
    explicit ScopedStoreLock(Kind kind, const std::string& sqlInLock = "");
    ~ScopedStoreLock();
    ScopedStoreLock(const ScopedStoreLock&) = delete;
    ScopedStoreLock& operator=(const ScopedStoreLock&) = delete;

    bool Held() const { return m_held; }
    // Commits the holder's transaction and waits until it has let go.
    void Release();

private:
    pid_t m_child = -1;
    int m_release = -1; // write end: closing it lets the holder go
    bool m_held = false;
};

} // namespace vlmtest
