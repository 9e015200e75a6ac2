#pragma once

#include "core/events/CEventProvider.h"
#include "core/strings/CCharString.h"
#include "dsp/descriptions/IObjectInfo.h"

namespace Morvo::DataModel
{

// The base of the framework's description records: a name, a comment and the
// provider through which the record announces its own changes. Null texts
// are stored as empty, so the getters always return a text. Copies carry the
// texts, never the listeners.
class CObjectInfo : public virtual IObjectInfo
{
public:
    CObjectInfo(const char* name = nullptr, const char* comment = nullptr);
    CObjectInfo(const CObjectInfo& other);
    ~CObjectInfo() override = default;

    const char* GetName() const override { return m_name.GetString(); }
    const char* GetComment() const override { return m_comment.GetString(); }
    Core::IEventProvider& GetEventProvider() const override { return m_eventProvider; }

    void SetName(const char* name) override;
    void SetComment(const char* comment) override;

    // Takes name and comment of `source`, then notifies once.
    virtual void Copy(const IConstObjectInfo& source);
    virtual CObjectInfo& operator=(const CObjectInfo& other);
    // Name and comment only, compared byte-wise.
    virtual bool IsEqual(const IConstObjectInfo& other) const;

protected:
    void Notify() { m_eventProvider.Notify(); }
    // Name and comment of `source`, without a notification.
    void CopyTexts(const IConstObjectInfo& source);

private:
    mutable Core::CEventProvider m_eventProvider;
    Core::CCharString m_name;
    Core::CCharString m_comment;
};

} // namespace Morvo::DataModel
