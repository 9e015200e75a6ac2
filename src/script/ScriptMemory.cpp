#include "script/ScriptMemory.h"

#include "script/ScriptInstances.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

#include <cstdlib>
#include <malloc.h>
#include <unistd.h>
#include <utility>

// The sanitizers replace malloc, and glibc's statistics with it; their
// runtimes answer the same question (GCC ships no header declaring it).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MORVO_SANITIZER_ALLOCATOR 1
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace AngelScript;

namespace Morvo::AngelScriptEngine
{

namespace
{
thread_local CScriptMemoryBudget* t_budget = nullptr;
thread_local int t_exitStatus = 0;
thread_local int t_exitReportFd = -1;

// Counted by what malloc really handed out, so a free needs no header and
// memory allocated before the hooks were set may be freed through them.
void* CountedAlloc(std::size_t size)
{
    void* memory = std::malloc(size);
    if (memory && t_budget)
    {
        t_budget->Take(malloc_usable_size(memory));
        if (t_exitStatus && t_budget->IsExceeded())
        {
            if (t_exitReportFd >= 0)
            {
                const unsigned char byte = static_cast<unsigned char>(t_exitStatus);
                [[maybe_unused]] const ssize_t written = write(t_exitReportFd, &byte, 1);
            }
            _exit(t_exitStatus);
        }
    }
    return memory;
}

void CountedFree(void* memory)
{
    if (memory && t_budget)
        t_budget->Give(malloc_usable_size(memory));
    std::free(memory);
}

// The engine's own allocations are only counted: not every caller inside it
// copes with a refusal, so the line callback stops a run past its budget.
// The array add-on reports a refused buffer as an "Out of memory" script
// exception, so its allocations are refused before they pass the budget.
void* ArrayAlloc(std::size_t size)
{
    if (t_budget && !t_budget->TryTakeArray(size))
        return nullptr;
    void* memory = std::malloc(size);
    if (!t_budget)
        return memory;
    t_budget->Give(size);
    if (memory)
        t_budget->Take(malloc_usable_size(memory));
    return memory;
}
} // namespace

bool CScriptMemoryBudget::TryTake(std::size_t bytes)
{
    if (!WouldFit(bytes))
        return false;
    Take(bytes);
    return true;
}

bool CScriptMemoryBudget::TryTakeArray(std::size_t bytes)
{
    if (m_instances && m_arraysToCheck-- == 0)
    {
        m_arraysToCheck = kArraysPerCheck;
        m_instancesExceeded = m_instancesExceeded || m_instances->IsExceeded();
    }
    return !m_instancesExceeded && TryTake(bytes);
}

CScriptMemoryBudget* GetCurrentMemoryBudget()
{
    return t_budget;
}

void ExitWhenBudgetPassed(int status, int reportFd)
{
    t_exitStatus = status;
    t_exitReportFd = reportFd;
}

CScriptMemoryBudget* ExchangeCurrentMemoryBudget(CScriptMemoryBudget* budget)
{
    return std::exchange(t_budget, budget);
}

CMemoryBudgetScope::CMemoryBudgetScope(CScriptMemoryBudget* budget)
    : m_previous(ExchangeCurrentMemoryBudget(budget))
{
}

CMemoryBudgetScope::~CMemoryBudgetScope()
{
    t_budget = m_previous;
}

std::size_t GetProcessHeapInUse()
{
#ifdef MORVO_SANITIZER_ALLOCATOR
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

void InstallScriptAllocator()
{
    asSetGlobalMemoryFunctions(CountedAlloc, CountedFree);
    CScriptArray::SetMemoryFunctions(ArrayAlloc, CountedFree);
}

void FreeScriptArrayMemory(void* memory)
{
    CountedFree(memory);
}

} // namespace Morvo::AngelScriptEngine
