#pragma once

#include "core/runtime/TTypeInfo.h"
#include "dsp/descriptions/IConstObjectInfo.h"

namespace Morvo::DataModel::Objects
{

class IParamValueToText;
class IParamPositionMapper;

// Value type codes of a parameter; any other code is treated as real.
enum EParamType
{
    kParamBoolean = 0,
    kParamInteger = 1, // also enumerations
    kParamReal = 2,
    kParamTrigger = 3,
};

// Read-only description of a numeric parameter. Texts may be null when
// absent. The converter and the mapper belong to the description.
class IConstParamInfo : public virtual IConstObjectInfo
{
public:
    virtual int GetType() const = 0;
    virtual const char* GetUnit() const = 0;
    virtual IParamValueToText& GetValueToText() const = 0;
    virtual IParamPositionMapper& GetPositionMapper() const = 0;
    virtual double GetMin() const = 0;
    virtual double GetDefault() const = 0;
    virtual double GetMax() const = 0;
};

} // namespace Morvo::DataModel::Objects

namespace Morvo::Runtime
{

template <>
struct TTypeTexts<DataModel::Objects::IConstParamInfo>
{
    static constexpr const char* Name = "IConstParamInfo";
    static constexpr const char* Id = "{DFBF1DCC-A091-49ea-A2A0-6A347FDEB201}";
};

} // namespace Morvo::Runtime
