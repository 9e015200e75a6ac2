#pragma once

#include "core/containers/TOwnership.h"
#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"
#include "datamodel/CaptureInterfaces.h"
#include "datamodel/binding/IReverse.h"
#include "datamodel/links/TCaptureObjectLink.h"
#include "datamodel/objects/EParamValueCurve.h"

namespace Morvo::DataModel::Objects
{

// Sets a target parameter from a source parameter through a mapping: a
// shaping function F, optionally over the values normalised by both ranges,
// optionally reversed, absolute or relative (diff mode: the target moves by
// the mapped difference of the source) ("PARAM_LINK").
//
// A change of a setting re-runs Update directly (trigger-on-modify clear),
// so it writes the target even while the link is disabled or paused. A
// change of the target's description (its range) re-runs through the usual
// callback, that is only while the link reacts; the source's description is
// not followed. F is never clamped: the target clamps what it receives.
class CCaptureParamLink : public TCaptureObjectLink<IConstCaptureParam, ICaptureParam>, public virtual IReverse
{
public:
    explicit CCaptureParamLink(IConstCaptureParam* source = nullptr, ICaptureParam* target = nullptr);
    // Leaves the target's description and deletes an owned function; writes
    // and fires nothing.
    ~CCaptureParamLink() override;

    // The function of the code's pair (shared, not owned); the inverse is
    // not used.
    void SetResponseCurve(EParamValueCurve code);
    // Holds `function` (deleted with the link when `owned`); an owned old one
    // is deleted first unless it is the same. Null stands for the identity.
    void SetFunction(const Math::IFunction* function, bool owned);
    const Math::IFunction* GetFunction() const { return m_function.Get(); }

    void SetNormalized(bool normalized);
    bool IsNormalized() const { return m_normalized; }
    // Switching diff mode off re-runs; switching it on writes nothing.
    void SetDiffMode(bool diffMode);
    bool IsDiffMode() const { return m_diffMode; }

    // Re-runs, then fires the reversed-changed event (trigger-on-modify or not).
    void SetReversed(bool reversed) override;
    bool IsReversed() const override { return m_reversed; }
    Core::IEventProvider& GetReversedChangedEvent() override { return m_reversedChanged; }

protected:
    void Update() override;
    void OnActivate() override;
    void BeforeTargetChange() override;
    void AfterTargetChange() override;

private:
    // Needs both source and target; ranges are read at each call.
    double MapValue(double x) const;
    void ReRun();
    void OnTargetInfoChanged();

    Core::TOwnership<const Math::IFunction> m_function;
    bool m_reversed = false;
    Core::CEventProvider m_reversedChanged;
    bool m_normalized = false;
    bool m_diffMode = false;
    double m_lastSourceValue = 0.0;
    Core::TCommand<CCaptureParamLink> m_infoListener;
};

} // namespace Morvo::DataModel::Objects
