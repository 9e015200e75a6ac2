#include "script/ScriptArraySort.h"

#include "script/ScriptMemory.h"

#include <angelscript/scriptarray.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <type_traits>

using namespace AngelScript;

namespace Morvo::AngelScriptEngine
{

namespace
{
// An engine keeps its stop check under the address of this.
const char g_stopCheckKey = 0;

// Elements moved between two questions to the stop check: some tens of
// microseconds of merging.
constexpr std::size_t kStepsPerPoll = std::size_t(1) << 14;
// Runs sorted by insertion before merging: long where a comparison is an
// instruction, short where it is a script call.
constexpr std::size_t kValueRunLength = 32;
constexpr std::size_t kScriptedRunLength = 8;
// Comparisons by script calls between two questions to the stop check.
constexpr std::size_t kComparisonsPerPoll = 128;

void Raise(const char* message)
{
    if (asIScriptContext* context = asGetActiveContext())
        context->SetException(message);
}

// The script run a sort works for: the context calling it and its engine's
// stop check, both null when no script of the array's engine calls.
struct SRun
{
    asIScriptContext* context = nullptr;
    ScriptRunStopCheck stopCheck = nullptr;

    bool Stop() const { return context && stopCheck && stopCheck(context); }
};

SRun RunOf(const CScriptArray& array)
{
    asIScriptEngine* engine = array.GetArrayObjectType()->GetEngine();
    asIScriptContext* context = asGetActiveContext();
    if (!context || context->GetEngine() != engine)
        return {};
    return {context, reinterpret_cast<ScriptRunStopCheck>(engine->GetUserData(ArrayStopCheckKey()))};
}

// Working memory of a sort, charged to the run's memory budget as the
// array's own memory is.
class CSortScratch
{
public:
    CSortScratch() = default;
    CSortScratch(const CSortScratch&) = delete;
    CSortScratch& operator=(const CSortScratch&) = delete;
    ~CSortScratch()
    {
        std::free(m_memory);
        if (m_budget)
            m_budget->Give(m_size);
    }

    // False, with the add-on's script exception, when refused.
    bool Allocate(std::size_t bytes)
    {
        CScriptMemoryBudget* budget = GetCurrentMemoryBudget();
        if (!budget || budget->TryTake(bytes))
        {
            m_memory = std::malloc(bytes ? bytes : 1);
            if (m_memory)
            {
                m_budget = budget;
                m_size = bytes;
                return true;
            }
            if (budget)
                budget->Give(bytes);
        }
        Raise("Out of memory");
        return false;
    }

    std::byte* Get() const { return static_cast<std::byte*>(m_memory); }

private:
    void* m_memory = nullptr;
    CScriptMemoryBudget* m_budget = nullptr;
    std::size_t m_size = 0;
};

template <class T, class Less>
void InsertionSort(T* data, std::size_t count, const Less& less)
{
    for (std::size_t i = 1; i < count; ++i)
    {
        const T value = data[i];
        std::size_t j = i;
        for (; j > 0 && less(value, data[j - 1]); --j)
            data[j] = data[j - 1];
        data[j] = value;
    }
}

// Merges the sorted runs [first, middle) and [middle, last) in place, the
// shorter one moved out to scratch. Stopped part way, what is left of both
// goes back beside the merged part, so the range stays a permutation.
template <class T, class Less, class Poll>
bool Merge(T* first, T* middle, T* last, T* scratch, const Less& less, Poll& poll)
{
    if (!less(*middle, *(middle - 1)))
        return true;
    if (middle - first <= last - middle)
    {
        T* left = scratch;
        T* const leftEnd = std::copy(first, middle, scratch);
        T* right = middle;
        T* out = first;
        bool stopped = false;
        // Of equal elements the left one goes first: the sort is stable.
        while (left != leftEnd && right != last && !stopped)
        {
            *out++ = less(*right, *left) ? *right++ : *left++;
            stopped = poll(1);
        }
        std::copy(left, leftEnd, out);
        return !stopped;
    }
    T* const rightBegin = scratch;
    T* right = std::copy(middle, last, scratch);
    T* left = middle;
    T* out = last;
    bool stopped = false;
    // From the back, so of equal elements the right one goes last.
    while (left != first && right != rightBegin && !stopped)
    {
        *--out = less(*(right - 1), *(left - 1)) ? *--left : *--right;
        stopped = poll(1);
    }
    std::copy(rightBegin, right, left);
    return !stopped;
}

// A stable bottom-up merge sort that asks poll(steps) as it goes and stops
// when it answers true. Scratch holds (count + 1) / 2 elements.
template <std::size_t kRunLength, class T, class Less, class Poll>
bool MergeSort(T* data, std::size_t count, T* scratch, const Less& less, Poll& poll)
{
    for (std::size_t begin = 0; begin < count; begin += kRunLength)
    {
        const std::size_t length = std::min(kRunLength, count - begin);
        InsertionSort(data + begin, length, less);
        if (poll(length * kRunLength / 2))
            return false;
    }
    for (std::size_t width = kRunLength; width < count; width *= 2)
        for (std::size_t begin = 0; begin + width < count; begin += 2 * width)
        {
            T* const first = data + begin;
            if (!Merge(first, first + width, first + std::min(2 * width, count - begin), scratch, less, poll))
                return false;
        }
    return true;
}

// Asks the run whether to stop every kStepsPerPoll steps.
class CRunPoll
{
public:
    explicit CRunPoll(const SRun& run) : m_run(run) {}

    bool operator()(std::size_t steps)
    {
        m_steps += steps;
        if (m_steps < kStepsPerPoll)
            return false;
        m_steps = 0;
        return m_run.Stop();
    }

private:
    SRun m_run;
    std::size_t m_steps = 0;
};

// Primitives compare as the add-on compares them: bools by truth, enums as
// int, the rest by value.
struct SSameKey
{
    template <class T>
    T operator()(T value) const
    {
        return value;
    }
};

struct STruthKey
{
    bool operator()(std::uint8_t value) const { return value != 0; }
};

template <class T, class Key = SSameKey>
bool SortValues(void* buffer, std::size_t count, bool ascending, const SRun& run)
{
    T* const data = static_cast<T*>(buffer);
    CSortScratch scratch;
    if (!scratch.Allocate((count + 1) / 2 * sizeof(T)))
        return false;
    T* const spare = reinterpret_cast<T*>(scratch.Get());
    CRunPoll poll(run);
    const auto sortStretch = [&](T* first, std::size_t length)
    {
        const Key key;
        if (ascending)
            return MergeSort<kValueRunLength>(
                first, length, spare, [key](T a, T b) { return key(a) < key(b); }, poll);
        return MergeSort<kValueRunLength>(
            first, length, spare, [key](T a, T b) { return key(b) < key(a); }, poll);
    };
    if constexpr (std::is_floating_point_v<T>)
    {
        // The add-on's insertion sort moves no element past a NaN, which
        // compares false both ways: each stretch between NaNs is sorted alone.
        std::size_t begin = 0;
        for (std::size_t i = 0; i <= count; ++i)
        {
            if (i < count && !std::isnan(data[i]))
            {
                if (poll(1))
                    return false;
                continue;
            }
            if (!sortStretch(data + begin, i - begin))
                return false;
            begin = i + 1;
        }
        return true;
    }
    else
    {
        return sortStretch(data, count);
    }
}

void SortPrimitives(CScriptArray& array, asUINT start, asUINT count, bool ascending)
{
    const int typeId = array.GetElementTypeId();
    const std::size_t size = array.GetArrayObjectType()->GetEngine()->GetSizeOfPrimitiveType(typeId);
    void* const first = static_cast<std::byte*>(array.GetBuffer()) + std::size_t(start) * size;
    const SRun run = RunOf(array);
    switch (typeId)
    {
    case asTYPEID_BOOL:
        SortValues<std::uint8_t, STruthKey>(first, count, ascending, run);
        break;
    case asTYPEID_INT8:
        SortValues<std::int8_t>(first, count, ascending, run);
        break;
    case asTYPEID_INT16:
        SortValues<std::int16_t>(first, count, ascending, run);
        break;
    case asTYPEID_INT32:
        SortValues<std::int32_t>(first, count, ascending, run);
        break;
    case asTYPEID_INT64:
        SortValues<std::int64_t>(first, count, ascending, run);
        break;
    case asTYPEID_UINT8:
        SortValues<std::uint8_t>(first, count, ascending, run);
        break;
    case asTYPEID_UINT16:
        SortValues<std::uint16_t>(first, count, ascending, run);
        break;
    case asTYPEID_UINT32:
        SortValues<std::uint32_t>(first, count, ascending, run);
        break;
    case asTYPEID_UINT64:
        SortValues<std::uint64_t>(first, count, ascending, run);
        break;
    case asTYPEID_FLOAT:
        SortValues<float>(first, count, ascending, run);
        break;
    case asTYPEID_DOUBLE:
        SortValues<double>(first, count, ascending, run);
        break;
    default:
        // Enums, which the engine keeps in 32 bits.
        if (size == sizeof(std::int32_t))
            SortValues<std::int32_t>(first, count, ascending, run);
        break;
    }
}

// The opCmp the add-on sorts by: one parameter of the element type by
// reference in or by handle, const where the elements are handles to const.
// Null, with the add-on's exception text, when there is none or more than one.
asIScriptFunction* FindOpCmp(const CScriptArray& array, std::string& error)
{
    const int subTypeId = array.GetElementTypeId();
    asITypeInfo* subType = array.GetArrayObjectType()->GetSubType();
    const bool mustBeConst = (subTypeId & asTYPEID_HANDLETOCONST) != 0;
    constexpr int kHandleBits = asTYPEID_OBJHANDLE | asTYPEID_HANDLETOCONST;
    asIScriptFunction* found = nullptr;
    int matches = 0;
    for (asUINT i = 0; i < subType->GetMethodCount(); ++i)
    {
        asIScriptFunction* method = subType->GetMethodByIndex(i);
        if (std::strcmp(method->GetName(), "opCmp") != 0 || method->GetParamCount() != 1 ||
            (mustBeConst && !method->IsReadOnly()))
            continue;
        asDWORD returnFlags = 0;
        if (method->GetReturnTypeId(&returnFlags) != asTYPEID_INT32 || returnFlags != asTM_NONE)
            continue;
        int parameterTypeId = 0;
        asDWORD parameterFlags = 0;
        method->GetParam(0, &parameterTypeId, &parameterFlags);
        if ((parameterTypeId & ~kHandleBits) != (subTypeId & ~kHandleBits))
            continue;
        // Not by value, by &out, or as a handle by reference.
        const bool byReference = (parameterFlags & asTM_INREF) != 0;
        const bool byHandle = (parameterTypeId & asTYPEID_OBJHANDLE) != 0;
        if (byReference == byHandle)
            continue;
        const bool isConst = byReference ? (parameterFlags & asTM_CONST) != 0
                                         : (parameterTypeId & asTYPEID_HANDLETOCONST) != 0;
        if (mustBeConst && !isConst)
            continue;
        found = method;
        ++matches;
    }
    if (matches == 1)
        return found;
    error = std::string("Type '") + subType->GetName() +
            (matches ? "' has multiple matching opCmp methods" : "' does not have a matching opCmp method");
    return nullptr;
}

// One element handed to script code for one call, kept alive meanwhile
// whatever the script does to the array: a reference taken, a value copied.
class CHeldElement
{
public:
    // slot: where the array keeps the element (for objects, a pointer).
    CHeldElement(asIScriptEngine* engine, asITypeInfo* subType, int typeId, const std::byte* slot,
                 bool copyValues)
        : m_engine(engine), m_subType(subType)
    {
        if (!(typeId & asTYPEID_MASK_OBJECT))
        {
            std::memcpy(&m_value, slot, engine->GetSizeOfPrimitiveType(typeId));
            m_address = &m_value;
            return;
        }
        std::memcpy(&m_object, slot, sizeof(m_object));
        const bool isHandle = (typeId & asTYPEID_OBJHANDLE) != 0;
        if (m_object && (isHandle || (subType->GetFlags() & asOBJ_REF)))
        {
            engine->AddRefScriptObject(m_object, subType);
            m_referenced = true;
        }
        else if (m_object && copyValues)
        {
            if (void* copy = engine->CreateScriptObjectCopy(m_object, subType))
            {
                m_object = copy;
                m_copied = true;
            }
        }
        m_address = isHandle ? static_cast<void*>(&m_object) : m_object;
    }
    CHeldElement(const CHeldElement&) = delete;
    CHeldElement& operator=(const CHeldElement&) = delete;
    ~CHeldElement()
    {
        if (m_referenced || m_copied)
            m_engine->ReleaseScriptObject(m_object, m_subType);
    }

    // The object itself (null for a null handle), for opCmp.
    void* Object() const { return m_object; }
    // What a `const T &in` parameter is given.
    void* Address() const { return m_address; }

private:
    asIScriptEngine* m_engine;
    asITypeInfo* m_subType;
    std::uint64_t m_value = 0;
    void* m_object = nullptr;
    void* m_address = nullptr;
    bool m_referenced = false;
    bool m_copied = false;
};

// The context comparisons run on: the calling one, its state kept aside, or
// one of the engine's when no script of the engine calls.
class CComparisonContext
{
public:
    explicit CComparisonContext(asIScriptEngine* engine) : m_engine(engine)
    {
        asIScriptContext* active = asGetActiveContext();
        if (!active || active->GetEngine() != engine)
        {
            m_context = engine->RequestContext();
            m_requested = m_context != nullptr;
        }
        else if (active->PushState() >= 0)
        {
            // Only there do the engine's line callback and limits apply.
            m_context = active;
            m_nested = true;
        }
    }
    CComparisonContext(const CComparisonContext&) = delete;
    CComparisonContext& operator=(const CComparisonContext&) = delete;
    ~CComparisonContext()
    {
        if (m_nested)
            m_context->PopState();
        else if (m_requested)
            m_engine->ReturnContext(m_context);
    }

    // Null when the calling context could not nest.
    asIScriptContext* Get() const { return m_nested || m_requested ? m_context : nullptr; }

    // Gives the calling script its state back to ask the run whether to
    // stop: a native comparison (a string's opCmp) runs to its end even on
    // an aborted context. False when the sort must end.
    bool GoOn(const SRun& run)
    {
        if (!m_nested)
            return true;
        m_context->PopState();
        m_nested = false;
        if (run.Stop())
            return false;
        m_nested = m_context->PushState() >= 0;
        return m_nested;
    }

private:
    asIScriptEngine* m_engine;
    asIScriptContext* m_context = nullptr;
    bool m_nested = false;
    bool m_requested = false;
};

// Sorts a range by comparisons that run script code (opCmp, or a callback
// when one is given), which may change the array meanwhile: the order is
// worked out on indices into the range, each comparison reads the elements
// where the array holds them then, and the order is applied only to a range
// still as it was. A comparison that fails (an exception, already reported,
// or an abort) ends the sort with the array untouched.
class CScriptedSort
{
public:
    CScriptedSort(CScriptArray& array, asUINT start, asUINT count, asIScriptFunction* function,
                  bool isCallback, bool descending)
        : m_array(array), m_engine(array.GetArrayObjectType()->GetEngine()),
          m_subType(array.GetArrayObjectType()->GetSubType()), m_typeId(array.GetElementTypeId()),
          m_elementSize(m_typeId & asTYPEID_MASK_OBJECT ? sizeof(void*)
                                                        : m_engine->GetSizeOfPrimitiveType(m_typeId)),
          m_buffer(static_cast<std::byte*>(array.GetBuffer())), m_size(array.GetSize()), m_start(start),
          m_count(count), m_function(function), m_isCallback(isCallback), m_descending(descending)
    {
    }

    void Run()
    {
        const std::size_t rangeBytes = std::size_t(m_count) * m_elementSize;
        const std::size_t orderOffset =
            (rangeBytes + alignof(asUINT) - 1) / alignof(asUINT) * alignof(asUINT);
        CSortScratch scratch;
        if (!scratch.Allocate(orderOffset +
                              (std::size_t(m_count) + (std::size_t(m_count) + 1) / 2) * sizeof(asUINT)))
            return;
        std::byte* const before = scratch.Get();
        std::memcpy(before, Range(), rangeBytes);
        asUINT* const order = reinterpret_cast<asUINT*>(before + orderOffset);
        std::iota(order, order + m_count, asUINT(0));
        const SRun run = RunOf(m_array);
        bool stopped = false;
        {
            CComparisonContext context(m_engine);
            m_context = context.Get();
            m_failed = !m_context;
            std::size_t steps = 0;
            auto poll = [&](std::size_t done)
            {
                steps += done;
                if (steps >= kComparisonsPerPoll && !m_failed)
                {
                    steps = 0;
                    stopped = !context.GoOn(run);
                    m_failed = stopped;
                }
                return m_failed;
            };
            MergeSort<kScriptedRunLength>(
                order, m_count, order + m_count, [this](asUINT a, asUINT b) { return Before(a, b); }, poll);
        }
        if (stopped)
            return;
        if (m_aborted)
        {
            // The run is over: end the calling script too.
            if (!run.Stop() && run.context)
                run.context->Abort();
            return;
        }
        const bool unchanged = Intact() && std::memcmp(Range(), before, rangeBytes) == 0;
        if (m_failed && unchanged)
            return;
        if (!unchanged)
        {
            Raise("Array modified during sort");
            return;
        }
        for (asUINT i = 0; i < m_count; ++i)
            std::memcpy(Range() + std::size_t(i) * m_elementSize,
                        before + std::size_t(order[i]) * m_elementSize, m_elementSize);
    }

private:
    std::byte* Range() const { return m_buffer + std::size_t(m_start) * m_elementSize; }
    bool Intact() const { return m_array.GetBuffer() == m_buffer && m_array.GetSize() == m_size; }

    // Whether element a of the range goes before element b.
    bool Before(asUINT a, asUINT b)
    {
        if (m_failed)
            return false;
        if (!Intact())
        {
            m_failed = true;
            return false;
        }
        if (m_descending)
            std::swap(a, b);
        const CHeldElement first(m_engine, m_subType, m_typeId, Range() + std::size_t(a) * m_elementSize,
                                 m_isCallback);
        const CHeldElement second(m_engine, m_subType, m_typeId, Range() + std::size_t(b) * m_elementSize,
                                  m_isCallback);
        if (m_isCallback)
            return CallLess(first, second);
        // The add-on's order of null handles: before every object.
        if (!first.Object() || !second.Object())
            return !first.Object() && second.Object();
        return CallOpCmp(first, second) < 0;
    }

    bool CallLess(const CHeldElement& a, const CHeldElement& b)
    {
        const bool prepared = m_context->Prepare(m_function) >= 0 &&
                              m_context->SetArgAddress(0, a.Address()) >= 0 &&
                              m_context->SetArgAddress(1, b.Address()) >= 0;
        return Finished(prepared) && m_context->GetReturnByte() != 0;
    }

    int CallOpCmp(const CHeldElement& a, const CHeldElement& b)
    {
        const bool prepared = m_context->Prepare(m_function) >= 0 && m_context->SetObject(a.Object()) >= 0 &&
                              m_context->SetArgObject(0, b.Object()) >= 0;
        return Finished(prepared) ? static_cast<int>(m_context->GetReturnDWord()) : 0;
    }

    // Runs the prepared call; false, ending the sort, when it did not finish.
    bool Finished(bool prepared)
    {
        const int result = prepared ? m_context->Execute() : asEXECUTION_ERROR;
        if (result == asEXECUTION_FINISHED)
            return true;
        m_failed = true;
        m_aborted = result == asEXECUTION_ABORTED;
        return false;
    }

    CScriptArray& m_array;
    asIScriptEngine* const m_engine;
    asITypeInfo* const m_subType;
    const int m_typeId;
    const std::size_t m_elementSize;
    std::byte* const m_buffer;
    const asUINT m_size;
    const asUINT m_start;
    const asUINT m_count;
    asIScriptFunction* const m_function;
    const bool m_isCallback;
    const bool m_descending;
    asIScriptContext* m_context = nullptr;
    bool m_failed = false;
    bool m_aborted = false;
};

} // namespace

void SortArrayRange(CScriptArray& array, asUINT start, asUINT count, bool ascending)
{
    const bool isObject = (array.GetElementTypeId() & ~asTYPEID_MASK_SEQNBR) != 0;
    asIScriptFunction* opCmp = nullptr;
    if (isObject)
    {
        std::string error;
        opCmp = FindOpCmp(array, error);
        if (!opCmp)
        {
            Raise(error.c_str());
            return;
        }
    }
    if (count < 2)
        return;
    if (start >= array.GetSize() || std::uint64_t(start) + count > array.GetSize())
    {
        Raise("Index out of bounds");
        return;
    }
    if (isObject)
        CScriptedSort(array, start, count, opCmp, false, !ascending).Run();
    else
        SortPrimitives(array, start, count, ascending);
}

// The add-on's callback sort exchanges elements in quadratic time, which
// keeps no order of equal elements either. Its range checks are kept: a
// range reaching past the end is cut short there, one starting past it is
// out of bounds.
void SortArrayWithCallback(CScriptArray* array, asIScriptFunction* less, asUINT start, asUINT count)
{
    if (count < 2 || !less)
        return;
    const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t(start) + count, array->GetSize());
    if (start >= end)
    {
        Raise("Index out of bounds");
        return;
    }
    CScriptedSort(*array, start, static_cast<asUINT>(end - start), less, true, false).Run();
}
asPWORD ArrayStopCheckKey()
{
    return reinterpret_cast<asPWORD>(&g_stopCheckKey);
}

} // namespace Morvo::AngelScriptEngine
