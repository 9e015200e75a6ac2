/*
 * Checks a view that joins two vectors end to end without a container of its own for the test to
 * fill. CInts supplies the sources, and All reads a view through GetCount and Get, so both must
 * agree on where the second source starts.
 */
#include "core/containers/TConstVectorMux.h"

#include <gtest/gtest.h>

#include <vector>

using Morvo::Containers::IConstVector;
using Morvo::Containers::TConstVectorMux;

namespace
{
class CInts : public IConstVector<int>
{
public:
    explicit CInts(std::vector<int> values) : m_values(std::move(values)) {}
    int GetCount() const override { return static_cast<int>(m_values.size()); }
    const int& Get(int index) const override { return m_values[static_cast<size_t>(index)]; }

private:
    std::vector<int> m_values;
};

std::vector<int> All(const IConstVector<int>& vector)
{
    std::vector<int> values;
    for (int i = 0; i < vector.GetCount(); ++i)
        values.push_back(vector.Get(i));
    return values;
}
} // namespace

TEST(TConstVectorMuxTest, ShowsTheFirstThenTheSecond)
{
    const CInts first({1});
    const CInts second({7, 8, 9});
    TConstVectorMux<int> mux(&first, &second);
    EXPECT_EQ(All(mux), (std::vector<int>{1, 7, 8, 9}));
    mux.Swap();
    EXPECT_EQ(All(mux), (std::vector<int>{7, 8, 9, 1}));
    // An empty source or a null one adds no elements, and a view with no sources counts 0.
    const CInts empty({});
    EXPECT_EQ(All(TConstVectorMux<int>(&empty, &second)), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(All(TConstVectorMux<int>(&first, nullptr)), (std::vector<int>{1}));
    EXPECT_EQ(TConstVectorMux<int>().GetCount(), 0);
}
