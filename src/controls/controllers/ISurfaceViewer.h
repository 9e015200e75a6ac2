#pragma once

#include "datamodel/CaptureInterfaces.h"

namespace Morvo::Core
{
class IEventProvider;
}

namespace Morvo::DataModel::Controls
{

class IParamViewerConfig;

// The controller of a surface view: one value-to-position configuration per
// axis (z the value) and the events the view redraws on. Events and
// configurations are valid as long as the viewer.
class ISurfaceViewer
{
public:
    virtual IParamViewerConfig* GetXConfig() = 0;
    virtual const IParamViewerConfig* GetXConfig() const = 0;
    virtual IParamViewerConfig* GetYConfig() = 0;
    virtual const IParamViewerConfig* GetYConfig() const = 0;
    virtual IParamViewerConfig* GetZConfig() = 0;
    virtual const IParamViewerConfig* GetZConfig() const = 0;
    // The surface's position over an x and a y position, both quantised like
    // control positions.
    virtual double GetZPosition(double xPosition, double yPosition,
                                bool clamp) const = 0;
    // Each axis back to its description's own count: x, y, then z.
    virtual void ResetPositionsCounts() = 0;
    virtual Core::IEventProvider* GetChangedEvent() const = 0;
    // An axis mapping changed (before changed).
    virtual Core::IEventProvider* GetMappingChangedEvent() const = 0;
    virtual Core::IEventProvider* GetZoomChangedEvent() const = 0;
    // The bound surface, never null.
    virtual IConstCaptureSurface* GetSurface() const = 0;
    virtual ~ISurfaceViewer() = default;
};

} // namespace Morvo::DataModel::Controls
