#pragma once

#include "controls/controllers/IParamViewer.h"
#include "core/events/ICapture.h"
#include "core/events/IEnable.h"

namespace Morvo::DataModel::Controls
{

// A parameter viewer that also changes its parameter, as the mouse and
// keyboard controllers of the widgets drive it. ICapture opens and closes
// the widget's own gesture and passes it on to the parameter; every change
// is bracketed by it. A disabled control changes nothing (the gesture still
// works).
class IParamControl : public virtual IParamViewer,
                      public virtual Core::ICapture,
                      public virtual Core::IEnable
{
public:
    // Clamped to 0..1 and mapped to a value; a non-finite position is
    // ignored.
    virtual void SetPosition(double position) = 0;
    virtual void ResetToDefault() = 0;
    // Fine mode multiplies the positions of a discrete mapping by the fine
    // factor, or only tells the input controllers to divide their moves.
    virtual void SetFineMode(bool on) = 0;
    virtual bool IsFineMode() const = 0;
    // At least 1.
    virtual void SetFineFactor(int factor) = 0;
    virtual int GetFineFactor() const = 0;
    virtual ICaptureParam* GetWritableParam() const = 0;
    // How much farther a page key steps than an arrow key.
    virtual double GetPageFactor() const = 0;
};

} // namespace Morvo::DataModel::Controls
