#include "script/ScriptCompileGuard.h"

#include "script/ScriptMemory.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>

namespace Morvo::AngelScriptEngine
{

namespace
{
bool IsWordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// After a '&': a parameter's reference kind, spaces allowed between.
bool IsParameterReference(std::string_view rest)
{
    std::size_t at = 0;
    while (at < rest.size() && std::isspace(static_cast<unsigned char>(rest[at])))
        ++at;
    std::size_t end = at;
    while (end < rest.size() && IsWordCharacter(rest[end]))
        ++end;
    const std::string_view word = rest.substr(at, end - at);
    return word == "in" || word == "out" || word == "inout";
}

// Past the end marker, or to the end of the text.
std::size_t SkipPast(std::string_view text, std::size_t at, std::string_view end, bool escapes)
{
    while (at < text.size())
    {
        if (escapes && text[at] == '\\')
        {
            at += 2;
            continue;
        }
        if (text.substr(at, end.size()) == end)
            return at + end.size();
        ++at;
    }
    return text.size();
}
} // namespace

bool UsesBitwiseOperators(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size())
    {
        const std::string_view rest = text.substr(at);
        const char c = text[at];
        if (rest.starts_with("//"))
            at = SkipPast(text, at, "\n", false);
        else if (rest.starts_with("/*"))
            at = SkipPast(text, at + 2, "*/", false);
        else if (rest.starts_with("\"\"\""))
            at = SkipPast(text, at + 3, "\"\"\"", false);
        else if (c == '"' || c == '\'')
            at = SkipPast(text, at + 1, rest.substr(0, 1), true);
        else if (rest.starts_with("&&") || rest.starts_with("||") || rest.starts_with("^^"))
            at += 2;
        else if (c == '&')
        {
            if (!IsParameterReference(rest.substr(1)))
                return true;
            ++at;
        }
        else if (c == '|' || c == '^' || rest.starts_with("<<") || rest.starts_with(">>"))
            return true;
        else
            ++at;
    }
    return false;
}

EChildCompile CompileInChildProcess(const std::function<void()>& compile, std::chrono::milliseconds limit,
                                    std::size_t memoryLimit)
{
    constexpr unsigned char kCompleted = 0;
    constexpr unsigned char kOutOfMemoryStatus = 3;
    // The child reports its outcome through a pipe, not its exit status: a
    // host that ignores SIGCHLD or reaps every child leaves no status to
    // wait for.
    int report[2] = {-1, -1};
    if (pipe2(report, O_CLOEXEC) != 0)
        return EChildCompile::kFailed;
    const pid_t child = fork();
    if (child < 0)
    {
        close(report[0]);
        close(report[1]);
        return EChildCompile::kFailed;
    }
    if (child == 0)
    {
        close(report[0]);
        // A crash must end the child by its signal: handlers a test or fuzz
        // harness installed would report it as their own and exit normally.
        for (const int fatal : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE})
            signal(fatal, SIG_DFL);
        // The library's own assertion text would only confuse the log.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDERR_FILENO);
        static CScriptMemoryBudget budget;
        budget.SetLimit(memoryLimit);
        ExchangeCurrentMemoryBudget(&budget);
        ExitWhenBudgetPassed(kOutOfMemoryStatus, report[1]);
        compile();
        [[maybe_unused]] const ssize_t written = write(report[1], &kCompleted, 1);
        _exit(0);
    }
    close(report[1]);
    // One byte, or the end of the pipe when the child died without a word.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    EChildCompile outcome = EChildCompile::kTimedOut;
    bool stop = true;
    while (true)
    {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd wait = {report[0], POLLIN, 0};
        const int ready = poll(&wait, 1, static_cast<int>(std::min<long long>(left.count(), INT_MAX)));
        if (ready == 0 || (ready < 0 && errno == EINTR))
            continue;
        if (ready < 0)
        {
            outcome = EChildCompile::kFailed;
            break;
        }
        unsigned char byte = 0xFF;
        ssize_t got = 0;
        do
            got = read(report[0], &byte, 1);
        while (got < 0 && errno == EINTR);
        // Nothing read: the child ended without a word (a crash).
        stop = got < 0;
        outcome = got != 1                     ? EChildCompile::kFailed
                  : byte == kCompleted         ? EChildCompile::kCompleted
                  : byte == kOutOfMemoryStatus ? EChildCompile::kOutOfMemory
                                               : EChildCompile::kFailed;
        break;
    }
    close(report[0]);
    if (stop)
        kill(child, SIGKILL);
    // Reaped here unless the host's SIGCHLD disposition already did.
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return outcome;
}

} // namespace Morvo::AngelScriptEngine
