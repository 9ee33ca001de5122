// A text held as a list of lines with a cursor: the form in which the script
// engine keeps every loaded script, the day records and the bell pages.
#pragma once

#include <list>
#include <string>

class CScriptList {
public:
    using Lines = std::list<std::string>;
    // A list position: the node of one line, or null (past the end / empty list).
    using Position = const std::string*;

    CScriptList() = default;

    // The list of strings the class derives from.
    void AddTail(std::string line);
    void RemoveAll();
    std::size_t GetCount() const { return m_lines.size(); }
    bool IsEmpty() const { return m_lines.empty(); }
    const Lines& GetLines() const { return m_lines; }

    // Cursor moves. CurrentLine, NextLine and PrevLine need the cursor on a line.
    Position HeadPos() const;
    void Rewind();
    Position CurrentPos() const;
    const std::string& CurrentLine() const;
    std::string NextLine();
    std::string PrevLine();
    bool HasMore() const;

    // Searches from the first line. On failure the name is emptied and the
    // cursor stays where it was.
    void JumpToLabel(std::string& name);
    void JumpToBlock(std::string& name);

private:
    Lines m_lines;
    Lines::iterator m_posCur = m_lines.end(); // end() is the null position
};
