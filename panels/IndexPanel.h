// The index panel ("Contents"): twelve heroine buttons drawn for one day as
// open, closed or absent, from the availability table that creation reads
// once from "Script\Outin.txt". The driver sets the day, shows the panel and
// polls it for the heroine chosen; IsOpen answers whether a heroine is open
// on a day (the command and journal panels' rule).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "panels/PanelDlg.h"

// Availability of every heroine on every day: 12 rows of 30 cells (the last
// two unused); 1 open, 0 closed, -1 absent.
using OutinTable = std::array<std::array<int8_t, 30>, 12>;

// Cell values of the table.
inline constexpr int8_t kOutinOpen = 1;
inline constexpr int8_t kOutinClosed = 0;
inline constexpr int8_t kOutinAbsent = -1;

// Reads the text of "Script\Outin.txt" into the table: a header line, then
// twelve rows of 28 two-byte cells ("○" open, "●" closed, anything else
// absent). Cells the text does not reach stay absent. True when all twelve
// rows were read.
bool ParseOutinTable(std::string_view text, OutinTable& table);

class CIndexPanel : public CPanelDlg {
public:
    CIndexPanel();
    ~CIndexPanel() override;

    // Creates the hidden window and reads the availability table; double
    // clicks are not presses here.
    bool Create(wxWindow* owner = nullptr);

    // Draws the twelve buttons of the day (0..27) into the back buffer and
    // clears the choice. Does not repaint.
    void SetDay(int day);
    bool HasChoice() const { return m_nResult != -1; }
    // The chosen heroine 0..11, or -1.
    int GetChoice() const { return m_nResult; }
    // Whether the heroine (0..11) is open on the day (0..27).
    bool IsOpen(int heroine, int day) const;

    // Top-left corner of a heroine's button on the panel.
    static wxPoint ButtonPlace(int heroine);

    int m_nDayShown = 0;
    int m_nResult = -1;
    OutinTable m_outin{};

protected:
    // An index of another window row (the album viewer's).
    explicit CIndexPanel(const res::PanelTemplate& row);

    void LoadSheets() override;
    void InitMembers() override;
    int HitButton(const wxPoint& point, wxRect& rect) override;
    void DrawButton(int number, bool pressed) override;
    void OnButtonReleased(int number) override;

private:
    int8_t CellOf(int heroine, int day) const;
    bool m_bTableComplete = false;
};
