/*
 * Tests the functions that trim, count and rescale a list of variation vectors. Trimming and
 * counting run over tables of small lists with the expected number of vectors; rescaling is
 * checked with values worked out by hand for one, two and three vectors.
 */
#include "dsp/properties/VariationListFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Morvo::Audio::DSP;

namespace
{
CVariationsList MakeList(const std::vector<std::vector<double>>& vectors)
{
    CVariationsList list(static_cast<int>(vectors.size()));
    for (size_t j = 0; j < vectors.size(); ++j)
        list.GetItem(static_cast<int>(j)) =
            CDynamicParamsValues(static_cast<int>(vectors[j].size()), vectors[j].data());
    return list;
}
} // namespace

TEST(VariationListFunctionsTest, TrimZeroVariationsDropsTrailingZeroVectors)
{
    // NaN compares unequal to 0, so its vector is kept, and with it the zero vectors in front:
    // trimming works from the end only.
    const double nan = std::nan("");
    struct Case
    {
        std::vector<std::vector<double>> vectors;
        int kept;
    } cases[] = {
        {{{0.0, 1.0}, {0.0, 0.0}, {0.0, 0.0}}, 1},
        {{{0.0, 0.0}, {0.0, 0.0}}, 0},
        {{{0.0}, {0.0}, {nan}}, 3},
        {{{0.0}, {2.0}, {0.0}}, 2},
        {{}, 0},
    };
    for (const Case& c : cases)
    {
        CVariationsList list = MakeList(c.vectors);
        TrimZeroVariations(list);
        EXPECT_EQ(list.GetCount(), c.kept);
    }
}

TEST(VariationListFunctionsTest, CountNonZeroVariationsLooksOnlyInsideTheWindow)
{
    // The result is the position, counted from 1, of the last vector with a value in the window.
    // Offset 2 with count 1 finds nothing in vector 0 and still gives 2.
    const CVariationsList list = MakeList({{0.0, 1.0, 0.0}, {0.0, 0.0, 3.0}});
    struct Case
    {
        int offset, count, expected;
    } cases[] = {
        {0, 2, 1},  // vector 1's value lies outside
        {0, 3, 2},  //
        {2, 1, 2},  //
        {0, 1, 0},  // nothing changes there
        {5, 4, 2},  // the start is clamped to the last value
        {1, 100, 2} // the end to the size
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountNonZeroVariations(list, c.offset, c.count), c.expected) << c.offset << "," << c.count;
    EXPECT_EQ(CountNonZeroVariations(MakeList({}), 0, 1), 0);
    EXPECT_EQ(CountNonZeroVariations(MakeList({{}}), 0, 1), 0);
}

TEST(VariationListFunctionsTest, HalveVariationsStepConvertsBothOrders)
{
    CVariationsList single = MakeList({{0.2}});
    HalveVariationsStep(single);
    EXPECT_DOUBLE_EQ(single.Get(0).GetValue(0), 0.1);

    // The second vector shrinks to a quarter, 0.4 / 4 = 0.1. The first becomes half of 1.0 plus
    // half of that 0.1, so 0.55.
    CVariationsList both = MakeList({{1.0}, {0.4}});
    HalveVariationsStep(both);
    EXPECT_DOUBLE_EQ(both.Get(1).GetValue(0), 0.1);
    EXPECT_DOUBLE_EQ(both.Get(0).GetValue(0), 0.55);

    // With three vectors the first value stays as it was.
    CVariationsList three = MakeList({{1.0}, {1.0}, {1.0}});
    HalveVariationsStep(three);
    EXPECT_EQ(three.Get(0).GetValue(0), 1.0);
}
