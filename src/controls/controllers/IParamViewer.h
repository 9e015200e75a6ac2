#pragma once

#include "controls/controllers/IParamViewerConfig.h"
#include "core/events/IConstCapture.h"
#include "datamodel/CaptureInterfaces.h"
#include "datamodel/binding/IReverse.h"

namespace Morvo::DataModel::Controls
{

// A controller that shows one parameter as a position. Its own capture
// state (IConstCapture) is the widget's gesture; the parameter's gesture,
// also when it comes from elsewhere (host automation, another control), is
// mirrored by GetParamCapture. Events are valid as long as the viewer.
class IParamViewer : public virtual Core::IConstCapture,
                     public virtual IReverse,
                     public virtual IParamViewerConfig
{
public:
    // The bound parameter, never null.
    virtual IConstCaptureParam* GetParam() const = 0;
    // The parameter's value as a clamped position, as of the last update.
    virtual double GetPosition() const = 0;
    virtual const Core::IConstCapture* GetParamCapture() const = 0;
    // Fired when the position really changes.
    virtual Core::IEventProvider* GetPositionChangedEvent() const = 0;
};

} // namespace Morvo::DataModel::Controls
