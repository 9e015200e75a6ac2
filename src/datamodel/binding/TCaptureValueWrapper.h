#pragma once

#include "datamodel/binding/TCaptureValueWrapperBase.h"
#include "datamodel/binding/detail/WrapperConversions.h"

#include <functional>
#include <type_traits>

namespace Morvo::DataModel
{

// A read-only capture object over a getter of TObject. TValue is the
// getter's type: bool, int, an enumeration, float or double for parameter
// wrappers (Info IConstParamInfo, CInfo CParamInfo), const char* for string
// wrappers (IConstStringInfo, CStringInfo). The getter runs on every
// GetValue; without an object the description's default is read.
template <class TObject, class Info, class CInfo, class TValue, class TEventProvider = Core::CEventProvider>
class TConstCaptureValueWrapper : public TCaptureValueWrapperBase<TObject, Info, CInfo, TEventProvider>
{
    using Base = TCaptureValueWrapperBase<TObject, Info, CInfo, TEventProvider>;

public:
    using T = typename Base::T;
    using Getter = TValue (TObject::*)() const;

    // Sources may be null; the listeners go only to those given.
    TConstCaptureValueWrapper(TObject* object, Getter getter, Core::IEventProvider* valueSource,
                              Core::IEventProvider* beginSource, Core::IEventProvider* endSource)
        : Base(object, valueSource, beginSource, endSource), m_getter(getter)
    {
    }

    T GetValue() const override
    {
        if (!this->m_object)
            return this->DefaultValue();
        const TValue value = std::invoke(m_getter, this->m_object);
        if constexpr (std::is_same_v<T, const char*>)
            return value ? value : ""; // a capture object's text is never null
        else
            return detail::PropertyToDouble(value);
    }

private:
    Getter m_getter;
};

// The read-write form: a setter taking TSetValue (int for enumerations) and
// optional capture members of the object.
template <class TObject, class Info, class CInfo, class TValue, class TSetValue,
          class TEventProvider = Core::CEventProvider>
class TCaptureValueWrapper : public TConstCaptureValueWrapper<TObject, Info, CInfo, TValue, TEventProvider>,
                             public virtual TICaptureObjectWrapper<TWrapperValue<Info>, Info>
{
    using Base = TConstCaptureValueWrapper<TObject, Info, CInfo, TValue, TEventProvider>;

public:
    using T = typename Base::T;
    using Getter = typename Base::Getter;
    using Setter = void (TObject::*)(TSetValue);
    using CaptureMember = void (TObject::*)();

    TCaptureValueWrapper(TObject* object, Getter getter, Setter setter, CaptureMember beginCapture,
                         CaptureMember endCapture, Core::IEventProvider* valueSource,
                         Core::IEventProvider* beginSource, Core::IEventProvider* endSource)
        : Base(object, getter, valueSource, beginSource, endSource), m_setter(setter),
          m_beginCapture(beginCapture), m_endCapture(endCapture)
    {
    }

    // Converts and calls the setter; then, without a value source, fires
    // value-changed (the object's event does it otherwise).
    void SetValue(T value) override
    {
        if (this->m_object)
        {
            if constexpr (std::is_same_v<T, const char*>)
                std::invoke(m_setter, this->m_object, value);
            else
                std::invoke(m_setter, this->m_object,
                            detail::DoubleToProperty<std::remove_cvref_t<TSetValue>>(value));
        }
        this->AfterWrite();
    }

    void BeginCapture() override { this->BeginCaptureThrough(m_beginCapture); }
    void EndCapture() override { this->EndCaptureThrough(m_endCapture); }

private:
    Setter m_setter;
    CaptureMember m_beginCapture;
    CaptureMember m_endCapture;
};

// A new read-only wrapper with a copy of `info` as its description; the
// caller owns the result and keeps its own description.
template <class TObject, class Info, class CInfo, class TValue, class TEventProvider = Core::CEventProvider>
TIConstCaptureObjectWrapper<TWrapperValue<Info>, Info>*
CreateConstCaptureValueWrapper(TObject* object, const std::type_identity_t<Info>& info,
                               TValue (TObject::*getter)() const, Core::IEventProvider* valueSource,
                               Core::IEventProvider* beginSource, Core::IEventProvider* endSource)
{
    auto* wrapper = new TConstCaptureValueWrapper<TObject, Info, CInfo, TValue, TEventProvider>(
        object, getter, valueSource, beginSource, endSource);
    wrapper->GetWrapperInfo().Copy(info);
    return wrapper;
}

// The read-write counterpart of CreateConstCaptureValueWrapper.
template <class TObject, class Info, class CInfo, class TValue, class TSetValue,
          class TEventProvider = Core::CEventProvider>
TICaptureObjectWrapper<TWrapperValue<Info>, Info>* CreateCaptureValueWrapper(
    TObject* object, const std::type_identity_t<Info>& info, TValue (TObject::*getter)() const,
    void (TObject::*setter)(TSetValue), std::type_identity_t<void (TObject::*)()> beginCapture,
    std::type_identity_t<void (TObject::*)()> endCapture, Core::IEventProvider* valueSource,
    Core::IEventProvider* beginSource, Core::IEventProvider* endSource)
{
    auto* wrapper = new TCaptureValueWrapper<TObject, Info, CInfo, TValue, TSetValue, TEventProvider>(
        object, getter, setter, beginCapture, endCapture, valueSource, beginSource, endSource);
    wrapper->GetWrapperInfo().Copy(info);
    return wrapper;
}

} // namespace Morvo::DataModel
