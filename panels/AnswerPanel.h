// The answer panel: up to three answers of a conversation. The select command
// hands it six fields (three Japanese, three English answers, each ended by a
// full-width colon), shows it and polls it until the player has clicked a row;
// it then takes the answer, which hides the panel. English answers are
// centred on their rows with at most one italic span each; with the
// "Translation" option on, an extension below them shows the Japanese answers.
#pragma once

#include <array>
#include <string>

#include <wx/font.h>

#include "panels/PanelDlg.h"

class CAnswerPanel : public CPanelDlg {
public:
    CAnswerPanel();
    ~CAnswerPanel() override;

    // Creates the hidden window; double clicks are not presses here.
    bool Create(wxWindow* owner = nullptr);

    // Sets up and draws the answers from six fields each ended by "：",
    // returns to the collapsed size and centres the panel. Does not show it.
    void SetChoices(const std::string& text);
    // An answer has been clicked.
    bool HasAnswer() const { return m_nResult >= 0; }
    // The answer 0..2; resets and hides the panel.
    int TakeAnswer();
    // Back to idle: no answer, nothing pressed, the Japanese answers emptied
    // (the English ones stay).
    void Reset();

    // The answers' one-span rule (choice_text::TakeItalicSpan).
    static void TakeItalicSpan(std::string& text, int& start, int& end);

    void OnLButtonUp(const wxPoint& point) override;

    int m_nResult = -1;
    bool m_bActive = false;
    std::array<std::string, 3> m_aJapanese;
    std::array<std::string, 3> m_aEnglish;
    wxFont m_fontNormal;
    wxFont m_fontItalic;

protected:
    void CreateFonts() override;
    void InitMembers() override;
    int HitButton(const wxPoint& point, wxRect& rect) override;
    void DrawButton(int number, bool pressed) override;
    void DrawToggleGlyph() override;
    void DrawCollapsedLayout() override;
    void DrawExpandedLayout() override;

private:
    void DrawEnglishAnswers();
    void DrawEnglishAnswer(int row, bool pressed);
    void DrawJapaneseAnswers();
};
