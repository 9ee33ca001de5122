// The script archive: day scripts, prologue, finale, endings and data texts,
// expanded from the readable sources in data/script/ and converted to code
// page 932.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace mkdata {

// A source problem, named by file and line.
class SourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One recorded line of a voiced block.
struct VoiceLine {
    int heroine;         // whose voice archive holds the clip
    std::string digits;  // the six-digit clip number, such as "050003"
    int speaker;         // speaker index of the line (14: the player)
    std::string english; // what the English voice says (UTF-8)
    std::string kana;    // what the Japanese voice says (UTF-8)
};

// What the heroines' sources say about each of them: placeholder values.
using Values = std::map<std::string, std::string>;

struct Story {
    std::vector<std::pair<std::string, std::string>> entries; // "Script.arc" entry, CP932 bytes
    std::vector<VoiceLine> voices;
    std::vector<Values> heroines; // the values of heroines.txt, with the derived keys
};

// Reads data/script/ below sourceDir and builds every script and data text.
// Throws SourceError naming the file and line of a bad source line.
Story BuildStory(const std::string& sourceDir);

// The map cell that frames heroine h's haunt on the city map ("Ｃ ３" form).
std::string MapCell(int h);

} // namespace mkdata
