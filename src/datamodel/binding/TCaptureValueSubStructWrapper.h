#pragma once

#include "datamodel/binding/TCaptureValueWrapperBase.h"
#include "datamodel/binding/detail/WrapperConversions.h"

#include <functional>

namespace Morvo::DataModel
{

// A read-only parameter wrapper over one integer field of a structure
// property (a C2DPoint, C2DSize or C2DVector read by value). A missing
// object, structure getter or field getter reads the description's default.
template <class TObject, class Info, class CInfo, class TStruct, class TField,
          class TEventProvider = Core::CEventProvider>
class TConstCaptureValueSubStructWrapper
    : public TCaptureValueWrapperBase<TObject, Info, CInfo, TEventProvider>
{
    using Base = TCaptureValueWrapperBase<TObject, Info, CInfo, TEventProvider>;

public:
    using T = typename Base::T;
    using StructGetter = TStruct (TObject::*)() const;
    using FieldGetter = TField (TStruct::*)() const;

    TConstCaptureValueSubStructWrapper(TObject* object, StructGetter structGetter, FieldGetter fieldGetter,
                                       Core::IEventProvider* valueSource, Core::IEventProvider* beginSource,
                                       Core::IEventProvider* endSource)
        : Base(object, valueSource, beginSource, endSource), m_fieldGetter(fieldGetter),
          m_structGetter(structGetter)
    {
    }

    T GetValue() const override
    {
        if (!this->m_object || !m_structGetter || !m_fieldGetter)
            return this->DefaultValue();
        const TStruct value = std::invoke(m_structGetter, this->m_object);
        return detail::PropertyToDouble(std::invoke(m_fieldGetter, value));
    }

protected:
    FieldGetter m_fieldGetter;
    StructGetter m_structGetter;
};

// The read-write form: writes the field into a copy of the structure just
// read and hands the whole copy to the structure setter, so the other fields
// keep their values. Without object, structure accessors or field setter the
// write changes nothing (value-changed still fires without a value source).
template <class TObject, class Info, class CInfo, class TStruct, class TField, class TSetField,
          class TEventProvider = Core::CEventProvider>
class TCaptureValueSubStructWrapper
    : public TConstCaptureValueSubStructWrapper<TObject, Info, CInfo, TStruct, TField, TEventProvider>,
      public virtual TICaptureObjectWrapper<TWrapperValue<Info>, Info>
{
    using Base = TConstCaptureValueSubStructWrapper<TObject, Info, CInfo, TStruct, TField, TEventProvider>;

public:
    using T = typename Base::T;
    using StructGetter = typename Base::StructGetter;
    using FieldGetter = typename Base::FieldGetter;
    using StructSetter = void (TObject::*)(const TStruct&);
    using FieldSetter = void (TStruct::*)(TSetField);
    using CaptureMember = void (TObject::*)();

    TCaptureValueSubStructWrapper(TObject* object, StructGetter structGetter, StructSetter structSetter,
                                  FieldGetter fieldGetter, FieldSetter fieldSetter,
                                  CaptureMember beginCapture, CaptureMember endCapture,
                                  Core::IEventProvider* valueSource, Core::IEventProvider* beginSource,
                                  Core::IEventProvider* endSource)
        : Base(object, structGetter, fieldGetter, valueSource, beginSource, endSource),
          m_fieldSetter(fieldSetter), m_structSetter(structSetter), m_beginCapture(beginCapture),
          m_endCapture(endCapture)
    {
    }

    void SetValue(T value) override
    {
        if (this->m_object && this->m_structGetter && m_fieldSetter && m_structSetter)
        {
            TStruct copy = std::invoke(this->m_structGetter, this->m_object);
            std::invoke(m_fieldSetter, copy, detail::DoubleToProperty<TSetField>(value));
            std::invoke(m_structSetter, this->m_object, copy);
        }
        this->AfterWrite();
    }

    void BeginCapture() override { this->BeginCaptureThrough(m_beginCapture); }
    void EndCapture() override { this->EndCaptureThrough(m_endCapture); }

private:
    FieldSetter m_fieldSetter;
    StructSetter m_structSetter;
    CaptureMember m_beginCapture;
    CaptureMember m_endCapture;
};

} // namespace Morvo::DataModel
