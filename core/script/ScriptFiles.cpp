/*
 * Builds script names and paths from heroine and day numbers, loads the text, and turns it into
 * either a line list or one day's sign record. LineReader does the splitting for both parsers,
 * which differ in what they keep: the list fill drops comment lines and appends an end line, while
 * the sign scan looks only for its two sections. Nothing is kept between calls; results go into
 * the list or record that the caller supplies.
 */
#include "core/script/ScriptFiles.h"

#include <cstdio>

#include "core/script/ScriptText.h"
#include "core/script/ScriptWords.h"
#include "media/Loaders.h"

namespace script {
namespace {

constexpr const char* kDateCodes[kDayCount] = {
    "0519", "0520", "0521", "0522", "0523", "0524", "0525", "0526", "0527", "0528",
    "0529", "0530", "0531", "0601", "0602", "0603", "0604", "0605", "0606", "0607",
    "0608", "0609", "0610", "0611", "0612", "0613", "0614", "0615"};

bool IsSeparator(char c) {
    return c == '\n' || c == '\r' || c == '\t' || c == '\f';
}

// Fills the digits from the right, so 7 gives "07" and 11 gives "11". Zero and negative values
// keep "00", and from 100 on only the last two digits survive.
std::string TwoDigits(int value) {
    char digits[3] = {'0', '0', '\0'};
    if (value > 0) {
        digits[1] = static_cast<char>('0' + value % 10);
        digits[0] = static_cast<char>('0' + (value / 10) % 10);
    }
    return digits;
}

bool IsComment(std::string_view line) {
    return StartsWith(line, kComment);
}

// Flags are only ever switched on, so the lines of a section add up. A line without ＯＮ changes
// nothing, and one line may set several flags.
void ReadSigns(std::string_view line, CDaySign& sign) {
    if (!Contains(line, kSignOn))
        return;
    sign.m_bLove = sign.m_bLove || Contains(line, kSignLove);
    sign.m_bMating = sign.m_bMating || Contains(line, kSignMating);
    sign.m_bDating = sign.m_bDating || Contains(line, kSignDating);
}

} // namespace

std::string DateCode(int day) {
    return day >= 0 && day < kDayCount ? kDateCodes[day] : "";
}

std::string DayScriptName(int heroine, int day) {
    return "SC" + TwoDigits(heroine) + DateCode(day);
}

std::string EndingScriptName(int heroine) {
    return "SC" + TwoDigits(heroine) + "0617";
}

std::string ScriptEntryPath(std::string_view name) {
    return "Script\\" + std::string(name) + ".txt";
}

// Leaves m_pos on the first byte of a line or at the end of the text. Next relies on this to never
// return an empty line.
void LineReader::SkipSeparators() {
    while (m_pos < m_text.size() && IsSeparator(m_text[m_pos]))
        ++m_pos;
}

bool LineReader::Next(std::string_view& line) {
    if (m_pos >= m_text.size())
        return false;
    const std::size_t start = m_pos;
    // Testing single bytes is enough: trail bytes in code page 932 start at 0x40, above all four
    // separators.
    while (m_pos < m_text.size() && !IsSeparator(m_text[m_pos]))
        ++m_pos;
    // The line is a view into the reader's text, so that text must outlive it.
    line = m_text.substr(start, m_pos - start);
    SkipSeparators();
    return true;
}

bool LineReader::IsBlank(std::string_view text) {
    for (const char c : text) {
        if (!IsSeparator(c))
            return false;
    }
    return true;
}

bool FillScriptList(std::string_view text, CScriptList& list) {
    list.RemoveAll();
    if (LineReader::IsBlank(text))
        return false;
    LineReader reader(text);
    std::string_view line;
    while (reader.Next(line)) {
        if (!IsComment(line))
            list.AddTail(std::string(line));
    }
    // JumpTo never examines the last line of a list; with this line added, every line of the
    // script itself stays searchable.
    list.AddTail(std::string(kEndLine));
    // RemoveAll left the cursor null and AddTail does not move it, so reading would yield nothing
    // without this.
    list.Rewind();
    return true;
}

bool ScanDaySignText(std::string_view text, CDaySign& sign) {
    sign = CDaySign();
    if (LineReader::IsBlank(text))
        return false;
    LineReader reader(text);
    std::string_view line;
    bool have = reader.Next(line);
    while (have) {
        if (IsComment(line)) {
            have = reader.Next(line);
            continue;
        }
        if (Contains(line, kSecSigns)) {
            // The next three lines, comment or not; the third one is then
            // examined as the current line.
            for (int i = 0; i < 3; ++i) {
                // Next leaves line untouched at the end of the text; clearing it keeps the
                // previous line from being examined again.
                if (!reader.Next(line))
                    line = {};
                ReadSigns(line, sign);
            }
        }
        if (Contains(line, kSecFortune)) {
            // The two lines after it as they stand, like the sign lines.
            std::string_view japanese;
            std::string_view english;
            reader.Next(japanese);
            reader.Next(english);
            sign.m_strJapanese = std::string(japanese);
            // A line with ◆ is taken as a section word, not as the English text, which then stays
            // empty.
            if (!Contains(english, kDiamond))
                sign.m_strEnglish = std::string(english);
        }
        // The first non-empty Japanese line ends the scan, so signs in later sections are not
        // read.
        if (!sign.m_strJapanese.empty())
            break;
        have = reader.Next(line);
    }
    return true;
}

bool LoadScriptFile(const std::string& dataFolder, std::string_view name, CScriptList& list) {
    std::string text;
    if (!LoadTextFile(dataFolder + ScriptEntryPath(name), text))
        return false;
    return FillScriptList(text, list);
}

bool ScanAllDaySigns(const std::string& dataFolder,
                     const std::function<CDaySign&(int heroine, int day)>& signOf) {
    std::string text;
    for (int h = 0; h < kHeroineCount; ++h) {
        for (int d = 0; d < kDayCount; ++d) {
            if (!LoadTextFile(dataFolder + ScriptEntryPath(DayScriptName(h, d)), text))
                return false;
            // On failure the records filled so far keep their values.
            if (!ScanDaySignText(text, signOf(h, d)))
                return false;
        }
    }
    return true;
}

} // namespace script
