#pragma once

#include "core/serialization/IDynamicPropertyValue.h"
#include "dsp/descriptions/CObjectInfo.h"
#include "dsp/descriptions/IConstCustomPropertyInfo.h"

#include <memory>

namespace Morvo::DataModel::Objects
{

// A custom property's description: name, comment, a default value (an empty
// value unless set, never null) and an optional auxiliary value. Both values
// are owned; setters and copies store clones.
class CCustomPropertyInfo : public CObjectInfo, public virtual IConstCustomPropertyInfo
{
public:
    CCustomPropertyInfo(const char* name = nullptr, const char* comment = nullptr,
                        const IDynamicPropertyValue* auxiliaryValue = nullptr);
    CCustomPropertyInfo(const CCustomPropertyInfo& other);
    explicit CCustomPropertyInfo(const IConstCustomPropertyInfo& source);
    CCustomPropertyInfo& operator=(const CCustomPropertyInfo& other);
    ~CCustomPropertyInfo() override;

    const IDynamicPropertyValue& GetDefaultValue() const override { return *m_defaultValue; }
    const IDynamicPropertyValue* GetAuxiliaryValue() const override { return m_auxiliaryValue.get(); }

    void SetDefaultValue(const IDynamicPropertyValue& value, bool notify = true);
    // Null leaves no auxiliary value.
    void SetAuxiliaryValue(const IDynamicPropertyValue* value, bool notify = true);

    using CObjectInfo::Copy;
    // Name, comment and clones of both values, then one notification.
    virtual void Copy(const IConstCustomPropertyInfo& source);

private:
    static std::unique_ptr<IDynamicPropertyValue> CloneOf(const IDynamicPropertyValue* value);

    std::unique_ptr<IDynamicPropertyValue> m_defaultValue;
    std::unique_ptr<IDynamicPropertyValue> m_auxiliaryValue;
};

} // namespace Morvo::DataModel::Objects
