// The topic panel: six fields into three rows, centred English topics with one
// italic span, the pressed row in its blue, clicks and their result, and the
// Japanese extension, which a release ending a row press never toggles.
#include <memory>

#include "core/VoskDoc.h"
#include "panels/TopicPanel.h"
#include "tests/gui/ChoicePanelTest.h"
#include "tests/gui/TextReference.h"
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

// The rows of the background, restored after a press.
const wxRect kRowsRect(22, 136, 260, 68);
const wxColour kPressedBlue(0, 0, 187);
const wxColour kNavy(0, 0, 128);

// The click rectangles of the rows and of the toggle, corner to excluded corner.
const std::pair<wxPoint, wxPoint> kRowRects[3] = {
    {{22, 137}, {281, 155}}, {{22, 160}, {281, 179}}, {{22, 184}, {281, 203}}};
const std::pair<wxPoint, wxPoint> kToggleRect = {{22, 214}, {32, 224}};

// Row k's English text: centred on x 152 at y 139 + 24k.
using DrawnRow = vlmtest::DrawnChoice;
const vlmtest::ChoiceRowPlaces kRowPlaces{152, 139, 24};
const DrawnRow kWeatherFilmsMusic[3] = {{"Weather"}, {"Films"}, {"Music"}};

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
    for (int row = 0; row < 3; ++row) {
        for (const vlmtest::EdgeProbe& probe :
             vlmtest::EdgeProbes(kRowRects[row].first, kRowRects[row].second)) {
            m_panel->Open(SixFields("Weather", "Films", "Music"));
            EXPECT_FALSE(m_panel->HasResult());
            Click(m_panel.panel, probe.point);
            EXPECT_EQ(m_panel->HasResult(), probe.inside)
                << "row " << row << " at " << probe.point.x << "," << probe.point.y;
            if (probe.inside)
                EXPECT_EQ(m_panel->GetResult(), row);
        }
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
    // Ten characters drawn: from x 152 - 30 = 122; the span without its
    // parentheses, in italics.
    const DrawnRow drawn[3] = {{"MMMMMMMMMM"}, {"MMMMMMMMMM", 0, 4}, {"xyz", 1, 2}};
    m_panel->Open(SixFields("MMMMMMMMMM", "(MMMM)MMMMMM", "x(y)z"));
    EXPECT_TRUE(vlmtest::ShowsText(Back(), kRowsRect, kRows, kRowPlaces.All(drawn), *wxBLACK));
    for (int row = 0; row < 3; ++row) {
        vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_DOWN, {100, 165 + 24 * (row - 1)});
        ASSERT_EQ(m_panel->GetPressedNumber(), row + 1);
        // The pressed image covers exactly its 260 x 20 place; the topic lies
        // on it in its blue, one pixel right and down of its normal place.
        const wxRect pressedImage(22, 136 + 24 * row, 260, 20);
        const wxImage pressed = Back();
        EXPECT_TRUE(vlmtest::ShowsText(pressed, pressedImage, kPressedRow[row],
                                       kRowPlaces.Row(row, drawn[row], true), kPressedBlue))
            << "row " << row;
        EXPECT_EQ(PixelAt(pressed, 21, 136 + 24 * row), kCollapsed);
        EXPECT_EQ(PixelAt(pressed, 282, 155 + 24 * row), kCollapsed);
        // Released elsewhere: no result, rows back to their background and black.
        vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_UP, {100, 30});
        EXPECT_FALSE(m_panel->HasResult());
        EXPECT_TRUE(vlmtest::ShowsText(Back(), kRowsRect, kRows, kRowPlaces.All(drawn), *wxBLACK));
    }
}

TEST_F(TopicPanelTest, ToggleOpensOnlyOnAClickOfItsOwnWhileTranslationIsOn) {
    m_panel->Open(SixFields("Weather", "Films", "Music"));
    EXPECT_EQ(PixelAt(Back(), 22, 214), kCollapsed);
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
    for (const vlmtest::EdgeProbe& probe :
         vlmtest::EdgeProbes(kToggleRect.first, kToggleRect.second)) {
        m_panel->Open(SixFields("Weather", "Films", "Music"));
        Click(m_panel.panel, probe.point);
        EXPECT_EQ(m_panel->IsExpanded(), probe.inside)
            << "toggle at " << probe.point.x << "," << probe.point.y;
    }

    m_panel->Open(SixFields("Weather", "Films", "Music"));
    Click(m_panel.panel, {31, 223});
    ASSERT_TRUE(m_panel->IsExpanded());
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(304, 330));
    wxImage back = Back();
    EXPECT_EQ(PixelAt(back, 5, 5), kCollapsed);
    EXPECT_EQ(PixelAt(back, 5, 204), kExtension);
    EXPECT_EQ(PixelAt(back, 303, 329), kExtension);
    // The Japanese topics in navy, each centred in its rectangle from its top.
    const std::vector<vlmtest::RefGlyph> japanese = {
        vlmtest::CentredIn("天気", wxRect(wxPoint(22, 245), wxPoint(269, 258))),
        vlmtest::CentredIn("映画", wxRect(wxPoint(22, 269), wxPoint(269, 282))),
        vlmtest::CentredIn("音楽", wxRect(wxPoint(22, 293), wxPoint(269, 306)))};
    EXPECT_TRUE(vlmtest::ShowsText(back, {0, 204, 304, 126}, kExtension, japanese, kNavy));
    EXPECT_TRUE(
        vlmtest::ShowsText(back, kRowsRect, kRows, kRowPlaces.All(kWeatherFilmsMusic), *wxBLACK));

    Click(m_panel.panel, {25, 217});
    EXPECT_FALSE(m_panel->IsExpanded());
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(304, 239));
    EXPECT_EQ(PixelAt(Back(), 22, 214), kGlyph);

    // The option switched off while open closes the extension, without glyph.
    Click(m_panel.panel, {25, 217});
    m_doc->m_settings.m_bJap = false;
    m_panel->SetJapaneseOption(false);
    EXPECT_FALSE(m_panel->IsExpanded());
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(304, 239));
    EXPECT_EQ(PixelAt(Back(), 22, 214), kCollapsed);
    EXPECT_TRUE(
        vlmtest::ShowsText(Back(), kRowsRect, kRows, kRowPlaces.All(kWeatherFilmsMusic), *wxBLACK));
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
