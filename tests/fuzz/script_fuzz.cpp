// Script loading on arbitrary text, then every section search, condition
// table, label and block search and section handler over the loaded lines.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/script/ScriptFiles.h"
#include "core/script/ScriptWords.h"
#include "core/script/SectionHandlers.h"
#include "core/script/Sections.h"

namespace {

// Each word is searched in turn on the same list, so a jump made for one word sets the position
// the next search starts with.
constexpr std::string_view kWords[] = {
    script::kSecOpening, script::kSecVisit,     script::kSecTopic,
    script::kSecLeave,   script::kSecClosing,   script::kSecSameDay,
    script::kSecBell,    script::kSecMonologue, script::kSecRecord};

// The answers come from a hash of the input, so a given input takes the same branches on each run
// within one build. The lambda holds the seed by value and outlives this call.
script::ConditionContext Context(const std::string& text) {
    const std::size_t seed = std::hash<std::string>()(text);
    return {[seed](int c, int d) {
                if (c < 0 || c >= 15 || d < 0 || d >= 28)
                    std::abort();
                // Below c = 12 the sum c + d is at most 11 + 27 = 38, so the shift stays inside a
                // 64-bit seed and the mask gives 0 to 255.
                return c >= 12 ? 0 : int((seed >> ((c + d) % 48)) & 0xFF);
            },
            [](std::string_view initial) {
                if (initial.size() > 2)
                    std::abort();
                // The result is 0 to 14, the range the first callback accepts for c: "A" (65)
                // gives 5.
                return initial.empty() ? 0 : static_cast<unsigned char>(initial[0]) % 15;
            }};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CScriptList list;
    if (!script::FillScriptList(text, list))
        return 0;
    if (list.GetLines().back() != script::kEndLine)
        std::abort();
    CDaySign sign;
    script::ScanDaySignText(text, sign);

    const auto context = Context(text);
    for (const std::string_view word : kWords) {
        std::string value;
        const script::ValueKind kind = script::FindSection(list, word, value);
        if (kind == script::ValueKind::Conditional) {
            // Conditions are evaluated on a copy, so the jumps below still start from the list as
            // FindSection left it.
            CScriptList copy = list;
            value = script::EvaluateConditions(copy, context);
        }
        // The jumps take their string by reference and may change it, so each gets its own copy of
        // value.
        std::string block = value;
        list.JumpToBlock(block);
        std::string label = value;
        list.JumpToLabel(label);
    }
    // Every line as a name, value and leave line.
    script::PlayerNames names;
    names.familyPlaceholder = "\x91\x8A\x91\xF2";
    names.givenPlaceholder = "\x91\xF1\x8A\x43";
    names.familyLatin = "F";
    names.givenLatin = "G";
    int n = 0;
    // The loop walks a copy because the calls in its body work on list itself.
    const CScriptList lines = list;
    for (const std::string& line : lines.GetLines()) {
        if (++n > 16)
            break;
        // The cut counts bytes, so it can split a double-byte character and hand the search a lone
        // lead byte.
        std::string name = line.substr(0, 12);
        list.JumpToBlock(name);
        if (n <= 8) // the name tables are slow to apply; a few lines show the paths
            script::BuildTopicText(list, line, names);
        CScriptList leave = list;
        script::SelectLeaveBlock(leave, n % 4, context);
        CScriptList records;
        // n runs from 1 to 16 here, so the index passed is n itself and never 0.
        script::StoreRecord(records, n % 28, line);
    }
    return 0;
}
