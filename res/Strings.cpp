/*
 * Stores the game's texts in small tables keyed by number and looks them up by linear search. A
 * command's string carries two texts in one, and CommandPrompt and CommandTip both fetch it
 * through FindCommandString and cut it at the first newline. Shell errors use the same row type,
 * but their lookup falls back to a general message instead of nullptr. The returned pointers refer
 * to string literals, so callers must not free them.
 */
#include "res/Strings.h"

#include <array>
#include <cstring>

namespace res {
namespace {

// The id is a command number in kCommandStrings and a shell result code in kShellErrors.
struct StringEntry {
    int id;
    const char* text;
};

constexpr std::array kCommandStrings{
    StringEntry{32771, "Shows or hides Brisvane City Map\nShows or hides"},
    StringEntry{32772, "Shows or hides Brisvane City Guide.\nShows or hides"},
    StringEntry{32773, "Shows or hides Activity Diary\nShows or hides"},
    StringEntry{32774, "Shows or hides Photo\nShows or hides"},
    StringEntry{32775, "Shows or hides Profile\nShows or hides"},
    StringEntry{32776, "Shows or hides Chat.\nShows or hides"},
    StringEntry{32777, "Shows or hides Photo Album\nShows or hides"},
    StringEntry{32778, "Replays or stops music\nReplays or stops"},
    StringEntry{32779, "Replays or stops sound\nReplays or stops"},
    StringEntry{32781, "Japanese Parallel Translation Function\nTranslation"},
    StringEntry{32782, "Original name\nOriginal name"},
    StringEntry{32783, "Configuration\nConfiguration"},
    StringEntry{32785, "Glossary.html\nGlossary.html"},
    StringEntry{57600, "Start new game\nnew game"},
    StringEntry{57601, "Open existing file\nOpen file"},
    StringEntry{57604, "Save current data\nSave"},
    StringEntry{57664, "Vizevo\nInformation"},
    StringEntry{57665, "Exit\nExit"},
    StringEntry{57670, "HTML help\nHTML help"},
    StringEntry{59392, "Shows or hides toolbars.\nShows or hides"},
    StringEntry{59393, "Shows or hides Status bar.\nShows or hides"},
};

// Codes without a row, such as 1 or 4, get kHelpCannotOpen from ShellErrorMessage.
constexpr std::array kShellErrors{
    StringEntry{0, "メモリまたはリソースが不足しています。"},
    StringEntry{2, "指定されたファイルが見つかりませんでした。"},
    StringEntry{3, "指定されたパスが見つかりませんでした。"},
    StringEntry{5, "オペレーティングシステムが、指定されたファイルへのアクセスを拒否しました。"},
    StringEntry{8, "操作を完了するのに十分なメモリがありません。"},
    StringEntry{11, ".exe ファイルが無効です。Win32 の .exe ではないか、.exe "
                    "イメージ内にエラーがあります。"},
    StringEntry{26, "共有違反が発生しました。"},
    StringEntry{27, "ファイル名の関連付けが不完全または無効です。"},
    StringEntry{28, "要求がタイムアウトしたので、DDE トランザクションを完了できませんでした。"},
    StringEntry{29, "DDE トランザクションが失敗しました。"},
    StringEntry{30, "ほかの DDE トランザクションが現在処理中なので、DDE "
                    "トランザクションを完了できませんでした。"},
    StringEntry{31,
                "指定されたファイル拡張子に関連付けられたアプリケーションがありません。または印刷"
                "ができません。"},
    StringEntry{32, "指定されたダイナミックリンクライブラリ（DLL）が見つかりませんでした。"},
};

constexpr const char* kHelpCannotOpen = "Velmoraのヘルプを開けませんでした";

} // namespace

// Seven fields told apart only by position, the fifth being the extension ".vld". A field that is
// no longer wanted must stay as an empty one, or those after it move up.
const char* const kDocumentString =
    "Velmora\nVLMdata\nVLM Doc\nVLM Document(*.vld)\n.vld\nVLM.Doc\nVelmora Doc";

const char* const kIndicatorKana = "ｶﾅ";
const char* const kIndicatorCaps = "CAP";
const char* const kIndicatorNum = "NUM";
const char* const kIndicatorScroll = "SCRL";

const char* const kMainTitle = "Velmora";

const char* FindCommandString(int id) {
    for (const StringEntry& entry : kCommandStrings)
        if (entry.id == id)
            return entry.text;
    return nullptr;
}

// For 57600, "Start new game\nnew game" gives "Start new game". A string without a newline is
// returned whole.
std::string CommandPrompt(int id) {
    const char* text = FindCommandString(id);
    // A command such as 57607 (print) has no row, and strchr must not be given a null pointer.
    if (!text)
        return {};
    const char* newline = std::strchr(text, '\n');
    return newline ? std::string(text, newline) : std::string(text);
}

// Takes everything after the first newline, so 57600 gives "new game". Without a newline there is
// no tooltip, although the prompt still exists.
std::string CommandTip(int id) {
    const char* text = FindCommandString(id);
    if (!text)
        return {};
    const char* newline = std::strchr(text, '\n');
    return newline ? std::string(newline + 1) : std::string();
}

// Never returns nullptr. It does not tell success from failure: a result above 32 also yields the
// general message, so the caller must test the result first.
const char* ShellErrorMessage(int result) {
    for (const StringEntry& entry : kShellErrors)
        if (entry.id == result)
            return entry.text;
    return kHelpCannotOpen;
}

} // namespace res
