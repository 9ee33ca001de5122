// The "Chat" panel, where the dialogue is read. For each text line the line
// interpreter hands it the speaker, the face class and the Japanese and
// English lines; the panel shows the face and up to three name plates,
// reveals the English line one character per step and then blinks a continue
// glyph. With the "Translation" option on, a toggle opens a bilingual layout
// with the whole Japanese line under the English one.
//
// The panel keeps a small line state that the interpreter polls on its idle
// steps (0 idle, 1 revealing, 2 fully shown, 3 the player asked to go on); a
// click, Enter or a held Space only change that state.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include <wx/font.h>

#include "media/Bitmap.h"
#include "panels/PanelDlg.h"

class CMessagePanel : public CPanelDlg {
public:
    // Line states (GetState).
    static constexpr int kIdle = 0;
    static constexpr int kRevealing = 1;
    static constexpr int kShown = 2;
    static constexpr int kGoOn = 3;

    static constexpr int kSpeakers = 15;
    static constexpr int kPresentSlots = 3;
    static constexpr int kRows = 5;
    static constexpr int kSpanSlots = 10;

    CMessagePanel();

    // Starts a line: speaker 0..14, face class 0..3, the Japanese line and
    // the English line (empty when the line has none). Names are substituted,
    // the italic spans taken out, the background, face and plates drawn and
    // the English rows cut; state 1. Does not repaint.
    void ShowLine(int speaker, int face, const std::string& japanese, const std::string& english);
    // Draws the whole Japanese line, only while the option and the bilingual
    // layout are on.
    void DrawJapanese();
    int GetState() const { return m_nState; }
    // One step of the reveal: at most one English character per 5 ms.
    void RevealStep();
    // One step of the continue glyph (every 500 ms).
    void BlinkCursor();
    // Goes on (state 3) when the fully shown line sees Space held down.
    void CheckSpaceKey();
    // Back to idle; the drawn image, the English line, spans and row lengths
    // stay until the next line.
    void ResetLine();

    // Name plates of the characters present, slots 0..2 (-1 empty).
    void AddPresent(int speaker);
    void RemovePresent(int speaker);
    void ClearPresent();
    const std::array<int, kPresentSlots>& GetPresent() const { return m_aPresent; }

    void SetJapaneseOption(bool on) override;

    // Inputs (public so that tests can drive the panel with synthetic input).
    void OnLButtonDown(const wxPoint& point) override;
    void OnLButtonUp(const wxPoint& point) override;
    // Enter released while the panel has the focus.
    void OnEnterUp();

    // Replaces the Space key's state (tests); an empty function restores the
    // keyboard.
    static void SetSpaceKeySource(std::function<bool()> source);

    // Read-only views of the line, for the interpreter and tests.
    bool IsBilingual() const { return m_bExpanded; }
    int GetSpeaker() const { return m_nSpeaker; }
    int GetFace() const { return m_nFace; }
    const std::string& GetJapanese() const { return m_strJapanese; }
    const std::string& GetEnglish() const { return m_strEnglish; }
    const std::array<int, kRows>& GetLineLengths() const { return m_aLineLen; }
    const std::array<std::pair<int, int>, kSpanSlots>& GetSpans() const { return m_aItalic; }
    int GetRevealChar() const { return m_nChar; }
    int GetRevealColumn() const { return m_nColumn; }
    int GetRevealRow() const { return m_nRow; }

protected:
    void CreateFonts() override;
    void LoadSheets() override;
    void DrawInitialImage() override;
    void InitMembers() override;
    void DrawToggleGlyph() override;
    void DrawCollapsedLayout() override;
    void DrawExpandedLayout() override;

private:
    void DrawNamePlates();
    void DrawFace();
    void RedrawEnglish();
    void DrawBackground();
    void RestoreBottomStrip();
    void SubstituteNames();
    void DrawEnglishChar(char ch, int column, int row, bool italic);
    void ApplyGoOnInput();
    bool SpaceAllowed() const;

    std::array<CBitmap, kSpeakers> m_faces;
    wxFont m_fontNormal;
    wxFont m_fontItalic;
    int m_nState = kIdle;
    int m_nChar = 0;
    int m_nColumn = 0;
    int m_nRow = 0;
    bool m_bBlink = false;
    uint32_t m_dwNextTick = 0;
    std::array<int, kRows> m_aLineLen{};
    std::array<std::pair<int, int>, kSpanSlots> m_aItalic{};
    int m_nSpeaker = 0;
    int m_nFace = 0;
    std::string m_strJapanese;
    std::string m_strEnglish;
    std::array<int, kPresentSlots> m_aPresent{-1, -1, -1};
};
