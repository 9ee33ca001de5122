// Texts of the demo story measured with the fonts that draw them: every line
// of a telephone card fits the bell panel's one-line boxes unwrapped.
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "core/script/ScriptFiles.h"
#include "core/script/ScriptList.h"
#include "core/script/ScriptWords.h"
#include "core/script/Sections.h"
#include "panels/PanelDlg.h"
#include "platform/CodePage.h"
#include "tests/data/DemoData.h"
#include "tests/gui/GuiTestEnv.h"

namespace {

using platform::MbContains;

// The bell panel's English and Japanese boxes are 145 pixels wide from x 115;
// a line drawn at x 117 (after paging) has 143 pixels before the box ends.
constexpr int kBellTextRoom = 115 + 145 - 117;

// The panels' own font maker.
struct PanelFonts : CPanelDlg {
    using CPanelDlg::MakeTextFontOfHeight;
};

int Width(wxDC& dc, const std::string& cp932) {
    return dc.GetTextExtent(wxString::FromUTF8(platform::Cp932ToUtf8(cp932))).GetWidth();
}

TEST(DemoTextWidths, EveryBellLineFitsTheBellBoxWithItsFont) {
    wxBitmap bitmap(16, 16, 24);
    wxMemoryDC dc(bitmap);
    dc.SetFont(PanelFonts::MakeTextFontOfHeight(14)); // the bell panel's m_font
    int lines = 0, widest = 0;
    std::string widestLine;
    for (int h = 0; h < script::kHeroineCount; ++h)
        for (int d = 0; d < script::kDayCount; ++d) {
            const std::string name = script::DayScriptName(h, d);
            CScriptList list;
            ASSERT_TRUE(script::LoadScriptFile(demo::DataFolder(), name, list)) << name;
            std::string block = "BELL";
            list.JumpToBlock(block);
            if (block.empty())
                continue;
            list.NextLine();
            for (std::string line = list.NextLine();
                 list.CurrentPos() && !MbContains(line, script::kEndLine); line = list.NextLine()) {
                const int w = Width(dc, line);
                EXPECT_LE(w, kBellTextRoom) << name << ": " << platform::Cp932ToUtf8(line);
                if (w > widest) {
                    widest = w;
                    widestLine = platform::Cp932ToUtf8(line);
                }
                ++lines;
            }
            break; // every day script holds the same bell block
        }
    EXPECT_GT(lines, 0);
    RecordProperty("widest_bell_line", widestLine + " (" + std::to_string(widest) + " px)");
}

} // namespace
