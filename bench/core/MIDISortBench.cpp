/*
 * Compares the project's MIDI event sort with the standard stable sort on two kinds of input:
 * merged ordered streams and fully random times. Generators with fixed seeds produce the input
 * once, before timing, and each iteration sorts a fresh copy of it. A separate benchmark times
 * only that copy, so its share can be judged.
 */
#include "core/midi/CMIDIEvent.h"
#include "core/midi/SortMIDIEvents.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace Morvo::Audio::MIDI;

namespace
{
// One block's events as a host delivers them: a few streams merged, each in
// time order, with many equal times. The time of the copy into the work
// array is included; BM_CopyMIDIEvents measures it alone.
std::vector<CMIDIEvent> BlockEvents(std::size_t count)
{
    std::mt19937 random(5);
    std::vector<CMIDIEvent> events(count);
    // Only 512 distinct times exist, so blocks of 1024 events or more are certain to contain equal
    // ones.
    for (std::size_t i = 0; i < count; ++i)
        events[i].SetTime(static_cast<double>(random() % 512));
    const std::size_t streams = 4;
    // Sorts each quarter on its own, leaving the block as four ascending runs. Multiplying before
    // dividing makes the last run end exactly at count: 16 events split at 0, 4, 8, 12 and 16.
    for (std::size_t s = 0; s < streams; ++s)
        std::sort(events.begin() + s * count / streams, events.begin() + (s + 1) * count / streams,
                  MIDIEventTimeLess);
    return events;
}

std::vector<CMIDIEvent> ShuffledEvents(std::size_t count)
{
    // The fixed seed gives both sorts identical input on every run.
    std::mt19937 random(6);
    std::vector<CMIDIEvent> events(count);
    for (std::size_t i = 0; i < count; ++i)
        events[i].SetTime(static_cast<double>(random() % 4096));
    return events;
}

template <std::vector<CMIDIEvent> (*Make)(std::size_t)>
void BM_SortMIDIEvents(benchmark::State& state)
{
    const std::vector<CMIDIEvent> input = Make(static_cast<std::size_t>(state.range(0)));
    std::vector<CMIDIEvent> work = input;
    for (auto _ : state)
    {
        // The sort works in place, so the unsorted order must be restored each time; otherwise all
        // later iterations would sort sorted data. Since work already has the right size, the copy
        // allocates no new array.
        std::copy(input.begin(), input.end(), work.begin());
        SortMIDIEvents(work.data(), static_cast<int>(work.size()));
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Reference: the library's stable sort, which may allocate a buffer.
template <std::vector<CMIDIEvent> (*Make)(std::size_t)>
void BM_StdStableSortMIDIEvents(benchmark::State& state)
{
    const std::vector<CMIDIEvent> input = Make(static_cast<std::size_t>(state.range(0)));
    std::vector<CMIDIEvent> work = input;
    for (auto _ : state)
    {
        std::copy(input.begin(), input.end(), work.begin());
        std::stable_sort(work.begin(), work.end(), MIDIEventTimeLess);
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Uses the same shuffled input and the same copy as the sort loops, with the sort left out.
void BM_CopyMIDIEvents(benchmark::State& state)
{
    const std::vector<CMIDIEvent> input = ShuffledEvents(static_cast<std::size_t>(state.range(0)));
    std::vector<CMIDIEvent> work = input;
    for (auto _ : state)
    {
        std::copy(input.begin(), input.end(), work.begin());
        benchmark::DoNotOptimize(work.data());
    }
}
} // namespace

// Both sorts run on equal sizes and generators, so their rows can be compared directly.
BENCHMARK(BM_SortMIDIEvents<BlockEvents>)->Arg(16)->Arg(128)->Arg(1024)->Arg(8192);
BENCHMARK(BM_StdStableSortMIDIEvents<BlockEvents>)->Arg(16)->Arg(128)->Arg(1024)->Arg(8192);
BENCHMARK(BM_SortMIDIEvents<ShuffledEvents>)->Arg(16)->Arg(128)->Arg(1024)->Arg(8192);
BENCHMARK(BM_StdStableSortMIDIEvents<ShuffledEvents>)->Arg(16)->Arg(128)->Arg(1024)->Arg(8192);
BENCHMARK(BM_CopyMIDIEvents)->Arg(1024)->Arg(8192);
