#pragma once

#include "core/events/CEventProvider.h"
#include "core/strings/CCharString.h"
#include "datamodel/CaptureInterfaces.h"
#include "dsp/descriptions/CStringInfo.h"

namespace Morvo::DataModel::Objects
{

// A read-only string capture object holding its own copy of a text (null is
// the empty text). Derived classes fire the events and move the capture flag.
class CConstCaptureString : public virtual IConstCaptureString
{
public:
    explicit CConstCaptureString(const char* text);
    CConstCaptureString(const CConstCaptureString&) = delete;
    CConstCaptureString& operator=(const CConstCaptureString&) = delete;
    ~CConstCaptureString() override = default;

    // Never null; valid until the text next changes.
    const char* GetValue() const override { return m_value.GetString(); }
    const IConstStringInfo& GetInfo() const override { return m_info; }
    CStringInfo& GetStringInfo() { return m_info; }

    Core::IEventProvider* GetValueChangedEvent() const override { return &m_valueChanged; }
    Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_captureBegun; }
    Core::IEventProvider* GetEndCaptureEvent() const override { return &m_captureEnded; }
    bool IsCapturing() const override { return m_capturing; }

protected:
    CStringInfo m_info;
    Core::CCharString m_value;
    mutable Core::CEventProvider m_valueChanged;
    mutable Core::CEventProvider m_captureBegun;
    mutable Core::CEventProvider m_captureEnded;
    bool m_capturing = false;
};

// The read-write string: SetValue compares the bytes (null equals "") and,
// only when they differ, stores through StoreValue and fires value-changed.
class CCaptureString : public CConstCaptureString, public virtual ICaptureString
{
public:
    CCaptureString();

    void SetValue(const char* text) override;
    void BeginCapture() override;
    void EndCapture() override;

protected:
    // Replaces the stored copy (null empties it); a derived class may take
    // the storing over.
    virtual void StoreValue(const char* text);
};

} // namespace Morvo::DataModel::Objects
