/*
 * Keeps the lines in a std::list and the cursor as an iterator into it, with end() standing for
 * null. List iterators survive additions and splicing, so only emptying, copying and moving have
 * to set the cursor anew. Both jump searches share one loop and differ only in their match test.
 */
#include "core/script/ScriptList.h"

#include <iterator>

#include "core/script/ScriptText.h"
#include "core/script/ScriptWords.h"

// Two null positions are equal without a look at their iterators, which belong to no list and must
// not be compared.
bool CScriptList::Position::operator==(const Position& other) const {
    if (m_valid != other.m_valid)
        return false;
    return !m_valid || m_it == other.m_it;
}

CScriptList::CScriptList(const CScriptList& other) : m_lines(other.m_lines) {
    // A copied iterator would still point into the other list, so the cursor travels as an index.
    // A null cursor gives the line count, which SetCursorIndex turns back into end().
    SetCursorIndex(other.CursorIndex());
}

CScriptList& CScriptList::operator=(const CScriptList& other) {
    if (this != &other) {
        m_lines = other.m_lines;
        SetCursorIndex(other.CursorIndex());
    }
    return *this;
}

CScriptList::CScriptList(CScriptList&& other) noexcept {
    *this = std::move(other);
}

CScriptList& CScriptList::operator=(CScriptList&& other) noexcept {
    if (this != &other) {
        // Splicing keeps the nodes, so the cursor iterator stays valid; only a
        // null cursor (the source's end) has to be mapped to ours.
        const bool atEnd = other.m_posCur == other.m_lines.end();
        m_lines.clear();
        m_lines.splice(m_lines.end(), other.m_lines);
        m_posCur = atEnd ? m_lines.end() : other.m_posCur;
        // The old cursor may now point at a node owned by this list, so the source is reset to
        // null.
        other.m_posCur = other.m_lines.end();
    }
    return *this;
}

void CScriptList::AddTail(std::string line) {
    // A null cursor stays null here, because end() also lies behind the new line.
    m_lines.push_back(std::move(line));
}

void CScriptList::RemoveAll() {
    m_lines.clear();
    m_posCur = m_lines.end();
}

CScriptList::Position CScriptList::HeadPos() const {
    return m_lines.empty() ? Position() : Position(m_lines.cbegin());
}

void CScriptList::Rewind() {
    m_posCur = m_lines.begin();
}

CScriptList::Position CScriptList::CurrentPos() const {
    return m_posCur == m_lines.end() ? Position() : Position(m_posCur);
}

const std::string& CScriptList::CurrentLine() const {
    // Static, so that the returned reference stays valid after the call.
    static const std::string kNone;
    return m_posCur == m_lines.end() ? kNone : *m_posCur;
}

std::string CScriptList::NextLine() {
    if (m_posCur == m_lines.end())
        return {};
    std::string line = *m_posCur;
    ++m_posCur;
    return line;
}

std::string CScriptList::PrevLine() {
    if (m_posCur == m_lines.end())
        return {};
    std::string line = *m_posCur;
    // Stepping back from the first line is undefined for a list iterator, hence the explicit null.
    // From null, neither PrevLine nor NextLine leads back; it takes Rewind, SetCurrentPos or a
    // successful jump.
    m_posCur = m_posCur == m_lines.begin() ? m_lines.end() : std::prev(m_posCur);
    return line;
}

bool CScriptList::HasMore() const {
    // The first test must come first, as end() has no successor.
    return m_posCur != m_lines.end() && std::next(m_posCur) != m_lines.end();
}

void CScriptList::SetCurrentPos(Position pos) {
    // erase of an empty range turns the const iterator into a mutable one.
    m_posCur = pos ? m_lines.erase(pos.m_it, pos.m_it) : m_lines.end();
}

void CScriptList::SetCurrentLine(std::string line) {
    if (m_posCur != m_lines.end())
        *m_posCur = std::move(line);
}

std::size_t CScriptList::CursorIndex() const {
    return static_cast<std::size_t>(
        std::distance(m_lines.begin(), Lines::const_iterator(m_posCur)));
}

void CScriptList::SetCursorIndex(std::size_t index) {
    m_posCur = index >= m_lines.size() ? m_lines.end() : std::next(m_lines.begin(), index);
}

template <typename Match>
void CScriptList::JumpTo(std::string& name, std::string_view word, Match match) {
    if (name.empty())
        return;
    if (!m_lines.empty()) {
        // Needs a non-empty list, since end() of an empty one has no predecessor. With a single
        // line, last equals begin() and nothing is examined.
        const auto last = std::prev(m_lines.end());
        for (auto it = m_lines.begin(); it != last; ++it) {
            if (script::Contains(*it, word) && match(*it)) {
                m_posCur = it;
                return;
            }
        }
    }
    // Cleared only after the loop, because the match functions hold a view of this very string.
    name.clear();
}

void CScriptList::JumpToLabel(std::string& name) {
    const std::string_view wanted = name;
    JumpTo(name, script::kLabel, [wanted](const std::string& line) {
        const std::size_t n = line.size();
        // The label word takes 8 bytes, which leaves 2 or 1 beside the name: room for one
        // full-width or one single-byte character. A 4-byte name thus needs a line of 14 or 13
        // bytes.
        return script::Contains(line, wanted) &&
               (n == wanted.size() + 10 || n == wanted.size() + 9);
    });
}

void CScriptList::JumpToBlock(std::string& name) {
    const std::string_view wanted = name;
    JumpTo(name, script::kBlockHeader, [wanted](const std::string& line) {
        if (!script::Contains(line, wanted))
            return false;
        const std::size_t colon = script::Find(line, script::kColon);
        if (colon == std::string::npos)
            return false;
        const std::size_t start = colon + script::kColon.size();
        const std::size_t close = script::Find(line, script::kCloseBracket, start);
        // For "［スクリプト：ABC］" the colon is at 12, start is 14 and close is 17, so a 3-byte name
        // fits. "ABCD" in the brackets also holds ABC but fails on its length of 4.
        return close != std::string::npos && close - start == wanted.size();
    });
}
