#pragma once

#include "core/containers/TOwnership.h"
#include "core/events/CEventProvider.h"
#include "datamodel/CaptureInterfaces.h"
#include "datamodel/binding/IReverse.h"
#include "datamodel/links/ParamReductions.h"
#include "datamodel/links/TMultipleCaptureObjectLink.h"
#include "datamodel/objects/EParamValueCurve.h"

namespace Morvo::DataModel::Objects
{

// Reduces any number of source parameters to one value (the maximum at
// construction), shapes it, optionally normalised (each source over its own
// range, the result clamped to 0..1 and spread over each target's range) and
// reversed (1 - y, normalised or not), and writes it into every target
// ("PARAM_MULTI_LINK"). A trigger window filters the changes: a source
// outside it is ignored, and an update without a source writes only the
// targets outside it.
//
// The setters call Update directly, paused or not: SetFunction even while
// disabled, the others only while enabled; none with trigger-on-modify.
class CMultipleCaptureParamLink : public TMultipleCaptureObjectLink<IConstCaptureParam, ICaptureParam>,
                                  public virtual IReverse
{
public:
    CMultipleCaptureParamLink();
    ~CMultipleCaptureParamLink() override;

    // The function of the code's pair (shared, not owned).
    void SetResponseCurve(EParamValueCurve code);
    // Holds `function` (deleted with the link when `owned`); an owned old one
    // is deleted first unless it is the same. Null stands for the identity.
    void SetFunction(const Math::IFunction* function, bool owned);
    const Math::IFunction* GetFunction() const { return m_function.Get(); }
    // Null makes updates write nothing.
    void SetMuxFunction(ParamReduction reduction);
    ParamReduction GetMuxFunction() const { return m_reduction; }
    void SetNormalized(bool normalized);
    bool IsNormalized() const { return m_normalized; }

    // The closed window [min, max]; nothing is re-run.
    void SetTriggerMin(double min) { m_triggerMin = min; }
    void SetTriggerMax(double max) { m_triggerMax = max; }
    void EnableTriggerMin(bool enable) { m_triggerMinOn = enable; }
    void EnableTriggerMax(bool enable) { m_triggerMaxOn = enable; }

    void SetReversed(bool reversed) override;
    bool IsReversed() const override { return m_reversed; }
    Core::IEventProvider& GetReversedChangedEvent() override { return m_reversedChanged; }

protected:
    void Update(IConstCaptureParam* changed) override;

private:
    // True for null; normalised over x's own range when normalized.
    bool PassesTrigger(const IConstCaptureParam* x) const;
    double ComputeValue() const;
    void ReRunEnabled();

    Core::TOwnership<const Math::IFunction> m_function;
    bool m_reversed = false;
    ParamReduction m_reduction;
    Core::CEventProvider m_reversedChanged;
    bool m_normalized = false;
    double m_triggerMin = 0.0;
    double m_triggerMax = 0.0;
    bool m_triggerMinOn = false;
    bool m_triggerMaxOn = false;
};

} // namespace Morvo::DataModel::Objects
