// The answer panel: six fields into three rows, centred English answers with
// one italic span, the pressed row, clicks and their answer, the Japanese
// extension, and the span rule it shares with the topic panel.
#include <memory>

#include "core/VoskDoc.h"
#include "panels/AnswerPanel.h"
#include "res/Cast.h"
#include "tests/gui/ChoicePanelTest.h"
#include "tests/gui/TextReference.h"
#include "tests/support/Cp932Text.h"

namespace {

using vlmtest::Click;
using vlmtest::PixelAt;
using vlmtest::PressRelease;

// Solid colours, all different, written 0xRRGGBB, so that a single back-buffer pixel tells which
// sheet region was copied there.
constexpr uint32_t kCollapsed = 0xE8E0C8;
constexpr uint32_t kExpanded = 0xC8E0E8;
constexpr uint32_t kPressedRow[3] = {0xF0D0D0, 0xD0F0D0, 0xD0D0F0};
constexpr uint32_t kGlyph = 0x10A010;

// The sheet with a solid colour for each region.
std::string AnswerSheet() {
    // The collapsed picture takes sheet rows 0 to 112, the expanded one rows 113 to 306 (194
    // rows). The glyph is 15 x 10 from (0, 310), and the pressed images are 309 x 20 each, stacked
    // from (21, 310).
    return vlmtest::MakeBmp24(350, 370, [](int x, int y) -> uint32_t {
        if (y < 113)
            return kCollapsed;
        if (y < 307)
            return kExpanded;
        if (x < 15 && y >= 310 && y < 320)
            return kGlyph;
        // One pressed image per 20 sheet rows: y 329 gives (329 - 310) / 20 = 0, y 330 gives 1 and
        // y 369 gives 2.
        if (x >= 21 && x < 330 && y >= 310 && y < 370)
            return kPressedRow[(y - 310) / 20];
        // The gaps between the regions are black, which no region uses, so a copy that reaches
        // past its region shows up.
        return 0;
    });
}

using vlmtest::Cp932;
// The full-width colon as its two CP932 bytes.
const std::string kColon = "\x81\x46";

// Three fixed Japanese answers, then the three given English ones. The separator ends each field,
// the last one included, rather than only standing between two.
std::string SixFields(const std::string& e0, const std::string& e1, const std::string& e2) {
    return Cp932("はい") + kColon + Cp932("いいえ") + kColon + Cp932("たぶん") + kColon + e0 +
           kColon + e1 + kColon + e2 + kColon;
}

// Row k's English text: centred on x 175 at y 23 + 23k.
using DrawnRow = vlmtest::DrawnChoice;
const vlmtest::ChoiceRowPlaces kRowPlaces{175, 23, 23};

// The rows of the collapsed background, restored after a press.
const wxRect kRows(19, 19, 320, 66);
// Red is the text of a pressed row, navy that of the Japanese answers; the English rows at rest
// are black.
const wxColour kRed(255, 0, 0);
const wxColour kNavy(0, 0, 128);
const DrawnRow kYesNoMaybe[3] = {{"Yes"}, {"No"}, {"Maybe"}};

// The click rectangles of the rows and of the toggle, corner to excluded corner.
const std::pair<wxPoint, wxPoint> kRowRects[3] = {
    {{22, 19}, {329, 38}}, {{22, 42}, {329, 61}}, {{22, 65}, {329, 84}}};
// 20 x 20 pixels, x 18 to 37 and y 87 to 106, which is wider on every side than the 15 x 10 glyph
// inside it.
const std::pair<wxPoint, wxPoint> kToggleRect = {{18, 87}, {38, 107}};

// Members are destroyed in reverse order of declaration: the panel first, then the document, and
// the data folder last. Keep that order when adding a member, so that the panel does not outlive
// the other two.
class AnswerPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The archive is written before the document and the panel window are created, so the
        // sheet is there whenever it is first read.
        m_data.WriteBmpArchive({{"PART_ANS.BMP", AnswerSheet()}});
        m_doc = std::make_unique<CVoskDoc>();
        // Translation starts off whatever the document's default is; a test that needs the glyph
        // or the extension switches it on itself.
        m_doc->m_settings.m_bJap = false;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a panel
        // that was not created.
        ASSERT_TRUE(m_panel->Create(nullptr));
    }
    // Has to return a snapshot, not a live view: the double-click test keeps an image from before
    // the event and compares it with a later one.
    wxImage Back() { return m_panel->GetBackImage(); }

    vlmtest::PanelDataFolder m_data;
    std::unique_ptr<CVoskDoc> m_doc;
    vlmtest::OwnedPanel<CAnswerPanel> m_panel;
};

// In "I (really) do" the parentheses stand at 2 and 9. With both removed the span is [2, 8), the
// six letters of "really". A single parenthesis is removed as well but gives no span, and "()"
// gives the empty span [0, 0), which differs from the -1, -1 of no span.
TEST(AnswerSpanRule, FirstTwoParenthesesOfEitherKindMakeTheSpan) {
    struct Case {
        const char* text;
        const char* shortened;
        int start;
        int end;
    } cases[] = {
        {"plain", "plain", -1, -1},
        {"I (really) do", "I really do", 2, 8},
        {")odd( way", "odd way", 0, 3},
        {"(a)(b)", "a(b)", 0, 1},
        {"lone ( one", "lone  one", -1, -1},
        {"()", "", 0, 0},
        {"", "", -1, -1},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        // Neither 7 is an expected result, so the -1, -1 cases pass only if the function writes
        // both values even when it finds no span.
        int start = 7;
        int end = 7;
        CAnswerPanel::TakeItalicSpan(text, start, end);
        EXPECT_EQ(text, c.shortened) << c.text;
        EXPECT_EQ(start, c.start) << c.text;
        EXPECT_EQ(end, c.end) << c.text;
    }
}

TEST_F(AnswerPanelTest, SixFieldsGiveJapaneseThenEnglishAnswersInOrder) {
    m_panel->SetChoices(SixFields("Yes", "No", "Maybe"));
    EXPECT_EQ(m_panel->m_aJapanese[0], Cp932("はい"));
    EXPECT_EQ(m_panel->m_aJapanese[2], Cp932("たぶん"));
    EXPECT_EQ(m_panel->m_aEnglish[0], "Yes");
    EXPECT_EQ(m_panel->m_aEnglish[1], "No");
    EXPECT_EQ(m_panel->m_aEnglish[2], "Maybe");
    EXPECT_TRUE(m_panel->m_bActive);
    EXPECT_FALSE(m_panel->HasAnswer());
    // SetChoices makes the panel active but leaves it hidden; showing it is a separate step.
    EXPECT_FALSE(m_panel->IsShown());
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(350, 113));
}

TEST_F(AnswerPanelTest, PlayerNamesArePutIntoBothLanguages) {
    // The two name arrays are ordered differently: index 0 holds the given name in m_strName but
    // the family name in m_strNameJ. The expected "Hi Tom Reed" and the family-first Japanese name
    // both depend on this.
    m_doc->m_settings.m_strName[0] = "Tom";
    m_doc->m_settings.m_strName[1] = "Reed";
    m_doc->m_settings.m_strNameJ[0] = Cp932("山田");
    m_doc->m_settings.m_strNameJ[1] = Cp932("太郎");
    const std::string family = Cp932(cast::kFamilyPlaceholder);
    const std::string given = Cp932(cast::kGivenPlaceholder);
    // The placeholders are the same CP932 strings in the Japanese and the English field. The four
    // other fields are empty, each still ended by its separator.
    m_panel->SetChoices(family + given + kColon + kColon + kColon + "Hi " + given + " " + family +
                        kColon + kColon + kColon);
    EXPECT_EQ(m_panel->m_aJapanese[0], Cp932("山田太郎"));
    EXPECT_EQ(m_panel->m_aEnglish[0], "Hi Tom Reed");
}

TEST_F(AnswerPanelTest, FewerThanSixFieldsLeaveEmptyRowsThatStillChoose) {
    m_panel->SetChoices(Cp932("はい") + kColon + Cp932("いいえ") + kColon);
    EXPECT_EQ(m_panel->m_aJapanese[1], Cp932("いいえ"));
    EXPECT_EQ(m_panel->m_aJapanese[2], "");
    for (const std::string& english : m_panel->m_aEnglish)
        EXPECT_EQ(english, "");
    // An empty row draws nothing but can be chosen.
    const wxImage back = Back();
    EXPECT_EQ(
        vlmtest::CountPixels(back, {22, 19, 307, 66}, [](uint32_t c) { return c != kCollapsed; }),
        0);
    // y 70 lies in the third row (65 to 83), so the answer is 2, counted from zero.
    Click(m_panel.panel, {100, 70});
    ASSERT_TRUE(m_panel->HasAnswer());
    EXPECT_EQ(m_panel->TakeAnswer(), 2);
}

TEST_F(AnswerPanelTest, SpanIsItalicWithoutParenthesesAndCentredOnDrawnCharacters) {
    const struct {
        const char* answers[3];
        DrawnRow drawn[3];
    } cases[] = {
        // Ten characters drawn either way: they start at x 145.
        {{"MMMMMMMMMM", "(MMMM)MMMMMM", "x"}, {{"MMMMMMMMMM"}, {"MMMMMMMMMM", 0, 4}, {"x"}}},
        // Only the first two parentheses count, the others are drawn.
        {{"(C)C(D)EF", "ABC", "A(B)C(D)EF"}, {{"CC(D)EF", 0, 1}, {"ABC"}, {"ABC(D)EF", 1, 2}}},
        {{")odd( one", "(open", "I (really) do"},
         {{"odd one", 0, 3}, {"open"}, {"I really do", 2, 8}}},
    };
    // Characters are 6 pixels wide, so ten of them start at 175 - 60 / 2 = 145. If the two removed
    // parentheses still counted, the second answer would start at 139 and differ from the
    // reference.
    for (const auto& c : cases) {
        m_panel->SetChoices(SixFields(c.answers[0], c.answers[1], c.answers[2]));
        EXPECT_TRUE(
            vlmtest::ShowsText(Back(), kRows, kCollapsed, kRowPlaces.All(c.drawn), *wxBLACK))
            << c.answers[0] << " / " << c.answers[1] << " / " << c.answers[2];
    }
}

TEST_F(AnswerPanelTest, RowsAndToggleAnswerExactlyWithinTheirClickRectangles) {
    // For the first row the inside probes are (22, 19), (328, 19), (22, 37) and (328, 37), the
    // outside ones (21, 28), (329, 28), (175, 18) and (175, 38). The last of these falls in the
    // four-pixel gap before the next row.
    for (int row = 0; row < 3; ++row) {
        for (const vlmtest::EdgeProbe& probe :
             vlmtest::EdgeProbes(kRowRects[row].first, kRowRects[row].second)) {
            // Set anew for each probe, because taking an answer ends the choice.
            m_panel->SetChoices(SixFields("Yes", "No", "Maybe"));
            Click(m_panel.panel, probe.point);
            EXPECT_EQ(m_panel->HasAnswer(), probe.inside)
                << "row " << row << " at " << probe.point.x << "," << probe.point.y;
            if (probe.inside)
                EXPECT_EQ(m_panel->TakeAnswer(), row);
        }
    }
    m_doc->m_settings.m_bJap = true;
    for (const vlmtest::EdgeProbe& probe :
         vlmtest::EdgeProbes(kToggleRect.first, kToggleRect.second)) {
        // Also closes the extension again; otherwise the second inside probe would close what the
        // first one opened.
        m_panel->SetChoices(SixFields("Yes", "No", "Maybe"));
        Click(m_panel.panel, probe.point);
        EXPECT_EQ(m_panel->IsExpanded(), probe.inside)
            << "toggle at " << probe.point.x << "," << probe.point.y;
        EXPECT_FALSE(m_panel->HasAnswer());
    }
}

TEST_F(AnswerPanelTest, ClickOnEachRowGivesItsAnswerOnceAndHidesThePanel) {
    for (int row = 0; row < 3; ++row) {
        m_panel->SetChoices(SixFields("Yes", "No", "Maybe"));
        // SetChoices leaves the panel hidden, so without this the later check that it is hidden
        // would prove nothing.
        m_panel->Show();
        vlmtest::Pump(10);
        Click(m_panel.panel, {200, 19 + 23 * row + 5});
        ASSERT_TRUE(m_panel->HasAnswer()) << row;
        EXPECT_EQ(m_panel->TakeAnswer(), row);
        EXPECT_FALSE(m_panel->HasAnswer());
        EXPECT_FALSE(m_panel->m_bActive);
        EXPECT_FALSE(m_panel->IsShown());
        // The English answers stay, the Japanese ones are emptied.
        EXPECT_EQ(m_panel->m_aEnglish[1], "No");
        EXPECT_EQ(m_panel->m_aJapanese[1], "");
    }
}

TEST_F(AnswerPanelTest, PressedRowShowsRedTextOnePixelOffAndReleaseElsewhereChoosesNothing) {
    const DrawnRow drawn[3] = {{"Yes"}, {"Not at all"}, {"Maybe so", 0, 5}};
    for (int row = 0; row < 3; ++row) {
        m_panel->SetChoices(SixFields("Yes", "Not at all", "(Maybe) so"));
        vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_DOWN, {100, 19 + 23 * row + 9});
        // The pressed number counts from 1, with 0 for no row, while TakeAnswer counts from 0.
        EXPECT_EQ(m_panel->GetPressedNumber(), row + 1);
        // The pressed image covers exactly its 309 x 20 place; the answer
        // lies on it in red, one pixel right and down of its normal place.
        const wxRect pressedImage(22, 19 + 23 * row, 309, 20);
        const wxImage pressed = Back();
        // The image spans x 22 to 330 and 20 rows, so it reaches two pixels further right and one
        // further down than the row's click rectangle.
        EXPECT_TRUE(vlmtest::ShowsText(pressed, pressedImage, kPressedRow[row],
                                       kRowPlaces.Row(row, drawn[row], true), kRed))
            << "row " << row;
        // One pixel left of the image's first row, and below it one pixel right of its last row.
        EXPECT_NE(PixelAt(pressed, 21, 19 + 23 * row), kPressedRow[row]) << row;
        EXPECT_NE(PixelAt(pressed, 331, 38 + 23 * row), kPressedRow[row]) << row;
        // Released off the row: no answer, the rows are back to normal.
        vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_UP, {100, 100});
        EXPECT_FALSE(m_panel->HasAnswer());
        EXPECT_EQ(m_panel->GetPressedNumber(), 0);
        EXPECT_TRUE(vlmtest::ShowsText(Back(), kRows, kCollapsed, kRowPlaces.All(drawn), *wxBLACK))
            << "row " << row;
    }
    // A press outside every row and a release over one does nothing.
    PressRelease(m_panel.panel, {5, 5}, {100, 50});
    EXPECT_FALSE(m_panel->HasAnswer());
    // A later click replaces an answer not yet taken.
    Click(m_panel.panel, {100, 25});
    Click(m_panel.panel, {100, 70});
    EXPECT_EQ(m_panel->TakeAnswer(), 2);
}

TEST_F(AnswerPanelTest, TranslationOffDrawsNoGlyphAndTheToggleDoesNothing) {
    m_panel->SetChoices(SixFields("Yes", "No", "Maybe"));
    // (25, 94) lies inside both the glyph and the toggle's click rectangle, so the same point
    // serves to look for the glyph and to click.
    EXPECT_EQ(PixelAt(Back(), 25, 94), kCollapsed);
    Click(m_panel.panel, {25, 94});
    EXPECT_FALSE(m_panel->IsExpanded());
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(350, 113));
    // Switching the option on while the panel is up draws the glyph.
    m_doc->m_settings.m_bJap = true;
    // The document's setting and the panel are changed separately; this call tells a panel that is
    // already up.
    m_panel->SetJapaneseOption(true);
    EXPECT_EQ(PixelAt(Back(), 25, 94), kGlyph);
    EXPECT_FALSE(m_panel->IsExpanded());
}

TEST_F(AnswerPanelTest, ExtensionOpensWithJapaneseAnswersAndCloses) {
    m_doc->m_settings.m_bJap = true;
    m_panel->SetChoices(SixFields("Yes", "No", "Maybe"));
    // The 15 x 10 glyph at (21, 90).
    for (const wxPoint& inside :
         {wxPoint(21, 90), wxPoint(35, 90), wxPoint(21, 99), wxPoint(35, 99)})
        EXPECT_EQ(PixelAt(Back(), inside.x, inside.y), kGlyph) << inside.x << "," << inside.y;
    // Each point is one pixel beyond a different side of the glyph.
    for (const wxPoint& outside :
         {wxPoint(20, 95), wxPoint(36, 95), wxPoint(28, 89), wxPoint(28, 100)})
        EXPECT_EQ(PixelAt(Back(), outside.x, outside.y), kCollapsed)
            << outside.x << "," << outside.y;

    // Inside the click rectangle but outside the glyph, which shows that the whole rectangle
    // reacts.
    Click(m_panel.panel, {19, 88});
    ASSERT_TRUE(m_panel->IsExpanded());
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(350, 197));
    wxImage back = Back();
    EXPECT_EQ(PixelAt(back, 5, 5), kExpanded);
    EXPECT_EQ(PixelAt(back, 5, 150), kExpanded);
    // The Japanese answers in navy, each centred in its rectangle from its
    // top; the English answers on the expanded background too, without the
    // toggle glyph.
    const std::vector<vlmtest::RefGlyph> japanese = {
        vlmtest::CentredIn("はい", wxRect(wxPoint(23, 116), wxPoint(328, 129))),
        vlmtest::CentredIn("いいえ", wxRect(wxPoint(23, 138), wxPoint(328, 152))),
        vlmtest::CentredIn("たぶん", wxRect(wxPoint(23, 161), wxPoint(328, 176)))};
    // Ends at row 193, the last of the 194 rows the sheet has for the expanded picture, although
    // the client area is 197 high.
    EXPECT_TRUE(vlmtest::ShowsText(back, {0, 108, 350, 86}, kExpanded, japanese, kNavy));
    // Covers the glyph's place too: a glyph left there would differ from the plain background of
    // the reference.
    EXPECT_TRUE(vlmtest::ShowsText(back, {0, 0, 350, 108}, kExpanded, kRowPlaces.All(kYesNoMaybe),
                                   *wxBLACK));

    // The last pixel inside the toggle, diagonally opposite the one that opened it.
    Click(m_panel.panel, {37, 106});
    EXPECT_FALSE(m_panel->IsExpanded());
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(350, 113));
    back = Back();
    EXPECT_EQ(PixelAt(back, 5, 5), kCollapsed);
    EXPECT_EQ(PixelAt(back, 25, 94), kGlyph);

    // Switching the option off while open closes the extension, without glyph.
    Click(m_panel.panel, {25, 94});
    ASSERT_TRUE(m_panel->IsExpanded());
    m_doc->m_settings.m_bJap = false;
    m_panel->SetJapaneseOption(false);
    EXPECT_FALSE(m_panel->IsExpanded());
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(350, 113));
    EXPECT_EQ(PixelAt(Back(), 25, 94), kCollapsed);
    EXPECT_TRUE(vlmtest::ShowsText(Back(), {0, 0, 350, 113}, kCollapsed,
                                   kRowPlaces.All(kYesNoMaybe), *wxBLACK));

    // Every SetChoices starts closed.
    m_doc->m_settings.m_bJap = true;
    Click(m_panel.panel, {25, 94});
    m_panel->SetChoices(SixFields("Yes", "No", "Maybe"));
    EXPECT_FALSE(m_panel->IsExpanded());
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(350, 113));
}

TEST_F(AnswerPanelTest, SecondPressOfADoubleClickIsNoPress) {
    m_panel->SetChoices(SixFields("Yes", "No", "Maybe"));
    const wxImage before = Back();
    vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_DCLICK, {100, 50});
    EXPECT_EQ(m_panel->GetPressedNumber(), 0);
    // A corner of the second row's pressed image, clear of the centred text; it would be
    // kPressedRow[1] had the press counted.
    EXPECT_EQ(PixelAt(Back(), 24, 43), kCollapsed);
    vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_UP, {100, 50});
    EXPECT_FALSE(m_panel->HasAnswer());
    // Compares which pixels differ from the background, so the row's text must be where it was
    // before the two events.
    EXPECT_EQ(vlmtest::InkMask(Back(), {22, 42, 307, 19}, kCollapsed),
              vlmtest::InkMask(before, {22, 42, 307, 19}, kCollapsed));
}

TEST_F(AnswerPanelTest, RowPressReleasedOverTheToggleChoosesNothingButOpensTheExtension) {
    m_doc->m_settings.m_bJap = true;
    m_panel->SetChoices(SixFields("Yes", "No", "Maybe"));
    // The press is in the third row. A row needs both press and release on it, while the toggle
    // acts on a release that began elsewhere.
    PressRelease(m_panel.panel, {100, 70}, {25, 94});
    EXPECT_FALSE(m_panel->HasAnswer());
    EXPECT_TRUE(m_panel->IsExpanded());
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(350, 197));
}

TEST_F(AnswerPanelTest, EverySetChoicesCentresTheCollapsedPanelOverTheMainWindow) {
    m_doc->m_settings.m_bJap = true;
    // Passes the way to open the panel, a point on the toggle, and the collapsed size to expect.
    vlmtest::ExpectEveryOpenCentresOverMain<CAnswerPanel>(
        [](CAnswerPanel& panel) { panel.SetChoices(SixFields("Yes", "No", "Maybe")); },
        wxPoint(25, 94), wxSize(350, 113));
}

TEST_F(AnswerPanelTest, DocumentResetReturnsItToIdle) {
    // ResetPanels reaches the panel through this pointer, which the fixture does not set.
    m_doc->m_pAnswerPanel = m_panel.panel;
    m_panel->SetChoices(SixFields("Yes", "No", "Maybe"));
    // Leaves an answer untaken, so that the reset has one to discard.
    Click(m_panel.panel, {100, 25});
    m_doc->ResetPanels();
    EXPECT_FALSE(m_panel->m_bActive);
    EXPECT_FALSE(m_panel->HasAnswer());
    // The panel is destroyed before the document, which would otherwise still hold a pointer to
    // it. The checks above are EXPECTs, so this line runs even when one of them fails.
    m_doc->m_pAnswerPanel = nullptr;
}

} // namespace
