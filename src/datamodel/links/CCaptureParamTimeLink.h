#pragma once

#include "datamodel/CaptureInterfaces.h"
#include "datamodel/links/TCaptureObjectTimeLink.h"

namespace Morvo::DataModel::Objects
{

// Moves a target parameter linearly from its present value to the source's
// over the duration ("PARAM_ANIMATED_LINK"). A target that clamps short of
// the end keeps the transition running until its time is up.
class CCaptureParamTimeLink : public TCaptureObjectTimeLink<IConstCaptureParam, ICaptureParam>
{
public:
    explicit CCaptureParamTimeLink(System::ITimerProvider* timers, IConstCaptureParam* source = nullptr,
                                   ICaptureParam* target = nullptr,
                                   const System::IPreciseCounter* counter = nullptr);

protected:
    bool StartTransition() override;
    bool Step(double t) override;

private:
    double m_startValue = 0.0;
    double m_endValue = 0.0;
};

} // namespace Morvo::DataModel::Objects
