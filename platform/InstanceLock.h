// Named mutexes and global atoms shared between processes of the user, kept
// as lock files held with flock() in $XDG_RUNTIME_DIR (or, without it, in a
// private 0700 folder under the temporary folder). The kernel drops a lock
// when its holder ends, however it ends, like the system does for a mutex.
//
// Names are any text (e.g. "Velmora Project"); they are escaped into a safe
// file name, so a name can never make a path.
#pragma once

#include <string>

namespace platform {

// The file a lock of this kind and name is kept in (exposed for tests).
std::string LockFilePath(const std::string& kind, const std::string& name);

class NamedMutex {
public:
    // Creates or opens the mutex and takes it when no other process holds it;
    // the test and the take are one step.
    explicit NamedMutex(const std::string& name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;
    NamedMutex(NamedMutex&& other) noexcept;
    NamedMutex& operator=(NamedMutex&& other) noexcept;

    // True when another process held the mutex at construction.
    bool AlreadyExists() const { return m_alreadyExists; }
    // True when this object holds the lock.
    bool Owns() const { return m_fd >= 0; }

private:
    void Release();
    int m_fd = -1;
    bool m_alreadyExists = false;
};

// True when some process holds the named mutex; leaves nothing behind.
bool NamedMutexExists(const std::string& name);

// A global atom: present while some object of this name lives in a process.
class GlobalAtom {
public:
    explicit GlobalAtom(const std::string& name);
    ~GlobalAtom();
    GlobalAtom(const GlobalAtom&) = delete;
    GlobalAtom& operator=(const GlobalAtom&) = delete;
    GlobalAtom(GlobalAtom&& other) noexcept;
    GlobalAtom& operator=(GlobalAtom&& other) noexcept;

private:
    void Release();
    int m_fd = -1;
};

bool GlobalAtomExists(const std::string& name);

} // namespace platform
