// The guide panel: the object text's fields and italic runs, the picture and
// text names, the wrap of the description, the drawing at its places, the
// missing-text message and the Japanese extension.
#include <memory>

#include "core/SaveDialogs.h"
#include "core/VoskDoc.h"
#include "panels/GuidePanel.h"
#include "panels/PanelText.h"
#include "tests/gui/InfoPanelTest.h"
#include "tests/gui/TextReference.h"

namespace {

using vlmtest::Click;
using vlmtest::Cp932;
using vlmtest::PixelAt;

constexpr uint32_t kBack = 0xE0E0D0;
constexpr uint32_t kStrip = 0xD0E0E0;
constexpr uint32_t kExtension = 0xE0D0E0;
constexpr uint32_t kGlyph = 0x20A020;
constexpr uint32_t kPicture = 0x3050A0;
const wxPoint kGlyphClick(20, 225);
const wxColour kTitleRed(224, 64, 64);

// Between the picture and the strip: the title and the description.
const wxRect kTextArea(0, 114, 304, 109);
// The extension's text rows below the strip's place.
const wxRect kJapaneseArea(0, 242, 304, 71);

// The title in the 16-pixel bold font: black at (81, 123), red over it at
// (80, 123).
std::vector<vlmtest::RefGlyph> TitleGlyphs(const std::string& title) {
    const wxFont font = vlmtest::GameFont(16, 700);
    return {{title, {81, 123}, false, font, *wxBLACK}, {title, {80, 123}, false, font, kTitleRed}};
}

// The rows from the top down: 0..222 background, 223..241 strip, then the extension, with the 15 x
// 10 glyph at rows 332..341. The collapsed panel is background plus strip, 242 rows. The open one
// is 313 high, which leaves 90 rows below row 223, as many as the sheet has between 242 and the
// glyph.
std::string GuideSheet() {
    return vlmtest::MakeBmp24(304, 356, [](int x, int y) -> uint32_t {
        if (y < 223)
            return kBack;
        if (y < 242)
            return kStrip;
        if (y >= 332 && y < 342 && x < 15)
            return kGlyph;
        return kExtension;
    });
}

using Runs = std::array<std::pair<int, int>, 10>;
// Unused slots hold (-1, -1), and the tests compare whole arrays, so a stray run in a later slot
// fails too. Pass at most ten pairs, because the copy does not check the array's size.
Runs MakeRuns(std::initializer_list<std::pair<int, int>> used) {
    Runs runs;
    runs.fill({-1, -1});
    std::copy(used.begin(), used.end(), runs.begin());
    return runs;
}

TEST(GuideObjectText, FieldsAreRunsOfNonSeparatorBytes) {
    GuideObjectText t;
    ASSERT_TRUE(guide_text::Parse("x\r\n\r\nJ\tTitle\n\none (two) three", t));
    EXPECT_EQ(t.first, "x");
    EXPECT_EQ(t.japanese, "J");
    EXPECT_EQ(t.title, "Title");
    EXPECT_EQ(t.text, "one two three");
    // Run offsets count bytes of the text without its brackets, and the end is exclusive: "one "
    // takes 4 bytes, so "two" is (4, 7).
    EXPECT_EQ(t.italic, MakeRuns({{4, 7}}));

    // The same object is parsed into again, so the title and text of the last parse must be
    // emptied when the new input has no such fields. Leading separators make no empty field: "a"
    // is still the first.
    ASSERT_TRUE(guide_text::Parse("\f\fa\tb", t));
    EXPECT_EQ(t.japanese, "b");
    EXPECT_EQ(t.title, "");
    EXPECT_EQ(t.text, "");
    ASSERT_TRUE(guide_text::Parse("a\tb\tc\r\n\t", t));
    EXPECT_EQ(t.title, "c");
    EXPECT_EQ(t.text, "");
    // Bytes after the fourth field are ignored.
    ASSERT_TRUE(guide_text::Parse("a b\tc\td\te\tf", t));
    // A space belongs to its field; tabs, line breaks and form feeds separate.
    EXPECT_EQ(t.first, "a b");
    EXPECT_EQ(t.text, "e");

    // Input without a single field makes Parse fail and must leave the target as it was. The
    // panel's missing-text test expects the old texts to stay in the same way.
    GuideObjectText kept;
    kept.title = "old";
    EXPECT_FALSE(guide_text::Parse("", kept));
    EXPECT_FALSE(guide_text::Parse("\r\n\t\f", kept));
    EXPECT_EQ(kept.title, "old");
}

TEST(GuideObjectText, BracketsOfTheDescriptionBecomeItalicRuns) {
    // An unclosed bracket leaves the end at -1, and a closing one alone makes no run. The doubled
    // brackets give the empty run (0, 0), not (0, 1). In the last case the eleventh pair finds no
    // slot, yet its brackets still leave the text.
    struct Case {
        const char* description;
        const char* text;
        Runs runs;
    } cases[] = {
        {"(x", "x", MakeRuns({{0, -1}})},
        {"x)", "x", MakeRuns({})},
        {"(a)(b)", "ab", MakeRuns({{0, 1}, {1, 2}})},
        {"a (b) c (d e) f", "a b c d e f", MakeRuns({{2, 3}, {6, 9}})},
        {"((a))", "a", MakeRuns({{0, 0}})},
        {"(1)(2)(3)(4)(5)(6)(7)(8)(9)(A)(B)", "123456789AB",
         MakeRuns(
             {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 10}})},
    };
    for (const Case& c : cases) {
        GuideObjectText t;
        // Three filler fields put the description in fourth place, the one whose brackets become
        // runs.
        ASSERT_TRUE(guide_text::Parse(std::string("f\tj\tt\t") + c.description, t));
        EXPECT_EQ(t.text, c.text) << c.description;
        EXPECT_EQ(t.italic, c.runs) << c.description;
    }
}

TEST(GuideObjectText, PictureAndTextNames) {
    // The extension is added unless the name already ends in .bmp in either case, so "pic.jpeg"
    // becomes "pic.jpeg.bmp".
    EXPECT_EQ(guide_text::PicturePath("/d/", "OBJCG012"), "/d/Bmp\\OBJCG012.bmp");
    EXPECT_EQ(guide_text::PicturePath("/d/", "OBJCG012.BMP"), "/d/Bmp\\OBJCG012.BMP");
    EXPECT_EQ(guide_text::PicturePath("/d/", "pic.jpeg"), "/d/Bmp\\pic.jpeg.bmp");
    // The text's number comes from the last three digits of the picture's file name, 000 if it has
    // none. Digits in the folder, as in "/d9/" or "/a1/", must not count, and the result lies
    // under the first argument, not beside the picture.
    EXPECT_EQ(guide_text::ObjectTextPath("/d9/", "/d9/Bmp\\OBJCG012.bmp"),
              "/d9/Script\\OBJTX012.txt");
    EXPECT_EQ(guide_text::ObjectTextPath("/d/", "/a1/Bmp\\map.bmp"), "/d/Script\\OBJTX000.txt");
    EXPECT_EQ(guide_text::ObjectTextPath("/d/", "/d/Bmp\\X12345.bmp"), "/d/Script\\OBJTX345.txt");
}

TEST(GuideWrap, LinesEndBeforeTheWordThatPassesTheLimit) {
    // WrapLines takes the text, the limit in bytes and the greatest number of lines, and gives the
    // byte length of each line. A word that ends exactly at the limit still fits.
    const std::string fortyTwo(42, 'a');
    EXPECT_EQ(panel_text::WrapLines(fortyTwo, 42, 6), std::vector<int>{42});
    // The second word would end at byte 43: it starts the next line.
    const std::string twoWords = std::string(20, 'a') + " " + std::string(22, 'b');
    // The space stays with the line it ends: 20 + 1 = 21 bytes, then 22.
    EXPECT_EQ(panel_text::WrapLines(twoWords, 42, 6), (std::vector<int>{21, 22}));
    const std::string fits = std::string(20, 'a') + " " + std::string(21, 'b');
    EXPECT_EQ(panel_text::WrapLines(fits, 42, 6), std::vector<int>{42});
    // A space that ends a word past the limit, with more words after it.
    const std::string three = "aaaa bbbb cccc dddd";
    EXPECT_EQ(panel_text::WrapLines(three, 10, 6), (std::vector<int>{10, 9}));
    // Only the word is held to the limit, so "aaaa " makes a line of 5 at a limit of 4.
    EXPECT_EQ(panel_text::WrapLines(three, 4, 6), (std::vector<int>{5, 5, 5, 4}));
    // Text beyond the last permitted line is dropped: 10 of the 19 bytes are covered.
    EXPECT_EQ(panel_text::WrapLines(three, 4, 2), (std::vector<int>{5, 5}));
    // A word longer than the limit is cut at the limit.
    EXPECT_EQ(panel_text::WrapLines(std::string(50, 'x') + " y", 42, 6),
              (std::vector<int>{42, 10}));
    EXPECT_TRUE(panel_text::WrapLines("", 42, 6).empty());
}

TEST(GuideWrap, AWordLongerThanTheLimitAfterTheFirstLineIsCutAtTheLimit) {
    // The long word starts a line after a wrap: it fills a whole line, not
    // one byte per line.
    const std::string inner = "aaaa " + std::string(45, 'b') + " " + std::string(45, 'c');
    // The 45 b's are cut at 42. The 3 left and their space make the line of 4, since the c's do
    // not fit behind them; those are cut into 42 and 3. The sum is all 96 bytes.
    EXPECT_EQ(panel_text::WrapLines(inner, 42, 6), (std::vector<int>{5, 42, 4, 42, 3}));
    const std::string last = "aaaa " + std::string(50, 'b') + " c";
    EXPECT_EQ(panel_text::WrapLines(last, 42, 6), (std::vector<int>{5, 42, 10}));
    // After 40 of the 50 b's, the other 10 and " c" make 12, which uses the third and last line.
    EXPECT_EQ(panel_text::WrapLines(last, 40, 3), (std::vector<int>{5, 40, 12}));
}

TEST(GuideJapaneseLines, SeventeenCharactersALineOrEighteenBeforeAProhibitedStart) {
    // Two different fillers of 17 characters, so that a break one character early or late changes
    // the strings.
    std::string a, b;
    for (int k = 0; k < 17; ++k) {
        a += Cp932("あ");
        b += Cp932("い");
    }
    const std::string stop = Cp932("。");
    const std::string u = Cp932("う");
    EXPECT_EQ(panel_text::JapaneseLines(a + b + u, 3), (std::vector<std::string>{a, b, u}));
    // The full stop may not start a line, so it joins the first as its 18th character.
    EXPECT_EQ(panel_text::JapaneseLines(a + stop + b, 3), (std::vector<std::string>{a + stop, b}));
    // Only the lines asked for; a remainder shorter than a line is whole.
    EXPECT_EQ(panel_text::JapaneseLines(a + b + a + b, 2), (std::vector<std::string>{a, b}));
    EXPECT_EQ(panel_text::JapaneseLines(u + u, 3), std::vector<std::string>{u + u});
    EXPECT_TRUE(panel_text::JapaneseLines("", 3).empty());
}

// Gives each test a panel with its own data folder and document, and collects message box texts in
// m_messages instead of showing them. The texts are left to each test, which must call WriteTexts
// before ShowObject.
class GuidePanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_data.WriteBmpArchive({{"PART_OBJ.BMP", GuideSheet()},
                                {"OBJCG000.bmp", vlmtest::SolidBmp(262, 94, kPicture)},
                                {"OBJCG012.bmp", vlmtest::SolidBmp(262, 94, 0x00A0A0)}});
        m_doc = std::make_unique<CVoskDoc>();
        m_doc->m_settings.m_bJap = false;
        docio::SetMessageBox([this](const std::string& text) { m_messages.push_back(text); });
        ASSERT_TRUE(m_panel->Create(nullptr));
    }
    // The hook captures this fixture, so it must be removed before the fixture is destroyed.
    void TearDown() override { docio::SetMessageBox({}); }
    void WriteTexts(const std::vector<std::pair<std::string, std::string>>& texts) {
        vlmtest::WriteArchive(m_data, "Script", texts);
    }
    wxImage Back() { return m_panel->GetBackImage(); }
    // Ink cells of the description: line and columns as drawn.
    std::string Cells(const wxImage& back, int line, int from, int count, int pitch = 13) {
        return vlmtest::InkMask(back, {25 + 6 * from, 148 + pitch * line, 6 * count, pitch}, kBack);
    }

    vlmtest::PanelDataFolder m_data;
    std::unique_ptr<CVoskDoc> m_doc;
    std::vector<std::string> m_messages;
    // Declared last and so destroyed first, while the document and data folder still exist.
    vlmtest::OwnedPanel<CGuidePanel> m_panel;
};

TEST_F(GuidePanelTest, ShowObjectDrawsPictureTitleAndDescriptionAtTheirPlaces) {
    WriteTexts({{"OBJTX000.txt", "f\tJ\t(Old) Town\r\nA walk (along) the river."}});
    m_panel->ShowObject("OBJCG000.bmp");
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(m_panel->GetTitleField(), "Old Town");
    EXPECT_EQ(m_panel->GetTextField(), "A walk along the river.");
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(304, 242));
    const wxImage back = Back();
    EXPECT_EQ(PixelAt(back, 21, 20), kPicture);
    EXPECT_EQ(PixelAt(back, 21 + 261, 20 + 93), kPicture);
    EXPECT_EQ(PixelAt(back, 20, 20), kBack);
    EXPECT_EQ(PixelAt(back, 21 + 262, 20), kBack);
    EXPECT_EQ(PixelAt(back, 0, 230), kStrip);
    // The red title with its black shadow one pixel to the right, without
    // its brackets; the description one cell a byte from (25, 148), "along"
    // (bytes 7..11) italic.
    std::vector<vlmtest::RefGlyph> texts = TitleGlyphs("Old Town");
    vlmtest::Append(texts, vlmtest::CellLine("A walk along the river.", {25, 148}, 7, 12));
    EXPECT_TRUE(vlmtest::ShowsText(back, kTextArea, kBack, texts, *wxBLACK));

    WriteTexts({{"OBJTX000.txt", "f\tJ\tT\r\nA walk along the river."}});
    m_panel->ShowObject("OBJCG000");
    const wxImage upright = Back();
    EXPECT_EQ(Cells(back, 0, 0, 7), Cells(upright, 0, 0, 7));
    EXPECT_NE(Cells(back, 0, 7, 5), Cells(upright, 0, 7, 5));
    EXPECT_EQ(Cells(back, 0, 12, 11), Cells(upright, 0, 12, 11));
}

TEST_F(GuidePanelTest, SixLinesAreTwelvePixelsApartAndFiveThirteen) {
    // Words of quote marks ink only the top of their cells, so each line
    // starts one run of inked rows.
    const std::string word(41, '"');
    std::string five = word;
    for (int k = 1; k < 5; ++k)
        five += " " + word;
    WriteTexts(
        {{"OBJTX000.txt", "f\tJ\tT\t" + five}, {"OBJTX012.txt", "f\tJ\tT\t" + five + " \""}});
    const auto lineStarts = [this](const char* object) {
        m_panel->ShowObject(object);
        const wxImage back = Back();
        std::vector<int> starts;
        bool inked = false;
        for (int y = 146; y < 223; ++y) { // above the strip
            const bool row = vlmtest::InkColumns(back, {25, y, 260, 1}, kBack).first >= 0;
            // Only the change from an empty row to an inked one counts as a start.
            if (row && !inked)
                starts.push_back(y);
            inked = row;
        }
        return starts;
    };
    const auto steps = [](const std::vector<int>& starts) {
        std::vector<int> out;
        for (size_t k = 1; k < starts.size(); ++k)
            out.push_back(starts[k] - starts[k - 1]);
        return out;
    };
    // Five lines have four gaps; the parentheses build four values of 13, not the pair 4 and 13.
    EXPECT_EQ(steps(lineStarts("OBJCG000")), std::vector<int>(4, 13));
    EXPECT_EQ(steps(lineStarts("OBJCG012")), std::vector<int>(5, 12));
}

TEST_F(GuidePanelTest, RunWalkDrawsOnlyClosedRunsItalic) {
    // Runs (2,4), (4,6), (9,11) and (12,-1): the first byte of a run that
    // begins where the previous ends is upright, and so is a run without end.
    WriteTexts({{"OBJTX000.txt", "f\tJ\tT\tMM(MM)(MM)MM (MM) (MM"},
                {"OBJTX012.txt", "f\tJ\tT\tMMMMMMMM MM MM"}});
    // Without brackets both texts are the same 14 bytes, so cells can differ only by style.
    m_panel->ShowObject("OBJCG000");
    const wxImage runs = Back();
    m_panel->ShowObject("OBJCG012");
    const wxImage upright = Back();
    EXPECT_EQ(Cells(runs, 0, 0, 2), Cells(upright, 0, 0, 2));
    EXPECT_NE(Cells(runs, 0, 2, 2), Cells(upright, 0, 2, 2));
    EXPECT_EQ(Cells(runs, 0, 4, 1), Cells(upright, 0, 4, 1)); // the second run's first byte
    EXPECT_NE(Cells(runs, 0, 5, 1), Cells(upright, 0, 5, 1));
    EXPECT_EQ(Cells(runs, 0, 6, 2), Cells(upright, 0, 6, 2));
    EXPECT_NE(Cells(runs, 0, 9, 2), Cells(upright, 0, 9, 2));
    // A run without an end draws nothing italic.
    EXPECT_EQ(Cells(runs, 0, 12, 2), Cells(upright, 0, 12, 2));
}

TEST_F(GuidePanelTest, MissingTextShowsTheMessageAndKeepsThePreviousTexts) {
    WriteTexts({{"OBJTX000.txt", "f\tJ\tTown\tWords"}, {"OBJTX012.txt", "\r\n\t"}});
    m_panel->ShowObject("OBJCG000");
    m_panel->ShowObject("OBJCG012");
    // A text made only of separators counts as missing. The exact comparison also shows that the
    // first object raised no message.
    ASSERT_EQ(m_messages, std::vector<std::string>{"no file"});
    EXPECT_EQ(m_panel->GetTitleField(), "Town");
    EXPECT_EQ(m_panel->GetTextField(), "Words");
    EXPECT_EQ(PixelAt(Back(), 21, 20), 0x00A0A0u); // the new picture
    m_panel->ShowObject("OBJCG007");               // no such text at all
    // OBJCG007 has no picture either, yet only one more message appears.
    EXPECT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_panel->GetTitleField(), "Town");
}

TEST_F(GuidePanelTest, ExtensionOpensWithTheJapaneseTextAndTheSameRuns) {
    const std::string japanese = Cp932("港町の古い通り。");
    WriteTexts({{"OBJTX000.txt", "f\t" + japanese + "\tT\tOne (two) three"}});
    m_doc->m_settings.m_bJap = true;
    m_panel->ShowObject("OBJCG000");
    const wxImage collapsed = Back();
    EXPECT_EQ(PixelAt(collapsed, 19, 224), kGlyph);
    EXPECT_EQ(PixelAt(collapsed, 19 + 15, 224), kStrip);

    Click(m_panel.panel, kGlyphClick);
    ASSERT_TRUE(m_panel->IsExpanded());
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(304, 313));
    const wxImage open = Back();
    EXPECT_EQ(PixelAt(open, 19, 224), kExtension);
    EXPECT_EQ(PixelAt(open, 300, 312), kExtension);
    // The Japanese text in black, in the 14-pixel font, from (25, 248).
    const std::vector<vlmtest::RefGlyph> line = {
        {"港町の古い通り。", {25, 248}, false, vlmtest::GameFont(14)}};
    EXPECT_TRUE(vlmtest::ShowsText(open, kJapaneseArea, kExtension, line, *wxBLACK));
    EXPECT_EQ(Cells(open, 0, 0, 13), Cells(collapsed, 0, 0, 13));

    // An object shown while open is shown open.
    m_panel->ShowObject("OBJCG000");
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(304, 313));
    EXPECT_TRUE(vlmtest::ShowsText(Back(), kJapaneseArea, kExtension, line, *wxBLACK));

    Click(m_panel.panel, kGlyphClick);
    EXPECT_FALSE(m_panel->IsExpanded());
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(304, 242));
    const wxImage closed = Back();
    EXPECT_EQ(PixelAt(closed, 19, 224), kGlyph);
    EXPECT_EQ(PixelAt(closed, 100, 230), kStrip);
    EXPECT_EQ(Cells(closed, 0, 0, 13), Cells(collapsed, 0, 0, 13));
}

TEST_F(GuidePanelTest, TranslationOptionGatesTheToggle) {
    WriteTexts({{"OBJTX000.txt", "f\tJ\tT\tD"}});
    m_panel->ShowObject("OBJCG000");
    // SetUp turned the option off: no glyph is drawn, and a click at its place does nothing.
    EXPECT_EQ(PixelAt(Back(), 19, 224), kStrip);
    Click(m_panel.panel, kGlyphClick);
    EXPECT_FALSE(m_panel->IsExpanded());

    m_doc->m_settings.m_bJap = true;
    // The document's setting and the panel are changed together. Turning the option on shows the
    // glyph at once but does not open the extension.
    m_panel->SetJapaneseOption(true);
    EXPECT_EQ(PixelAt(Back(), 19, 224), kGlyph);
    EXPECT_FALSE(m_panel->IsExpanded());
    Click(m_panel.panel, kGlyphClick);
    ASSERT_TRUE(m_panel->IsExpanded());

    m_doc->m_settings.m_bJap = false;
    // Turning the option off while the extension is open must also close it, since the toggle no
    // longer works without the option.
    m_panel->SetJapaneseOption(false);
    EXPECT_FALSE(m_panel->IsExpanded());
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(304, 242));
    EXPECT_EQ(PixelAt(Back(), 19, 224), kStrip);
}

} // namespace
