/*
 * Starts programs with posix_spawn and turns their wait statuses into plain exit codes. RunProgram
 * blocks until its child ends, while ChildProcess keeps the pid so that Running() can poll it and
 * Terminate() can end it. A positive m_pid stands for a child not yet reaped; the call that reaps
 * it stores the status and resets m_pid to -1.
 */
#include "tests/support/RunProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace vlmtest {

int RunProgram(std::vector<std::string> args, const std::filesystem::path& stdoutFile,
               const std::filesystem::path& stderrFile) {
    std::vector<char*> argv;
    // The pointers lead into args, which was taken by value and lives until the spawn is done; the
    // list must end with a null.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    if (!stderrFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ChildProcess::ChildProcess(std::vector<std::string> args, const std::filesystem::path& stderrFile) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const std::string errors = stderrFile.empty() ? "/dev/null" : stderrFile.string();
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
    Terminate();
}

bool ChildProcess::Running() {
    if (m_pid <= 0)
        return false;
    int status = 0;
    // WNOHANG gives 0 while the child still runs. Any other result clears m_pid, so a number the
    // system may reuse is not signalled later.
    if (waitpid(m_pid, &status, WNOHANG) == 0)
        return true;
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m_pid = -1;
    return false;
}

int ChildProcess::Terminate() {
    // Running() reaps a child that ended by itself, so its own status is returned, and a second
    // call just repeats the stored one.
    if (Running()) {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        m_pid = -1;
    }
    return m_status;
}

void ChildProcess::Signal(int signal) {
    if (Running())
        kill(m_pid, signal);
}

} // namespace vlmtest
