/*
 * Opens files with the desktop's default application and writes the small text files that tie a
 * document type or a menu entry to a program. Plain functions build the texts; WriteIfChanged puts
 * them on disk and reports whether anything changed, and that result decides whether the mime
 * database is refreshed. The launch and the refresh can each be replaced by a function kept in an
 * unlocked static, so a replacement has to be set while no other thread is using them.
 */
#include "platform/Shell.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <wx/utils.h>

#include "platform/DataPath.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

std::function<bool(const std::string&)>& Launcher() {
    static std::function<bool(const std::string&)> launcher;
    return launcher;
}

std::function<void(const std::string&)>& MimeRefresh() {
    static std::function<void(const std::string&)> refresh;
    return refresh;
}

bool LaunchDefault(const std::string& fsPath) {
    if (Launcher())
        return Launcher()(fsPath);
    return wxLaunchDefaultApplication(wxString::FromUTF8(fsPath));
}

void RefreshMimeDatabase(const std::string& mimeFolder) {
    if (MimeRefresh()) {
        MimeRefresh()(mimeFolder);
        return;
    }
    // Asynchronous: the start-up never waits for the desktop's tools. The folder
    // goes as its own argument, so no character of it is read by a shell.
    const std::wstring program = L"update-mime-database";
    const std::wstring folder = wxString::FromUTF8(mimeFolder).ToStdWstring();
    // The array only borrows the characters of program and folder, so both strings must live until
    // wxExecute returns; the null pointer marks its end.
    const wchar_t* const argv[] = {program.c_str(), folder.c_str(), nullptr};
    wxExecute(argv, wxEXEC_ASYNC | wxEXEC_HIDE_CONSOLE);
}

// Works in one pass over the input, so the ampersand of an inserted entity is not escaped again.
// Apostrophes stay as they are, which is enough because MimePackageText puts its attributes in
// double quotes.
std::string XmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A value of a desktop entry key: no line breaks, backslashes escaped.
std::string DesktopValue(const std::string& text) {
    std::string out;
    for (char c : text) {
        // A line break would end the value and start a new key line in the entry. A CR LF pair
        // becomes two spaces.
        if (c == '\n' || c == '\r')
            out += ' ';
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

bool ReadWhole(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    // For an empty file this sets the fail bit of s, but text still becomes empty and the read
    // counts as a success.
    s << in.rdbuf();
    text = s.str();
    return true;
}

enum class WriteResult { Unchanged, Written, Failed };

// Writes the text through a temporary file renamed over the target, unless
// the target already holds it.
WriteResult WriteIfChanged(const fs::path& path, const std::string& text) {
    std::string old;
    if (ReadWhole(path, old) && old == text)
        return WriteResult::Unchanged;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    fs::path temp = path;
    // The process id keeps two programs that start together from writing the same temporary file,
    // and using the target's folder lets the rename stay on one file system.
    temp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return WriteResult::Failed;
        out << text;
        // Closing flushes the last bytes, so an error such as a full disk shows in the test below,
        // before the rename.
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            return WriteResult::Failed;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        return WriteResult::Failed;
    }
    return WriteResult::Written;
}

} // namespace

int OpenWithShell(const std::string& path) {
    if (path.empty())
        return kShellFileNotFound;
    const std::string fsPath = ToFileSystemPath(path);
    std::error_code ec;
    const fs::path p(fsPath);
    if (!fs::is_regular_file(p, ec)) {
        // A bare name such as a.vld has no parent path and is reported as a missing file, as is a
        // folder given in place of a file.
        const fs::path folder = p.parent_path();
        if (!folder.empty() && !fs::is_directory(folder, ec))
            return kShellPathNotFound;
        return kShellFileNotFound;
    }
    if (::access(fsPath.c_str(), R_OK) != 0)
        return kShellAccessDenied;
    return LaunchDefault(fsPath) ? kShellOpened : kShellNoAssociation;
}

void SetShellLauncherForTests(std::function<bool(const std::string&)> launcher) {
    Launcher() = std::move(launcher);
}

void SetMimeRefreshForTests(std::function<void(const std::string&)> refresh) {
    MimeRefresh() = std::move(refresh);
}

std::string MimePackageText(const DocumentType& type) {
    std::string glob = "*" + type.extension;
    std::string text;
    text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    text += "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    text += "  <mime-type type=\"" + XmlEscape(type.mimeType) + "\">\n";
    text += "    <comment>" + XmlEscape(type.typeName) + "</comment>\n";
    text += "    <glob pattern=\"" + XmlEscape(glob) + "\"/>\n";
    text += "  </mime-type>\n";
    text += "</mime-info>\n";
    return text;
}

std::string QuoteExecArgument(const std::string& argument) {
    // Inside double quotes the characters " ` $ and \ take a backslash; a
    // literal % is written %%. The whole value then gets the string-level
    // escape of backslashes.
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%') {
            quoted += "%%";
            continue;
        }
        quoted += c;
    }
    quoted += '"';
    // A $ leaves the loop as \$ and ends here as \\$; one backslash leaves the loop as two and
    // ends as four.
    return DesktopValue(quoted);
}

std::string DesktopEntryText(const DocumentType& type) {
    std::string text;
    text += "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=" + DesktopValue(type.appName) + "\n";
    text += "Comment=" + DesktopValue(type.typeName) + "\n";
    // The %f stays outside the quoting, which would double its percent sign; the desktop puts the
    // path of the opened file there.
    text += "Exec=" + QuoteExecArgument(type.program) + " %f\n";
    text += "MimeType=" + DesktopValue(type.mimeType) + ";\n";
    text += "Terminal=false\n";
    text += "NoDisplay=true\n";
    return text;
}

std::string LauncherEntryText(const LauncherEntry& entry) {
    std::string text;
    text += "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=" + DesktopValue(entry.name) + "\n";
    text += "Exec=" + QuoteExecArgument(entry.program) + "\n";
    text += "Terminal=false\n";
    text += "Categories=Game;\n";
    return text;
}

bool InstallLauncher(const LauncherEntry& entry) {
    const std::string dataHome = XdgDataHome();
    if (dataHome.empty() || entry.desktopId.empty())
        return false;
    const fs::path file = fs::path(dataHome) / "applications" / entry.desktopId;
    return WriteIfChanged(file, LauncherEntryText(entry)) != WriteResult::Failed;
}

std::string XdgDataHome() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored: with XDG_DATA_HOME=data and HOME=/home/u the result is
    // /home/u/.local/share.
    if (data && data[0] == '/')
        return data;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/share";
    return {};
}

bool RegisterDocumentType(const DocumentType& type) {
    const std::string dataHome = XdgDataHome();
    if (dataHome.empty() || type.extension.empty() || type.mimeType.empty())
        return false;
    const fs::path mimeFolder = fs::path(dataHome) / "mime";
    // Becomes a file name, so VLM.Doc gives VLM-Doc.xml and a slash cannot lead to another folder.
    std::string packageName = type.typeId;
    for (char& c : packageName)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '-';
    const fs::path package = mimeFolder / "packages" / (packageName + ".xml");
    const fs::path entry = fs::path(dataHome) / "applications" / type.desktopId;

    const WriteResult packageResult = WriteIfChanged(package, MimePackageText(type));
    const WriteResult entryResult = WriteIfChanged(entry, DesktopEntryText(type));
    // Only a package just written needs the refresh, and it has to be on disk first because the
    // tool reads the packages folder. A failed desktop entry does not hold the refresh back.
    if (packageResult == WriteResult::Written)
        RefreshMimeDatabase(mimeFolder.string());
    return packageResult != WriteResult::Failed && entryResult != WriteResult::Failed;
}

} // namespace platform
