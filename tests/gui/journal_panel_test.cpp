// The journal panel: the page of a heroine and day (date label and colour,
// arrows, week tabs, sign icons, fortune and record), the record rule of the
// index panel's table on a small fixture, leafing by arrows and tabs, and
// the Japanese extension.
#include <memory>

#include "core/VoskDoc.h"
#include "panels/IndexPanel.h"
#include "panels/JournalPanel.h"
#include "res/Cast.h"
#include "tests/gui/InfoPanelTest.h"
#include "tests/gui/TextReference.h"

namespace {

using vlmtest::CameFrom;
using vlmtest::Click;
using vlmtest::Cp932;
using vlmtest::PixelAt;

// The four fills differ pairwise and none of them counts as navy or salmon, so one pixel tells
// which part of the sheet was drawn and the text counts below never pick up a background.
constexpr uint32_t kBack = 0xF0E8D8;
constexpr uint32_t kSelectedTab = 0xD8F0E8;
constexpr uint32_t kUnselectedTab = 0xC8D0E0;
constexpr uint32_t kExtension = 0xE8F0F8;
// This is a two-byte CP932 character, the separator between the Japanese and the English part of a
// record.
const std::string kColon = "\x81\x46";

// Background and extension solid (text is checked by its ink), the two tab
// shapes solid, the icon row below them telling where each pixel came from.
std::string DiarySheet() {
    // The sheet stacks three bands: rows 0 to 166 are the closed page, 167 to 282 the 116-row
    // extension, and 283 to 302 the 20-row strip of icons.
    return vlmtest::MakeBmp24(348, 303, [](int x, int y) -> uint32_t {
        if (y >= 283)
            return vlmtest::SheetPixel(x, y);
        if (y >= 167)
            return kExtension;
        // One selected tab is 61 pixels wide (8 to 68), and the other 183 pixels hold three
        // unselected ones, so week n starts at x = 8 + 61 * n.
        if (y >= 4 && y < 25 && x >= 8 && x < 69)
            return kSelectedTab;
        if (y >= 4 && y < 25 && x >= 69 && x < 252)
            return kUnselectedTab;
        return kBack;
    });
}

// Between the two arrows, below the tabs: the date label.
const wxRect kDateArea(32, 26, 104, 23);
const wxColour kWeekdayBlue(0, 0, 255);
const wxColour kSundayRed(255, 0, 0);
const wxColour kTabLabelSalmon(244, 127, 102);

// The date label in the 12-pixel label font at (49, 32).
std::vector<vlmtest::RefGlyph> DateLabel(const char* label) {
    return {{label, {49, 32}, false, vlmtest::GameFont(12)}};
}

// Tab w's label in the label font: at (14 + 61w, 9) on the current week's
// tab, one pixel lower on the others.
std::vector<vlmtest::RefGlyph> TabLabel(int w, int currentWeek) {
    const char* const labels[] = {"1st Week", "2nd Week", "3rd Week", "4th Week"};
    return {{labels[w], {14 + 61 * w, w == currentWeek ? 9 : 10}, false, vlmtest::GameFont(12)}};
}
const wxRect kFortuneArea(80, 55, 268, 42);
const wxRect kRecordArea(80, 102, 268, 42);
const wxPoint kPrev(15, 35);
const wxPoint kNext(140, 35);
const wxPoint kGlyph(25, 150);
wxPoint Tab(int week) {
    const int x[] = {30, 90, 150, 210};
    return {x[week], 15};
}

TEST(JournalRules, RecordIsShownUpToTodayWhenOpenOnThatDayOrLater) {
    // Heroine 1 is open on days 3 and 8 only.
    const auto isOpen = [](int h, int d) { return h == 1 && (d == 3 || d == 8); };
    // A day counts when it is not after today and the heroine is open on some day from it up to
    // today. Day 4 with today 8 passes through day 8, with today 7 it finds nothing open in 4 to
    // 7, and with today 3 it lies in the future.
    struct Case {
        int day, today;
        bool shown;
    } cases[] = {
        {3, 3, true},   {2, 3, true},  {0, 8, true},  {4, 8, true},  {8, 8, true},
        {9, 10, false}, {4, 7, false}, {4, 3, false}, {9, 8, false}, {27, 27, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(journal::IsRecordDay(1, c.day, c.today, isOpen), c.shown)
            << c.day << " " << c.today;
    // Days 3 and 8 are open for heroine 1 only, so the same days give nothing for heroine 0.
    EXPECT_FALSE(journal::IsRecordDay(0, 3, 8, isOpen));
}

// Day 0 is Monday, May 19, and day modulo 7 gives the weekday: 23 is 3 * 7 + 2, a Wednesday. The
// day of the month takes two places, so June 1 has a blank where June11 has none.
TEST(JournalRules, DateLabelsAndWeekdays) {
    EXPECT_EQ(journal::DateLabel(0), "Mon., May 19");
    EXPECT_EQ(journal::DateLabel(6), "Sun., May 25");
    EXPECT_EQ(journal::DateLabel(13), "Sun., June 1");
    EXPECT_EQ(journal::DateLabel(23), "Wed., June11");
    EXPECT_EQ(journal::DateLabel(27), "Sun., June15");
}

TEST(JournalRules, RecordPartsWithThePlayersNames) {
    CGameSettings settings;
    // The two name arrays run in opposite orders: index 0 is the given name in m_strName but the
    // family name in m_strNameJ. Swapping either pair breaks the expected texts below.
    settings.m_strName[0] = "Tom";
    settings.m_strName[1] = "Reed";
    settings.m_strNameJ[0] = Cp932("山田");
    settings.m_strNameJ[1] = Cp932("太郎");
    const std::string family = Cp932(cast::kFamilyPlaceholder);
    const std::string given = Cp932(cast::kGivenPlaceholder);
    const std::string record =
        family + given + Cp932("と") + kColon + "Met " + given + " " + family + kColon + "again";
    // The split is at the first colon only, so the second one stays in the English text. Both
    // placeholders are replaced wherever they stand, here in reverse order to the Japanese part.
    EXPECT_EQ(journal::EnglishRecord(record, settings), "Met Tom Reed" + kColon + "again");
    EXPECT_EQ(journal::JapaneseRecord(record, settings), Cp932("山田太郎と"));
    // The edition's character names.
    const std::string named = Cp932("美咲") + kColon + Cp932("美咲") + " smiled";
    // The Japanese name inside the English part is replaced as well, and m_bOrgName chooses which
    // English name takes its place.
    EXPECT_EQ(journal::EnglishRecord(named, settings), "Melissa smiled");
    settings.m_bOrgName = true;
    EXPECT_EQ(journal::EnglishRecord(named, settings), "Misaki smiled");
    // Without a colon: no English part, the whole record in Japanese.
    EXPECT_EQ(journal::EnglishRecord("plain", settings), "");
    EXPECT_EQ(journal::JapaneseRecord("plain", settings), "plain");
}

class JournalPanelTest : public ::testing::Test {
protected:
    // The sheet is written before either panel is created, so it is there whenever they load it.
    // The document gets the index panel because the journal's record rule depends on that panel's
    // table.
    void SetUp() override {
        m_data.WriteBmpArchive({{"PART_DIA.BMP", DiarySheet()}});
        m_doc = std::make_unique<CVoskDoc>();
        m_doc->m_settings.m_bJap = false;
        m_doc->m_pIndexPanel = m_index.panel;
        ASSERT_TRUE(m_index->Create(nullptr));
        for (auto& row : m_index->m_outin)
            row.fill(kOutinClosed);
        ASSERT_TRUE(m_panel->Create(nullptr));
        // Heroine 2: five records, open on day 3 only, today day 4.
        for (int d = 0; d < 5; ++d)
            m_doc->m_records[2].AddTail(Cp932("記録") + kColon + "Record of the day");
        // The table is indexed by heroine, then day. With today 4, this single open cell gives
        // days 0 to 3 a record and day 4 none.
        m_index->m_outin[2][3] = kOutinOpen;
        m_doc->m_nDay = 4;
        // Day 9 lies after today, so signs and fortune can be tested there without a record. The
        // dating sign is left unset to check that its place stays empty.
        CDaySign& sign = m_doc->m_daySigns[2][9];
        sign.m_bLove = true;
        sign.m_bMating = true;
        sign.m_strEnglish = "A fine day";
        sign.m_strJapanese = Cp932("良い日");
    }
    // The fixture owns the index panel and destroys it before the document, which would otherwise
    // be left holding a pointer to a destroyed panel.
    void TearDown() override { m_doc->m_pIndexPanel = nullptr; }
    wxImage Back() { return m_panel->GetBackImage(); }
    // Everything that is not page background counts, so this works only for areas on the page
    // itself. On the extension it would count every pixel, which is why that test counts navy
    // instead.
    int Ink(const wxRect& rect) {
        return vlmtest::CountPixels(Back(), rect, [](uint32_t c) { return c != kBack; });
    }

    vlmtest::PanelDataFolder m_data;
    // Members are destroyed in reverse order, so the document outlives both panels.
    std::unique_ptr<CVoskDoc> m_doc;
    // Created first, destroyed last: the top window owns the panels made after it.
    vlmtest::OwnedPanel<CIndexPanel> m_index;
    vlmtest::OwnedPanel<CJournalPanel> m_panel;
};

TEST_F(JournalPanelTest, OutOfRangePageIsClampedToHeroineZeroOnTheLastDay) {
    m_panel->SetPage(-1, 40);
    EXPECT_EQ(m_panel->GetPageHeroine(), 0);
    EXPECT_EQ(m_panel->GetPageDay(), 27);
    const wxImage back = Back();
    EXPECT_TRUE(CameFrom(back, 12, 28, 144, 283));  // previous: normal
    EXPECT_TRUE(CameFrom(back, 136, 28, 244, 283)); // next: disabled
    EXPECT_EQ(PixelAt(back, 8, 4), kUnselectedTab);
    EXPECT_EQ(PixelAt(back, 191, 4), kSelectedTab);
    EXPECT_TRUE(vlmtest::ShowsText(back, kDateArea, kBack, DateLabel("Sun., June15"), kSundayRed));
    // The week labels in their colour on every tab, the fourth week's raised.
    for (int w = 0; w < 4; ++w)
        EXPECT_TRUE(vlmtest::ShowsText(back, {8 + 61 * w, 4, 61, 21},
                                       w == 3 ? kSelectedTab : kUnselectedTab, TabLabel(w, 3),
                                       kTabLabelSalmon))
            << "week " << w;
    m_panel->SetPage(0, 27);
    vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_DOWN, kNext);
    EXPECT_EQ(m_panel->GetPressedNumber(), 0);
}

TEST_F(JournalPanelTest, DayZeroIsABlueMondayAndItsPreviousArrowDoesNothing) {
    m_panel->SetPage(2, 0);
    const wxImage back = Back();
    EXPECT_TRUE(CameFrom(back, 12, 28, 184, 283));
    EXPECT_TRUE(CameFrom(back, 136, 28, 204, 283));
    EXPECT_EQ(PixelAt(back, 8, 4), kSelectedTab);
    EXPECT_TRUE(
        vlmtest::ShowsText(back, kDateArea, kBack, DateLabel("Mon., May 19"), kWeekdayBlue));
    Click(m_panel.panel, kPrev);
    EXPECT_EQ(m_panel->GetPageDay(), 0);
    const struct {
        int day;
        const char* label;
        wxColour colour;
    } cases[] = {{5, "Sat., May 24", kWeekdayBlue}, {6, "Sun., May 25", kSundayRed}};
    for (const auto& c : cases) {
        m_panel->SetPage(2, c.day);
        EXPECT_TRUE(vlmtest::ShowsText(Back(), kDateArea, kBack, DateLabel(c.label), c.colour))
            << c.day;
    }
}

TEST_F(JournalPanelTest, ArrowsTurnOnReleaseInsideAndShowTheirPressedImage) {
    m_panel->SetPage(2, 9);
    vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_DOWN, kNext);
    // The next arrow has its images 20 pixels apart in the icon strip: normal at 204, pressed at
    // 224, disabled at 244.
    EXPECT_TRUE(CameFrom(Back(), 136, 28, 224, 283));
    // The release point is off the arrow, so the page stays and the normal image must return.
    vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_UP, {200, 100});
    EXPECT_EQ(m_panel->GetPageDay(), 9);
    EXPECT_TRUE(CameFrom(Back(), 136, 28, 204, 283));
    Click(m_panel.panel, kNext);
    EXPECT_EQ(m_panel->GetPageDay(), 10);
    Click(m_panel.panel, kPrev);
    Click(m_panel.panel, kPrev);
    EXPECT_EQ(m_panel->GetPageDay(), 8);
    // Turning back to day 0 leaves the previous arrow disabled, not normal.
    m_panel->SetPage(2, 1);
    Click(m_panel.panel, kPrev);
    EXPECT_EQ(m_panel->GetPageDay(), 0);
    EXPECT_TRUE(CameFrom(Back(), 12, 28, 184, 283));
}

TEST_F(JournalPanelTest, TheSecondPressOfADoubleClickTurnsAgain) {
    m_panel->SetPage(2, 9);
    Click(m_panel.panel, kNext);
    // wxWidgets reports the second press of a double click as a double-click event, not as another
    // button down. A panel that handled only the latter would lose every second turn of a fast
    // clicker.
    vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_DCLICK, kNext);
    vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_UP, kNext);
    EXPECT_EQ(m_panel->GetPageDay(), 11);
    vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_DCLICK, Tab(0));
    vlmtest::SendMouse(m_panel.panel, wxEVT_LEFT_UP, Tab(0));
    // The tab keeps the weekday: day 11 is 7 + 4, so week 0 gives day 4.
    EXPECT_EQ(m_panel->GetPageDay(), 4);
}

TEST_F(JournalPanelTest, WeekTabsKeepTheWeekdayAndTheCurrentWeekIsNoButton) {
    m_panel->SetPage(2, 9);
    EXPECT_EQ(PixelAt(Back(), 69, 4), kSelectedTab);
    Click(m_panel.panel, Tab(1));
    EXPECT_EQ(m_panel->GetPageDay(), 9);
    Click(m_panel.panel, Tab(3));
    // Day 9 is weekday 2 of week 1, so week 3 gives 3 * 7 + 2 = 23, and week 0 below gives day 2.
    EXPECT_EQ(m_panel->GetPageDay(), 23);
    EXPECT_EQ(PixelAt(Back(), 69, 4), kUnselectedTab);
    EXPECT_EQ(PixelAt(Back(), 191, 4), kSelectedTab);
    Click(m_panel.panel, Tab(0));
    EXPECT_EQ(m_panel->GetPageDay(), 2);
    EXPECT_EQ(PixelAt(Back(), 8, 4), kSelectedTab);
}

TEST_F(JournalPanelTest, SignsAndFortuneShowOnEveryDayTheRecordOnlyUnderTheRule) {
    m_panel->SetPage(2, 9); // later than today: signs and fortune, no record
    wxImage back = Back();
    EXPECT_TRUE(CameFrom(back, 175, 29, 0, 283));
    // The offset of 47 and 17 checks a point deep inside the sign, so a sign cut short would fail
    // although its top left corner was right.
    EXPECT_TRUE(CameFrom(back, 287 + 47, 29 + 17, 96 + 47, 283 + 17));
    EXPECT_EQ(PixelAt(back, 231, 29), kBack); // no dating sign
    EXPECT_GT(Ink(kFortuneArea), 20);
    EXPECT_EQ(Ink(kRecordArea), 0);

    struct Case {
        int day;
        bool record;
    } cases[] = {{0, true}, {3, true}, {4, false}, {1, true}};
    // Today is still 4 and only day 3 is open. Days 0, 1 and 3 reach it on the way to today, but
    // day 4 starts after it.
    for (const Case& c : cases) {
        m_panel->SetPage(2, c.day);
        EXPECT_EQ(Ink(kRecordArea) > 20, c.record) << c.day;
        EXPECT_EQ(Ink(kFortuneArea), 0) << c.day; // no fortune on these days
    }
    // Open today as well: today's record shows; a list of five entries has
    // none for day 5 even when open.
    m_index->m_outin[2][4] = kOutinOpen;
    m_panel->SetPage(2, 4);
    EXPECT_GT(Ink(kRecordArea), 20);
    // Day 5 now meets the rule, being both open and today, but the five entries cover only days 0
    // to 4.
    m_index->m_outin[2][5] = kOutinOpen;
    m_doc->m_nDay = 5;
    m_panel->SetPage(2, 5);
    EXPECT_EQ(Ink(kRecordArea), 0);
}

TEST_F(JournalPanelTest, LongFortuneRunsOnPastTheEndOfItsThirdLine) {
    std::string text;
    for (int k = 0; k < 40; ++k)
        text += "word ";
    m_doc->m_daySigns[2][1].m_strEnglish = text;
    m_panel->SetPage(2, 1);
    // At six pixels a character the strip starts after 41 characters, at x 326, and ends at the
    // page edge. Its rows are the third line: 55 + 2 * 14 = 83.
    EXPECT_GT(Ink({80 + 6 * 41, 83, 348 - (80 + 6 * 41), 14}), 10);
    EXPECT_EQ(Ink({80, 97, 268, 5}), 0); // no fourth line
}

TEST_F(JournalPanelTest, ExtensionShowsTheJapaneseFortuneAndRecord) {
    m_doc->m_settings.m_bJap = true;
    m_doc->m_daySigns[2][3].m_strJapanese = Cp932("良い日");
    m_panel->SetPage(2, 3);
    EXPECT_TRUE(CameFrom(Back(), 23, 148, 264, 283));
    // A press on an arrow released on the glyph neither turns nor opens.
    vlmtest::PressRelease(m_panel.panel, kNext, kGlyph);
    EXPECT_EQ(m_panel->GetPageDay(), 3);
    EXPECT_FALSE(m_panel->IsExpanded());

    Click(m_panel.panel, kGlyph);
    ASSERT_TRUE(m_panel->IsExpanded());
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(348, 259));
    const wxImage open = Back();
    EXPECT_EQ(PixelAt(open, 0, 143), kExtension);
    EXPECT_EQ(PixelAt(open, 347, 258), kExtension);
    // In navy, in the 14-pixel Japanese font: the fortune from (80, 176), the
    // record's Japanese part from (80, 214), one line each.
    const wxFont japanese = vlmtest::GameFont(14);
    const std::vector<vlmtest::RefGlyph> lines = {{"良い日", {80, 176}, false, japanese},
                                                  {"記録", {80, 214}, false, japanese}};
    EXPECT_TRUE(
        vlmtest::ShowsText(open, {0, 150, 348, 109}, kExtension, lines, wxColour(0, 0, 128)));
    // Leafing keeps it open.
    Click(m_panel.panel, kNext);
    EXPECT_TRUE(m_panel->IsExpanded());
    EXPECT_EQ(PixelAt(Back(), 0, 143), kExtension);

    m_doc->m_settings.m_bJap = false;
    m_panel->SetJapaneseOption(false);
    EXPECT_FALSE(m_panel->IsExpanded());
    EXPECT_EQ(m_panel->GetClientSize(), wxSize(348, 167));
    EXPECT_EQ(PixelAt(Back(), 23, 148), kBack);
    Click(m_panel.panel, kGlyph);
    EXPECT_FALSE(m_panel->IsExpanded());
}

} // namespace
