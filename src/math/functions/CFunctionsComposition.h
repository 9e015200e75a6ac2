#pragma once

#include "core/runtime/RegisteredIds.h"
#include "math/functions/TNFunctionsAggregate.h"

namespace Morvo::Math
{

// Feeds x through the members in index order: with members f0 ... fn it is
// fn(...f1(f0(x))...). A null member passes its input on, so an empty
// composition is the identity.
class CFunctionsComposition final : public TNFunctionsAggregate<IFunction>
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CFunctionsComposition;

    explicit CFunctionsComposition(int count = 0, bool owns = false) : TNFunctionsAggregate(count, owns) {}

    double Evaluate(double x) const override;
    CFunctionsComposition* Clone() const override { return new CFunctionsComposition(*this); }
    const char* GetTypeId() const override { return ClassId; }
};

} // namespace Morvo::Math
