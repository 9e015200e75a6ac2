#pragma once

#include "datamodel/CaptureInterfaces.h"
#include "datamodel/links/TCaptureObjectLink.h"

namespace Morvo::DataModel::Objects
{

// Copies a text (the target keeps its own copy) from a source to a target ("STRING_LINK").
class CCaptureStringLink : public TCaptureObjectLink<IConstCaptureString, ICaptureString>
{
public:
    explicit CCaptureStringLink(IConstCaptureString* source = nullptr, ICaptureString* target = nullptr)
        : TCaptureObjectLink(source, target)
    {
    }
};

} // namespace Morvo::DataModel::Objects
