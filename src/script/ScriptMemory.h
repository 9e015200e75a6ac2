#pragma once

#include <cstddef>
#include <cstdint>

namespace Morvo::AngelScriptEngine
{

class CScriptInstanceLimit;

// What one run of an engine has allocated, net of what it freed, through
// AngelScript's allocator (the engine's objects, script objects, arrays).
// Strings allocate past it: GetProcessHeapInUse watches them.
class CScriptMemoryBudget
{
public:
    static constexpr std::size_t kDefaultLimit = std::size_t(256) << 20;

    void SetLimit(std::size_t bytes) { m_limit = bytes; }
    std::size_t GetLimit() const { return m_limit; }
    void Reset()
    {
        m_used = 0;
        m_instancesExceeded = false;
    }

    // False, counting nothing, when the bytes would take the run past its limit.
    bool TryTake(std::size_t bytes);
    // Whether that many more bytes would stay within the limit.
    bool WouldFit(std::size_t bytes) const
    {
        return bytes <= m_limit &&
               m_used + static_cast<std::int64_t>(bytes) <= static_cast<std::int64_t>(m_limit);
    }

    // The engine's instance limit (may be null). A native call makes any
    // number of arrays (of arrays) with no line of script in between, so
    // array memory asks it every kArraysPerCheck allocations.
    void SetInstanceLimit(const CScriptInstanceLimit* limit) { m_instances = limit; }
    // TryTake for array memory, refused for the rest of the run as well once
    // the instance limit is found passed.
    bool TryTakeArray(std::size_t bytes);
    bool IsInstanceLimitExceeded() const { return m_instancesExceeded; }

    void Take(std::size_t bytes) { m_used += static_cast<std::int64_t>(bytes); }
    void Give(std::size_t bytes) { m_used -= static_cast<std::int64_t>(bytes); }
    bool IsExceeded() const { return m_used > static_cast<std::int64_t>(m_limit); }

private:
    // Frees of what earlier runs made count too, so this may go below zero.
    std::int64_t m_used = 0;
    std::size_t m_limit = kDefaultLimit;

    // Array allocations between two questions: at most half as many arrays.
    static constexpr unsigned kArraysPerCheck = 1024;
    const CScriptInstanceLimit* m_instances = nullptr;
    unsigned m_arraysToCheck = 0;
    bool m_instancesExceeded = false;
};

// The budget that script allocations on this thread count against, or null.
CScriptMemoryBudget* GetCurrentMemoryBudget();
// Puts a budget in force on this thread (null: none); gives the previous one.
CScriptMemoryBudget* ExchangeCurrentMemoryBudget(CScriptMemoryBudget* budget);
// From now on, an allocation that takes the budget in force past its limit
// ends the process with this status (_exit): for a child process that only
// compiles, where the compiler could not cope with a refusal. The status is
// also written as one byte to `reportFd` when it is not -1.
void ExitWhenBudgetPassed(int status, int reportFd = -1);

// Puts a budget in force on this thread (null: none) and the previous one
// back at its end.
class CMemoryBudgetScope
{
public:
    explicit CMemoryBudgetScope(CScriptMemoryBudget* budget);
    CMemoryBudgetScope(const CMemoryBudgetScope&) = delete;
    CMemoryBudgetScope& operator=(const CMemoryBudgetScope&) = delete;
    ~CMemoryBudgetScope();

private:
    CScriptMemoryBudget* m_previous;
};

// What the process has allocated from its heap now. Scripts make memory the
// allocator hooks never see (the characters of strings, the dictionary's
// and any's storage), so a run's growth of it is watched as well.
std::size_t GetProcessHeapInUse();

// Routes AngelScript's allocations and the array add-on's through counting
// functions over malloc. Once per process, before the first engine.
void InstallScriptAllocator();

// Frees memory the array add-on allocated through those functions.
void FreeScriptArrayMemory(void* memory);

} // namespace Morvo::AngelScriptEngine
