// Runs a built program as a child process, for tests of the command-line tools.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vlmtest {

// Runs args[0] with args as its argument vector and the current environment,
// its standard output written to stdoutFile and, unless that is empty, its
// standard error to stderrFile. Waits for it; returns its exit status, or -1
// when it could not be started or did not exit normally.
int RunProgram(std::vector<std::string> args, const std::filesystem::path& stdoutFile,
               const std::filesystem::path& stderrFile = {});

} // namespace vlmtest
