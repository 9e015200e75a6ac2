#pragma once

#include "core/containers/TOwnership.h"
#include "core/runtime/RegisteredIds.h"
#include "math/functions/IBinaryFunction.h"
#include "math/functions/IFunction.h"

namespace Morvo::Math
{

// At (x, y): function(binaryFunction(x, y)). Both members are held with an
// owner flag; copies own clones.
//
// Stored as the typed objects "function" and "binaryFunction". A member that
// cannot be read from a non-incremental stream, or that is stored as null,
// takes its key's default: the shared identity and the shared average, not
// owned. The read fails when a key is missing, except in an incremental
// stream.
class CBinaryFunctionComposition final : public virtual IBinaryFunction
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CBinaryFunctionComposition;

    // The factory's form, (x + y) / 2: the shared identity and the shared
    // average, not owned.
    CBinaryFunctionComposition();
    // Both members must not be null; `owns` applies to both.
    CBinaryFunctionComposition(const IFunction* function, const IBinaryFunction* binaryFunction, bool owns);

    const IFunction* GetFunction() const { return m_function.Get(); }
    const IBinaryFunction* GetBinaryFunction() const { return m_binaryFunction.Get(); }

    double Evaluate(double x, double y) const override;
    IBinaryFunction* Clone() const override { return new CBinaryFunctionComposition(*this); }
    const char* GetTypeId() const override { return ClassId; }
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

private:
    Core::TOwnershipWithClone<const IFunction> m_function;
    Core::TOwnershipWithClone<const IBinaryFunction> m_binaryFunction;
};

} // namespace Morvo::Math
