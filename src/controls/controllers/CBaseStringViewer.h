#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"
#include "datamodel/CaptureInterfaces.h"

namespace Morvo::DataModel::Controls
{

// A read-only string that shows the string it follows, so that widgets bind
// once and the viewer can be re-pointed: value and description are the
// followed string's, and value-changed fires whenever the text shown
// changes, re-binding included. Its gesture is its own (the string control
// drives it). The string is borrowed and must outlive the viewer or be
// replaced first. User-interface thread only.
class CBaseStringViewer : public virtual IConstCaptureString
{
public:
    explicit CBaseStringViewer(IConstCaptureString& string);
    CBaseStringViewer(const CBaseStringViewer&) = delete;
    CBaseStringViewer& operator=(const CBaseStringViewer&) = delete;
    ~CBaseStringViewer() override;

    const char* GetValue() const override { return m_string->GetValue(); }
    const Objects::IConstStringInfo& GetInfo() const override
    {
        return m_string->GetInfo();
    }
    Core::IEventProvider* GetValueChangedEvent() const override
    {
        return &m_valueChanged;
    }
    Core::IEventProvider* GetBeginCaptureEvent() const override
    {
        return &m_gestureBegin;
    }
    Core::IEventProvider* GetEndCaptureEvent() const override
    {
        return &m_gestureEnd;
    }
    bool IsCapturing() const override { return m_gesturing; }

    // Moves the listener to `string` (null is refused: the binding stays);
    // fires value-changed only when the text differs from the old one's.
    void SetString(IConstCaptureString* string);

protected:
    bool m_gesturing = false;
    mutable Core::CEventProvider m_gestureBegin;
    mutable Core::CEventProvider m_gestureEnd;

private:
    void OnStringChanged() { m_valueChanged.Notify(); }

    mutable Core::CEventProvider m_valueChanged;
    IConstCaptureString* m_string = nullptr;
    Core::TCommand<CBaseStringViewer> m_stringListener;
};

} // namespace Morvo::DataModel::Controls
