#pragma once

#include "core/serialization/CMemDataObject.h"
#include "core/serialization/CTypeSerializer.h"
#include "core/serialization/TRuntimeDeSerializer.h"
#include "math/functions/IBinaryFunction.h"
#include "math/functions/IConstant.h"
#include "math/functions/IFunction.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace CompositeTestSupport
{

// An in-memory stream that answers as an undo snapshot does (its nested
// objects answer as plain streams).
struct IncrementalStream : Morvo::Serialization::CMemDataObject
{
    bool IsIncremental() const override { return true; }
};

// scale * x + offset, counting live instances and logging each evaluation
// as (id, x). Not registered: it is never stored.
class CTracedFunction final : public virtual Morvo::Math::IFunction
{
public:
    static inline int live = 0;
    static inline std::vector<std::pair<int, double>> calls;

    CTracedFunction(int id, double scale, double offset) : m_id(id), m_scale(scale), m_offset(offset)
    {
        ++live;
    }
    CTracedFunction(const CTracedFunction& other)
        : m_id(other.m_id), m_scale(other.m_scale), m_offset(other.m_offset)
    {
        ++live;
    }
    ~CTracedFunction() override { --live; }

    double Evaluate(double x) const override
    {
        calls.emplace_back(m_id, x);
        return m_scale * x + m_offset;
    }
    IFunction* Clone() const override { return new CTracedFunction(*this); }
    const char* GetTypeId() const override { return nullptr; }
    bool SerializeTo(Morvo::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream&) override { return true; }

private:
    int m_id;
    double m_scale;
    double m_offset;
};

// Every test using traced functions must end with none alive.
struct TracedTest : testing::Test
{
    void SetUp() override
    {
        CTracedFunction::live = 0;
        CTracedFunction::calls.clear();
    }
    void TearDown() override { EXPECT_EQ(CTracedFunction::live, 0); }
};

// Writes `object` as a typed object and re-creates it by class id.
template <class I>
std::unique_ptr<I> RoundTrip(const I& object)
{
    Morvo::Serialization::CMemDataObject stream;
    EXPECT_TRUE(Morvo::Serialization::CTypeSerializer(&object).SerializeTo(stream));
    I* read = nullptr;
    EXPECT_TRUE(Morvo::Serialization::TRuntimeDeSerializer<I>(&read).DeSerializeFrom(stream));
    return std::unique_ptr<I>(read);
}

// The stored form of `object` (its own values, as its DeSerializeFrom reads).
inline Morvo::Serialization::CMemDataObject Stored(const Morvo::Serialization::ISerialize& object)
{
    Morvo::Serialization::CMemDataObject stream;
    EXPECT_TRUE(object.SerializeTo(stream));
    return stream;
}

// One number per interface, to compare functions of any kind.
inline double Probe(const Morvo::Math::IConstant& constant)
{
    return constant.GetValue();
}
inline double Probe(const Morvo::Math::IFunction& function)
{
    return function.Evaluate(3.0);
}
inline double Probe(const Morvo::Math::IBinaryFunction& function)
{
    return function.Evaluate(2.0, 4.0);
}

} // namespace CompositeTestSupport
