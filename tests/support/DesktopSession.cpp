/*
 * Runs external programs and turns their text output into values that tests can compare. A
 * DesktopSession forks Xvfb, learns its display number through a pipe, puts that number into
 * DISPLAY and then starts the window manager if one was asked for. The free functions build
 * xwininfo, xprop or xdotool command lines and run them through Output, so they reach whichever
 * server DISPLAY names at that moment. Replies pass through small parsers such as ValueOf and
 * SplitList, and a failed command usually shows up as an empty string, list or rectangle. Anything
 * that takes time to happen is polled with WaitUntil.
 */
#include "tests/support/DesktopSession.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vlmtest {

namespace {

using Clock = std::chrono::steady_clock;

// Ends a child: SIGTERM, then SIGKILL when it does not go within a while.
void EndChild(pid_t pid) {
    // A pid of -1 is a child that was never started or whose fork failed. It must not reach kill,
    // where -1 addresses every process the caller may signal and 0 the caller's own process group.
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    int status = 0;
    // Up to 50 rounds of 100 ms give the child about five seconds to go by itself.
    for (int i = 0; i < 50; ++i) {
        // Any nonzero result ends the wait: the pid means the child has just been reaped, and -1
        // means there is no such child left to wait for, for instance because ChildRunning reaped
        // it earlier.
        if (::waitpid(pid, &status, WNOHANG) != 0)
            return;
        Sleep(100);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
}

// With WNOHANG, waitpid returns 0 only while the child exists and has not exited. The call that
// first sees the exit also reaps the child; later calls get -1 and still answer false.
bool ChildRunning(pid_t pid) {
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, WNOHANG) == 0;
}

// Called in a forked child before exec, so the redirection carries over to the started program and
// leaves the test's own output alone.
void SilenceOutput() {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::close(null);
    }
}

// The value of an xprop line, trimmed: after its "=", or after "):" for the
// window-valued properties; empty when xprop reports the property missing.
std::string ValueOf(const std::string& line) {
    // "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 5" yields "1, 1, 20, 5", and
    // "WM_TRANSIENT_FOR(WINDOW): window id # 0x1e00007" yields "window id # 0x1e00007". A "not
    // found." line has neither separator and yields an empty string.
    auto at = line.find('=');
    if (at == std::string::npos) {
        at = line.find("):");
        if (at == std::string::npos)
            return {};
        // Moves from the bracket to the colon, so that the substr below starts after the separator
        // in both cases.
        ++at;
    }
    std::string value = line.substr(at + 1);
    const auto first = value.find_first_not_of(" \t\n");
    const auto last = value.find_last_not_of(" \t\n");
    return first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
}

// Splits at commas and trims blanks around each item; blank items are dropped, so an empty value
// gives an empty list.
std::vector<std::string> SplitList(const std::string& value) {
    std::vector<std::string> items;
    std::istringstream in(value);
    for (std::string item; std::getline(in, item, ',');) {
        const auto first = item.find_first_not_of(" \t");
        if (first != std::string::npos)
            items.push_back(item.substr(first, item.find_last_not_of(" \t") - first + 1));
    }
    return items;
}

// The "Parent window id" or "Root window id" of xwininfo -tree.
std::string TreeField(const std::string& id, const std::string& field) {
    std::istringstream info(Output("xwininfo -tree -id " + id + " 2>/dev/null"));
    for (std::string line; std::getline(info, line);) {
        const auto at = line.find(field);
        if (at == std::string::npos)
            continue;
        // Takes only the first word after the field, because xwininfo may print the window's name
        // behind the id.
        std::istringstream rest(line.substr(at + field.size()));
        std::string window;
        rest >> window;
        return window;
    }
    return {};
}

// The ids of the root window's children, bottom of the stack first.
std::vector<long> RootChildrenBottomUp() {
    // xwininfo lists the children top-most first.
    std::vector<long> children;
    std::istringstream info(Output("xwininfo -root -children 2>/dev/null"));
    bool listing = false;
    for (std::string line; std::getline(info, line);) {
        // The heading, such as "5 children:", starts the list. The root and parent ids printed
        // before it must not be taken for children.
        if (line.find("child") != std::string::npos && line.find(':') != std::string::npos) {
            listing = true;
            continue;
        }
        if (!listing)
            continue;
        std::istringstream words(line);
        std::string window;
        if (words >> window && window.rfind("0x", 0) == 0)
            children.insert(children.begin(), std::strtol(window.c_str(), nullptr, 16));
    }
    return children;
}

} // namespace

std::string WindowManagerName(WindowManager manager) {
    switch (manager) {
    case WindowManager::Openbox:
        return "openbox";
    case WindowManager::Metacity:
        return "metacity";
    case WindowManager::None:
        break;
    }
    return "none";
}

std::vector<WindowManager> AllWindowManagers() {
    return {WindowManager::None, WindowManager::Openbox, WindowManager::Metacity};
}

std::string ScreenRect::ToString() const {
    return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" +
           std::to_string(height);
}

// ----- the session

DesktopSession::DesktopSession(WindowManager manager, int width, int height) : m_manager(manager) {
    // Saved before anything changes it. An unset DISPLAY leaves the optional empty, which the
    // destructor answers with unsetenv rather than an empty value.
    if (const char* display = std::getenv("DISPLAY"))
        m_previousDisplay = display;
    if (!StartServer(width, height))
        return;
    ::setenv("DISPLAY", m_display.c_str(), 1);
    // DISPLAY has to be set before this, since both the manager process and the xprop calls that
    // watch for it inherit it from the environment.
    m_ready = manager == WindowManager::None || StartManager();
}

DesktopSession::~DesktopSession() {
    // The manager is a client of the server, so it goes first. Pids still at -1 are ignored by
    // EndChild, which makes this work after a partly failed start too.
    EndChild(m_managerPid);
    EndChild(m_server);
    if (m_previousDisplay)
        ::setenv("DISPLAY", m_previousDisplay->c_str(), 1);
    else
        ::unsetenv("DISPLAY");
}

bool DesktopSession::StartServer(int width, int height) {
    // Xvfb picks a free display number itself and writes it with a newline to the descriptor given
    // by -displayfd, so sessions running side by side need not agree on numbers.
    int fds[2];
    if (::pipe(fds) != 0) {
        m_problem = "no pipe";
        return false;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    m_server = ::fork();
    if (m_server == 0) {
        ::close(fds[0]);
        SilenceOutput();
        // The write end stays open across exec, and its number is passed on as text.
        const std::string fd = std::to_string(fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                 "-nolisten", "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c;
    // Blocks until the newline or end of file. End of file can only come because the parent has
    // closed its own copy of the write end: if exec fails, the child's exit closes the last one
    // and number stays empty. A failed fork skips the loop with the same result.
    while (m_server > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    if (number.empty()) {
        m_problem = "Xvfb did not start";
        return false;
    }
    m_display = ":" + number;
    return true;
}

bool DesktopSession::StartManager() {
    const std::string name = WindowManagerName(m_manager);
    m_managerPid = ::fork();
    if (m_managerPid == 0) {
        SilenceOutput();
        if (m_manager == WindowManager::Openbox)
            ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        else
            ::execlp("metacity", "metacity", "--replace", "--sm-disable", "--no-composite",
                     static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The manager owns the screen once the root names its check window and
    // that window carries the manager's name.
    const bool owns = WaitUntil(
        [this] {
            // A manager that has exited cannot count as owner, whatever properties are found on
            // the root.
            if (!ChildRunning(m_managerPid))
                return false;
            const std::string check = Property("root", "_NET_SUPPORTING_WM_CHECK");
            const auto hash = check.find("# ");
            if (hash == std::string::npos)
                return false;
            // From "window id # 0x400012" this keeps "0x400012", which xprop accepts as an id.
            const std::string window = check.substr(hash + 2);
            return !Property(window, "_NET_WM_NAME").empty();
        },
        std::chrono::seconds(30));
    if (!owns)
        m_problem = name + " did not take the screen";
    return owns;
}

// ----- commands

std::string Output(const std::string& command) {
    // The command goes to the shell as it stands, so quoting is up to the caller. The exit status
    // is dropped; a command that cannot be run gives an empty string, just like one that prints
    // nothing.
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

void Xdotool(const std::string& arguments) {
    // Returns only after xdotool has exited. Its failure is not reported, so callers have to check
    // the effect, as FocusWindow does.
    Output("xdotool " + arguments + " >/dev/null 2>&1");
}

void Sleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds timeout) {
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
        if (condition())
            return true;
        Sleep(100);
    }
    // One last try after the deadline catches a change during the final sleep and ensures that the
    // condition runs at least once, even with a zero timeout.
    return condition();
}

// ----- geometry and properties

ScreenRect ClientRect(const std::string& id) {
    ScreenRect rect;
    std::istringstream info(Output("xwininfo -id " + id + " 2>/dev/null"));
    for (std::string line; std::getline(info, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        // atoi skips the blanks after the colon and gives 0 for lines without a number there.
        // Lines matching none of the labels below are ignored, so a window that is gone leaves the
        // rectangle all zero.
        const int value = std::atoi(line.c_str() + colon + 1);
        if (line.find("Absolute upper-left X") != std::string::npos)
            rect.x = value;
        else if (line.find("Absolute upper-left Y") != std::string::npos)
            rect.y = value;
        else if (line.find("  Width") == 0)
            rect.width = value;
        else if (line.find("  Height") == 0)
            rect.height = value;
    }
    return rect;
}

FrameExtents FrameExtentsOf(const std::string& id) {
    const std::vector<long> n = Numbers(id, "_NET_FRAME_EXTENTS");
    if (n.size() != 4)
        return {};
    // The property lists left, right, top, bottom, which is also the member order of FrameExtents.
    return {static_cast<int>(n[0]), static_cast<int>(n[1]), static_cast<int>(n[2]),
            static_cast<int>(n[3])};
}

ScreenRect OuterRect(const std::string& id) {
    const ScreenRect client = ClientRect(id);
    const FrameExtents e = FrameExtentsOf(id);
    // A client at 100,120 of 640x480 with extents 1, 1, 20, 5 gives 99,100 and 642x505.
    return {client.x - e.left, client.y - e.top, client.width + e.left + e.right,
            client.height + e.top + e.bottom};
}

std::string Property(const std::string& id, const std::string& name) {
    const std::string target = id == "root" ? "-root" : "-id " + id;
    return ValueOf(Output("xprop " + target + " " + name + " 2>/dev/null"));
}

std::vector<std::string> AtomList(const std::string& id, const std::string& name) {
    return SplitList(Property(id, name));
}

std::vector<long> Numbers(const std::string& id, const std::string& name) {
    std::vector<long> numbers;
    for (const std::string& item : SplitList(Property(id, name))) {
        std::string digits = item;
        const auto hash = digits.find("# ");
        if (hash != std::string::npos)
            digits = digits.substr(hash + 2);
        // Base 0 accepts both "0x2" and "2". Items with no leading number are left out, so
        // positions in the result match the property only when every item is numeric.
        char* end = nullptr;
        const long value = std::strtol(digits.c_str(), &end, 0);
        if (end != digits.c_str())
            numbers.push_back(value);
    }
    return numbers;
}

std::string WindowName(const std::string& id) {
    std::string name = Property(id, "_NET_WM_NAME");
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    return name;
}

std::string TransientFor(const std::string& id) {
    const std::vector<long> n = Numbers(id, "WM_TRANSIENT_FOR");
    // Written in decimal, the form in which xdotool prints the ids that VisibleWindows returns, so
    // the two can be compared as text.
    return n.empty() ? std::string() : std::to_string(n.front());
}

std::optional<MotifHints> MotifHintsOf(const std::string& id) {
    // flags, functions, decorations, input mode, status.
    const std::vector<long> n = Numbers(id, "_MOTIF_WM_HINTS");
    if (n.size() < 3)
        return std::nullopt;
    constexpr long kFunctions = 1, kDecorations = 2;
    constexpr long kAll = 1;
    MotifHints hints;
    // Decorations count only when the flags say the field is set. With the "all" bit the other
    // bits are not read and the defaults, all true, stay. Flags 2 with decorations 10 (2 + 8) keep
    // border and title but clear minimize and maximize.
    if ((n[0] & kDecorations) && !(n[2] & kAll)) {
        hints.border = (n[2] & 2) != 0;
        hints.title = (n[2] & 8) != 0;
        hints.minimize = (n[2] & 32) != 0;
        hints.maximize = (n[2] & 64) != 0;
    }
    if ((n[0] & kFunctions) && !(n[1] & kAll)) {
        // A button needs both fields to allow it, so these only narrow what the decorations left.
        // Close has no decoration bit here and depends on the functions alone.
        hints.minimize = hints.minimize && (n[1] & 8) != 0;
        hints.maximize = hints.maximize && (n[1] & 16) != 0;
        hints.close = (n[1] & 32) != 0;
    }
    return hints;
}

std::string TopLevelOf(const std::string& id) {
    const std::string root = TreeField(id, "Root window id:");
    std::string window = id;
    // Climbs one parent at a time until the next one is the root. An empty parent means xwininfo
    // could not read the window, and the depth limit bounds the number of xwininfo runs.
    for (int depth = 0; depth < 16; ++depth) {
        const std::string parent = TreeField(window, "Parent window id:");
        if (parent.empty() || parent == root)
            return window;
        window = parent;
    }
    return window;
}

bool IsAbove(const std::string& upper, const std::string& lower) {
    // The ids are compared as numbers because TopLevelOf returns either the caller's own text,
    // possibly decimal, or the hexadecimal form of xwininfo.
    const long up = std::strtol(TopLevelOf(upper).c_str(), nullptr, 0);
    const long low = std::strtol(TopLevelOf(lower).c_str(), nullptr, 0);
    int upAt = -1;
    int lowAt = -1;
    const std::vector<long> stack = RootChildrenBottomUp();
    for (int i = 0; i < static_cast<int>(stack.size()); ++i) {
        if (stack[i] == up)
            upAt = i;
        if (stack[i] == low)
            lowAt = i;
    }
    // A window not found among the root's children keeps -1 and makes the answer false, and so do
    // two windows sharing one top level.
    return upAt >= 0 && lowAt >= 0 && upAt > lowAt;
}

// ----- the windows of a process

std::vector<XWindow> VisibleWindows(pid_t pid) {
    std::vector<XWindow> windows;
    std::istringstream ids(
        Output("xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null"));
    // Each rectangle comes from a separate xwininfo run, so a window that closes after the search
    // is listed with a zero rectangle.
    for (std::string id; ids >> id;)
        windows.push_back({id, ClientRect(id)});
    return windows;
}

std::optional<XWindow> WindowOfWidth(pid_t pid, int width, int tolerance) {
    for (const XWindow& window : VisibleWindows(pid))
        if (std::abs(window.rect.width - width) <= tolerance)
            return window;
    return std::nullopt;
}

std::optional<XWindow> WindowOfSize(pid_t pid, int width, int height) {
    for (const XWindow& window : VisibleWindows(pid))
        if (window.rect.width == width && window.rect.height == height)
            return window;
    return std::nullopt;
}

std::optional<XWindow> WindowNamed(pid_t pid, const std::string& name) {
    for (const XWindow& window : VisibleWindows(pid))
        if (WindowName(window.id) == name)
            return window;
    return std::nullopt;
}

std::optional<XWindow> WaitForWindow(const std::function<std::optional<XWindow>()>& find,
                                     std::chrono::seconds timeout) {
    std::optional<XWindow> found;
    // The lambda keeps the finder's latest result. WaitUntil stops at the first success, so found
    // holds that window, or is empty after a timeout.
    WaitUntil([&] { return (found = find()).has_value(); }, timeout);
    return found;
}

std::string DescribeWindows(pid_t pid) {
    std::string list;
    for (const XWindow& window : VisibleWindows(pid))
        list += "\n  " + window.id + " \"" + WindowName(window.id) + "\" " + window.rect.ToString();
    return list;
}

// ----- input

void ClickAt(int x, int y) {
    Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

void ClickIn(const XWindow& window, int dx, int dy) {
    // Uses the rectangle read when the window was looked up; after the window moves, look it up
    // again before clicking.
    ClickAt(window.rect.x + dx, window.rect.y + dy);
}

bool FocusWindow(const std::string& id, std::chrono::seconds timeout) {
    return WaitUntil(
        [&] {
            // windowactivate is a request to a window manager, so it is sent only when the root
            // names one.
            if (!Property("root", "_NET_SUPPORTING_WM_CHECK").empty())
                Xdotool("windowactivate " + id);
            Xdotool("windowfocus " + id);
            Sleep(100);
            std::string focus = Output("xdotool getwindowfocus 2>/dev/null");
            focus = focus.substr(0, focus.find('\n'));
            // A text comparison: id must be in decimal as xdotool prints it, since a hexadecimal
            // id would never match. On a mismatch WaitUntil repeats the focus requests as well as
            // the check.
            return focus == id;
        },
        timeout);
}

bool EnterPlayerName(const XWindow& dialog) {
    const bool focused = FocusWindow(dialog.id);
    // Keys go to whichever window has the focus, hence FocusWindow first. Selecting and deleting
    // clears text already in the field, so the name is not appended to it.
    Xdotool("key ctrl+a BackSpace");
    Xdotool("type Anna");
    Xdotool("key Tab ctrl+a BackSpace");
    Xdotool("type Smith");
    ClickIn(dialog, kNameDialogOkX, kNameDialogOkY);
    return focused;
}

} // namespace vlmtest
