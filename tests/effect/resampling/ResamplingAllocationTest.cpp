#include "effect/resampling/CDecimator.h"
#include "effect/resampling/COversampler.h"
#include "effect/shaping/CTransferFunction.h"

#include "AllocationCount.h"
#include "resampling/ResamplingTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

// Every global allocation of this test program is counted. All replaceable
// forms that allocate with the standard allocator go through malloc and
// free, so the sanitizers see matching pairs.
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
void operator delete(void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept
{
    std::free(memory);
}

long EffectTests::AllocationCount()
{
    return allocations;
}

using namespace PluginsFilters;

TEST(ResamplingAllocationTest, CounterSeesAllocations)
{
    // The counter itself must work, or a zero below proves nothing.
    const long before = allocations;
    int* volatile probe = new int(1); // volatile: the pair may not be elided
    delete probe;
    EXPECT_EQ(allocations, before + 1);
}

TEST(ResamplingAllocationTest, OversamplerAllocatesOnlyForChannelsAndRoom)
{
    COversampler oversampler;
    oversampler.SetChannelCount(2, 3);
    CTransferFunction curve;

    const long before = allocations;
    double sum = 0.0;
    for (int stages = 0; stages <= 3; ++stages)
    {
        oversampler.SetStageCount(stages);
        oversampler.Design(stages + 2, EHalfBandMode::Oversampling);
        curve.GetResponseCurve().GetPositiveFunction().SetShape(0.1, 0.1, 0.5, 0.9, 0.5, 0.7, 1.0);
        for (int n = 0; n < 256; ++n)
        {
            curve.SetMix(n / 256.0);
            for (int channel = 0; channel < 2; ++channel)
                sum += curve.Evaluate(EffectTests::OversampleIdentity(oversampler, EffectTests::Sine(n, 0.01), channel,
                                                                      stages));
        }
        oversampler.Reset();
    }
    oversampler.SetStageCount(1);
    EXPECT_EQ(allocations, before);
    EXPECT_TRUE(std::isfinite(sum));
}

TEST(ResamplingAllocationTest, DecimatorAllocatesOnlyWhenBuilt)
{
    CDecimator decimator;

    const long before = allocations;
    double sum = 0.0;
    for (int levels = 0; levels <= CDecimator::MaxLevels; ++levels)
    {
        decimator.SetLevelCount(levels);
        for (int strength = 0; strength <= 6; strength += 3)
        {
            decimator.SetStrength(strength);
            for (int n = 0; n < 600; ++n)
                sum += decimator.Process(EffectTests::Sine(n, 0.01));
        }
        decimator.Reset();
    }
    decimator.SetLevelCount(2);
    EXPECT_EQ(allocations, before);
    EXPECT_TRUE(std::isfinite(sum));
}
