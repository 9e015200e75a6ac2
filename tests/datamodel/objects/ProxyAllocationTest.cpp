#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CConstCaptureParamTimerProxy.h"

#include "ProxyTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Every global allocation of this test program is counted; all forms go
// through malloc and free so the sanitizers see matching pairs.
namespace
{
std::atomic<long> allocations{0};

void* CountedAllocation(std::size_t size)
{
    ++allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

struct Counter : Morvo::Core::ICommand
{
    int count = 0;
    void Execute() override { ++count; }
};
} // namespace

void* operator new(std::size_t size)
{
    return CountedAllocation(size);
}
void* operator new[](std::size_t size)
{
    return CountedAllocation(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

// The source's events run on the audio thread, so the proxy's handlers must
// not allocate; nor may its tick.
TEST(ProxyAllocationTest, SourceReportsAndTicksAllocateNothing)
{
    using Morvo::DataModel::Objects::CCaptureParam;
    CCaptureParam source;
    source.GetParamInfo().SetMax(1.0);
    source.SetValue(1.0);
    DataModelTests::FakeTimerProvider timers;
    Morvo::DataModel::Objects::CConstCaptureParamTimerProxy proxy(&source, &timers);
    Counter changed, begun, ended;
    proxy.GetValueChangedEvent()->AddListener(changed);
    proxy.GetBeginCaptureEvent()->AddListener(begun);
    proxy.GetEndCaptureEvent()->AddListener(ended);

    const long before = allocations.load();
    for (int i = 0; i < 100; ++i)
    {
        source.BeginCapture();
        source.SetValue(i * 0.01);
        proxy.OnTimer();
        source.SetValue(i * 0.01 + 0.005);
        source.EndCapture();
        proxy.OnTimer();
    }
    EXPECT_EQ(allocations.load(), before);
    EXPECT_EQ(changed.count, 200);
    EXPECT_EQ(begun.count, 100);
    EXPECT_EQ(ended.count, 100);

    proxy.GetValueChangedEvent()->RemoveListener(&changed);
    proxy.GetBeginCaptureEvent()->RemoveListener(&begun);
    proxy.GetEndCaptureEvent()->RemoveListener(&ended);
}
