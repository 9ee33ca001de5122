// A text held as a list of lines with a cursor: the form in which the script
// engine keeps every loaded script, the day records and the bell pages.
//
// Lines are stored exactly as added (code page 932 bytes). The cursor is the
// position of the line to be read next; a null position means past the end or
// an empty list. No operation leaves the cursor on a line that is no longer in
// the list, and a copy of a list has its own cursor on the same line index.
#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <string_view>

class CScriptList {
public:
    using Lines = std::list<std::string>;

    // A list position: one line of one list, or null. Valid while that line
    // stays in its list; compare positions only within one list.
    class Position {
    public:
        Position() = default;
        Position(std::nullptr_t) {}
        explicit operator bool() const { return m_valid; }
        bool operator==(const Position& other) const;
        bool operator==(std::nullptr_t) const { return !m_valid; }
        // The line at this position (the position must not be null).
        const std::string& operator*() const { return *m_it; }

    private:
        friend class CScriptList;
        explicit Position(Lines::const_iterator it) : m_it(it), m_valid(true) {}
        Lines::const_iterator m_it{};
        bool m_valid = false;
    };

    CScriptList() = default;
    CScriptList(const CScriptList& other);
    CScriptList& operator=(const CScriptList& other);
    CScriptList(CScriptList&& other) noexcept;
    CScriptList& operator=(CScriptList&& other) noexcept;
    ~CScriptList() = default;

    // The list of strings underneath: add at the end, empty (cursor to null),
    // count.
    void AddTail(std::string line);
    void RemoveAll();
    std::size_t GetCount() const { return m_lines.size(); }
    bool IsEmpty() const { return m_lines.empty(); }
    const Lines& GetLines() const { return m_lines; }

    // Cursor moves. CurrentLine, NextLine and PrevLine read the line at the
    // cursor; on a null cursor they give the empty text and do not move.
    Position HeadPos() const;
    void Rewind();
    Position CurrentPos() const;
    const std::string& CurrentLine() const;
    // Returns the cursor line, then moves to the following line (null after
    // the last).
    std::string NextLine();
    // Returns the cursor line, then moves to the preceding line (null before
    // the first).
    std::string PrevLine();
    // True when a line follows the cursor line.
    bool HasMore() const;

    // Puts the cursor back on a position taken from this list (HeadPos or
    // CurrentPos) during the same operation, or on null.
    void SetCurrentPos(Position pos);
    // Replaces the text of the cursor line; nothing happens on a null cursor.
    void SetCurrentLine(std::string line);

    // Both searches start from the first line and never consider the last
    // line. JumpToLabel finds a line holding the label word and the name
    // whose length is the name's plus 10 or 9 bytes; JumpToBlock a block
    // header whose text between its first "：" and the next "］" is as long as
    // the name and holds it. Found: the cursor goes to that line. Not found
    // (or an empty name): the name is emptied and the cursor stays.
    void JumpToLabel(std::string& name);
    void JumpToBlock(std::string& name);

private:
    std::size_t CursorIndex() const;
    void SetCursorIndex(std::size_t index);
    template <typename Match> void JumpTo(std::string& name, std::string_view word, Match match);

    Lines m_lines;
    Lines::iterator m_posCur = m_lines.end(); // end() is the null position
};
