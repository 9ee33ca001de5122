// The line interpreter: one line of the current heroine's script per call.
// It recognises the kind of the line under the cursor, runs text lines
// through the message panel's states, adds and removes name plates, ends a
// block, and hands every other command to its handler.
#include <algorithm>
#include <array>
#include <climits>
#include <string_view>

#include "core/VoskDoc.h"
#include "core/script/CommandWords.h"
#include "core/script/ScriptWords.h"
#include "media/Sound.h"
#include "media/TextUtil.h"
#include "panels/MessagePanel.h"
#include "platform/CodePage.h"
#include "res/Cast.h"

namespace {

// Line kind codes of ClassifyLine.
constexpr int kOtherLine = -1;
constexpr int kTextLine = 0;
constexpr int kActorLine = 1;
constexpr int kEndOfBlock = 23;

struct LineKind {
    std::string_view word;
    int code;
};

// The line kinds in the order they are tested; the first word the line holds
// decides.
constexpr std::array<LineKind, 26> kLineKinds{{
    {script::kBlockHeader, 6},
    {script::kOpenBracket, kTextLine},
    {"\x81\xA0\x82\x60\x82\x62\x82\x73", kActorLine}, // □ＡＣＴ
    {script::kShowCgWord, 2},
    {script::kGuideCgWord, 3},
    {script::kMapWord, 4},
    {script::kSelectWord, 5},
    {"\x81\xA0\x82\x72\x82\x73\x82\x66", 9}, // □ＳＴＧ
    {"\x81\xA0\x82\x72\x82\x6A\x82\x6F", 8}, // □ＳＫＰ
    {script::kLabel, 6},
    {"\x81\xA0\x82\x60\x82\x63\x82\x63", 10}, // □ＡＤＤ
    {"\x81\xA0\x82\x76\x82\x6B\x82\x6A", 11}, // □ＷＬＫ
    {"\x81\xA0\x82\x6C\x82\x6D\x82\x66", 12}, // □ＭＮＧ
    {"\x81\xA0\x82\x6A\x82\x72\x82\x73", 13}, // □ＫＳＴ
    {"\x81\xA0\x82\x62\x82\x6C\x82\x6F", 14}, // □ＣＭＰ
    {"\x81\xA0\x82\x63\x82\x73\x82\x64", 15}, // □ＤＴＥ
    {"\x81\xA0\x82\x60\x82\x65\x82\x73", 16}, // □ＡＦＴ
    {"\x81\xA0\x82\x64\x82\x75\x82\x66", 17}, // □ＥＶＧ
    {"\x81\xA0\x82\x64\x82\x75\x82\x67", 17}, // □ＥＶＨ
    {"\x81\xA0\x82\x6C\x82\x68\x82\x63", 18}, // □ＭＩＤ
    {"\x81\xA0\x82\x6C\x82\x68\x82\x67", 18}, // □ＭＩＨ
    {"\x81\xA0\x82\x63\x82\x62\x82\x6A", 19}, // □ＤＣＫ
    {"\x81\xA0\x82\x6F\x82\x72\x82\x73", 20}, // □ＰＳＴ
    {"\x81\xA0\x82\x72\x82\x64\x82\x75", 21}, // □ＳＥＶ
    {"\x81\xA0\x82\x75\x82\x72\x82\x73", 22}, // □ＶＳＴ
    {script::kEndLine, kEndOfBlock},
}};

// Brackets around a speaker tag: ［「【 open, ］」】 close.
constexpr std::array<std::string_view, 3> kTagOpeners{script::kOpenBracket, "\x81\x75", "\x81\x79"};
constexpr std::array<std::string_view, 3> kTagClosers{script::kCloseBracket, "\x81\x76",
                                                      "\x81\x7A"};

constexpr std::string_view kOn = script::kSignOn; // ＯＮ

struct Expression {
    std::string_view word;
    int face;
};

// Expression words in the order they are tested.
constexpr std::array<Expression, 12> kExpressions{{
    {"\x92\xCA\x8F\xED", 0},                 // 通常
    {"\x8F\xCE\x8A\xE7", 0},                 // 笑顔
    {"\x93\x7B\x82\xE8", 0},                 // 怒り
    {"\x8B\xC1\x82\xAB", 0},                 // 驚き
    {"\x90\x5E\x8C\x95", 0},                 // 真剣
    {"\x8D\xA2\x82\xE8", 1},                 // 困り
    {"\x94\xDF\x82\xB5\x82\xA2", 1},         // 悲しい
    {"\x82\x67\x82\x50", 2},                 // Ｈ１
    {"\x82\xCD\x82\xB6\x82\xE7\x82\xA2", 2}, // はじらい
    {"\x83\x4C\x83\x58", 3},                 // キス
    {"\x82\x67\x82\x51", 3},                 // Ｈ２
    {"\x82\x67\x82\x52", 3},                 // Ｈ３
}};

// The speakers' given names in code page 932, index 0..14, converted once.
const std::array<std::string, cast::kCharacterCount>& SpeakerNames() {
    static const auto names = [] {
        std::array<std::string, cast::kCharacterCount> table;
        for (std::size_t i = 0; i < table.size(); ++i)
            table[i] = platform::Utf8ToCp932(cast::kCharacters[i].givenJ).value_or(std::string());
        return table;
    }();
    return names;
}

// First whole-character position of any of the words, or npos.
template <std::size_t N>
std::size_t FindFirstOf(std::string_view text, const std::array<std::string_view, N>& words,
                        std::size_t& length) {
    std::size_t best = std::string_view::npos;
    for (std::string_view word : words) {
        const std::size_t at = platform::MbFind(text, word);
        if (at < best) {
            best = at;
            length = word.size();
        }
    }
    return best;
}

// The text between the speaker line's first opening bracket and the next
// closing bracket; empty without a closing bracket.
std::string SpeakerTag(const std::string& line) {
    std::size_t length = 0;
    const std::size_t open = FindFirstOf(line, kTagOpeners, length);
    if (open == std::string::npos)
        return {};
    const std::string_view rest = std::string_view(line).substr(open + length);
    const std::size_t close = FindFirstOf(rest, kTagClosers, length);
    if (close == std::string_view::npos)
        return {};
    return std::string(rest.substr(0, close));
}

bool IsSingleByteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The command's argument text: the first eight bytes (its word) taken off,
// leading white space trimmed, and everything up to the first full-width
// space removed when there is one.
std::string CommandArguments(const std::string& line) {
    std::string rest = line.size() > 8 ? line.substr(8) : std::string();
    const auto first = std::find_if_not(rest.begin(), rest.end(), IsSingleByteSpace);
    rest.erase(rest.begin(), first);
    const std::size_t space = platform::MbFind(rest, script::kIdeoSpace);
    if (space != std::string::npos)
        rest.erase(0, space + script::kIdeoSpace.size());
    return rest;
}

// The voice clip name of a counter value: six decimal digits.
std::string VoiceNumber(int counter) {
    std::string digits;
    FormatDigits(&counter, digits, 6);
    return digits;
}

// The voice of a text line: when the counter is set, its clip starts (if
// `play`) and the counter moves on either way, so the numbering stays in step
// with the lines.
void StartLineVoice(CVoskDoc& doc, bool play) {
    if (doc.m_nVoice < 0)
        return;
    if (play)
        doc.PlayVoice(VoiceNumber(doc.m_nVoice), false);
    if (doc.m_nVoice < INT_MAX)
        ++doc.m_nVoice;
}

} // namespace

int CVoskDoc::ClassifyLine(const std::string& line) const {
    for (const LineKind& kind : kLineKinds)
        if (platform::MbContains(line, kind.word))
            return kind.code;
    return kOtherLine;
}

int CVoskDoc::SpeakerIndex(const std::string& tag) const {
    const auto& names = SpeakerNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!names[i].empty() && platform::MbContains(tag, names[i]))
            return static_cast<int>(i);
    return m_nHeroine;
}

int CVoskDoc::ExpressionClass(const std::string& tag) const {
    for (const Expression& expression : kExpressions)
        if (platform::MbContains(tag, expression.word))
            return expression.face;
    return 0;
}

int CVoskDoc::StepScript() {
    if (m_nHeroine < 0 || m_nHeroine >= kHeroines)
        return 0; // no script to run
    CScriptList& script = m_scripts[m_nHeroine];
    std::string line;
    int code = kEndOfBlock;
    if (script.CurrentPos()) {
        line = script.CurrentLine();
        code = ClassifyLine(line);
    }
    switch (code) {
    case kEndOfBlock:
        m_pVoice.reset();
        m_nVoice = -1;
        return 0;
    case kOtherLine:
        script.NextLine();
        return 1;
    case kTextLine:
        ShowMessageLine(line);
        return 1;
    case kActorLine:
        CmdActor(line);
        script.NextLine();
        return 1;
    case 2:
        CmdShowCg(line);
        break;
    case 3:
        CmdGuidePicture(line);
        break;
    case 4:
        CmdMapCell(line);
        break;
    case 5:
        CmdSelect(line);
        break;
    case 6:
        CmdLabel(line);
        break;
    case 8:
        CmdSkip(line);
        break;
    case 9:
        CmdBranchVisit(line);
        break;
    case 10:
        CmdAddScore(line);
        break;
    case 11:
        CmdFlagWalk(line);
        break;
    case 12:
        CmdFlagMng(line);
        break;
    case 13:
        CmdFlagKst(line);
        break;
    case 14:
        CmdBranchScore(line);
        break;
    case 15:
        CmdDate(line);
        break;
    case 16:
        CmdAfterCard(line);
        break;
    case 17:
        CmdEveningCard(line);
        break;
    case 18:
        CmdMidnightCard(line);
        break;
    case 19:
        CmdBranchWeekend(line);
        break;
    case 20:
        CmdBranchYesterday(line);
        break;
    case 21:
        CmdPlayVoice(line);
        break;
    case 22:
        CmdVoiceStart(line);
        break;
    default:
        script.NextLine();
        break;
    }
    return 1;
}

void CVoskDoc::ShowMessageLine(std::string& line) {
    CScriptList& script = m_scripts[m_nHeroine];
    if (!m_pMessagePanel)
        CreatePanels();
    if (!m_pMessagePanel) {
        // Without a main window there is no panel to read the line in: the
        // line is passed over, its voice number used up.
        StartLineVoice(*this, false);
        script.NextLine();
        return;
    }
    CMessagePanel& panel = *m_pMessagePanel;
    switch (panel.GetState()) {
    case CMessagePanel::kIdle: {
        StartLineVoice(*this, m_settings.m_bVoice);
        const std::string tag = SpeakerTag(line);
        // Read the Japanese and English lines ahead, the cursor back on the
        // speaker line; a missing line reads as empty.
        const CScriptList::Position speakerPos = script.CurrentPos();
        script.NextLine();
        const std::string japanese = script.CurrentPos() ? script.NextLine() : std::string();
        std::string english = script.CurrentPos() ? script.CurrentLine() : std::string();
        script.SetCurrentPos(speakerPos);
        if (ClassifyLine(english) != kOtherLine)
            english.clear();
        panel.ShowLine(SpeakerIndex(tag), ExpressionClass(tag), japanese, english);
        panel.DrawJapanese();
        panel.ScriptShow(SW_SHOW);
        break;
    }
    case CMessagePanel::kRevealing:
        if (panel.IsShown())
            panel.RevealStep();
        break;
    case CMessagePanel::kShown:
        panel.BlinkCursor();
        panel.CheckSpaceKey();
        break;
    case CMessagePanel::kGoOn:
        panel.ResetLine();
        script.NextLine();
        break;
    default:
        break;
    }
}

void CVoskDoc::CmdActor(std::string& line) {
    const std::string rest = CommandArguments(line);
    const std::size_t narrow = rest.find(' ');
    const std::size_t wide = platform::MbFind(rest, script::kIdeoSpace);
    const std::size_t separator = std::min(narrow, wide);
    if (separator == std::string::npos)
        return;
    const std::string field = rest.substr(0, separator);
    std::string digits;
    ToHalfWidth(&field, &digits);
    int index = 0;
    ParseDigits(digits, &index);
    if (!m_pMessagePanel)
        CreatePanels();
    if (!m_pMessagePanel)
        return;
    if (platform::MbContains(rest, kOn))
        m_pMessagePanel->AddPresent(index);
    else
        m_pMessagePanel->RemovePresent(index);
}
