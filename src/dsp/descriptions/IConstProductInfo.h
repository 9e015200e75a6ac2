#pragma once

#include "dsp/descriptions/IConstObjectInfo.h"

namespace Morvo::DataModel::Objects
{

// Who made a product and which version it is. The name is the product name
// and the comment its description (IConstObjectInfo). Texts belong to the
// record and stay valid until that field changes.
class IConstProductInfo : public virtual IConstObjectInfo
{
public:
    virtual const char* GetManufacturer() const = 0;
    virtual const char* GetShortName() const = 0;
    virtual const char* GetVersion() const = 0;
    virtual const char* GetCopyright() const = 0;
};

} // namespace Morvo::DataModel::Objects
