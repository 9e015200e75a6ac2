#pragma once

#include "core/containers/TOwnership.h"
#include "core/runtime/RegisteredIds.h"
#include "math/functions/IFunction.h"

namespace Morvo::Math
{

// Forwards to the function it holds, which can be replaced: the stand-in for
// a name a formula uses before the name is bound. Without a function it
// holds the shared identity (not owned). Copies own a clone.
//
// Stored as the typed object "value"; one that cannot be read from a
// non-incremental stream, or a stored null, gives the identity.
class CFunctionProxy final : public virtual IFunction
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CFunctionProxy;

    explicit CFunctionProxy(const IFunction* function = nullptr, bool owns = false);

    // Holds `function` (the identity for null); the previous function is
    // released when owned and different.
    void SetFunction(const IFunction* function, bool owns);
    const IFunction* GetFunction() const { return m_value.Get(); }
    bool IsOwning() const { return m_value.IsOwned(); }

    double Evaluate(double x) const override { return m_value->Evaluate(x); }
    IFunction* Clone() const override { return new CFunctionProxy(*this); }
    const char* GetTypeId() const override { return ClassId; }
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

private:
    Core::TOwnershipWithClone<const IFunction> m_value;
};

} // namespace Morvo::Math
