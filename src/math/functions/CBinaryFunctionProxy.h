#pragma once

#include "core/containers/TOwnership.h"
#include "core/runtime/RegisteredIds.h"
#include "math/functions/IBinaryFunction.h"

namespace Morvo::Math
{

// Forwards to the function of two variables it holds, which can be
// replaced. Without a function it holds the shared average (not owned).
// Copies own a clone.
//
// Stored as the typed object "value"; one that cannot be read from a
// non-incremental stream, or a stored null, gives the average.
class CBinaryFunctionProxy final : public virtual IBinaryFunction
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CBinaryFunctionProxy;

    explicit CBinaryFunctionProxy(const IBinaryFunction* function = nullptr, bool owns = false);

    // Holds `function` (the average for null); the previous function is
    // released when owned and different.
    void SetFunction(const IBinaryFunction* function, bool owns);
    const IBinaryFunction* GetFunction() const { return m_value.Get(); }
    bool IsOwning() const { return m_value.IsOwned(); }

    double Evaluate(double x, double y) const override { return m_value->Evaluate(x, y); }
    IBinaryFunction* Clone() const override { return new CBinaryFunctionProxy(*this); }
    const char* GetTypeId() const override { return ClassId; }
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

private:
    Core::TOwnershipWithClone<const IBinaryFunction> m_value;
};

} // namespace Morvo::Math
