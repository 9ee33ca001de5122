// The one document of the game. It holds the settings, the game mode, the
// calendar position and the heroines' state, the per-day scripts and records,
// the music and voice objects, the title and ending sequences and one pointer
// to each of the fifteen panels. The whole game advances from OnIdleStep,
// which the application calls on every pass of an idle message loop.
//
// The document needs no window: constructed without one (tests), it reads and
// writes its settings, runs its lifecycle and steps its modes; the view and
// the panels are used only when they exist.
#pragma once

#include <array>
#include <memory>
#include <string>

#include <wx/event.h>

#include "core/script/CommandState.h"
#include "core/script/DaySign.h"
#include "core/script/ScriptList.h"

class CSound;
class CTitleShow;
class CEndingSequence;
class CPanelDlg;
class CMessagePanel;
class CPhotoPanel;
class CProfilePanel;
class CTopicPanel;
class CMapPanel;
class CJournalPanel;
class CIndexPanel;
class CGuidePanel;
class CCommandPanel;
class CAlbumPanel;
class CBellPanel;
class CAnnouncePanel;
class CAnswerPanel;
class CLeavePanel;
class CDatePanel;

inline constexpr int kHeroines = 12;
inline constexpr int kDays = 28;
inline constexpr int kAlbumSlots = 26;

// Game modes (m_nMode).
inline constexpr int kModeTitle = 0;
inline constexpr int kModePlay = 1;
inline constexpr int kModeEnding = 2;

// The settings kept in the profile section "pref" (integers) and "UserName"
// (strings).
struct CGameSettings {
    int m_nScreen = 0; // "screen": kept and written back unchanged
    // The four on/off settings keep the stored integer (any value but 0 is
    // on), so that a value outside 0/1 is written back as it was read.
    int m_bBgm = 1;      // "bgm": music on
    int m_bVoice = 1;    // "voice": voices on
    int m_nBgmVol = 3;   // "bgm_vol": music level 1..3
    int m_nVoiceVol = 3; // "voice_vol": voice level 1..3
    int m_nType = 1;     // "type": 1 English voices, 0 Japanese voices
    int m_bJap = 0;      // "jap": Japanese parallel translation shown
    int m_bOrgName = 0;  // "name": the original character names shown
    // Latin name: [0] given name ("surname"), [1] family name ("firstname").
    std::string m_strName[2];
    // Japanese name: [0] family name ("si"), [1] given name ("mei").
    std::string m_strNameJ[2];

    // The defaults above and the default player names.
    CGameSettings();
    // Reads the eight "pref" values and the four "UserName" strings; values
    // are taken as stored (their users handle out-of-range ones).
    void Read();
    // Writes the eight "pref" values in the order of Read.
    void WritePref() const;
};

// The three start-of-day copies of the heroine state; a save file holds these.
struct CDayStart {
    int m_score[kHeroines] = {};
    int m_dayFlags[kHeroines][kDays] = {};
    int m_cgSeen[kHeroines][kAlbumSlots] = {};
};

class CVoskDoc : public wxEvtHandler {
public:
    CVoskDoc();
    ~CVoskDoc() override;
    CVoskDoc(const CVoskDoc&) = delete;
    CVoskDoc& operator=(const CVoskDoc&) = delete;

    // --- Lifecycle ---------------------------------------------------------
    // New game, or the title screen at the first call of the run. Always true.
    virtual bool OnNewDocument();
    // Opening a file hands it to the next new game: the path goes to "file"
    // "load" and New game (57600) is posted to the main window.
    virtual void Serialize(const std::string& path, bool storing);
    // The main window became active; the game has nothing to do then.
    virtual void OnMainWindowActivated() {}
    // Releases the media objects and the panels.
    void OnCloseDocument();
    // Deletes music, voice, title and ending objects.
    void ReleaseMediaObjects();

    // --- Panels ------------------------------------------------------------
    // Creates every panel that does not exist yet; nothing before the main
    // window exists.
    void CreatePanels();
    // Destroys and deletes every panel.
    void DestroyPanels();
    // Returns the message, answer and bell panels and m_cmdState to idle.
    void ResetPanels();
    // The panel of slot 0..14 (creation order) as its base, or null.
    CPanelDlg* GetPanel(int slot) const;
    // Hides every existing panel in creation order: the View-menu panels with
    // ScriptShow(SW_HIDE), the others by a plain hide.
    void HideAllPanels();
    // Raises every shown panel above the other windows: nothing else keeps
    // them above the main window on a display without a window manager, nor
    // unowned panels anywhere.
    void RaiseShownPanels();

    // --- Idle loop ---------------------------------------------------------
    // One step of the current mode. Always true.
    bool OnIdleStep(long count);
    // The title and ending steps of OnIdleStep.
    void StepTitle();
    void StepEnding();

    // --- Script files, sections, section handlers --------------------------
    // Loads "Script\" + name + ".txt" into list; false when it cannot be read
    // (the list is kept) or is empty (the list is left empty).
    bool LoadScript(const std::string& name, CScriptList& list);
    // Loads today's twelve day scripts; stops at the first that fails.
    bool LoadDayScripts();
    // Fills m_daySigns from all 336 day scripts; stops at the first failure.
    bool ScanDaySigns();
    // Evaluates the condition lines at the cursor of heroine h's script into
    // value (the chosen table row's value, or empty).
    void EvaluateConditions(std::string& value, int heroine);
    // The character 0..14 whose initial text holds, else m_nHeroine.
    int CharacterFromInitial(const std::string& text) const;
    // Heroine-scanning finders: the first heroine 0..11 with a usable value,
    // or -1 with value empty.
    int FindOpeningSection(std::string& value);
    int FindClosingSection(std::string& value);
    int FindBellSection(std::string& value);
    int FindMonologueSection(std::string& value);
    // Finders of the current heroine; value empty when the section does not
    // apply. GetLeaveSection gives a condition line unevaluated.
    void GetVisitSection(std::string& value);
    void GetTopicSection(std::string& value);
    void GetLeaveSection(std::string& value);
    // The same-day event of the first heroine out with the player today (she
    // becomes the current heroine): the block's header line, her cursor on it.
    void GetDateEventSection(std::string& value);
    // Day start: the first heroine out together today makes it a date day.
    void CheckDateDay();
    // Day start: today's "◆記録" entry of every heroine.
    void StoreDayRecords();
    // The topic panel's six-field text for a "◆話題" value (empty on failure).
    void BuildTopicList(std::string& text);
    // Puts the current heroine's cursor on leave block result (0..2).
    void SelectLeaveBlock(int result);

    // The bell panel's two line lists from the bell block at the current
    // heroine's cursor (the line after its header).
    void FillBellPanel();

    // --- Day and scene driver (core/script/ScenarioDriver.cpp) -------------
    // One step of the day and scene driver (state m_nStep, see
    // core/script/ScenarioSteps.h). 0 at once, doing nothing, while the main
    // window is minimised; otherwise the state's work is done and 1 returned.
    int StepScenario();
    // Plain show or hide of each non-null panel.
    void ShowPanels(CPanelDlg* a, CPanelDlg* b, CPanelDlg* c, CPanelDlg* d, CPanelDlg* e);
    void HidePanels(CPanelDlg* a, CPanelDlg* b, CPanelDlg* c, CPanelDlg* d, CPanelDlg* e);
    // The script-shown flag of the map, guide, journal, photo, profile and
    // message panels (the seventh value is ignored); shows and hides nothing.
    void SetPanelFlags(int map, int guide, int journal, int photo, int profile, int message,
                       int unused);
    // The one-shot timer: arms itself on the first call, true once the tick
    // count has passed the deadline (which disarms it).
    bool WaitElapsed(unsigned int milliseconds);

    // --- Line interpreter (core/script/LineInterpreter.cpp) ----------------
    // Executes or continues the line at the cursor of m_scripts[m_nHeroine];
    // 0 when the block has ended, else 1.
    int StepScript();
    // The line kind code: 0 text, 1 name plate, 2..22 commands, 6 label or
    // header, 23 end of block, -1 any other line.
    int ClassifyLine(const std::string& line) const;
    // One step of the text entry whose speaker line is at the cursor.
    void ShowMessageLine(std::string& line);
    // Speaker 0..14 named in a speaker tag, else m_nHeroine.
    int SpeakerIndex(const std::string& tag) const;
    // Face class 0..3 of a speaker tag.
    int ExpressionClass(const std::string& tag) const;
    // The name-plate command.
    void CmdActor(std::string& line);
    // The branch rule of the branching commands, with the cursor on the
    // command's line: jumps to the label named by the following branch line
    // and the case number 0..2, or moves past the command line.
    void BranchByCase(int caseNumber);

    // --- Script commands (core/script/Commands.cpp) ------------------------
    // Each takes the line at the cursor; it moves the cursor itself, or
    // leaves it in place while it waits for the player.
    void CmdLabel(std::string& line);
    void CmdShowCg(std::string& line);
    void CmdGuidePicture(std::string& line);
    void CmdMapCell(std::string& line);
    void CmdSelect(std::string& line);
    void CmdBranchVisit(std::string& line);
    void CmdSkip(std::string& line);
    void CmdAddScore(std::string& line);
    void CmdFlagWalk(std::string& line);
    void CmdFlagMng(std::string& line);
    void CmdFlagKst(std::string& line);
    void CmdBranchScore(std::string& line);
    void CmdDate(std::string& line);
    void CmdAfterCard(std::string& line);
    void CmdEveningCard(std::string& line);
    void CmdMidnightCard(std::string& line);
    void CmdBranchWeekend(std::string& line);
    void CmdBranchYesterday(std::string& line);
    void CmdPlayVoice(std::string& line);
    void CmdVoiceStart(std::string& line);

    // --- Save files and the CG record --------------------------------------
    // Loads a ".vld" or ".vsk" save (exact lower-case extension) and restarts
    // its day; false when the file is refused, leaving the game state as it was.
    bool LoadGame(const std::string& path);
    // The Save command (57604) and the Open command (57601).
    void OnFileSave();
    virtual void OnFileOpen();

    // --- Music and voice cues ----------------------------------------------
    void PlayMusic(const std::string& name, bool loop);
    // Starts voice clip number (its first two digits name the heroine),
    // replacing the current voice; defined with PlayMusic in core/script/Cues.cpp.
    void PlayVoice(const std::string& number, bool loop);

    // --- Menu commands (core/DocMenu.cpp) -----------------------------------
    // The View menu's panel toggles: hide the panel when it is visible, else
    // show it as far as the script allows (MenuShow); nothing without the
    // panel. Their update handlers disable the item while the panel does not
    // exist (the check is left alone), else enable it while the script lets
    // the panel be shown and check it while the panel is visible.
    void OnCityMap();
    void OnCityGuide();
    void OnActivityDiary();
    void OnPhoto();
    void OnProfile();
    void OnChat();
    void OnPhotoAlbum();
    void OnUpdateCityMap(wxUpdateUIEvent& cmdUI);
    void OnUpdateCityGuide(wxUpdateUIEvent& cmdUI);
    void OnUpdateActivityDiary(wxUpdateUIEvent& cmdUI);
    void OnUpdatePhoto(wxUpdateUIEvent& cmdUI);
    void OnUpdateProfile(wxUpdateUIEvent& cmdUI);
    void OnUpdateChat(wxUpdateUIEvent& cmdUI);
    void OnUpdatePhotoAlbum(wxUpdateUIEvent& cmdUI);
    // Flips "jap" and passes the new value to each translation panel that
    // exists: message, guide, topic, answer, journal, profile, bell.
    void OnTranslation();
    void OnUpdateTranslation(wxUpdateUIEvent& cmdUI);
    // Flips "name"; texts drawn from then on use the other names.
    void OnOriginalName();
    void OnUpdateOriginalName(wxUpdateUIEvent& cmdUI);
    // Runs the configuration dialog modally; it applies its changes itself.
    void OnSettings();
    // Switch music (voices) off, leaving the sound playing silently, or on
    // again at the stored level.
    void OnMusicReplay();
    void OnSoundReplay();
    void OnUpdateMusicReplay(wxUpdateUIEvent& cmdUI);
    void OnUpdateSoundReplay(wxUpdateUIEvent& cmdUI);

    // --- Data, in this order -------------------------------------------------
    bool m_bFirstStart = true;
    CGameSettings m_settings;
    int m_nMode = kModeTitle;
    int m_nHeroine = 0;
    int m_nStep = 0;
    int m_nDay = 0;
    int m_nVisit = 0;
    int m_score[kHeroines] = {};
    int m_dayFlags[kHeroines][kDays] = {};
    int m_cgSeen[kHeroines][kAlbumSlots] = {};
    CDayStart m_dayStart;

    CMessagePanel* m_pMessagePanel = nullptr;
    CPhotoPanel* m_pPhotoPanel = nullptr;
    CProfilePanel* m_pProfilePanel = nullptr;
    CTopicPanel* m_pTopicPanel = nullptr;
    CMapPanel* m_pMapPanel = nullptr;
    CJournalPanel* m_pJournalPanel = nullptr;
    CIndexPanel* m_pIndexPanel = nullptr;
    CGuidePanel* m_pGuidePanel = nullptr;
    CCommandPanel* m_pCommandPanel = nullptr;
    CAlbumPanel* m_pAlbumPanel = nullptr;
    CBellPanel* m_pBellPanel = nullptr;
    CAnnouncePanel* m_pAnnouncePanel = nullptr;
    CAnswerPanel* m_pAnswerPanel = nullptr;
    CLeavePanel* m_pLeavePanel = nullptr;
    CDatePanel* m_pDatePanel = nullptr;

    std::unique_ptr<CSound> m_pBgm;
    std::unique_ptr<CSound> m_pVoice;
    std::string m_strMusic;
    int m_nVoice = -1;
    std::unique_ptr<CTitleShow> m_pTitle;
    std::unique_ptr<CEndingSequence> m_pEnding;
    CCommandState m_cmdState;
    bool m_bDateDay = false;
    int m_nEndingHeroine = -1;
    CScriptList m_scripts[kHeroines];
    CScriptList m_records[kHeroines];
    CDaySign m_daySigns[kHeroines][kDays];

private:
    // The File menu's Save and Open commands (and their accelerators and
    // toolbar buttons), routed to the document by the frame; both are always
    // available.
    void OnFileSaveCommand(wxCommandEvent& event);
    void OnFileOpenCommand(wxCommandEvent& event);
    void OnUpdateFileCommand(wxUpdateUIEvent& event);
    // Binds the menu commands above to their command numbers.
    void BindMenuCommands();
    wxDECLARE_EVENT_TABLE();
};

// The one document, set by its constructor (null before and after).
extern CVoskDoc* g_pDoc;
