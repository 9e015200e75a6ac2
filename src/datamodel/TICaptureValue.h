#pragma once

#include "core/events/ICapture.h"
#include "core/events/TIValue.h"

namespace Morvo::DataModel
{

// An observable value with a capture state.
template <class T>
class TIConstCaptureValue : public virtual Core::TIConstValue<T>, public virtual Core::IConstCapture
{
};

template <class T>
class TICaptureValue : public virtual Core::TIValue<T>,
                       public virtual TIConstCaptureValue<T>,
                       public virtual Core::ICapture
{
};

} // namespace Morvo::DataModel
