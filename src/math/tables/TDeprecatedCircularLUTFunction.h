#pragma once

#include "math/tables/TLUTFunction.h"

namespace Morvo::Math
{

template <class Table>
struct TDeprecatedCircularLUTFunctionClassId;

template <>
struct TDeprecatedCircularLUTFunctionClassId<
    Core::TLookupTable<float, Core::TConstrainedSplineInterpolator<float, float>>>
{
    static constexpr const char* value = Runtime::ClassIds::DeprecatedCircularLUTFunctionFloatSpline;
};

// The older periodic table function, kept to read and write stored objects of
// its class: x is shifted by a phase ("offsetValue", in input units) and
// wrapped once over the range before the lookup. Stored as "table" and
// "offsetValue".
template <class Table>
class TDeprecatedCircularLUTFunction : public TLUTFunction<Table>
{
public:
    static constexpr const char* ClassId = TDeprecatedCircularLUTFunctionClassId<Table>::value;
    using T = typename Table::ValueType;

    explicit TDeprecatedCircularLUTFunction(int count = 0, typename Table::FillFunction fill = nullptr,
                                            T min = T(0), T max = T(0))
        : TLUTFunction<Table>(count, fill, min, max)
    {
    }

    float GetOffsetValue() const { return m_offsetValue; }
    void SetOffsetValue(float offset) { m_offsetValue = offset; }

    double Evaluate(double x) const override
    {
        const Table& table = this->m_table;
        T u = static_cast<T>(x) + m_offsetValue;
        if (u > table.GetMax())
            u -= table.GetMax() - table.GetMin();
        return table.GetValue(u);
    }

    IFunction* Clone() const override { return new TDeprecatedCircularLUTFunction(*this); }
    const char* GetTypeId() const override { return ClassId; }

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override
    {
        const bool ok = TLUTFunction<Table>::SerializeTo(stream);
        return stream.WriteFloat("offsetValue", m_offsetValue) && ok;
    }

    // A missing "offsetValue" keeps the phase; true only when both "table"
    // and "offsetValue" were read, incremental stream or not.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        const bool ok = TLUTFunction<Table>::DeSerializeFrom(stream);
        return stream.ReadFloat("offsetValue", m_offsetValue) && ok;
    }

private:
    float m_offsetValue = 0.0f;
};

} // namespace Morvo::Math
