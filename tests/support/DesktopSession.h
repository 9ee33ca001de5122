// A desktop of its own for tests that drive real programs: a private Xvfb
// and, optionally, a window manager on it, with readers of what the X server
// holds (client geometry, frame extents, window-manager hints, stacking) and
// real X input through xdotool. Every reader and input function works on the
// display named by DISPLAY, which a session points at its own server while it
// lives.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace vlmtest {

enum class WindowManager { None, Openbox, Metacity };

// "none", "openbox", "metacity" (usable as a test parameter's name).
std::string WindowManagerName(WindowManager manager);
// Every manager the tests run under, the bare display first.
std::vector<WindowManager> AllWindowManagers();

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    int CentreX() const { return x + width / 2; }
    int CentreY() const { return y + height / 2; }
    bool Contains(int px, int py) const {
        return px >= x && px < Right() && py >= y && py < Bottom();
    }
    bool Contains(const ScreenRect& r) const {
        return r.x >= x && r.y >= y && r.Right() <= Right() && r.Bottom() <= Bottom();
    }
    std::string ToString() const;
};

// The decorations a window manager puts around a client window
// (_NET_FRAME_EXTENTS); all zero without a manager.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// A top-level client window as the X server has it: its id and the screen
// rectangle of its client area.
struct XWindow {
    std::string id;
    ScreenRect rect;
};

class DesktopSession {
public:
    // Starts an Xvfb of that screen size and the manager on it, waits until
    // the manager owns the screen, and points DISPLAY at the server.
    explicit DesktopSession(WindowManager manager, int width = 1280, int height = 1024);
    // Ends the manager and the server; DISPLAY gets its former value back.
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // True when the server runs and the manager asked for owns the screen.
    bool Ready() const { return m_ready; }
    // Why the session is not ready (for failure messages).
    const std::string& Problem() const { return m_problem; }
    WindowManager Manager() const { return m_manager; }
    // ":N".
    const std::string& Display() const { return m_display; }

private:
    bool StartServer(int width, int height);
    bool StartManager();

    WindowManager m_manager;
    std::string m_display;
    std::optional<std::string> m_previousDisplay;
    pid_t m_server = -1;
    pid_t m_managerPid = -1;
    bool m_ready = false;
    std::string m_problem;
};

// ----- running commands

// The standard output of a shell command.
std::string Output(const std::string& command);
// Runs xdotool with the arguments, its output and errors thrown away.
void Xdotool(const std::string& arguments);
void Sleep(int milliseconds);
// Polls the condition every 100 ms until it holds or the time is up.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds timeout);

// ----- geometry and properties read from the X server

// The screen rectangle of a window's client area (xwininfo).
ScreenRect ClientRect(const std::string& id);
FrameExtents FrameExtentsOf(const std::string& id);
// The client rectangle grown by the frame extents.
ScreenRect OuterRect(const std::string& id);
// The raw value of a window's property as xprop prints it after "=", empty
// when the window lacks it.
std::string Property(const std::string& id, const std::string& name);
// The atom names of an atom-list property (_NET_WM_STATE, _NET_WM_WINDOW_TYPE,
// _NET_WM_ALLOWED_ACTIONS).
std::vector<std::string> AtomList(const std::string& id, const std::string& name);
// The numbers of a cardinal or hint property (_MOTIF_WM_HINTS, WM_TRANSIENT_FOR
// comes out as one window id).
std::vector<long> Numbers(const std::string& id, const std::string& name);
std::string WindowName(const std::string& id);
// The program-set window this one is transient for, empty when none.
std::string TransientFor(const std::string& id);

// The decorations and functions a window asks for through _MOTIF_WM_HINTS;
// nullopt when it does not restrict them (no hint, or "all").
struct MotifHints {
    bool title = true;
    bool close = true;
    bool minimize = true;
    bool maximize = true;
    bool border = true;
};
std::optional<MotifHints> MotifHintsOf(const std::string& id);

// The child of the root window that holds the client window (its manager's
// frame, or the window itself on a bare display).
std::string TopLevelOf(const std::string& id);
// True when upper is stacked above lower (compared by their top levels).
bool IsAbove(const std::string& upper, const std::string& lower);

// ----- the windows of a process

// The visible top-level windows of a process with their client rectangles.
std::vector<XWindow> VisibleWindows(pid_t pid);
// The visible window of about that client width (tolerance in pixels).
std::optional<XWindow> WindowOfWidth(pid_t pid, int width, int tolerance = 0);
// The visible window of exactly that client size.
std::optional<XWindow> WindowOfSize(pid_t pid, int width, int height);
// The visible window whose title is exactly the name.
std::optional<XWindow> WindowNamed(pid_t pid, const std::string& name);
// Waits for a window that the finder returns.
std::optional<XWindow> WaitForWindow(const std::function<std::optional<XWindow>()>& find,
                                     std::chrono::seconds timeout);
// The list of the process's visible windows, for failure messages.
std::string DescribeWindows(pid_t pid);

// ----- real input

// Moves the pointer there and clicks the left button.
void ClickAt(int x, int y);
// Clicks at that point of the window's client area.
void ClickIn(const XWindow& window, int dx, int dy);
// Gives the window the keyboard focus (through the window manager when one
// runs) and waits until the X server reports it there.
bool FocusWindow(const std::string& id, std::chrono::seconds timeout = std::chrono::seconds(10));

// The game's start-up name dialog (its client width, and its OK button in
// client coordinates).
inline constexpr int kNameDialogWidth = 410;
inline constexpr int kNameDialogOkX = 165;
inline constexpr int kNameDialogOkY = 310;
// Types the player's name "Anna Smith" into the name dialog as a player does
// and confirms it with a click on OK (on a later start, when the dialog only
// shows the saved name, the click alone confirms it). False when the dialog
// took no keyboard focus.
bool EnterPlayerName(const XWindow& dialog);

} // namespace vlmtest
