// Named mutexes and global atoms shared between processes of the user, kept
// as files in $XDG_RUNTIME_DIR (or, without it, in a private 0700 folder under
// the temporary folder). A mutex is a lock file held with flock(): the kernel
// drops it when its holder ends, however it ends, as the system does for a
// mutex. An atom is a counted file (see GlobalAtom).
//
// Names are any text (e.g. "Velmora Project"); they are escaped into a safe
// file name, so a name can never make a path. Mutex names are case-sensitive;
// atom names ignore ASCII case, as the system's atom table does.
#pragma once

#include <string>

namespace platform {

// The file a mutex or an atom of this name is kept in (exposed for tests);
// empty when no private folder for the locks can be had.
std::string MutexFilePath(const std::string& name);
std::string AtomFilePath(const std::string& name);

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

    // True when another holder (another process, or another object of this
    // process) had the mutex at construction.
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

// A global atom: a name in a table shared by the user's processes, counted like
// the system's atom table counts adds and deletes. Constructing adds the name
// once, destroying deletes it once; the name stays while its count is above
// zero. Like the system's table, the count is not tied to a process: an atom
// whose holder ends without deleting it (Keep(), or a crash) stays until the
// session ends (the runtime folder is cleared at logout).
class GlobalAtom {
public:
    explicit GlobalAtom(const std::string& name);
    ~GlobalAtom();
    GlobalAtom(const GlobalAtom&) = delete;
    GlobalAtom& operator=(const GlobalAtom&) = delete;
    GlobalAtom(GlobalAtom&& other) noexcept;
    GlobalAtom& operator=(GlobalAtom&& other) noexcept;

    // True when the name was added (false when the table cannot be written).
    bool Added() const { return m_added; }
    // Leaves the name in the table when this object goes: an add never deleted.
    void Keep() { m_added = false; }

private:
    void Delete();
    std::string m_path;
    bool m_added = false;
};

// True while the atom's count is above zero; leaves nothing behind.
bool GlobalAtomExists(const std::string& name);

} // namespace platform
