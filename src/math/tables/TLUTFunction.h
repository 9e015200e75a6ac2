#pragma once

#include "core/runtime/RegisteredIds.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"
#include "math/functions/IFunction.h"
#include "math/tables/TConstrainedSplineInterpolator.h"
#include "math/tables/TLinearInterpolator.h"
#include "math/tables/TLookupTable.h"
#include "math/tables/TLookupTableSerializer.h"
#include "math/tables/TNearestInterpolator.h"

namespace Morvo::Math
{

// The class id of each registered table function.
template <class Table>
struct TLUTFunctionClassId;

#define MORVO_LUT_FUNCTION_CLASS_ID(Type, Interpolator, Name)                                                \
    template <>                                                                                              \
    struct TLUTFunctionClassId<Core::TLookupTable<Type, Core::Interpolator<Type, Type>>>                     \
    {                                                                                                        \
        static constexpr const char* value = Runtime::ClassIds::Name;                                        \
    };
MORVO_LUT_FUNCTION_CLASS_ID(float, TNearestInterpolator, LUTFunctionFloatNearest)
MORVO_LUT_FUNCTION_CLASS_ID(float, TLinearInterpolator, LUTFunctionFloatLinear)
MORVO_LUT_FUNCTION_CLASS_ID(float, TConstrainedSplineInterpolator, LUTFunctionFloatSpline)
MORVO_LUT_FUNCTION_CLASS_ID(double, TNearestInterpolator, LUTFunctionDoubleNearest)
MORVO_LUT_FUNCTION_CLASS_ID(double, TLinearInterpolator, LUTFunctionDoubleLinear)
MORVO_LUT_FUNCTION_CLASS_ID(double, TConstrainedSplineInterpolator, LUTFunctionDoubleSpline)
#undef MORVO_LUT_FUNCTION_CLASS_ID

// A lookup table (Core::TLookupTable) as a stored function of x over
// [min, max]: "table" holds the table's keyed form. The owner sets the range,
// the count and the samples through GetTable. Float tables compute in float.
template <class Table>
class TLUTFunction : public virtual IFunction
{
public:
    static constexpr const char* ClassId = TLUTFunctionClassId<Table>::value;
    using T = typename Table::ValueType;

    // The table's arguments; factories use (0, null, 0, 0).
    explicit TLUTFunction(int count = 0, typename Table::FillFunction fill = nullptr, T min = T(0),
                          T max = T(0))
        : m_table(count, fill, min, max)
    {
    }

    Table& GetTable() { return m_table; }
    const Table& GetTable() const { return m_table; }

    double Evaluate(double x) const override { return m_table.GetValue(static_cast<T>(x)); }
    IFunction* Clone() const override { return new TLUTFunction(*this); }
    const char* GetTypeId() const override { return ClassId; }

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteObject("table", Serialization::TLookupTableSerializer<Table>(&m_table));
    }

    // Without "table" the table stays and the read fails, incremental or not.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        Serialization::TLookupTableDeSerializer<Table> reader(&m_table);
        return stream.ReadObject("table", reader);
    }

protected:
    Table m_table;
};

} // namespace Morvo::Math
