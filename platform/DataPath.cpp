#include "platform/DataPath.h"

#include "platform/CodePage.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {
namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t length = b < 0x80           ? 1
                                   : (b >> 5) == 0x6  ? 2
                                   : (b >> 4) == 0xE  ? 3
                                   : (b >> 3) == 0x1E ? 4
                                                      : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

// Splits at '/' and '\\', dropping empty parts. A '\\' byte that is the second byte of a CP932
// character (as in "\x83\x5C") is part of the name; in a part that is valid UTF-8 (a name the
// system gave) every '\\' separates, since UTF-8 never uses that byte inside a character.
std::vector<std::string> SplitComponents(const std::string& path) {
    std::vector<std::string> parts;
    const auto add = [&](std::string_view part) {
        if (!part.empty())
            parts.emplace_back(part);
    };
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        const std::string_view segment(path.data() + start, slash - start);
        const bool utf8 = IsValidUtf8(segment);
        std::size_t partStart = 0;
        for (std::size_t i = 0; i < segment.size();) {
            const std::size_t length = utf8 ? 1 : MbCharLength(segment, i);
            if (length == 1 && segment[i] == '\\') {
                add(segment.substr(partStart, i - partStart));
                partStart = i + 1;
            }
            i += length;
        }
        add(segment.substr(partStart));
        start = slash + 1;
    }
    return parts;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

bool EqualsNoCaseAscii(const std::string& a, const std::string& b) {
    const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return fold(x) == fold(y); });
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

std::vector<std::string> SortedEntries(const std::string& dir) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, DirCloser> handle(opendir(dir.empty() ? "." : dir.c_str()));
    if (!handle)
        return names;
    while (const dirent* entry = readdir(handle.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The component as the file system may spell it in UTF-8, when it is CP932 text with
// characters beyond ASCII (engine text is CP932; file names on disk are UTF-8).
std::string Utf8Spelling(const std::string& component) {
    const bool ascii = std::all_of(component.begin(), component.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return {};
    const std::string utf8 = Cp932ToUtf8(component);
    return utf8.find("\xEF\xBF\xBD") == std::string::npos ? utf8 : std::string();
}

// The entry of `dir` to use for `component`, or empty when there is none.
std::string ResolveComponent(const std::string& dir, const std::string& component) {
    if (Exists(dir + component))
        return component;
    const std::string utf8 = Utf8Spelling(component);
    if (!utf8.empty() && Exists(dir + utf8))
        return utf8;
    for (const std::string& entry : SortedEntries(dir)) {
        if (MbCompareNoCase(entry, component) == 0 ||
            (!utf8.empty() && EqualsNoCaseAscii(entry, utf8)))
            return entry;
    }
    return {};
}

} // namespace

std::string ToFileSystemPath(const std::string& dataPath) {
    if (dataPath.empty())
        return {};
    std::string out = IsSeparator(dataPath.front()) ? "/" : "";
    const std::vector<std::string> components = SplitComponents(dataPath);
    // Ends with a separator unless it ends with its last name (which may end in 0x5C).
    const bool trailingSeparator = components.empty() || !dataPath.ends_with(components.back());
    bool parentExists = true;
    for (const std::string& component : components) {
        std::string resolved;
        if (component == "." || component == "..")
            resolved = component;
        else if (parentExists)
            resolved = ResolveComponent(out, component);
        if (resolved.empty()) {
            resolved = component;
            parentExists = false; // nothing below a missing folder can exist
        }
        out += resolved;
        out += '/';
    }
    if (!trailingSeparator && out.size() > 1)
        out.pop_back();
    return out;
}

std::string GetProgramFolder() {
    std::string buffer(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size())
        return {};
    buffer.resize(static_cast<std::size_t>(length));
    const std::size_t slash = buffer.rfind('/');
    return slash == std::string::npos ? std::string() : buffer.substr(0, slash + 1);
}

bool FileExistsNoCase(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(ToFileSystemPath(path).c_str(), &st) == 0;
}

} // namespace platform
