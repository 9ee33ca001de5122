// The "Chat" panel on a test data folder: the back buffer at the panel's
// coordinates for the face, the plates, the reveal, the wrap, italics, the
// continue glyph and the bilingual layout with its hanging rule; advancing by
// click, Enter and Space on an injected clock and key state.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/IdlePace.h"
#include "core/VoskDoc.h"
#include "media/ArchiveWriter.h"
#include "media/Sound.h"
#include "panels/MessagePanel.h"
#include "platform/CodePage.h"
#include "platform/TickCount.h"
#include "res/Cast.h"
#include "tests/gui/GuiTestEnv.h"
#include "tests/gui/PanelFixture.h"
#include "tests/gui/SyntheticInput.h"
#include "tests/gui/TextReference.h"
#include "tests/support/Cp932Text.h"
#include "tests/support/OggBuilder.h"

namespace {

namespace fs = std::filesystem;
using vlmtest::Cp932;
using vlmtest::PixelAt;
using vlmtest::RefGlyph;

// Each part of the sheet has its own flat colour, so a single pixel of the back buffer tells which
// part was drawn there.
constexpr uint32_t kCollapsedBack = 0xD0D0D0;
constexpr uint32_t kBilingualBack = 0xB8B8B8;
constexpr uint32_t kBlinkA = 0xFF0000; // continue glyph at (10, 16)
constexpr uint32_t kBlinkB = 0x00FF00; // continue glyph at (25, 16)
constexpr uint32_t kToggle = 0x0000FF; // toggle glyph at (39, 16)

// Packs speaker and face into one colour: speaker 3 with face 2 gives red 0x20 + 24 = 0x38 and
// green 0x30 + 0x80 = 0xB0, so 0x38B090. Green stays within its byte for faces 0 to 3, red for
// speakers up to 27.
uint32_t FaceColour(int speaker, int face) {
    return (uint32_t(0x20 + 8 * speaker) << 16) | (uint32_t(0x30 + 0x40 * face) << 8) | 0x90;
}
// The red byte names the speaker as in FaceColour(). The blue byte 0x10 differs from the 0x90 of
// faces, so a plate cannot be mistaken for a face, even face 3, whose green is 0xF0 as well.
uint32_t PlateColour(int speaker) {
    return (uint32_t(0x20 + 8 * speaker) << 16) | 0xF010;
}

std::string PartsSheet() {
    // The two backgrounds are stacked: 141 rows for the collapsed layout, then 215 for the
    // bilingual one, 356 together. The glyph cells lie on top of the first background, so they are
    // tested before it.
    return vlmtest::MakeBmp24(425, 356, [](int x, int y) -> uint32_t {
        if (y >= 16 && y < 30 && x >= 10 && x < 24)
            return kBlinkA;
        if (y >= 16 && y < 30 && x >= 25 && x < 39)
            return kBlinkB;
        if (y >= 16 && y < 26 && x >= 39 && x < 54)
            return kToggle;
        return y < 141 ? kCollapsedBack : kBilingualBack;
    });
}

std::string FaceSheet(int speaker) {
    // Four faces of 80 x 80 lie side by side, so x / 80 gives the face number 0 to 3. The 22 rows
    // below them hold the name plate.
    return vlmtest::MakeBmp24(320, 102, [speaker](int x, int y) -> uint32_t {
        return y < 80 ? FaceColour(speaker, x / 80) : PlateColour(speaker);
    });
}

// Works on whole strings because a Japanese character takes several bytes, which the repeating
// constructor of std::string cannot handle.
std::string Repeat(const std::string& s, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += s;
    return out;
}

// The English text of row r: one 6-pixel cell a byte from (115, 16 + 21r),
// bytes [spanStart, spanEnd) italic.
std::vector<RefGlyph> EnglishRow(const std::string& text, int row, int spanStart = -1,
                                 int spanEnd = -1) {
    return vlmtest::CellLine(text, {115, 16 + 21 * row}, spanStart, spanEnd);
}

// The Japanese text of row r: one 12-pixel cell a character from
// (32, 116 + 21r), starting at column `column`.
std::vector<RefGlyph> JapaneseRow(const char* utf8, int row, int column = 0) {
    std::vector<RefGlyph> glyphs;
    // Walks characters, not bytes, so each one takes one column: three characters from column 0
    // stand at x 32, 44 and 56.
    for (const wxUniChar c : wxString::FromUTF8(utf8))
        glyphs.push_back({wxString(c).utf8_string(), {32 + 12 * column++, 116 + 21 * row}});
    return glyphs;
}

std::vector<RefGlyph> Joined(std::initializer_list<std::vector<RefGlyph>> parts) {
    std::vector<RefGlyph> all;
    for (const auto& part : parts)
        vlmtest::Append(all, part);
    return all;
}

// Where the English rows lie (right of the face, above the collapsed name
// plates), and the Japanese rows of the bilingual layout (above its plates).
const wxRect kEnglishArea(106, 0, 319, 111);
// The area ends at 111 + 74 = 185, the row where the plates of the bilingual layout begin.
const wxRect kJapaneseArea(0, 111, 425, 74);
const wxColour kNavy(0, 0, 128);

// Time, the Space key and window activity all come from members of this fixture. The clock stands
// still unless a test moves m_now, so each delay can be checked to the millisecond.
class MessagePanelTest : public testing::Test {
protected:
    void SetUp() override {
        std::vector<std::pair<std::string, std::string>> entries{{"PART_MSG.BMP", PartsSheet()}};
        // One sheet for each speaker, from MSG_FC00.BMP upwards, in the colours that FaceColour()
        // and PlateColour() predict.
        for (int i = 0; i < CMessagePanel::kSpeakers; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "MSG_FC%02d.BMP", i);
            entries.emplace_back(name, FaceSheet(i));
        }
        m_data.WriteBmpArchive(entries);
        m_doc = std::make_unique<CVoskDoc>();
        m_doc->m_settings.m_strName[0] = "Anna";
        m_doc->m_settings.m_strName[1] = "Berg";
        // The three sources capture this fixture, so TearDown() must remove them before it is
        // gone.
        platform::SetTickSource([this] { return m_now; });
        CMessagePanel::SetSpaceKeySource([this] { return m_space; });
        CMessagePanel::SetActiveSource([this] { return m_active; });
    }
    void TearDown() override {
        // The panel goes first, and the events are pumped, while the document and the injected
        // sources still exist. Only then are the sources removed and the document freed.
        if (m_panel)
            m_panel->Destroy();
        vlmtest::Pump(10);
        CMessagePanel::SetSpaceKeySource(nullptr);
        CMessagePanel::SetActiveSource(nullptr);
        platform::SetTickSource(nullptr);
        m_doc.reset();
    }

    // The option is set before the panel is made, because creation already draws the toggle glyph
    // or leaves it out. A test that calls this twice must destroy the first panel itself, since
    // m_panel is overwritten.
    CMessagePanel& Create(bool translation = false) {
        m_doc->m_settings.m_bJap = translation;
        m_panel = new CMessagePanel();
        m_panel->Create(nullptr);
        m_panel->ScriptShow(SW_SHOW);
        return *m_panel;
    }

    // Reveal steps 5 ms apart until the line is fully shown.
    void RevealAll() {
        // The guard ends the loop after 1000 steps, so a panel that stays in the revealing state
        // fails a later check instead of hanging the run. The clock is left 5 ms after the last
        // step.
        for (int guard = 0; guard < 1000 && m_panel->GetState() == CMessagePanel::kRevealing;
             ++guard) {
            m_panel->RevealStep();
            m_now += 5;
        }
    }
    // Calls the handlers directly, without the window system's own hit test, so points outside the
    // client area reach the panel and it must refuse them itself.
    void Click(int x, int y) {
        m_panel->OnLButtonDown({x, y});
        m_panel->OnLButtonUp({x, y});
    }
    wxImage Back() { return m_panel->GetBackImage(); }

    uint32_t LayoutBackground() const {
        return m_panel->IsBilingual() ? kBilingualBack : kCollapsedBack;
    }
    // The English rows show exactly these glyphs, in black, and nothing else.
    testing::AssertionResult ShowsEnglish(const std::vector<RefGlyph>& glyphs) {
        return vlmtest::ShowsText(Back(), kEnglishArea, LayoutBackground(), glyphs, *wxBLACK);
    }
    // The Japanese rows show exactly these glyphs, in navy, and nothing else.
    testing::AssertionResult ShowsJapanese(const std::vector<RefGlyph>& glyphs) {
        return vlmtest::ShowsText(Back(), kJapaneseArea, kBilingualBack, glyphs, kNavy);
    }

    vlmtest::PanelDataFolder m_data;
    std::unique_ptr<CVoskDoc> m_doc;
    CMessagePanel* m_panel = nullptr;
    uint32_t m_now = 1000;
    bool m_space = false;
    bool m_active = true; // one of the game's windows has the keyboard

    // One pass of the game loop at the current tick that has told every
    // deadline it keeps: the milliseconds the loop may then sleep.
    template <class Step> uint32_t SleepAfter(Step step) {
        // Only deadlines told between BeginPass() and EndPass() count. A step that tells none
        // gives idle::kLongestSleepMs.
        idle::BeginPass();
        step();
        idle::AllTold();
        return idle::EndPass(m_now);
    }
};

TEST_F(MessagePanelTest, CreationDrawsTheCollapsedBackgroundAndTheToggleOnlyWithTranslation) {
    CMessagePanel& panel = Create();
    EXPECT_EQ(panel.GetClientSize(), wxSize(425, 141));
    EXPECT_EQ(panel.GetState(), CMessagePanel::kIdle);
    EXPECT_EQ(panel.GetPresent(), (std::array<int, 3>{-1, -1, -1}));
    // This point lies inside the toggle glyph's place, x 24 to 38 and y 99 to 108, so the
    // background colour here proves that the glyph was left out.
    EXPECT_EQ(PixelAt(Back(), 30, 102), kCollapsedBack);
    panel.Destroy();
    vlmtest::Pump(10);

    CMessagePanel& translated = Create(true);
    const wxImage image = translated.GetBackImage();
    // The first and last pixel of the 15 x 10 glyph, then the pixel just past its right edge.
    EXPECT_EQ(PixelAt(image, 24, 99), kToggle);
    EXPECT_EQ(PixelAt(image, 38, 108), kToggle);
    EXPECT_EQ(PixelAt(image, 39, 108), kCollapsedBack);
}

TEST_F(MessagePanelTest, ShowLineDrawsTheFaceAndTheFirstSpeakerTakesSlotZero) {
    CMessagePanel& panel = Create();
    panel.ShowLine(3, 2, Cp932("テスト"), "Hi.");
    EXPECT_EQ(panel.GetState(), CMessagePanel::kRevealing);
    EXPECT_EQ(panel.GetPresent()[0], 3);
    const wxImage image = Back();
    // Opposite corners of the 80 x 80 face, from (25, 16) to (104, 95). The plate below it runs
    // from (106, 111) to (205, 132), and the slots lie 105 pixels apart.
    EXPECT_EQ(PixelAt(image, 25, 16), FaceColour(3, 2));
    EXPECT_EQ(PixelAt(image, 104, 95), FaceColour(3, 2));
    EXPECT_EQ(PixelAt(image, 106, 111), PlateColour(3));
    EXPECT_EQ(PixelAt(image, 205, 132), PlateColour(3));
    EXPECT_EQ(PixelAt(image, 211, 111), kCollapsedBack) << "slots 1 and 2 are empty";
}

TEST_F(MessagePanelTest, NamePlatesAddRemoveAndShift) {
    CMessagePanel& panel = Create();
    panel.AddPresent(4);
    panel.AddPresent(7);
    // A speaker who is already present is not added twice, and speaker 10 finds all three slots
    // taken. Removing 4 then moves the others down, so the list has no gap.
    panel.AddPresent(4);
    panel.AddPresent(9);
    panel.AddPresent(10);
    EXPECT_EQ(panel.GetPresent(), (std::array<int, 3>{4, 7, 9}));
    panel.RemovePresent(4);
    EXPECT_EQ(panel.GetPresent(), (std::array<int, 3>{7, 9, -1}));
    panel.AddPresent(14);
    panel.ShowLine(7, 0, "", "x");
    const wxImage image = Back();
    EXPECT_EQ(PixelAt(image, 106, 111), PlateColour(7));
    EXPECT_EQ(PixelAt(image, 211, 111), PlateColour(9));
    EXPECT_EQ(PixelAt(image, 316, 111), kCollapsedBack) << "the player gets no plate in slot 2";
    panel.ClearPresent();
    EXPECT_EQ(panel.GetPresent(), (std::array<int, 3>{-1, -1, -1}));
}

TEST_F(MessagePanelTest, PlayerSpeakingFirstShowsThePlateOfHeroineZero) {
    CMessagePanel& panel = Create();
    panel.ShowLine(cast::kPlayer, 0, "", "Me.");
    // The player takes no plate of his own: slot 0 is filled with speaker 0, while the face drawn
    // is still the player's.
    EXPECT_EQ(panel.GetPresent()[0], 0);
    const wxImage image = Back();
    EXPECT_EQ(PixelAt(image, 106, 111), PlateColour(0));
    EXPECT_EQ(PixelAt(image, 25, 16), FaceColour(cast::kPlayer, 0));
}

TEST_F(MessagePanelTest, RevealDrawsOneCharacterPerFiveMilliseconds) {
    CMessagePanel& panel = Create();
    panel.ShowLine(0, 0, "", "AB");
    // The first character is due at once, at tick 1000. The step at 1004 does nothing; the one at
    // 1005 draws B and, as it is the last character, also moves the state to kShown.
    panel.RevealStep();
    EXPECT_TRUE(ShowsEnglish(EnglishRow("A", 0)));
    m_now += 4;
    panel.RevealStep();
    EXPECT_TRUE(ShowsEnglish(EnglishRow("A", 0))) << "too early";
    EXPECT_EQ(panel.GetRevealChar(), 1);
    m_now += 1;
    panel.RevealStep();
    EXPECT_TRUE(ShowsEnglish(EnglishRow("AB", 0)));
    EXPECT_EQ(panel.GetState(), CMessagePanel::kShown);
}

TEST_F(MessagePanelTest, WrappedLineContinuesAtTheStartOfTheNextRow) {
    CMessagePanel& panel = Create();
    const std::string row0 = std::string(45, 'x') + " ";
    const std::string row1 = "yyy " + std::string(33, 'z');
    panel.ShowLine(0, 0, "", row0 + row1);
    // Row 0 holds 45 letters and the space, which counts in its length. The word yyy would run to
    // column 49, so it starts row 1, which holds 4 + 33 = 37 characters.
    EXPECT_EQ(panel.GetLineLengths(), (std::array<int, 5>{46, 37, 0, 0, 0}));
    RevealAll();
    EXPECT_TRUE(ShowsEnglish(Joined({EnglishRow(row0, 0), EnglishRow(row1, 1)})));
}

TEST_F(MessagePanelTest, ContinueGlyphBlinksAfterTheLastCharacter) {
    CMessagePanel& panel = Create();
    panel.ShowLine(0, 0, "", "Hello there!");
    RevealAll();
    ASSERT_EQ(panel.GetState(), CMessagePanel::kShown);
    m_now += 5;
    panel.BlinkCursor();
    // Twelve cells of 6 pixels put the glyph at 115 + 72 = 187, two pixels above the text row. It
    // is 14 pixels square, so its last pixel is (200, 27).
    EXPECT_EQ(PixelAt(Back(), 187, 14), kBlinkA);
    EXPECT_EQ(PixelAt(Back(), 200, 27), kBlinkA);
    // The 500 ms count from the call that drew the glyph, not from the moment it fell due, so
    // after 499 ms it must be unchanged.
    m_now += 499;
    panel.BlinkCursor();
    EXPECT_EQ(PixelAt(Back(), 187, 14), kBlinkA) << "changes only after 500 ms";
    m_now += 1;
    panel.BlinkCursor();
    EXPECT_EQ(PixelAt(Back(), 187, 14), kBlinkB);
}

TEST_F(MessagePanelTest, ContinueGlyphPastColumn48StartsTheNextRow) {
    struct Case {
        std::string line;
        wxPoint glyph;
    };
    // A full row ends at 115 + 48 x 6 = 403, where the glyph still fits. One more character, even
    // a space, sends it to the start of the next row, 21 pixels further down.
    const Case cases[] = {
        {std::string(48, 'w'), {403, 14}},       // right after the 48th column
        {std::string(48, 'w') + " ", {115, 35}}, // a closing space in the 49th column
    };
    CMessagePanel& panel = Create();
    for (const Case& c : cases) {
        panel.ResetLine();
        panel.ShowLine(0, 0, "", c.line);
        RevealAll();
        m_now += 5;
        panel.BlinkCursor();
        EXPECT_EQ(PixelAt(Back(), c.glyph.x, c.glyph.y), kBlinkA) << c.line.size();
    }
}

TEST_F(MessagePanelTest, LineWithoutEnglishIsShownAtOnceWithTheGlyphAtRowStart) {
    CMessagePanel& panel = Create();
    panel.ShowLine(1, 0, Cp932("はい"), "");
    panel.RevealStep();
    EXPECT_EQ(panel.GetState(), CMessagePanel::kShown);
    // The clock has not moved since the line was shown: without English text the glyph appears at
    // once, with no 5 ms wait as after a revealed character.
    panel.BlinkCursor();
    EXPECT_EQ(PixelAt(Back(), 115, 14), kBlinkA);
}

TEST_F(MessagePanelTest, ParenthesisedCharactersAreItalicAndNotDrawn) {
    // The spans count positions in the shown text, after the brackets are taken out: in An (odd)
    // word the letters of odd become 3 to 5, with end 6 exclusive. A bracket that is not closed is
    // dropped too but starts no italics.
    const struct {
        const char* line;
        const char* shown;
        int spanStart;
        int spanEnd;
    } cases[] = {
        {"(H)HHH", "HHHH", 0, 1},
        // Two one-letter spans with nothing between: the second letter is upright.
        {"(H)(H)H", "HHH", 0, 1},
        {"An (odd) word", "An odd word", 3, 6},
        {"Open (end", "Open end", -1, -1},
    };
    CMessagePanel& panel = Create();
    for (const auto& c : cases) {
        panel.ResetLine();
        panel.ShowLine(0, 0, "", c.line);
        EXPECT_EQ(panel.GetEnglish(), c.shown);
        RevealAll();
        EXPECT_TRUE(ShowsEnglish(EnglishRow(c.shown, 0, c.spanStart, c.spanEnd))) << c.line;
    }
}

TEST_F(MessagePanelTest, NamesOfThePlayerReplaceThePlaceholders) {
    CMessagePanel& panel = Create();
    // The two name arrays are ordered differently. Here entry 0 is the family name and entry 1 the
    // given name, while in m_strName entry 0 replaces the given placeholder and entry 1 the family
    // one, which yields Anna Berg.
    m_doc->m_settings.m_strNameJ[0] = Cp932("山田");
    m_doc->m_settings.m_strNameJ[1] = Cp932("花子");
    const std::string family = Cp932(cast::kFamilyPlaceholder);
    const std::string given = Cp932(cast::kGivenPlaceholder);
    panel.ShowLine(0, 0, family + given + Cp932("さん"), given + " " + family + "!");
    EXPECT_EQ(panel.GetJapanese(), Cp932("山田花子さん"));
    EXPECT_EQ(panel.GetEnglish(), "Anna Berg!");
}

TEST_F(MessagePanelTest, ClicksAndEnterGoOnOnlyWhenShownInTheCollapsedLayout) {
    CMessagePanel& panel = Create();
    panel.ShowLine(0, 0, "", "Some words.");
    panel.RevealStep();
    // In the collapsed layout neither a click nor Enter cuts the reveal short.
    Click(300, 60);
    panel.OnEnterUp();
    EXPECT_EQ(panel.GetState(), CMessagePanel::kRevealing);
    RevealAll();
    // The last pixel of the 425 x 141 client area still counts, while x 425 further down is one
    // past it and must do nothing.
    Click(424, 140);
    EXPECT_EQ(panel.GetState(), CMessagePanel::kGoOn);

    panel.ResetLine();
    panel.ShowLine(0, 0, "", "x");
    RevealAll();
    Click(425, 60);
    EXPECT_EQ(panel.GetState(), CMessagePanel::kShown) << "outside the client area";
    wxKeyEvent other(wxEVT_KEY_UP);
    other.m_keyCode = 'A';
    panel.GetEventHandler()->ProcessEvent(other);
    EXPECT_EQ(panel.GetState(), CMessagePanel::kShown) << "other keys do nothing";
    wxKeyEvent enter(wxEVT_KEY_UP);
    enter.m_keyCode = WXK_RETURN;
    panel.GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(panel.GetState(), CMessagePanel::kGoOn);

    // The toggle rectangle with the option off is part of the panel.
    panel.ResetLine();
    panel.ShowLine(0, 0, "", "x");
    RevealAll();
    // The same click opens the bilingual layout when translation is on. With the option off it
    // goes on like a click anywhere else on the panel.
    Click(30, 100);
    EXPECT_EQ(panel.GetState(), CMessagePanel::kGoOn);
    EXPECT_FALSE(panel.IsBilingual());
}

TEST_F(MessagePanelTest, ResetLineKeepsTheImageUntilTheNextLine) {
    CMessagePanel& panel = Create();
    panel.ShowLine(2, 1, Cp932("あ"), "Text");
    RevealAll();
    const wxImage before = Back();
    panel.ResetLine();
    EXPECT_EQ(panel.GetState(), CMessagePanel::kIdle);
    // The reset clears the Japanese text and the reveal position but leaves the English text in
    // place.
    EXPECT_TRUE(panel.GetJapanese().empty());
    EXPECT_EQ(panel.GetEnglish(), "Text");
    EXPECT_EQ(panel.GetRevealChar(), 0);
    const wxImage after = Back();
    // The compared size is 425 x 215 at three bytes a pixel: the back buffer has the height of the
    // bilingual layout even while the panel shows only 141 rows.
    EXPECT_EQ(0, std::memcmp(before.GetData(), after.GetData(), 425 * 215 * 3));
}

TEST_F(MessagePanelTest, BilingualLayoutShowsTheJapaneseRowsWithTheHangingRule) {
    CMessagePanel& panel = Create(true);
    Click(30, 100);
    ASSERT_TRUE(panel.IsBilingual());
    EXPECT_EQ(panel.GetClientSize(), wxSize(425, 215));

    const std::string thirty = Repeat("あ", 30);
    // A row holds 30 characters. A closing mark as the 31st hangs at x 32 + 30 x 12 = 392 instead
    // of wrapping, while an ordinary character starts the next row. The full-width space loses its
    // column only at the start of a row, not between characters.
    const struct {
        std::string line;
        std::vector<RefGlyph> drawn;
    } cases[] = {
        // The 31st character hangs when it may not begin a row.
        {thirty + "。", JapaneseRow((thirty + "。").c_str(), 0)},
        {thirty + "い", Joined({JapaneseRow(thirty.c_str(), 0), JapaneseRow("い", 1)})},
        // A full-width space at the start of a row takes no column.
        {"　い", Joined({JapaneseRow("　", 0), JapaneseRow("い", 0)})},
        {"い　う", JapaneseRow("い　う", 0)},
    };
    for (const auto& c : cases) {
        panel.ResetLine();
        panel.ShowLine(5, 0, Cp932(c.line.c_str()), "");
        panel.DrawJapanese();
        EXPECT_TRUE(ShowsJapanese(c.drawn)) << c.line;
        EXPECT_EQ(PixelAt(Back(), 106, 185), PlateColour(5)) << "plates lie at y 185";
    }
}

TEST_F(MessagePanelTest, ToggleOpensExactlyWithinItsClickRectangle) {
    CMessagePanel& panel = Create(true);
    // The clickable rectangle is larger than the drawn glyph, which starts at (24, 99). The probes
    // cover both sides of its edges, and the layout is closed again before each one, so every
    // click starts from the collapsed state.
    for (const vlmtest::EdgeProbe& probe : vlmtest::EdgeProbes({20, 90}, {40, 110})) {
        if (panel.IsBilingual())
            Click(30, 100);
        ASSERT_FALSE(panel.IsBilingual());
        Click(probe.point.x, probe.point.y);
        EXPECT_EQ(panel.IsBilingual(), probe.inside) << probe.point.x << "," << probe.point.y;
    }
}

TEST_F(MessagePanelTest, ClickGoesOnAtOnceWhileRevealingInTheBilingualLayout) {
    CMessagePanel& panel = Create(true);
    Click(30, 100);
    panel.ShowLine(0, 0, "", "A long line to reveal.");
    panel.RevealStep();
    // The same click during a reveal is ignored in the collapsed layout; here it goes on although
    // only one character has been drawn.
    Click(300, 60);
    EXPECT_EQ(panel.GetState(), CMessagePanel::kGoOn);
}

TEST_F(MessagePanelTest, OpeningMidRevealRedrawsUprightAndTheRevealKeepsItsItalics) {
    CMessagePanel& panel = Create(true);
    panel.ShowLine(0, 0, Cp932("あ"), "(HHHH)H");
    // Two of the four italic letters are drawn before the layout opens. The redraw shows them
    // upright, and the reveal then goes on with letters 2 and 3 in italics and the last one
    // upright, hence the expected span 2 to 4.
    for (int i = 0; i < 2; ++i) {
        panel.RevealStep();
        m_now += 5;
    }
    Click(30, 100);
    ASSERT_TRUE(panel.IsBilingual());
    EXPECT_TRUE(ShowsJapanese(JapaneseRow("あ", 0))) << "the whole Japanese line";
    EXPECT_TRUE(ShowsEnglish(EnglishRow("HH", 0))) << "redrawn upright";
    RevealAll();
    EXPECT_TRUE(ShowsEnglish(EnglishRow("HHHHH", 0, 2, 4))) << "the rest revealed in italics";
    EXPECT_EQ(PixelAt(Back(), 25, 16), FaceColour(0, 0));
}

TEST_F(MessagePanelTest, OpeningAfterTheRowBreakRedrawsBothRowsInTheirPlaces) {
    CMessagePanel& panel = Create(true);
    const std::string row0 = std::string(45, 'x') + " ";
    panel.ShowLine(0, 0, "", row0 + "yyy " + std::string(33, 'z'));
    for (int i = 0; i < 50; ++i) { // 46 characters of row 0, then "yyy " of row 1
        panel.RevealStep();
        m_now += 5;
    }
    // Makes sure the layout opens with the reveal inside row 1, so the redraw has to split the 50
    // drawn characters as 46 and 4.
    ASSERT_EQ(panel.GetRevealRow(), 1);
    Click(30, 100);
    ASSERT_TRUE(panel.IsBilingual());
    EXPECT_TRUE(ShowsEnglish(Joined({EnglishRow(row0, 0), EnglishRow("yyy ", 1)})));
}

TEST_F(MessagePanelTest, ClosingTheBilingualLayoutRestoresOnlyTheBottomStrip) {
    CMessagePanel& panel = Create(true);
    Click(30, 100);
    panel.ShowLine(6, 0, Cp932("あ"), "x");
    Click(30, 100);
    EXPECT_FALSE(panel.IsBilingual());
    EXPECT_EQ(panel.GetClientSize(), wxSize(425, 141));
    const wxImage image = Back();
    // This pixel keeps the bilingual background because closing repaints only the lower part of
    // the panel, where the toggle and the plates lie.
    EXPECT_EQ(PixelAt(image, 300, 50), kBilingualBack) << "the rows above y 100 stay";
    EXPECT_EQ(PixelAt(image, 300, 104), kCollapsedBack);
    EXPECT_EQ(PixelAt(image, 24, 99), kToggle);
    EXPECT_EQ(PixelAt(image, 106, 111), PlateColour(6));
}

TEST_F(MessagePanelTest, SwitchingTranslationOffClosesTheLayout) {
    CMessagePanel& panel = Create(true);
    Click(30, 100);
    m_doc->m_settings.m_bJap = false;
    // The panel is told of the change after the setting itself. Switching off closes an open
    // layout, while switching on again only brings the toggle glyph back and does not reopen it.
    panel.SetJapaneseOption(false);
    EXPECT_FALSE(panel.IsBilingual());
    EXPECT_EQ(panel.GetClientSize(), wxSize(425, 141));
    EXPECT_EQ(PixelAt(Back(), 30, 104), kCollapsedBack);
    m_doc->m_settings.m_bJap = true;
    panel.SetJapaneseOption(true);
    EXPECT_EQ(PixelAt(Back(), 30, 104), kToggle);
    EXPECT_FALSE(panel.IsBilingual());
}

TEST_F(MessagePanelTest, SwitchingTranslationOffRedrawsThePlatesOnTheRestoredStrip) {
    CMessagePanel& panel = Create(true);
    // The plates come from the list of those present, with no line shown. Repainting the strip
    // would wipe them out unless the panel draws them again from that list.
    panel.AddPresent(6);
    panel.AddPresent(2);
    m_doc->m_settings.m_bJap = false;
    panel.SetJapaneseOption(false);
    const wxImage image = Back();
    EXPECT_EQ(PixelAt(image, 30, 104), kCollapsedBack) << "the toggle glyph is gone";
    EXPECT_EQ(PixelAt(image, 106, 111), PlateColour(6));
    EXPECT_EQ(PixelAt(image, 211, 111), PlateColour(2));
}

TEST_F(MessagePanelTest, HeldSpaceGoesOnWhenShownAndCutsABilingualRevealShort) {
    CMessagePanel& panel = Create(true);
    panel.ShowLine(0, 0, "", "Two words.");
    m_space = true;
    // Space stays held for the rest of this test. RevealStep() looks at it only in the bilingual
    // layout; in the collapsed one it takes CheckSpaceKey() after the full reveal to go on.
    panel.RevealStep();
    EXPECT_EQ(panel.GetState(), CMessagePanel::kRevealing) << "collapsed: no cutting short";
    RevealAll();
    panel.CheckSpaceKey();
    EXPECT_EQ(panel.GetState(), CMessagePanel::kGoOn);

    panel.ResetLine();
    Click(30, 100);
    panel.ShowLine(0, 0, "", "Two words.");
    panel.RevealStep();
    EXPECT_EQ(panel.GetState(), CMessagePanel::kGoOn);
    // The key is looked at after the character is drawn, so one step both draws and ends the
    // reveal.
    EXPECT_EQ(panel.GetRevealChar(), 1) << "the step still drew its character";

    panel.ResetLine();
    panel.Hide();
    panel.ShowLine(0, 0, "", "");
    panel.RevealStep();
    panel.CheckSpaceKey();
    EXPECT_EQ(panel.GetState(), CMessagePanel::kShown) << "a hidden panel ignores Space";
}

TEST_F(MessagePanelTest, RevealAndBlinkTellTheGameLoopWhenTheyAreDue) {
    CMessagePanel& panel = Create();
    // An empty pass must give the longest sleep, or the shorter times expected below could not be
    // put down to the panel.
    EXPECT_EQ(SleepAfter([] {}), idle::kLongestSleepMs) << "nothing told";
    EXPECT_EQ(SleepAfter([&] { panel.ShowLine(0, 0, "", "Hi."); }), 0u)
        << "the first character at once";
    EXPECT_EQ(SleepAfter([&] { panel.RevealStep(); }), 5u);
    EXPECT_EQ(panel.GetRevealChar(), 1);
    // A step that comes too early must tell the rest of the running delay: 5 - 2 = 3 ms. The three
    // characters are therefore drawn at ticks 1000, 1005 and 1010.
    m_now += 2;
    EXPECT_EQ(SleepAfter([&] { panel.RevealStep(); }), 3u) << "the 5 ms pace, not a new one";
    EXPECT_EQ(panel.GetRevealChar(), 1);
    m_now += 3;
    panel.RevealStep();
    m_now += 5;
    EXPECT_EQ(SleepAfter([&] { panel.RevealStep(); }), 5u) << "the first blink 5 ms on";
    ASSERT_EQ(panel.GetState(), CMessagePanel::kShown);

    m_now += 5;
    // The glyph first appears at tick 1015 and changes at 1515, so a pass at 1135 has 380 ms left.
    // With Space up, CheckSpaceKey() asks for nothing sooner.
    EXPECT_EQ(SleepAfter([&] {
                  panel.BlinkCursor();
                  panel.CheckSpaceKey();
              }),
              500u);
    m_now += 120;
    EXPECT_EQ(SleepAfter([&] { panel.BlinkCursor(); }), 380u);
    EXPECT_EQ(PixelAt(Back(), 133, 14), kBlinkA);
    m_now += 380;
    panel.BlinkCursor();
    EXPECT_EQ(PixelAt(Back(), 133, 14), kBlinkB) << "the glyph changes at the told time";
}

TEST_F(MessagePanelTest, SpaceCountsOnlyWhileOneOfTheGameWindowsIsActive) {
    CMessagePanel& panel = Create(true);
    Click(30, 100);
    ASSERT_TRUE(panel.IsBilingual());
    m_space = true;
    // The key reads as held, but no window of the game is active, so neither RevealStep() nor
    // CheckSpaceKey() may act on it. Activating a window while the key is still down is enough to
    // go on.
    m_active = false; // Space typed into another program
    panel.ShowLine(0, 0, "", "Two words.");
    panel.RevealStep();
    EXPECT_EQ(panel.GetState(), CMessagePanel::kRevealing) << "the reveal is not cut short";
    RevealAll();
    m_now += 5;
    panel.BlinkCursor();
    panel.CheckSpaceKey();
    EXPECT_EQ(panel.GetState(), CMessagePanel::kShown);

    m_active = true;
    panel.CheckSpaceKey();
    EXPECT_EQ(panel.GetState(), CMessagePanel::kGoOn);
}

// Adds a voice clip for speaker 0 and a null sound device, so that a clip can really be playing
// without any audio hardware.
class MessagePanelVoiceTest : public MessagePanelTest {
protected:
    void SetUp() override {
        MessagePanelTest::SetUp();
        g_soundManager.SetDeviceFactory(
            [](platform::SoundResult*) { return platform::SoundDevice::OpenNull(44100, true); });
        // The sound code gets the address of a constant in place of a real main window, and the
        // earlier finder is kept so that TearDown() can put it back.
        m_oldFinder = SetMainWindowFinder([] { return static_cast<const void*>(&kWindow); });
        fs::create_directories(m_data.Dir().Path() / "Voice");
        ArchiveWriter voices;
        voices.Add("EV000001.ogg", vlmtest::EncodeSineOgg(22050, 1, 44100));
        voices.Write((m_data.Dir().Path() / "Voice" /
                      (std::string(cast::kCharacters[0].voiceFolder) + ".ARC"))
                         .string());
    }
    void TearDown() override {
        m_doc->m_pVoice.reset();
        SetMainWindowFinder(m_oldFinder);
        MessagePanelTest::TearDown();
    }
    static constexpr int kWindow = 0;
    MainWindowFinder m_oldFinder;
};

TEST_F(MessagePanelVoiceTest, SpaceWaitsForThePlayingVoiceOnlyWithVoicesOn) {
    CMessagePanel& panel = Create();
    m_doc->PlayVoice("000001", false);
    // Without a clip that is really playing, the refusal of Space checked below would prove
    // nothing.
    ASSERT_TRUE(m_doc->m_pVoice && m_doc->m_pVoice->IsPlaying());
    panel.ShowLine(0, 0, "", "");
    panel.RevealStep();
    m_space = true;
    panel.CheckSpaceKey();
    EXPECT_EQ(panel.GetState(), CMessagePanel::kShown);
    Click(300, 60);
    EXPECT_EQ(panel.GetState(), CMessagePanel::kGoOn) << "clicks are never refused";

    panel.ResetLine();
    panel.ShowLine(0, 0, "", "");
    panel.RevealStep();
    // With voices switched off, the voice no longer holds Space back, although m_pVoice has not
    // been reset yet.
    m_doc->m_settings.m_bVoice = false;
    panel.CheckSpaceKey();
    EXPECT_EQ(panel.GetState(), CMessagePanel::kGoOn) << "voices off";

    panel.ResetLine();
    panel.ShowLine(0, 0, "", "");
    panel.RevealStep();
    m_doc->m_settings.m_bVoice = true;
    m_doc->m_pVoice.reset(); // the clip has ended
    panel.CheckSpaceKey();
    EXPECT_EQ(panel.GetState(), CMessagePanel::kGoOn);
}

TEST_F(MessagePanelVoiceTest, SpaceCutsABilingualRevealShortOnlyOnceTheVoiceHasEnded) {
    CMessagePanel& panel = Create(true);
    Click(30, 100);
    ASSERT_TRUE(panel.IsBilingual());
    m_doc->PlayVoice("000001", false);
    ASSERT_TRUE(m_doc->m_pVoice && m_doc->m_pVoice->IsPlaying());
    panel.ShowLine(0, 0, "", "Two words.");
    m_space = true;
    panel.RevealStep();
    EXPECT_EQ(panel.GetState(), CMessagePanel::kRevealing) << "the clip still plays";
    // Moves to the next character's due time, so the second step draws it before Space ends the
    // reveal: two characters in all, not one.
    m_now += 5;
    m_doc->m_pVoice.reset();
    panel.RevealStep();
    EXPECT_EQ(panel.GetState(), CMessagePanel::kGoOn);
    EXPECT_EQ(panel.GetRevealChar(), 2);
}

TEST_F(MessagePanelVoiceTest, HeldSpaceLooksAgainSoonWhileTheVoiceHoldsItBack) {
    CMessagePanel& panel = Create();
    m_doc->PlayVoice("000001", false);
    ASSERT_TRUE(m_doc->m_pVoice && m_doc->m_pVoice->IsPlaying());
    panel.ShowLine(0, 0, "", "");
    panel.RevealStep();
    m_now += 5;
    panel.BlinkCursor();
    const auto waitingStep = [&] {
        panel.BlinkCursor();
        panel.CheckSpaceKey();
    };
    m_now += 100;
    // The glyph was drawn 100 ms ago, so 400 of its 500 ms are left and nothing else needs an
    // earlier pass.
    EXPECT_EQ(SleepAfter(waitingStep), 400u) << "Space up: a press is an event";
    m_space = true;
    // A held key sends nothing new when the clip ends, so the panel has to ask for a short poll to
    // notice it. With the game inactive the key does not count, and the sleep is again the 400 ms
    // of the blink.
    EXPECT_EQ(SleepAfter(waitingStep), idle::kPollMs) << "the end of the clip is no event";
    m_active = false;
    EXPECT_EQ(SleepAfter(waitingStep), 400u) << "Space of another program";
    EXPECT_EQ(panel.GetState(), CMessagePanel::kShown);
}

} // namespace
