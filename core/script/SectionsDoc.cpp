// The document's section finders, the condition evaluator on its day flags
// and the character initials.
#include "core/VoskDoc.h"

#include <array>

#include "core/script/DocConditions.h"
#include "core/script/ScriptWords.h"
#include "core/script/Sections.h"
#include "platform/CodePage.h"
#include "res/Cast.h"

namespace {

constexpr int kOutTogether = 0x08;

// The fifteen initials in code page 932, converted once.
const std::array<std::string, cast::kCharacterCount>& Initials() {
    // Built on the first call and kept. An initial that does not convert stays empty, and the
    // lookup skips it.
    static const auto table = [] {
        std::array<std::string, cast::kCharacterCount> t;
        for (int i = 0; i < cast::kCharacterCount; ++i)
            t[i] = platform::Utf8ToCp932(cast::kCharacters[i].initial).value_or(std::string());
        return t;
    }();
    return table;
}

bool IsHeroine(int h) {
    return h >= 0 && h < kHeroines;
}

// Which of the heroine-scanning finders asks for a block to exist.
enum class NeedsBlock { No, Yes };

} // namespace

// Both functions hold a reference to the document, so the context must not outlive it. They read
// the flags and the current heroine when called, not when the context is made.
script::ConditionContext script::DocConditionContext(const CVoskDoc& doc) {
    return {[&doc](int c, int d) {
                // Only the heroines have day flags; anyone else has none set.
                return IsHeroine(c) && d >= 0 && d < kDays ? doc.m_dayFlags[c][d] : 0;
            },
            [&doc](std::string_view initial) {
                return doc.CharacterFromInitial(std::string(initial));
            }};
}

// The cursor of that heroine's script must be on the first condition line, as FindSection leaves
// it.
void CVoskDoc::EvaluateConditions(std::string& value, int heroine) {
    value.clear();
    if (IsHeroine(heroine))
        value = script::EvaluateConditions(m_scripts[heroine], script::DocConditionContext(*this));
}

int CVoskDoc::CharacterFromInitial(const std::string& text) const {
    const auto& initials = Initials();
    // An initial that matches nothing stands for the current heroine, so m_nHeroine can influence
    // how a condition is evaluated.
    return script::CharacterFromInitial(text, initials.data(), int(initials.size()), m_nHeroine);
}

namespace {

// Scans the scripts in heroine order and returns the first index with a usable value, so a lower
// index wins. An empty or false value only sends the search on to the next script. The return
// value is -1 with value empty when nothing fits.
int FindInAnyHeroine(CVoskDoc& doc, std::string_view word, NeedsBlock needsBlock,
                     std::string& value) {
    for (int h = 0; h < kHeroines; ++h) {
        switch (script::FindSection(doc.m_scripts[h], word, value)) {
        case script::ValueKind::Absolute:
            if (!value.empty() && !script::IsFalseValue(value))
                return h;
            // Leaves the switch, not the loop, so the next heroine is tried.
            break;
        case script::ValueKind::Conditional:
            doc.EvaluateConditions(value, h);
            if (value.empty() || script::IsFalseValue(value))
                break;
            if (needsBlock == NeedsBlock::Yes) {
                // Jumping empties the name of a block that is not found, so a copy is used and
                // value keeps the name for the caller. On success the cursor stays at that block.
                std::string block = value;
                doc.m_scripts[h].JumpToBlock(block);
                if (block.empty())
                    break;
            }
            return h;
        default:
            break;
        }
    }
    // The last script tried may have left a rejected value here.
    value.clear();
    return -1;
}

// The value of a section of the current heroine; conditional values are
// evaluated unless evaluate is false, in which case the condition line is
// returned as it stands.
void FindInCurrentHeroine(CVoskDoc& doc, std::string_view word, bool evaluate, std::string& value) {
    value.clear();
    if (!IsHeroine(doc.m_nHeroine))
        return;
    switch (script::FindSection(doc.m_scripts[doc.m_nHeroine], word, value)) {
    case script::ValueKind::Absolute:
        if (script::IsFalseValue(value))
            value.clear();
        break;
    case script::ValueKind::Conditional:
        // Without evaluation the cursor also stays on the condition line, so the choice can be
        // made later from the same place.
        if (evaluate) {
            doc.EvaluateConditions(value, doc.m_nHeroine);
            if (script::IsFalseValue(value))
                value.clear();
        }
        break;
    default:
        value.clear();
        break;
    }
}

} // namespace

int CVoskDoc::FindOpeningSection(std::string& value) {
    return FindInAnyHeroine(*this, script::kSecOpening, NeedsBlock::No, value);
}

int CVoskDoc::FindClosingSection(std::string& value) {
    return FindInAnyHeroine(*this, script::kSecClosing, NeedsBlock::No, value);
}

int CVoskDoc::FindBellSection(std::string& value) {
    return FindInAnyHeroine(*this, script::kSecBell, NeedsBlock::Yes, value);
}

int CVoskDoc::FindMonologueSection(std::string& value) {
    return FindInAnyHeroine(*this, script::kSecMonologue, NeedsBlock::Yes, value);
}

void CVoskDoc::GetVisitSection(std::string& value) {
    FindInCurrentHeroine(*this, script::kSecVisit, true, value);
}

void CVoskDoc::GetTopicSection(std::string& value) {
    FindInCurrentHeroine(*this, script::kSecTopic, true, value);
}

// Not evaluated here, because the block also depends on a result known only later:
// SelectLeaveBlock evaluates the condition line from the cursor this call leaves behind.
void CVoskDoc::GetLeaveSection(std::string& value) {
    FindInCurrentHeroine(*this, script::kSecLeave, false, value);
}

// Goes one step further than the other getters: the section's value names a block, and value ends
// as the line under the cursor after the jump to it. The current heroine changes as soon as one
// with the bit is found, even if value then turns out empty.
void CVoskDoc::GetDateEventSection(std::string& value) {
    value.clear();
    if (m_nDay < 0 || m_nDay >= kDays)
        return;
    int h = 0;
    while (h < kHeroines && !(m_dayFlags[h][m_nDay] & kOutTogether))
        ++h;
    if (h == kHeroines)
        return;
    // Must come before the evaluation, since an unknown initial in a condition falls back to
    // m_nHeroine.
    m_nHeroine = h;
    CScriptList& script = m_scripts[h];
    switch (script::FindSection(script, script::kSecSameDay, value)) {
    case script::ValueKind::Absolute:
        if (script::IsFalseValue(value))
            value.clear();
        break;
    case script::ValueKind::Conditional:
        EvaluateConditions(value, h);
        break;
    default:
        value.clear();
        break;
    }
    if (value.empty())
        return;
    script.JumpToBlock(value);
    // An empty value after the jump means the block was not found, and the caller then gets the
    // empty string.
    if (!value.empty())
        value = script.CurrentLine();
}
