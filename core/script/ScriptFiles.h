// Script files: their names, and how a file's text becomes the lines of a
// CScriptList or the diary signs of one day.
//
// A line is a maximal run of bytes other than LF, CR, TAB and FF; any run of
// these separators just ends a line, so no empty line is ever produced. Lines
// beginning with "□ＲＥＭ" are comments and are dropped, and every loaded
// script ends with one appended end line "□ＥＸＴ".
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/script/DaySign.h"
#include "core/script/ScriptList.h"

namespace script {

constexpr int kDayCount = 28; // May 19 (a Monday) to June 15
constexpr int kHeroineCount = 12;

// The four-digit date code of day 0..27 ("0519" .. "0531", "0601" .. "0615").
// An index outside the calendar gives the empty text.
std::string DateCode(int day);

// Script names below "Script\" without the ".txt": the day script of heroine
// h on day d ("SC" + h as two digits + date code), the prologue, the finale
// and the ending of heroine h.
std::string DayScriptName(int heroine, int day);
std::string EndingScriptName(int heroine);
constexpr const char* kPrologueName = "SC000518";
constexpr const char* kFinaleName = "SC000616";

// The path below the data folder of a script name: "Script\" + name + ".txt".
std::string ScriptEntryPath(std::string_view name);

// Walks a text line by line with the separator rule above.
class LineReader {
public:
    explicit LineReader(std::string_view text) : m_text(text) { SkipSeparators(); }
    // The next line; false when the text has ended.
    bool Next(std::string_view& line);
    // True when the text holds no line at all (empty or only separators).
    static bool IsBlank(std::string_view text);

private:
    void SkipSeparators();
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// Empties list and fills it from text: every line but comment lines, then the
// end line; the cursor goes to the first line. A blank text leaves the list
// empty, without an end line, and gives false.
bool FillScriptList(std::string_view text, CScriptList& list);

// Resets sign and fills it from the text of one day script: the signs of the
// three lines after "◆記号" and the two fortune lines after "◆占い". False,
// with sign reset, when the text is blank.
bool ScanDaySignText(std::string_view text, CDaySign& sign);

// Loads "Script\" + name + ".txt" below the data folder into list
// (FillScriptList). False when the text cannot be read (the list keeps its
// lines and cursor) or is blank (the list is left empty).
bool LoadScriptFile(const std::string& dataFolder, std::string_view name, CScriptList& list);

// Fills the day signs of every heroine and day, heroine by heroine, from the
// 336 day scripts; signOf gives the record of heroine h, day d. Stops at the
// first file that cannot be read or is blank and returns false.
bool ScanAllDaySigns(const std::string& dataFolder,
                     const std::function<CDaySign&(int heroine, int day)>& signOf);

} // namespace script
