/*
 * Reduces several source parameters to one number and writes it into the targets. Update tests the
 * trigger window, then ComputeValue walks the source slots through TSlotIterator, applies the
 * reduction and shapes the result. The setters re-run with a null source, meaning that no single
 * source changed, and this alters which targets Update skips.
 */
#include "datamodel/links/CMultipleCaptureParamLink.h"

#include "core/events/TValue.h"
#include "dsp/descriptions/IConstParamInfo.h"
#include "math/functions/FunctionsLibrary.h"
#include "math/functions/IFunction.h"

#include <memory>

namespace Morvo::DataModel::Objects
{

namespace
{

const Math::IFunction* Identity()
{
    const Math::IFunction* function = nullptr;
    const Math::IFunction* inverse = nullptr;
    GetResponseCurveFunctions(kLinear, function, inverse);
    return function;
}

double NormalizeOver(const IConstCaptureParam& param, double value)
{
    const IConstParamInfo& info = param.GetInfo();
    return Math::FunctionsLibrary::Normalize(value, info.GetMin(), info.GetMax());
}

// Walks slots 0..count-1 by index, skipping those `at` gives null for.
template <class At>
class TSlotIterator final : public ParamValueIterator
{
public:
    TSlotIterator(std::size_t count, At at) : m_count(count), m_at(at) {}

    bool IsDone() const override { return m_index >= m_count; }
    // Jumps to the end, so IsDone turns true and GetCurrent gives null until First is called
    // again.
    void Stop() override { m_index = m_count; }
    void First() override
    {
        m_index = 0;
        SkipEmpty();
    }
    void Next() override
    {
        if (m_index < m_count)
            ++m_index;
        SkipEmpty();
    }
    const Core::TIConstValue<double>* GetCurrent() const override { return IsDone() ? nullptr : m_at(m_index); }

private:
    void SkipEmpty()
    {
        // The bound is tested first, so m_at is not asked for a slot past the end.
        while (m_index < m_count && !m_at(m_index))
            ++m_index;
    }

    std::size_t m_count;
    At m_at;
    // The largest size_t, so a walk counts as done until First has been called.
    std::size_t m_index = static_cast<std::size_t>(-1);
};

template <class At>
double Reduce(ParamReduction reduction, std::size_t count, At at)
{
    TSlotIterator<At> values(count, at);
    return reduction(values);
}

} // namespace

CMultipleCaptureParamLink::CMultipleCaptureParamLink() : m_function(Identity(), false), m_reduction(&ReduceMax) {}

CMultipleCaptureParamLink::~CMultipleCaptureParamLink() = default;

void CMultipleCaptureParamLink::SetResponseCurve(EParamValueCurve code)
{
    const Math::IFunction* function = nullptr;
    const Math::IFunction* inverse = nullptr;
    GetResponseCurveFunctions(code, function, inverse);
    m_function.Set(function, false);
    ReRunEnabled();
}

void CMultipleCaptureParamLink::SetFunction(const Math::IFunction* function, bool owned)
{
    if (function)
        m_function.Set(function, owned);
    else
        m_function.Set(Identity(), false);
    if (!IsTriggerOnModify())
        RunUpdate(nullptr);
}

void CMultipleCaptureParamLink::SetMuxFunction(ParamReduction reduction)
{
    m_reduction = reduction;
    ReRunEnabled();
}

void CMultipleCaptureParamLink::SetNormalized(bool normalized)
{
    if (normalized == m_normalized)
        return;
    m_normalized = normalized;
    ReRunEnabled();
}

void CMultipleCaptureParamLink::SetReversed(bool reversed)
{
    if (reversed == m_reversed)
        return;
    m_reversed = reversed;
    ReRunEnabled();
    // Fired last, so listeners find the targets already written if the re-run took place.
    m_reversedChanged.Notify();
}

void CMultipleCaptureParamLink::ReRunEnabled()
{
    if (IsEnabled() && !IsTriggerOnModify())
        RunUpdate(nullptr);
}

bool CMultipleCaptureParamLink::PassesTrigger(const IConstCaptureParam* x) const
{
    if (!x)
        return true;
    // When normalising, the bounds are read on the normalised scale, so one window serves sources
    // with different ranges.
    double value = x->GetValue();
    if (m_normalized)
        value = NormalizeOver(*x, value);
    // Both bounds belong to the window: 2..5 lets 2 and 5 through and stops 5.1. A NaN fails
    // neither test and passes.
    if (m_triggerMinOn && m_triggerMin > value)
        return false;
    if (m_triggerMaxOn && value > m_triggerMax)
        return false;
    return true;
}

double CMultipleCaptureParamLink::ComputeValue() const
{
    const std::size_t count = GetSourceSlots();
    double reduced = 0.0;
    if (!m_normalized)
    {
        reduced = Reduce(m_reduction, count,
                         [this](std::size_t i) -> const Core::TIConstValue<double>* { return GetSourceAt(i); });
    }
    else
    {
        // Removed sources keep their slot, empty, so that order is kept.
        auto values = std::make_unique<Core::TValue<double, Core::CEventProvider>[]>(count);
        // Tells a removed source from a real value. With 0.2, a removed slot and 0.6, the mean is
        // 0.8 / 2 = 0.4; the empty slot must not raise the count to three.
        auto present = std::make_unique<bool[]>(count);
        for (std::size_t i = 0; i < count; ++i)
        {
            const IConstCaptureParam* source = GetSourceAt(i);
            present[i] = source != nullptr;
            if (source)
                values[i].SetValue(NormalizeOver(*source, source->GetValue()));
        }
        reduced = Reduce(m_reduction, count,
                         [&](std::size_t i) -> const Core::TIConstValue<double>*
                         { return present[i] ? &values[i] : nullptr; });
    }
    // The function shapes the reduced value once, not each source before the reduction.
    double y = m_function->Evaluate(reduced);
    if (m_normalized)
    {
        // Clamped before the reversal, so that stays in 0..1 as well: 1.2 becomes 1 and reverses
        // to 0, not -0.2.
        if (y > 1.0)
            y = 1.0;
        if (y < 0.0)
            y = 0.0;
    }
    // Without normalising nothing is clamped and the target's range plays no part: 3 reverses to
    // -2.
    return m_reversed ? 1.0 - y : y;
}

void CMultipleCaptureParamLink::Update(IConstCaptureParam* changed)
{
    if (!PassesTrigger(changed))
        return;
    // Without sources ReduceMax would give 0, and the targets would be overwritten with a value no
    // source has.
    if (GetSourceCount() == 0 || !m_reduction)
        return;
    // Computed once before the first write, so a target that is also a source cannot alter what
    // the later targets get.
    const double y = ComputeValue();
    const bool bounded = m_triggerMinOn || m_triggerMaxOn;
    for (std::size_t i = 0; i < GetTargetSlots(); ++i)
    {
        ICaptureParam* target = GetTargetAt(i);
        if (!target)
            continue;
        // A changed source is not written back to itself. Without one, targets inside the window
        // are left alone: for 0..1, a target at 0.5 is skipped and one at 3 is written. The test
        // of bounded is needed because with both bounds off PassesTrigger accepts everything, and
        // a re-run would write nothing.
        if (changed ? IsSource(target, changed) : bounded && PassesTrigger(target))
            continue;
        if (m_normalized)
        {
            const IConstParamInfo& info = target->GetInfo();
            target->SetValue(Math::FunctionsLibrary::Denormalize(y, info.GetMin(), info.GetMax()));
        }
        else
            target->SetValue(y);
    }
}

} // namespace Morvo::DataModel::Objects
