#pragma once

#include "datamodel/CaptureInterfaces.h"
#include "datamodel/links/TCaptureObjectLink.h"

namespace Morvo::DataModel::Objects
{

// Copies a custom property value (the target keeps a clone) from a source to a target ("PROPERTY_LINK").
class CCaptureCustomPropertyLink : public TCaptureObjectLink<IConstCaptureCustomProperty, ICaptureCustomProperty>
{
public:
    explicit CCaptureCustomPropertyLink(IConstCaptureCustomProperty* source = nullptr, ICaptureCustomProperty* target = nullptr)
        : TCaptureObjectLink(source, target)
    {
    }
};

} // namespace Morvo::DataModel::Objects
