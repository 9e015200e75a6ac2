#include "script/ScriptCompileGuard.h"

#include "script/ScriptMemory.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <thread>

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
    constexpr int kOutOfMemoryStatus = 3;
    const pid_t child = fork();
    if (child < 0)
        return EChildCompile::kFailed;
    if (child == 0)
    {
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
        ExitWhenBudgetPassed(kOutOfMemoryStatus);
        compile();
        _exit(0);
    }
    // Polled: a compile takes milliseconds, and the waits grow to 5 ms.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::chrono::microseconds pause{50};
    int status = 0;
    bool timedOut = false;
    while (true)
    {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
        {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                return EChildCompile::kCompleted;
            if (WIFEXITED(status) && WEXITSTATUS(status) == kOutOfMemoryStatus)
                return EChildCompile::kOutOfMemory;
            return EChildCompile::kFailed;
        }
        if (done < 0 && errno != EINTR)
            break;
        if (std::chrono::steady_clock::now() >= deadline)
        {
            timedOut = true;
            break;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(5));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return timedOut ? EChildCompile::kTimedOut : EChildCompile::kFailed;
}

} // namespace Morvo::AngelScriptEngine
