#pragma once

#include "core/containers/TOwnership.h"
#include "core/runtime/RegisteredIds.h"
#include "math/functions/IConstant.h"
#include "math/functions/IFunction.h"

namespace Morvo::Math
{

// function(value of constFunction): a function applied to a constant. Both
// members are held with an owner flag; copies own clones.
//
// Stored as the typed objects "function" and "constFunction". A member that
// cannot be read from a non-incremental stream, or that is stored as null,
// takes its key's default: the shared identity (not owned) and a zero
// constant. The read succeeds only when both keys are present, even in an
// incremental stream.
class CConstantComposition final : public virtual IConstant
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CConstantComposition;

    // The factory's form, 0.0: a clone of the identity applied to a zero
    // constant, both owned.
    CConstantComposition();
    // Both members must not be null; `owns` applies to both.
    CConstantComposition(const IFunction* function, const IConstant* constFunction, bool owns);

    const IFunction* GetFunction() const { return m_function.Get(); }
    const IConstant* GetConstFunction() const { return m_constFunction.Get(); }

    double GetValue() const override;
    IConstant* Clone() const override { return new CConstantComposition(*this); }
    const char* GetTypeId() const override { return ClassId; }
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

private:
    Core::TOwnershipWithClone<const IFunction> m_function;
    Core::TOwnershipWithClone<const IConstant> m_constFunction;
};

} // namespace Morvo::Math
