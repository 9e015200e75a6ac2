#pragma once

#include "datamodel/objects/EParamValueCurve.h"

namespace Morvo::Core
{
class IEventProvider;
}

namespace Morvo::Math
{
class IFunction;
}

namespace Morvo::DataModel::Objects
{
class IConstParamInfo;
}

namespace Morvo::DataModel::Controls
{

// The mapping between a parameter's value and a control position (0 at the
// start of the travel, 1 at its end): the description's range and type, a
// scale, a response curve, a number of discrete positions and a zoom window.
// Setters that change the mapping fire the changed event last. Events are
// valid as long as the object; user-interface thread only.
class IParamViewerConfig
{
public:
    // The bound description, never null.
    virtual const Objects::IConstParamInfo* GetParamInfo() const = 0;
    // Shared functions, not owned (position to normalised value and back);
    // a null one is the identity. Fires changed even when nothing changed.
    virtual void SetResponseFunctions(const Math::IFunction* function,
                                      const Math::IFunction* inverse) = 0;
    virtual void SetResponseCurve(Objects::EParamValueCurve curve) = 0;
    virtual void SetLogScale(bool logScale) = 0;
    virtual void SetUseParameterCurve(bool use) = 0;
    // Never below 1; a non-finite zoom is ignored.
    virtual void SetZoom(double zoom) = 0;
    virtual double GetZoom() const = 0;
    // The position that stays in place when zooming; non-finite is ignored.
    virtual void SetZoomOffset(double offset) = 0;
    virtual double GetZoomOffset() const = 0;
    virtual void SetPositionsZoomEnabled(bool enabled) = 0;
    virtual bool IsPositionsZoomEnabled() const = 0;
    virtual void SetPositionsZoomBaseFactor(int factor) = 0;
    // -1 is no limit.
    virtual void SetMaxPositionsZoom(int maximum) = 0;
    // -1 is continuous; a discrete parameter caps the count at its own.
    virtual void SetPositionsCount(int count) = 0;
    virtual int GetPositionsCount() const = 0;
    // The count with the positions zoom applied.
    virtual int GetZoomedPositionsCount() const = 0;
    // The positions inside the zoom window.
    virtual double GetVisiblePositionsCount() const = 0;
    virtual void ResetPositionsCount() = 0;
    virtual double GetDefaultPosition(bool clamp) const = 0;
    // Where the range starts and ends on the control.
    virtual double GetMinPosition(bool clamp) const = 0;
    virtual double GetMaxPosition(bool clamp) const = 0;
    // Never NaN. Without clamp the result leaves 0..1 for a value outside
    // the zoom window.
    virtual double ValueToPosition(double value, bool clamp) const = 0;
    virtual double PositionToValue(double position) const = 0;
    virtual Core::IEventProvider* GetChangedEvent() const = 0;
    virtual Core::IEventProvider* GetZoomChangedEvent() const = 0;
    virtual Core::IEventProvider* GetZoomOffsetChangedEvent() const = 0;
    virtual Core::IEventProvider* GetParamInfoChangedEvent() const = 0;
    virtual ~IParamViewerConfig() = default;
};

} // namespace Morvo::DataModel::Controls
