// Texts of the demo story measured with the fonts that draw them: every line
// of a telephone card fits the bell panel's one-line boxes unwrapped, and
// every answer and topic title fits its row of the answer and topic panels.
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "core/script/CommandArgs.h"
#include "core/script/CommandWords.h"
#include "core/script/ScriptFiles.h"
#include "core/script/ScriptList.h"
#include "core/script/ScriptWords.h"
#include "core/script/SectionHandlers.h"
#include "core/script/Sections.h"
#include "media/Loaders.h"
#include "media/TextUtil.h"
#include "panels/AnswerPanel.h"
#include "panels/ChoiceText.h"
#include "panels/GuidePanel.h"
#include "panels/PanelDlg.h"
#include "panels/PanelText.h"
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

// Row of a choice panel: the English text is centred on `centre` on the
// 6-pixel grid and must stay inside [left, left + width) of the row's click
// box; the Japanese text is measured and centred in its own box.
struct ChoiceRows {
    const char* panel;
    int left;
    int width;
    int centre;
    int japaneseWidth;
};
// The answer panel's rows ({22, 19 + 23 row, 307, 19}, centre 175) and
// Japanese boxes (306 wide); the topic panel's rows ({22, 137.., 259, ..},
// centre 152) and Japanese boxes (248 wide).
constexpr ChoiceRows kAnswerRows{"answer", 22, 307, 175, 306};
constexpr ChoiceRows kTopicRows{"topic", 22, 259, 152, 248};

// Both heights the panels' text font takes (Japanese font or not).
constexpr int kTextFontHeights[] = {12, 14};

// The texts of one choice as each "Original name" option shows them: the
// player's default name is its own placeholder, so only the name tables
// change the text.
std::vector<std::string> NamedVariants(const std::string& text, bool japanese) {
    std::vector<std::string> shown;
    for (const bool original : {false, true}) {
        std::string t = text;
        if (japanese)
            ReplaceNamesJapanese(original, t);
        else
            ReplaceNamesLatin(original, t);
        shown.push_back(t);
    }
    return shown;
}

// Measures three Japanese and three English choices against the rows and
// records the widest of each language.
class ChoiceMeasure {
public:
    explicit ChoiceMeasure(const ChoiceRows& rows)
        : m_rows(rows), m_bitmap(16, 16, 24), m_dc(m_bitmap) {}

    void Check(const std::vector<std::string>& japanese, const std::vector<std::string>& english,
               const std::string& where) {
        for (const std::string& text : japanese)
            for (const std::string& shown : NamedVariants(text, true))
                CheckJapanese(shown, where);
        for (const std::string& text : english)
            for (const std::string& shown : NamedVariants(text, false))
                CheckEnglish(shown, where);
        ++m_choices;
    }

    int Choices() const { return m_choices; }
    std::string Widest() const {
        return "ja " + m_widestJapanese + " (" + std::to_string(m_japanese) + " px), en " +
               m_widestEnglish + " (" + std::to_string(m_english) + " px)";
    }

private:
    void CheckJapanese(const std::string& text, const std::string& where) {
        for (const int height : kTextFontHeights) {
            m_dc.SetFont(PanelFonts::MakeTextFontOfHeight(height));
            const int w = Width(m_dc, text);
            EXPECT_LE(w, m_rows.japaneseWidth) << m_rows.panel << " " << where << " at " << height
                                               << " px: " << platform::Cp932ToUtf8(text);
            Widen(w, text, m_japanese, m_widestJapanese);
        }
    }

    // The English text is drawn a byte at a time from CentredStart; its last
    // glyph is measured, since it may be wider than the advance.
    void CheckEnglish(std::string text, const std::string& where) {
        int start = -1, end = -1;
        CAnswerPanel::TakeItalicSpan(text, start, end);
        if (text.empty())
            return;
        const int length = static_cast<int>(text.size());
        const int x = choice_text::CentredStart(m_rows.centre, length);
        for (const int height : kTextFontHeights) {
            m_dc.SetFont(PanelFonts::MakeTextFontOfHeight(height, end == length));
            const int right = x + choice_text::kCharAdvance * (length - 1) +
                              Width(m_dc, text.substr(text.size() - 1));
            EXPECT_GE(x, m_rows.left) << m_rows.panel << " " << where << ": " << text;
            EXPECT_LE(right, m_rows.left + m_rows.width)
                << m_rows.panel << " " << where << " at " << height << " px: " << text;
            Widen(right - x, text, m_english, m_widestEnglish);
        }
    }

    static void Widen(int w, const std::string& text, int& widest, std::string& widestText) {
        if (w > widest) {
            widest = w;
            widestText = platform::Cp932ToUtf8(text);
        }
    }

    const ChoiceRows& m_rows;
    wxBitmap m_bitmap;
    wxMemoryDC m_dc;
    int m_choices = 0;
    int m_japanese = 0, m_english = 0;
    std::string m_widestJapanese, m_widestEnglish;
};

// Splits a choice panel's text into its six fields, each ended by separator.
void SplitChoices(std::string text, const std::string& separator,
                  std::vector<std::string>& japanese, std::vector<std::string>& english) {
    japanese.clear();
    english.clear();
    for (int i = 0; i < 3; ++i)
        japanese.push_back(choice_text::TakeField(text, separator));
    for (int i = 0; i < 3; ++i)
        english.push_back(choice_text::TakeField(text, separator));
}

// Day script day of heroine h, loaded; fails the test when it is missing.
bool LoadDay(int h, int d, CScriptList& list) {
    const std::string name = script::DayScriptName(h, d);
    const bool loaded = script::LoadScriptFile(demo::DataFolder(), name, list);
    EXPECT_TRUE(loaded) << name;
    return loaded;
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

// Every "□ＳＬＴ" of every script a heroine plays, split as the answer panel
// splits it. The blocks are the same on every day of a heroine, so day 0 and
// the last day (which holds the festival's answers) are read.
TEST(DemoTextWidths, EveryAnswerFitsTheAnswerPanelRows) {
    ChoiceMeasure measure(kAnswerRows);
    const std::string colon(script::kColon);
    std::vector<std::string> japanese, english;
    for (int h = 0; h < script::kHeroineCount; ++h)
        for (const int d : {0, script::kDayCount - 1}) {
            CScriptList list;
            if (!LoadDay(h, d, list))
                continue;
            for (const std::string& line : list.GetLines()) {
                if (!MbContains(line, script::kSelectWord))
                    continue;
                SplitChoices(script::ArgumentAfterWordKeepSpaces(line, script::kSelectWord) + colon,
                             colon, japanese, english);
                measure.Check(japanese, english, script::DayScriptName(h, d));
            }
        }
    EXPECT_GT(measure.Choices(), 0);
    RecordProperty("widest_answer", measure.Widest());
}

// The topic panel's titles of every heroine as the "◆話題" section builds
// them, in every daily order.
TEST(DemoTextWidths, EveryTopicTitleFitsTheTopicPanelRows) {
    ChoiceMeasure measure(kTopicRows);
    const std::string space(script::kIdeoSpace);
    std::vector<std::string> japanese, english;
    for (int h = 0; h < script::kHeroineCount; ++h) {
        CScriptList list;
        if (!LoadDay(h, 0, list))
            continue;
        const std::string value = "TOPIC0" + space + "TOPIC1" + space + "TOPIC2";
        const std::string text = script::BuildTopicText(list, value, script::PlayerNames{});
        ASSERT_FALSE(text.empty()) << script::DayScriptName(h, 0);
        SplitChoices(text, space, japanese, english);
        measure.Check(japanese, english, script::DayScriptName(h, 0));
    }
    EXPECT_EQ(measure.Choices(), script::kHeroineCount);
    RecordProperty("widest_topic", measure.Widest());
}

// The guide panel's texts of the city (0) and every heroine's haunt (1..12):
// the bold 16-pixel title drawn from x 80, the English text wrapped at 42
// bytes into at most six lines, the Japanese text in at most three lines
// drawn from x 25 at 14 pixels, all inside the picture's column (x 21..283).
TEST(DemoTextWidths, EveryGuideTextFitsTheGuidePanel) {
    constexpr int kColumnRight = 21 + 262;
    wxBitmap bitmap(16, 16, 24);
    wxMemoryDC dc(bitmap);
    for (int n = 0; n <= script::kHeroineCount; ++n) {
        const std::string path =
            guide_text::ObjectTextPath(demo::DataFolder(), "OBJCG" + std::to_string(n) + ".bmp");
        std::string bytes;
        ASSERT_TRUE(LoadTextFile(path, bytes)) << path;
        GuideObjectText object;
        ASSERT_TRUE(guide_text::Parse(bytes, object)) << path;
        std::erase_if(object.title, [](char c) { return c == '(' || c == ')'; });
        dc.SetFont(PanelFonts::MakeTextFontOfHeight(16, false, 700));
        EXPECT_LE(80 + 1 + Width(dc, object.title), kColumnRight)
            << path << ": " << platform::Cp932ToUtf8(object.title);
        EXPECT_LE(panel_text::WrapLines(object.text, 42, 100).size(), 6u)
            << path << ": " << object.text;
        const auto japanese = panel_text::JapaneseLines(object.japanese, 100);
        EXPECT_LE(japanese.size(), 3u) << path << ": " << platform::Cp932ToUtf8(object.japanese);
        dc.SetFont(PanelFonts::MakeTextFontOfHeight(14));
        for (const std::string& line : japanese)
            EXPECT_LE(25 + Width(dc, line), kColumnRight)
                << path << ": " << platform::Cp932ToUtf8(line);
    }
}

} // namespace
