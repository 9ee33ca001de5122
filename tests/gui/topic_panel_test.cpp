// The topic panel: six fields into three rows, centred English topics with one
// italic span, the pressed row in its blue, clicks and their result, and the
// Japanese extension, which a release ending a row press never toggles.
#include <memory>

#include "core/VoskDoc.h"
#include "panels/TopicPanel.h"
#include "tests/gui/ChoicePanelTest.h"
#include "tests/support/Cp932Text.h"

namespace {

using vlmtest::Click;
using vlmtest::PixelAt;
using vlmtest::PressRelease;

// A flat colour for each region, different from all the others, lets a single pixel tell which
// part of the sheet was copied to a place in the panel.
constexpr uint32_t kCollapsed = 0xE8E0C8;
constexpr uint32_t kRows = 0xE0E8D0;
constexpr uint32_t kExtension = 0xC8E0E8;
constexpr uint32_t kPressedRow[3] = {0xF0D0D0, 0xD0F0D0, 0xF0F0D0};
constexpr uint32_t kGlyph = 0x10A010;

// The sheet with a solid colour for each region; the rows of the background
// have their own colour.
std::string TopicSheet() {
    // The sheet stacks the 304 x 239 collapsed picture, the extension at y 239 to 364 (126 lines)
    // and, from y 365, a strip with the pressed rows and the toggle glyph. A copy that starts one
    // line off brings in a neighbouring colour.
    return vlmtest::MakeBmp24(304, 425, [](int x, int y) -> uint32_t {
        if (y < 239)
            return x >= 22 && x < 282 && y >= 136 && y < 204 ? kRows : kCollapsed;
        if (y < 365)
            return kExtension;
        // The glyph is 15 x 10 here. On the panel it is expected from (22, 214) to (36, 223).
        if (x < 15 && y < 375)
            return kGlyph;
        // Three pressed rows of 260 x 20 lie one below the other. The sheet height keeps the index
        // in range: the last line gives (424 - 365) / 20 = 2.
        if (x >= 22 && x < 282)
            return kPressedRow[(y - 365) / 20];
        return 0;
    });
}

using vlmtest::Cp932;
// The two bytes of the full-width space in CP932, which ends a field.
const std::string kSpace = "\x81\x40";

// The three Japanese topics come first, then the three English ones. The separator also follows
// the last field, because a field with none after it is not taken, as
// FewerThanSixFieldsLeaveEmptyTopicsThatCanBeChosen shows.
std::string SixFields(const std::string& e0, const std::string& e1, const std::string& e2) {
    return Cp932("天気") + kSpace + Cp932("映画") + kSpace + Cp932("音楽") + kSpace + e0 + kSpace +
           e1 + kSpace + e2 + kSpace;
}

// The text area of each row in panel coordinates. The clickable area is one column narrower: x 281
// lies inside these rectangles, but a click there chooses nothing.
const wxRect kRowText[3] = {{22, 137, 260, 18}, {22, 160, 260, 19}, {22, 184, 260, 19}};

// Each test gets its own sheet, document and panel, with the translation option off. Tests that
// need the extension turn it on themselves.
class TopicPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_data.WriteBmpArchive({{"PART_TOP.BMP", TopicSheet()}});
        m_doc = std::make_unique<CVoskDoc>();
        m_doc->m_settings.m_bJap = false;
        ASSERT_TRUE(m_panel->Create(nullptr));
    }
    wxImage Back() { return m_panel->GetBackImage(); }

    // Members are destroyed in reverse order, so the panel goes before the document whose option
    // it follows and before the folder that holds its sheet.
    vlmtest::PanelDataFolder m_data;
    std::unique_ptr<CVoskDoc> m_doc;
    vlmtest::OwnedPanel<CTopicPanel> m_panel;
};

TEST_F(TopicPanelTest, SixFieldsGiveJapaneseThenEnglishTopicsAndEachRowItsNumber) {
    m_panel->Open(SixFields("Weather", "Films", "Music"));
    EXPECT_EQ(m_panel->m_aJapanese[1], Cp932("映画"));
    EXPECT_EQ(m_panel->m_aEnglish[0], "Weather");
    EXPECT_EQ(m_panel->m_aEnglish[2], "Music");
    EXPECT_FALSE(m_panel->HasResult());
    EXPECT_FALSE(m_panel->IsShown());
    m_panel->Show();
    vlmtest::Pump(10);
    // Edge points that must still count: the first line of row 0, the last column and last line of
    // row 1 (160 + 18 = 178), and the last line of row 2 (184 + 18 = 202).
    const wxPoint inside[3] = {{30, 137}, {280, 178}, {150, 202}};
    for (int row = 0; row < 3; ++row) {
        // Opened anew for each click, since the result of the previous row would otherwise satisfy
        // the check.
        m_panel->Open(SixFields("Weather", "Films", "Music"));
        EXPECT_FALSE(m_panel->HasResult());
        Click(m_panel.panel, inside[row]);
        ASSERT_TRUE(m_panel->HasResult()) << row;
        EXPECT_EQ(m_panel->GetResult(), row);
    }
    // The gaps between the rows and the excluded edges are no row.
    for (const wxPoint& gap : {wxPoint(100, 156), wxPoint(100, 180), wxPoint(281, 140),
                               wxPoint(21, 140), wxPoint(100, 203)}) {
        m_panel->Open(SixFields("Weather", "Films", "Music"));
        Click(m_panel.panel, gap);
        EXPECT_FALSE(m_panel->HasResult()) << gap.x << "," << gap.y;
    }
}

TEST_F(TopicPanelTest, FewerThanSixFieldsLeaveEmptyTopicsThatCanBeChosen) {
    m_panel->Open(Cp932("天気") + kSpace + "no end");
    EXPECT_EQ(m_panel->m_aJapanese[0], Cp932("天気"));
    EXPECT_EQ(m_panel->m_aJapanese[1], "");
    EXPECT_EQ(m_panel->m_aEnglish[2], "");
    // The Japanese topic of row 0 is stored but not drawn in the row: with no English topic, not
    // one pixel differs from the background.
    EXPECT_EQ(
        vlmtest::CountPixels(Back(), {22, 136, 260, 68}, [](uint32_t c) { return c != kRows; }), 0);
    Click(m_panel.panel, {100, 190});
    EXPECT_EQ(m_panel->GetResult(), 2);
}

TEST_F(TopicPanelTest, TopicIsCentredOnDrawnCharactersWithItalicSpanAndPressedInBlue) {
    // Both topics draw ten characters, because the parentheses only mark the italic span. They
    // start at the same x, so their 6-pixel cells can be compared one by one.
    m_panel->Open(SixFields("MMMMMMMMMM", "(MMMM)MMMMMM", "x"));
    const wxImage back = Back();
    // Ten characters drawn: from x 152 - 30 = 122.
    const auto [first, last] = vlmtest::InkColumns(back, kRowText[0], kRows);
    EXPECT_GE(first, 122);
    EXPECT_LE(first, 124);
    EXPECT_LE(last, 122 + 60);
    // Cuts out the ink of a run of characters. Text lines are 24 apart, so the cells of row 1
    // start at y 139 + 24 = 163.
    const auto cells = [&](const wxImage& image, int row, int from, int count) {
        return vlmtest::InkMask(image, {122 + 6 * from, 139 + 24 * row, 6 * count, 16}, kRows);
    };
    EXPECT_NE(cells(back, 0, 0, 4), cells(back, 1, 0, 4)); // the span is italic
    EXPECT_EQ(cells(back, 0, 4, 6), cells(back, 1, 4, 6));

    // Only the press is sent, so the panel can be examined while the row is held down. The pressed
    // picture fills x 22 to 281 and y 160 to 179.
    vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_DOWN, {100, 165});
    const wxImage pressed = Back();
    EXPECT_EQ(PixelAt(pressed, 22, 160), kPressedRow[1]);
    EXPECT_EQ(PixelAt(pressed, 281, 179), kPressedRow[1]);
    const auto blue = [](uint32_t c) { return vlmtest::IsBluish(c, 140); };
    EXPECT_GT(vlmtest::CountPixels(pressed, kRowText[1], blue), 10);
    // Ink is sought against the pressed colour here; measured against kRows, the whole row would
    // count as ink. The pressed text sits one pixel further right.
    const auto moved = vlmtest::InkColumns(pressed, {22, 161, 260, 18}, kPressedRow[1]);
    EXPECT_EQ(moved.first, vlmtest::InkColumns(back, kRowText[1], kRows).first + 1);
    // Released elsewhere: no result, rows back to their background and black.
    vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_UP, {100, 30});
    EXPECT_FALSE(m_panel->HasResult());
    const wxImage after = Back();
    EXPECT_EQ(vlmtest::InkMask(after, {22, 136, 260, 68}, kRows),
              vlmtest::InkMask(back, {22, 136, 260, 68}, kRows));
}

TEST_F(TopicPanelTest, ToggleOpensOnlyOnAClickOfItsOwnWhileTranslationIsOn) {
    m_panel->Open(SixFields("Weather", "Films", "Music"));
    EXPECT_EQ(PixelAt(Back(), 22, 214), kCollapsed);
    // With the option off there is no glyph, and a click at its place does nothing.
    Click(m_panel.panel, {25, 217});
    EXPECT_FALSE(m_panel->IsExpanded());

    m_doc->m_settings.m_bJap = true;
    m_panel->Open(SixFields("Weather", "Films", "Music"));
    EXPECT_EQ(PixelAt(Back(), 22, 214), kGlyph);
    EXPECT_EQ(PixelAt(Back(), 36, 223), kGlyph);
    // A row press released over the toggle chooses nothing and does not open.
    PressRelease(m_panel.panel, {100, 190}, {25, 217});
    EXPECT_FALSE(m_panel->IsExpanded());
    EXPECT_FALSE(m_panel->HasResult());
    // The click rectangle is 10 x 10 from (22, 214).
    Click(m_panel.panel, {32, 217});
    EXPECT_FALSE(m_panel->IsExpanded());

    // The last pixel of that rectangle; the glyph itself runs on to x 36.
    Click(m_panel.panel, {31, 223});
    ASSERT_TRUE(m_panel->IsExpanded());
    // The extension covers the collapsed picture from y 204 down: 204 + 126 = 330.
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(304, 330));
    wxImage back = Back();
    EXPECT_EQ(PixelAt(back, 5, 5), kCollapsed);
    EXPECT_EQ(PixelAt(back, 5, 204), kExtension);
    EXPECT_EQ(PixelAt(back, 303, 329), kExtension);
    const auto navy = [](uint32_t c) { return vlmtest::IsBluish(c, 90); };
    for (int row = 0; row < 3; ++row)
        EXPECT_GT(vlmtest::CountPixels(back, {22, 245 + 24 * row, 248, 14}, navy), 5) << row;
    // The middle of the text area is 22 + 248 / 2 = 146. The tolerance allows for blank edges of
    // the characters.
    const auto [left, right] = vlmtest::InkColumns(back, {22, 245, 248, 14}, kExtension);
    EXPECT_NEAR((left + right) / 2.0, 146, 4);
    EXPECT_GT(vlmtest::CountPixels(back, kRowText[0], vlmtest::IsDark), 5);

    Click(m_panel.panel, {25, 217});
    EXPECT_FALSE(m_panel->IsExpanded());
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(304, 239));
    EXPECT_EQ(PixelAt(Back(), 22, 214), kGlyph);

    // The option switched off while open closes the extension, without glyph.
    Click(m_panel.panel, {25, 217});
    m_doc->m_settings.m_bJap = false;
    // The panel is told directly and closes the extension at once, without another Open.
    m_panel->SetJapaneseOption(false);
    EXPECT_FALSE(m_panel->IsExpanded());
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(304, 239));
    EXPECT_EQ(PixelAt(Back(), 22, 214), kCollapsed);
    EXPECT_GT(vlmtest::CountPixels(Back(), kRowText[0], vlmtest::IsDark), 5);
}

TEST_F(TopicPanelTest, SecondPressOfADoubleClickIsNoPress) {
    m_panel->Open(SixFields("Weather", "Films", "Music"));
    // wxWidgets reports the second press of a double click as an event of its own. It must not
    // start a press, or the release below would choose row 1. A pressed number of 0 means that no
    // row is held.
    vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_DCLICK, {100, 165});
    EXPECT_EQ(m_panel->GetPressedNumber(), 0);
    EXPECT_EQ(PixelAt(Back(), 22, 160), kRows);
    vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_UP, {100, 165});
    EXPECT_FALSE(m_panel->HasResult());
}

TEST_F(TopicPanelTest, EveryOpenCentresTheCollapsedPanelOverTheMainWindow) {
    // The option must be on, because the helper is given the toggle's point and the toggle works
    // only then.
    m_doc->m_settings.m_bJap = true;
    vlmtest::ExpectEveryOpenCentresOverMain<CTopicPanel>(
        [](CTopicPanel& panel) { panel.Open(SixFields("Weather", "Films", "Music")); },
        wxPoint(25, 217), wxSize(304, 239));
}

TEST_F(TopicPanelTest, OpeningAgainClearsResultPressAndExtension) {
    m_doc->m_settings.m_bJap = true;
    m_panel->Open(SixFields("Weather", "Films", "Music"));
    // Leaves behind a chosen row, a click on the toggle and a press that is not yet released. The
    // next Open has to drop all three; if the press survived, the final release would choose row
    // 1.
    Click(m_panel.panel, {100, 140});
    Click(m_panel.panel, {25, 217});
    vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_DOWN, {100, 165});
    m_panel->Open(SixFields("Weather", "Films", "Music"));
    EXPECT_FALSE(m_panel->HasResult());
    EXPECT_EQ(m_panel->GetPressedNumber(), 0);
    EXPECT_FALSE(m_panel->IsExpanded());
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(304, 239));
    EXPECT_EQ(PixelAt(Back(), 30, 165), kRows);
    vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_UP, {100, 165});
    EXPECT_FALSE(m_panel->HasResult());
}

} // namespace
