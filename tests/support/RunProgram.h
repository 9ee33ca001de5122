// Runs built programs as child processes: the command-line tools to their end,
// the desktop programs in the background.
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

// A program started in the background with the current environment, its
// output thrown away (its standard error written to stderrFile when one is
// given); ended with SIGTERM (and waited for) when the object goes, unless it
// has ended before.
class ChildProcess {
public:
    explicit ChildProcess(std::vector<std::string> args,
                          const std::filesystem::path& stderrFile = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    // The process id while it runs (-1 before it started or after it ended).
    int Pid() const { return m_pid; }
    // True while the program runs.
    bool Running();
    // The exit status once Running() has seen the end, -1 when it did not
    // exit normally (or still runs).
    int ExitStatus() const { return m_status; }
    // Sends SIGTERM and waits; the exit status, or -1 when it did not exit
    // normally.
    int Terminate();
    // Sends a signal without waiting.
    void Signal(int signal);

private:
    int m_pid = -1;
    int m_status = -1;
};

} // namespace vlmtest
