// The index panel: the availability table of "Script\Outin.txt" (line breaks,
// tabs, comments, short rows and files), the twelve buttons drawn for a day,
// and the choice by click, which absent heroines never give.
#include <filesystem>
#include <memory>

#include <wx/frame.h>

#include "core/PanelSlots.h"
#include "core/VoskDoc.h"
#include "panels/AnswerPanel.h"
#include "panels/CommandPanel.h"
#include "panels/IndexPanel.h"
#include "panels/TopicPanel.h"
#include "tests/gui/ChoicePanelTest.h"

namespace {

using vlmtest::Click;
using vlmtest::PixelAt;
using vlmtest::PressRelease;
using vlmtest::SendMouse;

// ----- the table text

const std::string kOpen = "\x81\x9B";   // ○
const std::string kClosed = "\x81\x9C"; // ●
const std::string kDash = "\x81\x5B";   // ー
const std::string kSpace = "\x81\x40";  // full-width space

// A row line from a pattern of 28 letters: o open, x closed, - a dash, s a
// full-width space, a two ASCII characters.
std::string Row(const std::string& pattern) {
    std::string line;
    for (char c : pattern) {
        switch (c) {
        case 'o':
            line += kOpen;
            break;
        case 'x':
            line += kClosed;
            break;
        case 's':
            line += kSpace;
            break;
        case 'a':
            line += "ab";
            break;
        default:
            line += kDash;
            break;
        }
    }
    return line;
}

// Row r of a table where heroine r is open on day r, closed on day r + 1 and
// absent on day r + 2 (days mod 28), open on all other days.
std::string Pattern(int r) {
    std::string p(28, 'o');
    p[(r + 1) % 28] = 'x';
    p[(r + 2) % 28] = '-';
    return p;
}

std::string Table(const std::string& lineEnd, const std::string& beforeRow = "") {
    std::string text = "header line" + lineEnd;
    for (int r = 0; r < 12; ++r)
        text += beforeRow + Row(Pattern(r)) + lineEnd;
    return text;
}

int8_t Expected(int r, int day) {
    if (day == (r + 1) % 28)
        return kOutinClosed;
    if (day == (r + 2) % 28)
        return kOutinAbsent;
    return kOutinOpen;
}

void ExpectPatternTable(const OutinTable& table, const char* what) {
    for (int r = 0; r < 12; ++r) {
        for (int d = 0; d < 28; ++d)
            ASSERT_EQ(table[r][d], Expected(r, d)) << what << " row " << r << " day " << d;
        EXPECT_EQ(table[r][28], kOutinAbsent);
        EXPECT_EQ(table[r][29], kOutinAbsent);
    }
}

TEST(OutinTable, LineBreaksBlankLinesTabsAndCommentsReadTheSame) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"CR LF", Table("\r\n")},
        {"LF", Table("\n")},
        {"CR", Table("\r")},
        {"blank lines and form feeds", Table("\r\n\n\f\r\n")},
        {"tabs before rows", Table("\n", "\t\t")},
        {"comments after rows",
         [] {
             std::string text = "header\n";
             for (int r = 0; r < 12; ++r)
                 text +=
                     Row(Pattern(r)) + kSpace + "0" + std::to_string(r) + " name" + kOpen + "\r\n";
             return text;
         }()},
        {"more than twelve rows", Table("\n") + Row(std::string(28, 'x')) + "\n"},
        {"no break after the last row", Table("\n").substr(0, Table("\n").size() - 1)},
    };
    for (const auto& c : cases) {
        OutinTable table;
        EXPECT_TRUE(ParseOutinTable(c.text, table)) << c.what;
        ExpectPatternTable(table, c.what);
    }
}

TEST(OutinTable, OtherCellsAreAbsentAndALeadingSpaceShiftsTheRow) {
    std::string text = "h\n" + Row(std::string(27, 'a') + "o") + "\n" +
                       Row(std::string(14, 's') + std::string(14, '-')) + "\n" + " " +
                       Row(std::string(28, 'o')) + "\n";
    for (int r = 3; r < 12; ++r)
        text += Row(std::string(28, 'x')) + "\n";
    OutinTable table;
    ASSERT_TRUE(ParseOutinTable(text, table));
    EXPECT_EQ(table[0][0], kOutinAbsent);
    EXPECT_EQ(table[0][27], kOutinOpen);
    for (int d = 0; d < 28; ++d) {
        EXPECT_EQ(table[1][d], kOutinAbsent) << d;
        EXPECT_EQ(table[2][d], kOutinAbsent) << d; // " \x81", "\x9B\x81", ...
    }
    EXPECT_EQ(table[3][0], kOutinClosed);
}

TEST(OutinTable, AShortRowSpoilsTwoRowsAndAShortTextStopsReading) {
    // Row 0 has 27 cells: its 28th cell is its line break and the first byte
    // of row 1; the skip after it passes the rest of row 1.
    std::string text = "h\n" + Row(std::string(27, 'x')) + "\n";
    for (int r = 1; r < 12; ++r)
        text += Row(std::string(28, 'o')) + "\n";
    OutinTable table;
    ASSERT_FALSE(ParseOutinTable(text, table)); // only eleven rows are left
    EXPECT_EQ(table[0][26], kOutinClosed);
    EXPECT_EQ(table[0][27], kOutinAbsent);
    EXPECT_EQ(table[1][0], kOutinOpen); // the text's third row
    EXPECT_EQ(table[10][27], kOutinOpen);
    for (int d = 0; d < 28; ++d)
        EXPECT_EQ(table[11][d], kOutinAbsent);

    // A text ending inside a row leaves the rest absent; so does a missing one.
    std::string cut = "h\r\n" + Row(std::string(28, 'o')) + "\r\n" + Row("oox") + "\x81";
    ASSERT_FALSE(ParseOutinTable(cut, table));
    EXPECT_EQ(table[0][27], kOutinOpen);
    EXPECT_EQ(table[1][2], kOutinClosed);
    EXPECT_EQ(table[1][3], kOutinAbsent);
    EXPECT_EQ(table[5][0], kOutinAbsent);
    ASSERT_FALSE(ParseOutinTable("", table));
    ASSERT_FALSE(ParseOutinTable("header only", table));
    EXPECT_EQ(table[0][0], kOutinAbsent);
}

// ----- the panel

constexpr uint32_t kBack = 0xE8E0C8;
// Colour of heroine k's image in column 0..3 (open, open pressed, closed,
// closed pressed): the column in red and green, the heroine in blue.
uint32_t ImageColour(int column, int k) {
    static const uint32_t bases[4] = {0x800000, 0x808000, 0x008000, 0x00C000};
    return bases[column] + uint32_t(k);
}

std::string IndexSheet() {
    return vlmtest::MakeBmp24(400, 394, [](int x, int y) -> uint32_t {
        if (y < 130)
            return x < 353 ? kBack : 0;
        return ImageColour(x / 100, (y - 130) / 22);
    });
}

// Top-left corners of the 100 x 22 buttons, by heroine: a grid of three
// columns (x 36, 140, 244) and four rows (y 30, 54, 78, 102) holding
// heroines 1 0 3 / 6 2 5 / 7 4 8 / 10 11 9.
const wxPoint kButtonPlaces[12] = {{140, 30}, {36, 30},   {140, 54}, {244, 30},
                                   {140, 78}, {244, 54},  {36, 54},  {36, 78},
                                   {244, 78}, {244, 102}, {36, 102}, {140, 102}};

class IndexPanelTest : public ::testing::Test {
protected:
    void SetUp() override { m_data.WriteBmpArchive({{"PART_SLC.BMP", IndexSheet()}}); }
    void WriteOutin(const std::string& text) const {
        ArchiveWriter writer;
        writer.Add("Outin.txt", text);
        writer.Write((m_data.Dir().Path() / "Script.ARC").string());
    }
    // The colour at the middle of heroine k's button.
    uint32_t ButtonColour(int k) {
        const wxPoint at = Middle(k);
        return PixelAt(m_panel->GetBackImage(), at.x, at.y);
    }
    static wxPoint Middle(int k) { return kButtonPlaces[k] + wxPoint(50, 11); }

    vlmtest::PanelDataFolder m_data;
    vlmtest::OwnedPanel<CIndexPanel> m_panel;
};

TEST_F(IndexPanelTest, CreationReadsTheTableAndDrawsDayZero) {
    WriteOutin(Table("\r\n"));
    ASSERT_TRUE(m_panel->Create(nullptr));
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(353, 130));
    ExpectPatternTable(m_panel->m_outin, "panel");
    // Heroine r is closed on day r + 1 and absent on day r + 2: all are open
    // on day 0.
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(ButtonColour(k), ImageColour(0, k)) << k;
    EXPECT_FALSE(m_panel->HasChoice());
    EXPECT_EQ(m_panel->GetChoice(), -1);
    EXPECT_TRUE(m_panel->IsOpen(0, 0));
    EXPECT_FALSE(m_panel->IsOpen(0, 1));
    EXPECT_FALSE(m_panel->IsOpen(0, 2));
}

TEST_F(IndexPanelTest, SetDayDrawsOpenClosedAndAbsentButtonsAtTheirPlaces) {
    WriteOutin(Table("\n"));
    ASSERT_TRUE(m_panel->Create(nullptr));
    m_panel->SetDay(5); // heroine 4 closed, heroine 3 absent, the others open
    for (int k = 0; k < 12; ++k) {
        const uint32_t expected = k == 4 ? ImageColour(2, 4) : k == 3 ? kBack : ImageColour(0, k);
        EXPECT_EQ(ButtonColour(k), expected) << k;
    }
    EXPECT_EQ(m_panel->m_nDayShown, 5);
    // Each button covers exactly its 100 x 22 place: its corner pixels hold
    // its image, the pixels one past each edge the background.
    const wxImage back = m_panel->GetBackImage();
    for (int k = 0; k < 12; ++k) {
        if (k == 3)
            continue;
        const uint32_t image = k == 4 ? ImageColour(2, 4) : ImageColour(0, k);
        for (const vlmtest::EdgeProbe& probe :
             vlmtest::EdgeProbes(kButtonPlaces[k], kButtonPlaces[k] + wxPoint(100, 22)))
            EXPECT_EQ(PixelAt(back, probe.point.x, probe.point.y), probe.inside ? image : kBack)
                << "heroine " << k << " at " << probe.point.x << "," << probe.point.y;
    }
    // A day that makes a drawn button absent erases it.
    m_panel->SetDay(4); // heroine 2 absent, heroine 3 closed
    EXPECT_EQ(ButtonColour(2), kBack);
    EXPECT_EQ(ButtonColour(3), ImageColour(2, 3));
}

TEST_F(IndexPanelTest, ClicksChooseOpenAndClosedHeroinesButNeverAbsentOnes) {
    WriteOutin(Table("\n"));
    ASSERT_TRUE(m_panel->Create(nullptr));
    m_panel->SetDay(5);
    m_panel->Show();
    vlmtest::Pump(10);
    for (int k = 0; k < 12; ++k) {
        m_panel->SetDay(5);
        Click(m_panel.panel, Middle(k));
        if (k == 3) {
            EXPECT_FALSE(m_panel->HasChoice());
            EXPECT_EQ(ButtonColour(3), kBack);
            continue;
        }
        ASSERT_TRUE(m_panel->HasChoice()) << k;
        EXPECT_EQ(m_panel->GetChoice(), k);
    }
    // Closed heroine 4: chosen, yet not open.
    EXPECT_FALSE(m_panel->IsOpen(4, 5));
    // Pressed images while held, normal images after the release.
    SendMouse(m_panel.panel, wxEVT_LEFT_DOWN, Middle(4));
    EXPECT_EQ(ButtonColour(4), ImageColour(3, 4));
    SendMouse(m_panel.panel, wxEVT_LEFT_UP, {5, 5});
    EXPECT_EQ(ButtonColour(4), ImageColour(2, 4));
    SendMouse(m_panel.panel, wxEVT_LEFT_DOWN, Middle(7));
    EXPECT_EQ(ButtonColour(7), ImageColour(1, 7));
    SendMouse(m_panel.panel, wxEVT_LEFT_UP, Middle(7));
    EXPECT_EQ(ButtonColour(7), ImageColour(0, 7));
    EXPECT_EQ(m_panel->GetChoice(), 7);
    // A second click replaces the choice; a miss never clears it.
    Click(m_panel.panel, Middle(10));
    PressRelease(m_panel.panel, Middle(0), {5, 5});
    PressRelease(m_panel.panel, {5, 5}, Middle(0));
    EXPECT_EQ(m_panel->GetChoice(), 10);
    // The next SetDay forgets it.
    m_panel->SetDay(6);
    EXPECT_FALSE(m_panel->HasChoice());
}

TEST_F(IndexPanelTest, ButtonEdgesAndDoubleClicks) {
    WriteOutin(Table("\n"));
    ASSERT_TRUE(m_panel->Create(nullptr));
    // Day 20: every heroine open. Right and bottom edges excluded.
    for (int k = 0; k < 12; ++k) {
        for (const vlmtest::EdgeProbe& probe :
             vlmtest::EdgeProbes(kButtonPlaces[k], kButtonPlaces[k] + wxPoint(100, 22))) {
            m_panel->SetDay(20);
            Click(m_panel.panel, probe.point);
            EXPECT_EQ(m_panel->GetChoice(), probe.inside ? k : -1)
                << "heroine " << k << " at " << probe.point.x << "," << probe.point.y;
        }
    }
    m_panel->SetDay(20);
    // The second press of a double click is not a press.
    SendMouse(m_panel.panel, wxEVT_LEFT_DCLICK, Middle(1));
    SendMouse(m_panel.panel, wxEVT_LEFT_UP, Middle(1));
    EXPECT_FALSE(m_panel->HasChoice());
}

TEST_F(IndexPanelTest, ShortTableLeavesTheFirstDrawingToTheDriver) {
    WriteOutin("h\n" + Row(std::string(28, 'o')) + "\n" + Row("oo"));
    ASSERT_TRUE(m_panel->Create(nullptr));
    EXPECT_EQ(ButtonColour(0), kBack);
    EXPECT_TRUE(m_panel->IsOpen(0, 27));
    EXPECT_TRUE(m_panel->IsOpen(1, 1));
    EXPECT_FALSE(m_panel->IsOpen(1, 2));
    m_panel->SetDay(0);
    EXPECT_EQ(ButtonColour(0), ImageColour(0, 0));
    EXPECT_EQ(ButtonColour(2), kBack);
    Click(m_panel.panel, Middle(2));
    EXPECT_FALSE(m_panel->HasChoice());
}

TEST_F(IndexPanelTest, MissingTableMakesEveryHeroineAbsent) {
    ASSERT_TRUE(m_panel->Create(nullptr));
    m_panel->SetDay(0);
    for (int k = 0; k < 12; ++k) {
        EXPECT_FALSE(m_panel->IsOpen(k, 0));
        Click(m_panel.panel, Middle(k));
    }
    EXPECT_FALSE(m_panel->HasChoice());
}

TEST(ChoicePanelSlots, TheDocumentCreatesTheFourChoicePanelsHidden) {
    vlmtest::PanelDataFolder data;
    auto* main = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(100, 100), wxSize(646, 560));
    wxTheApp->SetTopWindow(main);
    main->Show();
    vlmtest::Pump(20);
    {
        CVoskDoc doc;
        doc.CreatePanels();
        ASSERT_NE(doc.m_pAnswerPanel, nullptr);
        ASSERT_NE(doc.m_pTopicPanel, nullptr);
        ASSERT_NE(doc.m_pIndexPanel, nullptr);
        ASSERT_NE(doc.m_pCommandPanel, nullptr);
        EXPECT_FALSE(doc.m_pIndexPanel->IsShown());
        EXPECT_EQ(doc.m_pCommandPanel->GetParent(), main);
        doc.DestroyPanels();
        EXPECT_EQ(doc.m_pIndexPanel, nullptr);
    }
    wxTheApp->SetTopWindow(nullptr);
    main->Destroy();
    vlmtest::Pump(10);
}

} // namespace
