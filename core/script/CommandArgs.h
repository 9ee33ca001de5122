// The argument forms and number readings of the script commands, and the small
// rules that turn game state into a branch case. All text is code page 932;
// every search respects double-byte characters.
#pragma once

#include <string>
#include <string_view>

namespace script {

// Form W: the text after the first command word, without leading ASCII white
// space and, when a full-width space remains, without everything up to and
// including the first one. The whole line stands for the word when absent.
std::string ArgumentAfterWord(std::string_view line, std::string_view word);
// Form M: as W, but only a full-width space that begins the rest is removed.
std::string ArgumentAfterWordKeepSpaces(std::string_view line, std::string_view word);
// Form L: the line without its first eight bytes (the command word), without
// leading ASCII white space and, when a full-width space remains, without
// everything up to and including the first one.
std::string ArgumentAfterHead(std::string_view line);
// Form S: false when the line holds no ASCII and no full-width space.
// Otherwise argument = the text from the first such space on, without leading
// ASCII white space and without all leading full-width spaces.
bool ArgumentAfterSpace(std::string_view line, std::string& argument);

// The ASCII digits of the text read in order as one decimal number; other
// characters (full-width digits included) are ignored; none gives 0. Numbers
// past INT_MAX give INT_MAX.
int AsciiNumber(std::string_view text);
// The full-width digits of the text as ASCII digits when it holds any, else
// the text itself.
std::string VoiceNumberText(std::string_view text);

// score + amount, held to the int range instead of overflowing.
int SaturatingAdd(int score, int amount);

// Branch cases 0..2.
// By the visit number of the day: 1, 2, 3 give 0, 1, 2; anything else 0.
int VisitCase(int visit);
// By the score against n: below 0, equal 1, above 2.
int ScoreCase(int score, int n);
// The Saturday (5, 12, 19 or 26) of the weekend that the week of day belongs to.
int WeekendSaturday(int day);
// Saturday booked 0; only Sunday booked 1; neither 2.
int WeekendCase(bool saturdayBooked, bool sundayBooked);
// By one day's flags: 0x40 gives 2, else 0x80 gives 1, else 0.
int YesterdayCase(int flags);

// The appointment day of date number 1..5 (5, 6, 13, 20, 26); -1 for any other.
int AppointmentDay(int number);

// The CG number of a picture name: the ASCII number of its last two
// characters, or -1 when the name is no CG name ("LVCG" followed by a page
// and a number of two ASCII digits each).
int CgNumberOfName(std::string_view name);
// The album slot 0..25 of CG number in heroine's row of the slot table; -1 when
// the row does not hold it or heroine is not 0..11.
int AlbumSlotOf(int heroine, int number);

} // namespace script
