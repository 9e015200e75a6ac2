/*
 * Builds the collections of texts, curves, surfaces and custom values that go into and come out of
 * an effect, with one element per description in the same order. An input starts with its own
 * counted copy of the default, which later stores replace, while an output starts by looking at a
 * value the effect keeps. The constructors do all the filling and hand over the lock last. Only
 * the lock's address is kept, so the lock must outlive the collection's use.
 */
#pragma once

#include "core/containers/IValueVector.h"
#include "core/containers/IVector.h"
#include "core/containers/TDynamicCollection.h"
#include "core/containers/TNCDynamicVector.h"
#include "dsp/descriptions/CCurveInfo.h"
#include "dsp/descriptions/CCustomPropertyInfo.h"
#include "dsp/descriptions/CStringInfo.h"
#include "dsp/descriptions/CSurfaceInfo.h"
#include "plugin/capture/TMTCaptureObjectFactory.h"
#include "plugin/capture/TMTRefCountCaptureObjectFactory.h"

#include <type_traits>

namespace Morvo::Audio::Plugin
{

// The inputs of one kind, built from the effect's descriptions: each starts
// with a copy of its description and its default value, then shares the
// given value lock.
template <class T, class Info, class InfoImpl>
class TMTRefCountCaptureObjectFactories
    : public CoreUtilities::TDynamicCollection<
          TMTRefCountCaptureObjectFactory<T, Info, InfoImpl>, DataModel::TICaptureObjectFactory<T, Info>,
          Containers::IVector<DataModel::TICaptureObjectFactory<T, Info>>,
          Core::TNCDynamicVector<TMTRefCountCaptureObjectFactory<T, Info, InfoImpl>>>
{
public:
    TMTRefCountCaptureObjectFactories(const Containers::IConstVector<Info>& descriptions,
                                      Core::ILock* valueLock)
    {
        const int count = descriptions.GetCount();
        // The elements cannot be copied, so the collection creates them empty and the loop fills
        // them in place through references. With no descriptions the collection stays empty.
        this->SetCount(count);
        for (int i = 0; i < count; ++i)
        {
            auto& input = this->GetItem(i);
            // The description must be copied before the value is set: the default is read from the
            // element's own copy, not from the caller's list. SetValue then clones that default,
            // so the stored item and the description never share an object.
            input.GetInfoImpl().Copy(descriptions.Get(i));
            // Unlocked: nobody else sees the object yet.
            input.SetValue(detail::DefaultOf(input.GetInfo()));
            // Stores from here on swap the item under this lock. The first store has already left
            // the changed flag set, so the audio side sees the default as a new value.
            input.SetValueLock(valueLock);
        }
    }
};

// The outputs of one kind, published read-only, each pointed at the
// effect's value of the same index without owning it; the publish lock is
// shared.
template <class T, class Info, class InfoImpl>
class TConstMTCaptureObjectFactories
    : public CoreUtilities::TDynamicCollection<
          TMTCaptureObjectFactory<T, Info, InfoImpl>, DataModel::TIConstCaptureObjectFactory<T, Info>,
          Containers::IVector<DataModel::TIConstCaptureObjectFactory<T, Info>>,
          Core::TNCDynamicVector<TMTCaptureObjectFactory<T, Info, InfoImpl>>>
{
public:
    // The values must have an entry for each description, since the descriptions alone set the
    // loop's range. The value objects are not copied, so they have to stay alive and in place
    // while the holders point at them.
    TConstMTCaptureObjectFactories(const Containers::IConstVector<Info>& descriptions,
                                   const Containers::IConstValueVector<T>& values,
                                   System::CPublishLock* valueLock)
    {
        const int count = descriptions.GetCount();
        this->SetCount(count);
        for (int i = 0; i < count; ++i)
        {
            auto& output = this->GetItem(i);
            output.GetInfoImpl().Copy(descriptions.Get(i));
            // A text is already a pointer and is passed as it is; the other kinds are references,
            // so their address is taken. Writing to the holder takes no lock, which is fine only
            // because no reader has the element yet.
            if constexpr (std::is_same_v<T, const char*>)
                output.GetValueHolder().Adopt(values.GetValue(i), false);
            else
                output.GetValueHolder().Borrow(&values.GetValue(i));
            // Sets the flag without firing an event. The first TakeChanged therefore returns true,
            // and the owner can announce the initial value like a later change.
            output.SetChanged(true);
            // From now on CreateValue copies the value as a reader of this lock, and the owner
            // must exclude the readers before it touches the holder again.
            output.SetValueLock(valueLock);
        }
    }
};

// The four kinds of inputs and outputs.
using CMTInputStrings = TMTRefCountCaptureObjectFactories<const char*, DataModel::Objects::IConstStringInfo,
                                                          DataModel::Objects::CStringInfo>;
using CMTInputCurves =
    TMTRefCountCaptureObjectFactories<const Math::IFunction&, DataModel::Objects::IConstCurveInfo,
                                      DataModel::Objects::CCurveInfo>;
using CMTInputSurfaces =
    TMTRefCountCaptureObjectFactories<const Math::IBinaryFunction&, DataModel::Objects::IConstSurfaceInfo,
                                      DataModel::Objects::CSurfaceInfo>;
using CMTInputCustomProperties =
    TMTRefCountCaptureObjectFactories<const DataModel::Objects::IDynamicPropertyValue&,
                                      DataModel::Objects::IConstCustomPropertyInfo,
                                      DataModel::Objects::CCustomPropertyInfo>;
using CMTOutputStrings = TConstMTCaptureObjectFactories<const char*, DataModel::Objects::IConstStringInfo,
                                                        DataModel::Objects::CStringInfo>;
using CMTOutputCurves =
    TConstMTCaptureObjectFactories<const Math::IFunction&, DataModel::Objects::IConstCurveInfo,
                                   DataModel::Objects::CCurveInfo>;
using CMTOutputSurfaces =
    TConstMTCaptureObjectFactories<const Math::IBinaryFunction&, DataModel::Objects::IConstSurfaceInfo,
                                   DataModel::Objects::CSurfaceInfo>;
using CMTOutputCustomProperties =
    TConstMTCaptureObjectFactories<const DataModel::Objects::IDynamicPropertyValue&,
                                   DataModel::Objects::IConstCustomPropertyInfo,
                                   DataModel::Objects::CCustomPropertyInfo>;

} // namespace Morvo::Audio::Plugin
