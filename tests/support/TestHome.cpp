/*
 * Makes uniquely named folders below the temporary folder and removes them with their owner.
 * ScopedTestHome also points five environment variables into its folder and later puts the old
 * values back, so nested homes must end in the reverse order of their making. While a home is
 * alive, a new ScopedTempDir lands in its tmp folder, because TMPDIR points there.
 */
#include "tests/support/TestHome.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace vlmtest {
namespace {

const char* const kVariables[5] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR",
                                   "TMPDIR"};

std::filesystem::path MakeUniqueDir(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

} // namespace

ScopedTestHome::ScopedTestHome() : m_root(MakeUniqueDir("vlm-home-")) {
    // The order must match kVariables, since one index walks both.
    const std::filesystem::path values[5] = {m_root, ConfigHome(), DataHome(), RuntimeDir(),
                                             m_root / "tmp"};
    for (int i = 0; i < 5; ++i) {
        const char* old = std::getenv(kVariables[i]);
        m_saved[i] = old ? old : "";
        std::filesystem::create_directories(values[i]);
        setenv(kVariables[i], values[i].c_str(), 1);
    }
    // XDG_RUNTIME_DIR must be open to its owner alone, while create_directories leaves the mode to
    // the umask.
    std::filesystem::permissions(RuntimeDir(), std::filesystem::perms::owner_all);
}

ScopedTestHome::~ScopedTestHome() {
    for (int i = 0; i < 5; ++i) {
        if (m_saved[i].empty())
            unsetenv(kVariables[i]);
        else
            setenv(kVariables[i], m_saved[i].c_str(), 1);
    }
    // With an error_code a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

ScopedTempDir::ScopedTempDir() : m_path(MakeUniqueDir("vlm-test-")) {}

ScopedTempDir::~ScopedTempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace vlmtest
