/*
 * Turns a target and an optional program into an argument vector and hands it to a spawner. The
 * overload without a spawner uses the shared system one, which forks, execs and learns through a
 * pipe whether the exec worked. That result is dropped here, so callers get false whether or not
 * anything was started.
 */
#include "core/system/ShellOpen.h"

#include "core/system/CFilePath.h"
#include "core/system/IProcessSpawner.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Morvo::System
{

namespace
{
const char kOpener[] = "xdg-open";
const char kFileBrowser[] = "explorer.exe";

class CSystemProcessSpawner : public IProcessSpawner
{
public:
    bool Spawn(const char* const* argv) override;
};

// Forks twice so that the program is adopted by the system and never left
// as a zombie of the host; a close-on-exec pipe reports a failed exec.
bool CSystemProcessSpawner::Spawn(const char* const* argv)
{
    if (!argv || !argv[0] || !*argv[0])
        return false;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return false;
    const pid_t middle = fork();
    if (middle < 0)
    {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (middle == 0)
    {
        const pid_t child = fork();
        if (child == 0)
        {
            setsid();
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            // Marks the inherited descriptors instead of closing them, so that report[1] can still
            // carry an exec error.
            close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
            execvp(argv[0], const_cast<char* const*>(argv));
            const int error = errno;
            [[maybe_unused]] const ssize_t written = write(report[1], &error, sizeof error);
            _exit(127);
        }
        _exit(child < 0 ? 1 : 0);
    }
    // The parent's own write end must go first: while it stayed open, the read below would never
    // see end of file after a successful exec.
    close(report[1]);
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR)
    {
    }
    int error = 0;
    ssize_t n = 0;
    while ((n = read(report[0], &error, sizeof error)) < 0 && errno == EINTR)
    {
    }
    close(report[0]);
    // A successful exec closes the pipe unwritten, so n is 0; a failed one delivers errno and n is
    // positive. When the second fork fails n is 0 too, and only the middle process's exit code 1
    // tells.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

// Quotes are stripped first so that a dash behind them is still seen: "-x" in quotes becomes -x
// and then ./-x. A lone quote character is kept.
std::string TargetArgument(const char* target)
{
    std::string argument = target;
    if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"')
        argument = argument.substr(1, argument.size() - 2);
    if (!argument.empty() && argument[0] == '-')
        argument = "./" + argument;
    return argument;
}
} // namespace

bool ShellOpen(const char* target, const char* program)
{
    return ShellOpen(target, program, GetSystemProcessSpawner());
}

bool ShellOpen(const char* target, const char* program, IProcessSpawner& spawner)
{
    const bool hasTarget = target && *target;
    const bool hasProgram = program && *program;
    std::vector<std::string> arguments;
    if (hasProgram && std::strcmp(program, kFileBrowser) == 0)
    {
        if (!hasTarget)
            return false;
        // Shown as the folder that holds the target.
        const std::unique_ptr<char[]> folder(CFilePath(TargetArgument(target).c_str()).GetFolder());
        arguments = {kOpener, *folder.get() ? TargetArgument(folder.get()) : std::string(".")};
    }
    else if (hasProgram)
    {
        arguments = {program};
        if (hasTarget)
            arguments.push_back(TargetArgument(target));
    }
    else if (hasTarget)
    {
        arguments = {kOpener, TargetArgument(target)};
    }
    else
    {
        return false;
    }

    // The pointers borrow from arguments, which must be complete by now and stay unchanged until
    // Spawn returns.
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    spawner.Spawn(argv.data());
    return false;
}

IProcessSpawner& GetSystemProcessSpawner()
{
    static CSystemProcessSpawner spawner;
    return spawner;
}

} // namespace Morvo::System
