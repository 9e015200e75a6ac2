#pragma once

#include "core/containers/TOwnership.h"
#include "datamodel/CaptureInterfaces.h"
#include "datamodel/links/TMultipleCaptureObjectLink.h"

namespace Morvo::Math
{
template <class I>
class TNFunctionsAggregate;
}

namespace Morvo::DataModel::Objects
{

// Writes into every target the curve an operation (the sum at construction)
// computes from the sources' curves, each target but the source that
// changed ("CURVE_MULTI_LINK"). The operation holds clones of the sources'
// curves only while an update writes.
class CMultipleCaptureCurveLink : public TMultipleCaptureObjectLink<IConstCaptureCurve, ICaptureCurve>
{
public:
    using Operation = Math::TNFunctionsAggregate<Math::IFunction>;

    CMultipleCaptureCurveLink();
    ~CMultipleCaptureCurveLink() override;

    // Keeps a clone of `operation` emptied and owning what is put into it;
    // the caller keeps its own. Null is ignored. Re-runs when enabled.
    void SetOperation(const Operation* operation);
    const Operation& GetOperation() const { return *m_operation; }

protected:
    void Update(IConstCaptureCurve* changed) override;

private:
    Core::TOwnership<Operation> m_operation;
    // An update re-entered through its own writes would empty the operation
    // under the outer one.
    bool m_writing = false;
};

} // namespace Morvo::DataModel::Objects
