/*
 * Combines the sources' curves through an operation and writes the result into the targets. Update
 * fills m_operation with clones, hands the operation itself to the targets as the curve, then
 * empties it. m_writing covers that span and turns away both a nested Update and SetOperation.
 */
#include "datamodel/links/CMultipleCaptureCurveLink.h"

#include "math/functions/FunctionsLibrary.h"
#include "math/functions/TFunctionsOperation.h"

namespace Morvo::DataModel::Objects
{

CMultipleCaptureCurveLink::CMultipleCaptureCurveLink()
    : m_operation(new Math::TFunctionsOperation<&Math::FunctionsLibrary::Sum>(0, true), true)
{
}

CMultipleCaptureCurveLink::~CMultipleCaptureCurveLink() = default;

void CMultipleCaptureCurveLink::SetOperation(const Operation* operation)
{
    // Replacing the operation during an update would delete the one the outer Update still refers
    // to.
    if (!operation || m_writing)
        return;
    // A clone always owns its members.
    Operation* copy = operation->Clone();
    copy->SetCount(0);
    m_operation.Set(copy, true);
    if (IsEnabled() && !IsTriggerOnModify())
        RunUpdate(nullptr);
}

void CMultipleCaptureCurveLink::Update(IConstCaptureCurve* changed)
{
    if (m_writing)
        return;
    m_writing = true;
    Operation& operation = *m_operation;
    operation.SetCount(GetSourceCount());
    // Counts apart from the slot index: slots A, empty, B fill members 0 and 1.
    int member = 0;
    for (std::size_t i = 0; i < GetSourceSlots(); ++i)
        if (IConstCaptureCurve* source = GetSourceAt(i))
            operation.SetFunction(member++, source->GetValue().Clone());
    for (std::size_t i = 0; i < GetTargetSlots(); ++i)
        if (ICaptureCurve* target = GetTargetAt(i); target && !IsSource(target, changed))
            target->SetValue(operation);
    operation.SetCount(0);
    m_writing = false;
}

} // namespace Morvo::DataModel::Objects
