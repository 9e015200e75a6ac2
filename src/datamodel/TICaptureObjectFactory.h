#pragma once

#include "core/events/ICapture.h"
#include "core/events/TIValueFactory.h"

namespace Morvo::DataModel
{

// The factory flavour of the capture interfaces, for values shared across
// threads: readers never see the stored value, they get a copy they own
// (TIConstValueFactory::CreateValue). The plug-in layer implements them.
template <class T>
class TIConstCaptureValueFactory : public virtual Core::TIConstValueFactory<T>,
                                   public virtual Core::IConstCapture
{
};

template <class T>
class TICaptureValueFactory : public virtual Core::TIValueFactory<T>,
                              public virtual TIConstCaptureValueFactory<T>,
                              public virtual Core::ICapture
{
};

template <class T, class Info>
class TIConstCaptureObjectFactory : public virtual TIConstCaptureValueFactory<T>
{
public:
    // The object's own description, valid as long as the object.
    virtual const Info& GetInfo() const = 0;
};

template <class T, class Info>
class TICaptureObjectFactory : public virtual TIConstCaptureObjectFactory<T, Info>,
                               public virtual TICaptureValueFactory<T>
{
};

} // namespace Morvo::DataModel
