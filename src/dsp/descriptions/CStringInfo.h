#pragma once

#include "dsp/descriptions/CObjectInfo.h"
#include "dsp/descriptions/IConstStringInfo.h"

namespace Morvo::DataModel::Objects
{

// A text value's description: name, comment and default text (null texts
// are stored as empty). The base's Copy and IsEqual still cover name and
// comment only; Copy from an IConstStringInfo takes the default too.
class CStringInfo : public CObjectInfo, public virtual IConstStringInfo
{
public:
    CStringInfo(const char* name = nullptr, const char* comment = nullptr, const char* defaultText = nullptr);
    CStringInfo(const CStringInfo& other);
    explicit CStringInfo(const IConstStringInfo& source);
    CStringInfo& operator=(const CStringInfo& other);

    const char* GetDefault() const override { return m_default.GetString(); }
    // Notifies even for the same text.
    void SetDefault(const char* text);

    using CObjectInfo::Copy;
    // Name, comment and default, then one notification.
    virtual void Copy(const IConstStringInfo& source);

private:
    Core::CCharString m_default;
};

} // namespace Morvo::DataModel::Objects
