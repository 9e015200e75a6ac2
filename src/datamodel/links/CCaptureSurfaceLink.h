#pragma once

#include "datamodel/CaptureInterfaces.h"
#include "datamodel/links/TCaptureObjectLink.h"

namespace Morvo::DataModel::Objects
{

// Copies a surface (the target keeps a clone of the source's function) from a source to a target ("SURFACE_LINK").
class CCaptureSurfaceLink : public TCaptureObjectLink<IConstCaptureSurface, ICaptureSurface>
{
public:
    explicit CCaptureSurfaceLink(IConstCaptureSurface* source = nullptr, ICaptureSurface* target = nullptr)
        : TCaptureObjectLink(source, target)
    {
    }
};

} // namespace Morvo::DataModel::Objects
