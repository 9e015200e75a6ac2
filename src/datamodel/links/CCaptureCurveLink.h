#pragma once

#include "datamodel/CaptureInterfaces.h"
#include "datamodel/links/TCaptureObjectLink.h"

namespace Morvo::DataModel::Objects
{

// Copies a curve (the target keeps a clone of the source's function) from a source to a target ("CURVE_LINK").
class CCaptureCurveLink : public TCaptureObjectLink<IConstCaptureCurve, ICaptureCurve>
{
public:
    explicit CCaptureCurveLink(IConstCaptureCurve* source = nullptr, ICaptureCurve* target = nullptr)
        : TCaptureObjectLink(source, target)
    {
    }
};

} // namespace Morvo::DataModel::Objects
