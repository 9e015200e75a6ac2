#pragma once

#include "datamodel/CaptureInterfaces.h"

namespace Morvo::Core
{
class IEventProvider;
}

namespace Morvo::DataModel::Controls
{

class IParamViewerConfig;

// The controller of a curve graph: one value-to-position configuration per
// axis and the events the graph redraws on. Events and configurations are
// valid as long as the viewer.
class ICurveViewer
{
public:
    // A vertical graph runs x upwards and y across.
    virtual void SetVertical(bool vertical) = 0;
    virtual bool IsVertical() const = 0;
    virtual IParamViewerConfig* GetXConfig() = 0;
    virtual const IParamViewerConfig* GetXConfig() const = 0;
    virtual IParamViewerConfig* GetYConfig() = 0;
    virtual const IParamViewerConfig* GetYConfig() const = 0;
    // The bound curve, never null.
    virtual IConstCaptureCurve* GetCurve() const = 0;
    // The curve's position over an x position, which is quantised like a
    // control position.
    virtual double GetYPosition(double xPosition, bool clamp) const = 0;
    // Each axis back to its description's own count, x first.
    virtual void ResetPositionsCounts() = 0;
    // Any change that alters the drawing.
    virtual Core::IEventProvider* GetChangedEvent() const = 0;
    // An axis mapping or the orientation changed (before changed).
    virtual Core::IEventProvider* GetMappingChangedEvent() const = 0;
    virtual Core::IEventProvider* GetZoomChangedEvent() const = 0;
    virtual ~ICurveViewer() = default;
};

} // namespace Morvo::DataModel::Controls
