// Showing and hiding a panel several times within one step of the game, with
// no event processing in between: once events run, the panel must be in the
// state of the last request, both in wxWidgets' view and on the X server.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "panels/PanelDlg.h"
#include "tests/gui/GuiTestEnv.h"
#include "tests/gui/PanelFixture.h"
#include "tests/support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

// The full path of a program found on PATH, empty when there is none.
fs::path FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
        std::error_code error;
        if (end > start && fs::is_regular_file(candidate, error))
            return candidate;
        start = end + 1;
    }
    return {};
}

// The panel base on a real template and sheet, with nothing of its own.
class PlainPanel : public CPanelDlg {
public:
    PlainPanel() : CPanelDlg(res::IDD_MAP) {}
};

class PanelShowTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_data.WriteBmpArchive(
            {{"PART_MAP.BMP", vlmtest::MakeBmp24(216, 140, [](int, int) { return 0x204060u; })}});
        m_main = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(200, 100), wxSize(646, 560));
        m_main->Show();
        vlmtest::Pump(30);
        m_panel = new PlainPanel;
        ASSERT_TRUE(m_panel->Create(m_main));
        // A title of its own, so that the X server's window list finds it.
        m_title = "panel-show-test-" + std::to_string(++s_count);
        m_panel->SetTitle(m_title);
    }
    void TearDown() override {
        m_panel->Destroy();
        m_main->Destroy();
        vlmtest::Pump(10);
    }

    // Whether the X server has the panel's window mapped and viewable.
    bool MappedOnServer() const {
        static const fs::path xdotool = FindOnPath("xdotool");
        EXPECT_FALSE(xdotool.empty()) << "xdotool is needed to read the X server's window state";
        if (xdotool.empty())
            return false;
        const fs::path out = m_data.Dir().Path() / "xdotool.out";
        vlmtest::RunProgram(
            {xdotool.string(), "search", "--onlyvisible", "--name", "^" + m_title + "$"}, out,
            m_data.Dir().Path() / "xdotool.err");
        std::ifstream in(out);
        std::string id;
        return static_cast<bool>(in >> id);
    }

    // Checks every view of the panel's visibility after events have run.
    void ExpectSettled(bool shown, const std::string& what) const {
        vlmtest::Pump(150);
        EXPECT_EQ(m_panel->IsShown(), shown) << what;
        EXPECT_EQ(m_panel->IsShownOnScreen(), shown) << what;
        EXPECT_EQ(MappedOnServer(), shown) << what;
    }

    vlmtest::PanelDataFolder m_data;
    wxFrame* m_main = nullptr;
    CPanelDlg* m_panel = nullptr;
    std::string m_title;
    static inline int s_count = 0;
};

// One request of a step, through each way the game shows and hides panels.
enum class Op { Show, Hide, ScriptShow, ScriptHide };

void Apply(CPanelDlg& panel, Op op) {
    switch (op) {
    case Op::Show:
        panel.Show();
        break;
    case Op::Hide:
        panel.Hide();
        break;
    case Op::ScriptShow:
        panel.ScriptShow(SW_SHOW);
        break;
    case Op::ScriptHide:
        panel.ScriptShow(SW_HIDE);
        break;
    }
}

struct StepCase {
    const char* name;
    bool shownBefore;     // settled on screen before the step
    std::vector<Op> step; // requests with no event processing in between
    bool shownAfter;
};

TEST_F(PanelShowTest, LastRequestOfOneStepWinsOnceEventsRun) {
    using O = Op;
    const StepCase cases[] = {
        {"first show, then hide", false, {O::Show, O::Hide}, false},
        {"script show, then script hide", false, {O::ScriptShow, O::ScriptHide}, false},
        {"show, hide, show", false, {O::Show, O::Hide, O::Show}, true},
        {"show, hide, show, hide", false, {O::Show, O::Hide, O::Show, O::Hide}, false},
        {"on screen: hide, then show", true, {O::Hide, O::Show}, true},
        {"on screen: hide, show, hide", true, {O::Hide, O::Show, O::Hide}, false},
        {"on screen: script hide, then script show", true, {O::ScriptHide, O::ScriptShow}, true},
    };
    for (const StepCase& c : cases) {
        m_panel->Show(c.shownBefore);
        ExpectSettled(c.shownBefore, std::string(c.name) + " (before)");
        for (const Op op : c.step)
            Apply(*m_panel, op);
        ExpectSettled(c.shownAfter, c.name);
    }
}

TEST_F(PanelShowTest, PanelHiddenWithinOneStepComesOnScreenAtTheNextShow) {
    m_panel->Show();
    m_panel->Hide();
    ExpectSettled(false, "shown and hidden within one step");
    m_panel->Show();
    ExpectSettled(true, "shown by a later step");
    m_panel->Hide();
    ExpectSettled(false, "hidden by the step after");
}

} // namespace
