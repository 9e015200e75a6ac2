/*
 * Carries values and capture gestures between two parameters by listening to their events.
 * Enabling attaches the listeners and a first transfer brings the second parameter in line; after
 * that, an event from either side goes through its handler to Transfer, which asks MapValue for
 * the number to write to the other side. The handlers, the setting changes and the constraint's
 * carry-back share one depth counter, which tells a fresh change from the echo of a write. The
 * last values of both parameters are recorded after a transfer, as the starting point for the next
 * difference in diff mode.
 */
#include "datamodel/links/CCaptureParamConnection.h"

#include "core/events/TCommand.h"
#include "dsp/descriptions/IConstParamInfo.h"
#include "math/functions/FunctionsLibrary.h"
#include "math/functions/IFunction.h"

namespace Morvo::DataModel::Objects
{

using Math::FunctionsLibrary::Denormalize;
using Math::FunctionsLibrary::Normalize;

CCaptureParamConnection::CCaptureParamConnection(ICaptureParam* first, ICaptureParam* second)
    : m_first(first), m_second(second)
{
    // MapValue calls both functions without a null check, so they are set before anything can be
    // enabled.
    GetResponseCurveFunctions(kLinear, m_function, m_inverse);
}

CCaptureParamConnection::~CCaptureParamConnection()
{
    // Like a link's release: the listeners go, nothing fires and neither
    // parameter is called.
    Unlisten(m_second, kSecondValue);
    Unlisten(m_first, kFirstValue);
}

void CCaptureParamConnection::SetFirst(ICaptureParam* first)
{
    // Disabling clears the flag, so it is saved first. The old pointer must still be in place
    // while disabling, because the listeners are removed and a forwarded capture is ended through
    // it.
    const bool enabled = m_enabled;
    static_cast<Core::IEnable*>(this)->SetEnabled(false);
    m_first = first;
    static_cast<Core::IEnable*>(this)->SetEnabled(enabled);
}

void CCaptureParamConnection::SetSecond(ICaptureParam* second)
{
    const bool enabled = m_enabled;
    static_cast<Core::IEnable*>(this)->SetEnabled(false);
    m_second = second;
    static_cast<Core::IEnable*>(this)->SetEnabled(enabled);
}

void CCaptureParamConnection::Listen(ICaptureParam& param, int firstListener,
                                     void (CCaptureParamConnection::*value)(),
                                     void (CCaptureParamConnection::*begin)(),
                                     void (CCaptureParamConnection::*end)())
{
    using Command = Core::TCommand<CCaptureParamConnection>;
    // Three consecutive slots per parameter, in the order of the Listener enum: value, begin, end.
    // The first parameter uses 0 to 2, the second 3 to 5.
    m_listeners[firstListener] = new Command(this, value);
    m_listeners[firstListener + 1] = new Command(this, begin);
    m_listeners[firstListener + 2] = new Command(this, end);
    param.GetValueChangedEvent()->AddListener(m_listeners[firstListener]);
    param.GetBeginCaptureEvent()->AddListener(m_listeners[firstListener + 1]);
    param.GetEndCaptureEvent()->AddListener(m_listeners[firstListener + 2]);
}

void CCaptureParamConnection::Unlisten(ICaptureParam* param, int firstListener)
{
    // A command removed here may be the one running further up the stack;
    // nothing of it is touched once its call returns.
    Core::ICommand*& value = m_listeners[firstListener];
    Core::ICommand*& begin = m_listeners[firstListener + 1];
    Core::ICommand*& end = m_listeners[firstListener + 2];
    // Listen fills the three slots together, so the value slot stands for the whole group.
    if (param && value)
    {
        param->GetValueChangedEvent()->RemoveListener(value, true);
        param->GetBeginCaptureEvent()->RemoveListener(begin, true);
        param->GetEndCaptureEvent()->RemoveListener(end, true);
    }
}

void CCaptureParamConnection::SetEnabled(bool enabled)
{
    const bool old = m_enabled;
    if (m_first && m_second)
    {
        // Only the change from off to on attaches listeners; a repeated enable must not register a
        // second set.
        if (enabled && !old)
        {
            // A gesture already under way is mirrored before the second is listened to, so the
            // second's own begin event does not come back as a new gesture.
            if (m_first->IsCapturing())
                OnFirstBeginCapture();
            Listen(*m_first, kFirstValue, &CCaptureParamConnection::OnFirstValueChanged,
                   &CCaptureParamConnection::OnFirstBeginCapture, &CCaptureParamConnection::OnFirstEndCapture);
            // If the first is capturing, the second may be so only because of the forwarding
            // above, and that must not be sent back.
            if (!m_first->IsCapturing() && m_second->IsCapturing())
                OnSecondBeginCapture();
            Listen(*m_second, kSecondValue, &CCaptureParamConnection::OnSecondValueChanged,
                   &CCaptureParamConnection::OnSecondBeginCapture, &CCaptureParamConnection::OnSecondEndCapture);
            m_enabled = true;
            // Read before the first transfer, so that in diff mode the difference is zero and
            // enabling does not shift the second.
            m_lastFirst = m_first->GetValue();
            m_lastSecond = m_second->GetValue();
            OnFirstValueChanged();
        }
        else if (!enabled)
        {
            // The listeners go before the open gestures are closed, so the end events raised here
            // do not return to this object.
            Unlisten(m_second, kSecondValue);
            Unlisten(m_first, kFirstValue);
            if (m_firstCaptureForwarded)
                OnFirstEndCapture();
            if (m_secondCaptureForwarded)
                OnSecondEndCapture();
        }
    }
    // Stored even when a parameter is missing: setting the missing one later then starts the
    // listening.
    m_enabled = enabled;
    if (enabled != old)
        m_enabledChanged.Notify();
}

void CCaptureParamConnection::Pause(bool pause)
{
    if (pause == m_paused)
        return;
    // Cleared before the restart below, since its transfer would otherwise be skipped. Pausing
    // holds back values only; the listeners stay and captures are still mirrored.
    m_paused = pause;
    if (pause || !m_enabled)
        return;
    auto* self = static_cast<Core::IEnable*>(this);
    self->SetEnabled(false);
    self->SetEnabled(true);
}

void CCaptureParamConnection::Disconnect()
{
    // The first call already takes the listeners off both parameters. On an enabled connection the
    // two calls fire the enabled event four times.
    SetFirst(nullptr);
    SetSecond(nullptr);
}

void CCaptureParamConnection::SetResponseCurve(EParamValueCurve code)
{
    GetResponseCurveFunctions(code, m_function, m_inverse);
    ApplySetting();
}

void CCaptureParamConnection::SetNormalized(bool normalized)
{
    if (normalized == m_normalized)
        return;
    m_normalized = normalized;
    ApplySetting();
}

void CCaptureParamConnection::SetDiffMode(bool diffMode)
{
    if (diffMode == m_diffMode)
        return;
    m_diffMode = diffMode;
    if (!diffMode)
        ApplySetting();
}

void CCaptureParamConnection::SetReversed(bool reversed)
{
    if (reversed == m_reversed)
        return;
    m_reversed = reversed;
    // The second parameter is updated before the event, so listeners of an enabled connection find
    // the reversed value in place.
    ApplySetting();
    m_reversedChanged.Notify();
}

void CCaptureParamConnection::OnFirstBeginCapture()
{
    // Remembered so that disabling in the middle of a gesture can end the capture opened on the
    // second.
    m_firstCaptureForwarded = true;
    if (m_second)
        m_second->BeginCapture();
}

void CCaptureParamConnection::OnFirstValueChanged()
{
    Transfer(m_first, m_second, m_lastFirst);
}

void CCaptureParamConnection::OnFirstEndCapture()
{
    m_firstCaptureForwarded = false;
    if (m_second)
        m_second->EndCapture();
}

void CCaptureParamConnection::OnSecondBeginCapture()
{
    m_secondCaptureForwarded = true;
    if (m_first)
        m_first->BeginCapture();
}

void CCaptureParamConnection::OnSecondValueChanged()
{
    Transfer(m_second, m_first, m_lastSecond);
}

void CCaptureParamConnection::OnSecondEndCapture()
{
    m_secondCaptureForwarded = false;
    if (m_first)
        m_first->EndCapture();
}

void CCaptureParamConnection::ApplySetting()
{
    if (m_enabled)
        Transfer(m_first, m_second, m_lastFirst, true);
}

// `last` is a copy, so a nested transfer that records new values does not alter the starting point
// of this one.
void CCaptureParamConnection::Transfer(ICaptureParam* sender, ICaptureParam* receiver, double last, bool evenPaused)
{
    if (m_paused && !evenPaused)
        return;
    ++m_transferDepth;
    // Without this, a transfer at depth 2, such as the receiver's own change event, writes nothing
    // and the echo stops there.
    const bool carriesBack = m_constraint && !m_diffMode;
    if ((carriesBack || m_transferDepth < 2) && sender && receiver)
    {
        if (m_diffMode)
        {
            const double current = sender->GetValue();
            // Only the mapped movement is added, so the receiver keeps its offset. With a mapping
            // that returns x unchanged, a sender going from 2 to 5 moves a receiver at 10 to (10 +
            // 5) - 2 = 13.
            const double before = MapValue(*sender, *receiver, last);
            const double now = MapValue(*sender, *receiver, current);
            receiver->SetValue((receiver->GetValue() + now) - before);
        }
        else
        {
            const double value = MapValue(*sender, *receiver, sender->GetValue());
            receiver->SetValue(value);
            // A different value read back means the receiver adjusted it. With an unchanged
            // mapping, 12 written to a receiver that stops at 10 sends 10 back to the sender. The
            // depth check limits this to the outermost transfer; the 0.0 is unused outside diff
            // mode.
            if (receiver->GetValue() != value && m_constraint && m_transferDepth < 2)
                Transfer(receiver, sender, 0.0, evenPaused);
        }
        RecordLastValues();
    }
    --m_transferDepth;
}

void CCaptureParamConnection::RecordLastValues()
{
    // A listener of a write may have let go of either parameter.
    if (m_first)
        m_lastFirst = m_first->GetValue();
    if (m_second)
        m_lastSecond = m_second->GetValue();
}

double CCaptureParamConnection::MapValue(const ICaptureParam& sender, const ICaptureParam& receiver, double x) const
{
    const IConstParamInfo& from = sender.GetInfo();
    const IConstParamInfo& to = receiver.GetInfo();
    // The direction is told by the sender's address, not by a flag.
    if (&sender == m_first)
    {
        if (m_normalized)
        {
            // Example with a function that returns its input: 25 in 0..100 gives 0.25, reversed
            // 0.75, which is 7.5 in a target range of 0..10.
            double y = m_function->Evaluate(Normalize(x, from.GetMin(), from.GetMax()));
            if (m_reversed)
                y = 1.0 - y;
            return Denormalize(y, to.GetMin(), to.GetMax());
        }
        const double y = m_function->Evaluate(x);
        // Mirrors within the second's range: in 2..10, a result of 3 becomes 2 + (10 - 3) = 9.
        return m_reversed ? to.GetMin() + (to.GetMax() - y) : y;
    }
    if (m_normalized)
    {
        // Undoes the forward steps in the opposite order, reversal first and then the curve: 7.5
        // in 0..10 gives 0.75, then 0.25, then 25 in 0..100.
        double n = Normalize(x, from.GetMin(), from.GetMax());
        if (m_reversed)
            n = 1.0 - n;
        return Denormalize(m_inverse->Evaluate(n), to.GetMin(), to.GetMax());
    }
    // Here `from` is the second's description, so the same range is mirrored as on the way out: 9
    // in 2..10 returns to 3 before the inverse is applied.
    if (m_reversed)
        x = from.GetMin() + (from.GetMax() - x);
    return m_inverse->Evaluate(x);
}

} // namespace Morvo::DataModel::Objects
