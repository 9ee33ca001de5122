// String resources of the game: the document string, command prompts (the
// status-bar text and the tooltip of each command), the status-bar indicators
// and the messages of the help command. Texts are UTF-8 and only ever shown.
#pragma once

#include <string>

namespace res {

// The document template's string (resource 128), its fields separated by "\n".
extern const char* const kDocumentString;

// The prompt of a command: the text before "\n" of its string resource, shown
// in the status bar; "" when the command has none.
std::string CommandPrompt(int id);
// The tooltip of a command: the text after "\n"; "" when it has none.
std::string CommandTip(int id);
// The whole string resource of a command; nullptr when there is none.
const char* FindCommandString(int id);

// Status-bar indicator texts, in pane order after the message pane.
constexpr int kIndicatorCount = 4;
extern const char* const kIndicatorKana;
extern const char* const kIndicatorCaps;
extern const char* const kIndicatorNum;
extern const char* const kIndicatorScroll;

// The message for a failed help page, by the shell's error result (32 or
// less); any result without a message of its own gives the general one.
const char* ShellErrorMessage(int result);

// The main window's title.
extern const char* const kMainTitle;

} // namespace res
