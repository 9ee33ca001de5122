// The answer panel: six fields into three rows, centred English answers with
// one italic span, the pressed row, clicks and their answer, the Japanese
// extension, and the span rule it shares with the topic panel.
#include <memory>

#include "core/VoskDoc.h"
#include "panels/AnswerPanel.h"
#include "res/Cast.h"
#include "tests/gui/ChoicePanelTest.h"
#include "tests/support/Cp932Text.h"

namespace {

using vlmtest::Click;
using vlmtest::PixelAt;
using vlmtest::PressRelease;

constexpr uint32_t kCollapsed = 0xE8E0C8;
constexpr uint32_t kExpanded = 0xC8E0E8;
constexpr uint32_t kPressedRow[3] = {0xF0D0D0, 0xD0F0D0, 0xD0D0F0};
constexpr uint32_t kGlyph = 0x10A010;

// The sheet with a solid colour for each region.
std::string AnswerSheet() {
    // The glyph takes 15 x 10 pixels at (0, 310). The three pressed rows start at x 21 and are 20
    // pixels high each, so y 330 gives (330 - 310) / 20 = row 1. The rest of that lower part is
    // black, which would reveal a copy from the wrong place.
    return vlmtest::MakeBmp24(350, 370, [](int x, int y) -> uint32_t {
        if (y < 113)
            return kCollapsed;
        if (y < 307)
            return kExpanded;
        if (x < 15 && y >= 310 && y < 320)
            return kGlyph;
        if (x >= 21 && x < 330 && y >= 310 && y < 370)
            return kPressedRow[(y - 310) / 20];
        return 0;
    });
}

using vlmtest::Cp932;
const std::string kColon = "\x81\x46";

// Builds the text SetChoices takes: three Japanese answers first, then the three English ones. The
// separator follows every field, the last one included.
std::string SixFields(const std::string& e0, const std::string& e1, const std::string& e2) {
    return Cp932("はい") + kColon + Cp932("いいえ") + kColon + Cp932("たぶん") + kColon + e0 +
           kColon + e1 + kColon + e2 + kColon;
}

// Cells of 6 pixels of row k's English text line.
wxRect TextCell(int row, int firstChar, int chars, int x0 = 145) {
    return {x0 + 6 * firstChar, 20 + 23 * row, 6 * chars, 17};
}

// m_panel is declared last and so destroyed first, while the document and the data folder still
// exist.
class AnswerPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_data.WriteBmpArchive({{"PART_ANS.BMP", AnswerSheet()}});
        m_doc = std::make_unique<CVoskDoc>();
        // Tests start with the translation option off; those that need the Japanese extension
        // switch it on themselves.
        m_doc->m_settings.m_bJap = false;
        ASSERT_TRUE(m_panel->Create(nullptr));
    }
    wxImage Back() { return m_panel->GetBackImage(); }

    vlmtest::PanelDataFolder m_data;
    std::unique_ptr<CVoskDoc> m_doc;
    vlmtest::OwnedPanel<CAnswerPanel> m_panel;
};

// The span is given in positions of the shortened text, with the end exclusive. In "I (really) do"
// the parentheses stand at 2 and 9; once both are removed the word covers 2 to 7, hence 2 and 8. A
// single parenthesis is removed without making a span. "()" gives the empty span 0, 0, which
// differs from -1, -1 for none.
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
        // Starting from 7 proves that the function writes -1 itself when there is no span, and
        // does not rely on the caller's values.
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
    // SetChoices makes the panel active and sets its size but does not show it; showing is a
    // separate call.
    EXPECT_TRUE(m_panel->m_bActive);
    EXPECT_FALSE(m_panel->HasAnswer());
    EXPECT_FALSE(m_panel->IsShown());
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(350, 113));
}

TEST_F(AnswerPanelTest, PlayerNamesArePutIntoBothLanguages) {
    // The two name arrays are ordered differently: index 0 holds the given name in the English one
    // and the family name in the Japanese one. The expected texts below fix that mapping, so
    // swapping the indices of either array would fail here.
    m_doc->m_settings.m_strName[0] = "Tom";
    m_doc->m_settings.m_strName[1] = "Reed";
    m_doc->m_settings.m_strNameJ[0] = Cp932("山田");
    m_doc->m_settings.m_strNameJ[1] = Cp932("太郎");
    const std::string family = Cp932(cast::kFamilyPlaceholder);
    const std::string given = Cp932(cast::kGivenPlaceholder);
    // Empty fields still need their separators: two on each side keep the English text in the
    // fourth field.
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
    // The rectangle covers all three rows, y 19 to 84. The Japanese texts that were given must
    // leave no ink there, as the panel is collapsed.
    EXPECT_EQ(
        vlmtest::CountPixels(back, {22, 19, 307, 66}, [](uint32_t c) { return c != kCollapsed; }),
        0);
    // Row 2 starts at y 19 + 2 * 23 = 65, so y 70 is inside it.
    Click(m_panel.panel, {100, 70});
    ASSERT_TRUE(m_panel->HasAnswer());
    EXPECT_EQ(m_panel->TakeAnswer(), 2);
}

TEST_F(AnswerPanelTest, SpanIsItalicWithoutParenthesesAndCentredOnDrawnCharacters) {
    // Ten characters drawn either way: they start at x 145.
    m_panel->SetChoices(SixFields("MMMMMMMMMM", "(MMMM)MMMMMM", "A(B)C(D)EF"));
    const wxImage back = Back();
    const auto [first, last] = vlmtest::InkColumns(back, {19, 20, 320, 17}, kCollapsed);
    // The first letter may leave a pixel or two blank on its left, so the first ink may fall
    // anywhere from 145 to 147. If row 0 were not centred on ten characters, it would start
    // elsewhere.
    EXPECT_GE(first, 145);
    EXPECT_LE(first, 147);
    EXPECT_LE(last, 145 + 60);
    // Row 1: the first four cells italic (they differ from row 0's upright
    // cells), the last six upright (identical).
    const auto mask = [&](int row, int from, int count) {
        return vlmtest::InkMask(back, TextCell(row, from, count), kCollapsed);
    };
    // The parentheses are left out before centring, so rows 0 and 1 both draw ten letters from x
    // 145 and their cells can be compared one by one. A width that still counted the two
    // parentheses would shift row 1 by 6 pixels.
    EXPECT_NE(mask(0, 0, 4), mask(1, 0, 4));
    EXPECT_EQ(mask(0, 4, 6), mask(1, 4, 6));
    // Only the first two parentheses count: "A(B)C(D)EF" draws "ABC(D)EF"
    // (x0 151) with B italic; "(C)C(D)EF" draws "CC(D)EF" (x0 154). Both draw
    // "C(D)EF" upright, parentheses included.
    m_panel->SetChoices(SixFields("(C)C(D)EF", "ABC", "A(B)C(D)EF"));
    const wxImage again = Back();
    const auto cells = [&](int row, int from, int count, int x0) {
        return vlmtest::InkMask(again, TextCell(row, from, count, x0), kCollapsed);
    };
    // Compares "C(D)EF" in both rows: it starts at the second drawn character of row 0, x 160, and
    // at the third of row 2, x 163.
    EXPECT_EQ(cells(0, 1, 6, 154), cells(2, 2, 6, 151));
    EXPECT_NE(cells(2, 3, 1, 151).find('#'), std::string::npos); // the "(" drawn
    // "ABC" has three characters and starts at 175 - 9 = 166. Its plain B is compared with the B
    // of row 2, which stood between the first two parentheses.
    EXPECT_NE(cells(1, 1, 1, 166), cells(2, 1, 1, 151));         // B upright / italic
}

TEST_F(AnswerPanelTest, ClickOnEachRowGivesItsAnswerOnceAndHidesThePanel) {
    for (int row = 0; row < 3; ++row) {
        // The choices are set anew for each row, because the click of the previous round ended the
        // question and emptied the Japanese answers.
        m_panel->SetChoices(SixFields("Yes", "No", "Maybe"));
        m_panel->Show();
        vlmtest::Pump(10);
        Click(m_panel.panel, {200, 19 + 23 * row + 5});
        ASSERT_TRUE(m_panel->HasAnswer()) << row;
        EXPECT_EQ(m_panel->TakeAnswer(), row);
        // Taking the answer also clears it, so a second reader finds none.
        EXPECT_FALSE(m_panel->HasAnswer());
        EXPECT_FALSE(m_panel->m_bActive);
        EXPECT_FALSE(m_panel->IsShown());
        // The English answers stay, the Japanese ones are emptied.
        EXPECT_EQ(m_panel->m_aEnglish[1], "No");
        EXPECT_EQ(m_panel->m_aJapanese[1], "");
    }
}

TEST_F(AnswerPanelTest, PressedRowShowsRedTextOnePixelOffAndReleaseElsewhereChoosesNothing) {
    m_panel->SetChoices(SixFields("Yes", "Not at all", "Maybe"));
    const wxImage before = Back();
    const wxRect row1(22, 42, 307, 19);
    vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_DOWN, {100, 50});
    const wxImage pressed = Back();
    // Near the row's top left corner there is no text, so the pixel shows the pressed row's own
    // background from the sheet.
    EXPECT_EQ(PixelAt(pressed, 24, 43), kPressedRow[1]);
    EXPECT_GT(vlmtest::CountPixels(pressed, row1, vlmtest::IsReddish), 10);
    const auto normal = vlmtest::InkColumns(before, row1, kCollapsed);
    const auto moved = vlmtest::InkColumns(pressed, row1, kPressedRow[1]);
    // Ink is measured against a different background in each image: the pressed row has its own
    // colour, and measuring against the collapsed one would count the whole row as ink.
    EXPECT_EQ(moved.first, normal.first + 1);
    // "Not at all" has ten characters, so it starts at 175 - 30 = 145.
    EXPECT_EQ(normal.first, 175 - 3 * 10);
    // Released off the row: no answer, the row is back to normal.
    vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_UP, {100, 100});
    EXPECT_FALSE(m_panel->HasAnswer());
    EXPECT_EQ(m_panel->GetPressedNumber(), 0);
    EXPECT_TRUE(Back().IsOk());
    const wxImage after = Back();
    // Comparing the whole row with its state before the press shows that no red or shifted pixel
    // is left behind.
    EXPECT_EQ(vlmtest::InkMask(after, row1, kCollapsed),
              vlmtest::InkMask(before, row1, kCollapsed));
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
    EXPECT_EQ(PixelAt(Back(), 25, 94), kCollapsed);
    Click(m_panel.panel, {25, 94});
    EXPECT_FALSE(m_panel->IsExpanded());
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(350, 113));
    // Switching the option on while the panel is up draws the glyph.
    m_doc->m_settings.m_bJap = true;
    // The test sets the document's option as well as calling the panel, so the two agree when the
    // glyph is drawn. The panel itself stays collapsed.
    m_panel->SetJapaneseOption(true);
    EXPECT_EQ(PixelAt(Back(), 25, 94), kGlyph);
    EXPECT_FALSE(m_panel->IsExpanded());
}

TEST_F(AnswerPanelTest, ExtensionOpensWithJapaneseAnswersAndCloses) {
    m_doc->m_settings.m_bJap = true;
    m_panel->SetChoices(SixFields("Yes", "No", "Maybe"));
    // The 15 x 10 glyph lands at (21, 90), so its last pixel is (35, 99) and (36, 100) is already
    // background.
    EXPECT_EQ(PixelAt(Back(), 21, 90), kGlyph);
    EXPECT_EQ(PixelAt(Back(), 35, 99), kGlyph);
    EXPECT_EQ(PixelAt(Back(), 36, 100), kCollapsed);

    // The area that reacts is larger than the glyph: this point is above and to the left of it,
    // and (37, 106), used below to close the panel, is beyond its right and bottom edges.
    Click(m_panel.panel, {19, 88});
    ASSERT_TRUE(m_panel->IsExpanded());
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(350, 197));
    wxImage back = Back();
    EXPECT_EQ(PixelAt(back, 5, 5), kExpanded);
    // A point below the collapsed height of 113, where only the extension can be drawn.
    EXPECT_EQ(PixelAt(back, 5, 150), kExpanded);
    const auto navy = [](uint32_t c) { return vlmtest::IsBluish(c, 90); };
    for (const wxRect& rect :
         {wxRect(23, 116, 306, 14), wxRect(23, 138, 306, 15), wxRect(23, 161, 306, 16)})
        EXPECT_GT(vlmtest::CountPixels(back, rect, navy), 5);
    // Centred: the ink of "はい" sits around the rectangle's middle (176).
    const auto [left, right] = vlmtest::InkColumns(back, {23, 116, 306, 14}, kExpanded);
    // The tolerance of 4 allows for the blank space that the characters have on their sides.
    EXPECT_NEAR((left + right) / 2.0, 176, 4);
    // The English answers are drawn on the expanded background too.
    EXPECT_GT(vlmtest::CountPixels(back, {22, 19, 307, 19}, vlmtest::IsDark), 5);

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
    // The glyph's place shows the collapsed background again, while the next check finds the
    // English answers still drawn.
    EXPECT_EQ(PixelAt(Back(), 25, 94), kCollapsed);
    EXPECT_GT(vlmtest::CountPixels(Back(), {22, 19, 307, 19}, vlmtest::IsDark), 5);

    // Every SetChoices starts closed.
    m_doc->m_settings.m_bJap = true;
    // The toggle is clicked before the new choices are set, so the checks below concern a panel
    // that was just used.
    Click(m_panel.panel, {25, 94});
    m_panel->SetChoices(SixFields("Yes", "No", "Maybe"));
    EXPECT_FALSE(m_panel->IsExpanded());
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(350, 113));
}

TEST_F(AnswerPanelTest, SecondPressOfADoubleClickIsNoPress) {
    m_panel->SetChoices(SixFields("Yes", "No", "Maybe"));
    const wxImage before = Back();
    // Only the double-click event is sent, with no button-down before it, so a row highlighted
    // here could come from nothing else. The release that follows must not choose the row either.
    vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_DCLICK, {100, 50});
    EXPECT_EQ(m_panel->GetPressedNumber(), 0);
    EXPECT_EQ(PixelAt(Back(), 24, 43), kCollapsed);
    vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_UP, {100, 50});
    EXPECT_FALSE(m_panel->HasAnswer());
    EXPECT_EQ(vlmtest::InkMask(Back(), {22, 42, 307, 19}, kCollapsed),
              vlmtest::InkMask(before, {22, 42, 307, 19}, kCollapsed));
}

TEST_F(AnswerPanelTest, RowPressReleasedOverTheToggleChoosesNothingButOpensTheExtension) {
    m_doc->m_settings.m_bJap = true;
    m_panel->SetChoices(SixFields("Yes", "No", "Maybe"));
    // The toggle acts on the release alone and needs no press of its own, whereas an answer needs
    // the release over a row. One gesture therefore opens the extension and leaves the question
    // open.
    PressRelease(m_panel.panel, {100, 70}, {25, 94});
    EXPECT_FALSE(m_panel->HasAnswer());
    EXPECT_TRUE(m_panel->IsExpanded());
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(350, 197));
}

TEST_F(AnswerPanelTest, EverySetChoicesCentresTheCollapsedPanelOverTheMainWindow) {
    m_doc->m_settings.m_bJap = true;
    // The helper creates and destroys a panel of its own, so the fixture's m_panel takes no part.
    // The size passed is the collapsed one, as each opening must undo the expansion made through
    // the toggle at (25, 94).
    vlmtest::ExpectEveryOpenCentresOverMain<CAnswerPanel>(
        [](CAnswerPanel& panel) { panel.SetChoices(SixFields("Yes", "No", "Maybe")); },
        wxPoint(25, 94), wxSize(350, 113));
}

TEST_F(AnswerPanelTest, DocumentResetReturnsItToIdle) {
    // ResetPanels reaches the panel through this document pointer, which the test has to set
    // because the fixture does not.
    m_doc->m_pAnswerPanel = m_panel.panel;
    m_panel->SetChoices(SixFields("Yes", "No", "Maybe"));
    // Leaves an answer that nobody has taken, so the reset has something to discard.
    Click(m_panel.panel, {100, 25});
    m_doc->ResetPanels();
    EXPECT_FALSE(m_panel->m_bActive);
    EXPECT_FALSE(m_panel->HasAnswer());
    // The fixture destroys the panel before the document, so the pointer is cleared here to keep
    // the document from holding a dead panel.
    m_doc->m_pAnswerPanel = nullptr;
}

} // namespace
