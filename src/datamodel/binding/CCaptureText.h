#pragma once

#include "core/events/CEventProvider.h"
#include "core/strings/CCharString.h"
#include "datamodel/TICaptureValue.h"

namespace Morvo::DataModel
{

// A watched text without a description: the text model of edit boxes,
// tooltips and dialogs. SetValue fires value-changed on every call, equal
// text or not; assignment fires nothing. Single-threaded; listeners are
// borrowed and must be removed before they go.
class CCaptureText : public virtual TICaptureValue<const char*>
{
public:
    // Null is the empty text.
    explicit CCaptureText(const char* text = nullptr);
    // Takes the text only: own events without listeners, idle.
    CCaptureText(const CCaptureText& other);
    CCaptureText& operator=(const CCaptureText&) = delete;
    // Replaces the text without firing.
    CCaptureText& operator=(const char* text);
    ~CCaptureText() override = default;

    // Never null; valid until the text is next replaced.
    const char* GetValue() const override { return m_text.GetString(); }
    void SetValue(const char* text) override;

    Core::IEventProvider* GetValueChangedEvent() const override { return &m_valueChanged; }
    Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_captureBegun; }
    Core::IEventProvider* GetEndCaptureEvent() const override { return &m_captureEnded; }

    bool IsCapturing() const override { return m_capturing; }
    void BeginCapture() override;
    void EndCapture() override;

private:
    Core::CCharString m_text;
    mutable Core::CEventProvider m_valueChanged;
    mutable Core::CEventProvider m_captureBegun;
    mutable Core::CEventProvider m_captureEnded;
    bool m_capturing = false;
};

} // namespace Morvo::DataModel
