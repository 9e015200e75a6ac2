/*
 * Drives one parameter from another: Update reads the source, MapValue shapes the number and the
 * target receives it. The setters store a setting and go through ReRun, which calls Update only
 * while trigger-on-modify is clear. Update and OnActivate keep m_lastSourceValue, from which diff
 * mode measures the next move. The target hooks carry m_infoListener from one target's description
 * to the next.
 */
#include "datamodel/links/CCaptureParamLink.h"

#include "dsp/descriptions/IConstParamInfo.h"
#include "math/functions/FunctionsLibrary.h"
#include "math/functions/IFunction.h"

namespace Morvo::DataModel::Objects
{

namespace
{
const Math::IFunction* IdentityFunction()
{
    const Math::IFunction* function = nullptr;
    const Math::IFunction* inverse = nullptr;
    GetResponseCurveFunctions(kLinear, function, inverse);
    return function;
}
} // namespace

CCaptureParamLink::CCaptureParamLink(IConstCaptureParam* source, ICaptureParam* target)
    : TCaptureObjectLink(source, target), m_function(IdentityFunction(), false),
      m_infoListener(this, &CCaptureParamLink::OnTargetInfoChanged)
{
    // The template's constructor ran its own empty hooks: follow the range
    // of a target given here as well.
    AfterTargetChange();
}

CCaptureParamLink::~CCaptureParamLink()
{
    // The listener is a member, so it must leave the target's description before it is destroyed.
    BeforeTargetChange();
}

void CCaptureParamLink::SetResponseCurve(EParamValueCurve code)
{
    const Math::IFunction* function = nullptr;
    const Math::IFunction* inverse = nullptr;
    GetResponseCurveFunctions(code, function, inverse);
    m_function.Set(function, false);
    ReRun();
}

void CCaptureParamLink::SetFunction(const Math::IFunction* function, bool owned)
{
    if (function)
        m_function.Set(function, owned);
    else
        m_function.Set(IdentityFunction(), false);
    ReRun();
}

void CCaptureParamLink::SetNormalized(bool normalized)
{
    if (normalized == m_normalized)
        return;
    m_normalized = normalized;
    ReRun();
}

void CCaptureParamLink::SetDiffMode(bool diffMode)
{
    if (diffMode == m_diffMode)
        return;
    // Update stores m_lastSourceValue in absolute mode too, so the first difference after
    // switching on has its base.
    m_diffMode = diffMode;
    if (!diffMode)
        ReRun();
}

void CCaptureParamLink::SetReversed(bool reversed)
{
    if (reversed == m_reversed)
        return;
    m_reversed = reversed;
    ReRun();
    m_reversedChanged.Notify();
}

double CCaptureParamLink::MapValue(double x) const
{
    const IConstParamInfo& to = GetTarget()->GetInfo();
    if (m_normalized)
    {
        const IConstParamInfo& from = GetSource()->GetInfo();
        // The mirror comes after F: the result is 1 - F(x), not F(1 - x).
        double y = m_function->Evaluate(Math::FunctionsLibrary::Normalize(x, from.GetMin(), from.GetMax()));
        if (m_reversed)
            y = 1.0 - y;
        return Math::FunctionsLibrary::Denormalize(y, to.GetMin(), to.GetMax());
    }
    const double y = m_function->Evaluate(x);
    // Mirrors within the target's range: for 20..100, y = 30 gives 20 + (100 - 30) = 90.
    return m_reversed ? to.GetMin() + (to.GetMax() - y) : y;
}

void CCaptureParamLink::Update()
{
    IConstCaptureParam* source = GetSource();
    if (!source)
        return;
    const double value = source->GetValue();
    // With trigger-on-modify clear an equal value is written again, which ReRun needs after a
    // change of setting.
    const bool unchanged = IsTriggerOnModify() && value == m_lastSourceValue;
    // In diff mode with the identity, a source going from 3 to 5 moves a target at 10 to (10 + 5)
    // - 3 = 12.
    if (ICaptureParam* target = GetTarget(); target && !unchanged)
    {
        // The order of operations is kept, so that a move there and back
        // returns to the very same value.
        const double written = m_diffMode ? (target->GetValue() + MapValue(value)) - MapValue(m_lastSourceValue)
                                          : MapValue(value);
        target->SetValue(written);
    }
    // Stored without a target as well, so a target set later does not receive the moves made
    // before it.
    m_lastSourceValue = value;
}

void CCaptureParamLink::OnActivate()
{
    // Takes the present value as the base, so that diff mode leaves out moves made before
    // activation.
    if (IConstCaptureParam* source = GetSource())
        m_lastSourceValue = source->GetValue();
}

void CCaptureParamLink::BeforeTargetChange()
{
    if (ICaptureParam* target = GetTarget())
        target->GetInfo().GetEventProvider().RemoveListener(&m_infoListener);
}

void CCaptureParamLink::AfterTargetChange()
{
    if (ICaptureParam* target = GetTarget())
        target->GetInfo().GetEventProvider().AddListener(m_infoListener);
}

void CCaptureParamLink::ReRun()
{
    if (!IsTriggerOnModify())
        Update();
}

void CCaptureParamLink::OnTargetInfoChanged()
{
    if (!IsTriggerOnModify())
        OnSourceValueChanged();
}

} // namespace Morvo::DataModel::Objects
