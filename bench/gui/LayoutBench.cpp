#include "gui/layout/CGroupLayoutCell.h"
#include "gui/layout/CTableLayoutCell.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

using namespace Morvo::Layout;
using Morvo::Core::C2DSize;

CGroupLayoutCell* Leaf(int width, int height)
{
    auto* cell = new CGroupLayoutCell(width, height, 0, 0, 0, kLayoutHorizontal);
    cell->SetAutoSize(false);
    return cell;
}

// A skin-sized tree of about 1000 cells: 10 rows of 5 flexible columns of
// 12 leaves, a reflow group of 200 leaves and a 20 x 5 table. Returns the
// root and, through `probe`, a leaf deep in the first column.
std::unique_ptr<CGroupLayoutCell> BuildSkin(CGroupLayoutCell*& probe, int& cells)
{
    auto root = std::make_unique<CGroupLayoutCell>(800, 0, 4, 4, 2, kLayoutVertical);
    root->SetAutoWidth(false);
    cells = 1;

    CLayoutOptions fullWidth;
    fullWidth.SetRelativeWidth(1.0f);
    CLayoutOptions flex;
    flex.SetFlex(1.0f);
    for (int r = 0; r < 10; ++r)
    {
        auto* row = new CGroupLayoutCell(0, 0, 2, 2, 3, kLayoutHorizontal);
        root->AddCell(row, fullWidth, true);
        ++cells;
        for (int c = 0; c < 5; ++c)
        {
            auto* column = new CGroupLayoutCell(0, 0, 1, 1, 1, kLayoutVertical);
            row->AddCell(column, flex, true);
            ++cells;
            for (int l = 0; l < 12; ++l)
            {
                CGroupLayoutCell* leaf = Leaf(20 + l, 10);
                column->AddCell(leaf, true);
                ++cells;
                if (r == 0 && c == 0 && l == 0)
                    probe = leaf;
            }
        }
    }

    auto* reflow = new CGroupLayoutCell(600, 0, 2, 2, 2, kLayoutHorizontal);
    reflow->SetAutoWidth(false);
    reflow->SetReflow(true);
    root->AddCell(reflow, true);
    ++cells;
    for (int i = 0; i < 200; ++i, ++cells)
        reflow->AddCell(Leaf(16 + i % 5, 16), true);

    auto* table = new CTableLayoutCell(0, 0, 2, 2, 4, 2);
    root->AddCell(table, true);
    ++cells;
    CLayoutOptions cellFlex;
    cellFlex.SetFlex(1.0f);
    for (int r = 0; r < 20; ++r)
    {
        table->AddRow({});
        for (int c = 0; c < 5; ++c, ++cells)
            table->AddCell(Leaf(30 + c, 12), c == 4 ? cellFlex : CLayoutOptions(), true);
    }

    root->SetLayoutEnabled(true);
    return root;
}

// One leaf changes its height: the change climbs to the root, which lays
// out the whole tree again.
void BM_RelayoutAfterLeafChange(benchmark::State& state)
{
    CGroupLayoutCell* probe = nullptr;
    int cells = 0;
    std::unique_ptr<CGroupLayoutCell> root = BuildSkin(probe, cells);
    const int before = root->GetSize().height;
    probe->SetExplicitSize(C2DSize(20, 14));
    if (root->GetSize().height == before)
        state.SkipWithError("the change did not reach the root");
    int height = 14;
    for (auto _ : state)
    {
        height = height == 10 ? 14 : 10;
        probe->SetExplicitSize(C2DSize(20, height));
        benchmark::DoNotOptimize(root->GetSize());
    }
    state.counters["cells"] = cells;
}
BENCHMARK(BM_RelayoutAfterLeafChange)->Unit(benchmark::kMicrosecond);

// A chain of groups nested as deep as a skin may nest them, switched on from
// the root: one pass over the tree, not one per level.
void BM_EnableDeepChain(benchmark::State& state)
{
    const int depth = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        auto root = std::make_unique<CGroupLayoutCell>(0, 0, 1, 1, 0, kLayoutVertical);
        CGroupLayoutCell* parent = root.get();
        for (int level = 0; level < depth; ++level)
        {
            auto* group = new CGroupLayoutCell(0, 0, 1, 1, 0, kLayoutHorizontal);
            parent->AddCell(group, true);
            parent = group;
        }
        parent->AddCell(Leaf(7, 5), true);
        state.ResumeTiming();

        root->SetLayoutEnabled(true);
        benchmark::DoNotOptimize(root->GetSize());

        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(depth);
}
BENCHMARK(BM_EnableDeepChain)
    ->RangeMultiplier(2)
    ->Range(256, 2048)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

} // namespace
