/*
 * Registers the sub-objects that hang below a model object's id, such as ".min", ".name",
 * ".length" or ".capturing". Each public function turns fields of a description or capture object
 * into wrappers and passes a build callback to Register, which skips paths the exposure hides,
 * adds the dynamic object to the model and hands over ownership of the helpers. A sub-object with
 * a value then gets its own ".value_changed" event. The source objects are borrowed and must
 * outlive what is registered on them. A true result means that nothing failed, not that a
 * sub-object exists.
 */
#include "skin/model/CaptureSubObjects.h"

#include "core/events/CEventProviderMux.h"
#include "datamodel/objects/CCaptureParam.h"
#include "dsp/descriptions/IConstCurveInfo.h"
#include "dsp/descriptions/IConstSurfaceInfo.h"
#include "skin/model/ISkinModelExposure.h"
#include "skin/model/ModelDynamicObjects.h"
#include "skin/model/ModelValueWrappers.h"

#include <cfloat>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Morvo::AppEngine
{

namespace
{

using DataModel::Objects::CParamInfo;
using DataModel::Objects::CStringInfo;
using DataModel::Objects::IConstParamInfo;

// Far above INT_MAX, the largest value CStringLength returns, so no length can pass this bound.
constexpr double kLengthMax = 9999999999999998.0;

// What one sub-object is made of: its dynamic object, the event its own
// ".value_changed" names (none for descriptions) and the objects the model
// must own, in the order it adopts them (a mux before the wrapper that
// listens to it).
struct SubObject
{
    Runtime::CDynamicObject* dynamicObject = nullptr;
    // Borrowed: it points to the wrapper that is also held in owned.
    Core::IValueChangedEventProvider* valueChanged = nullptr;
    std::vector<std::unique_ptr<Core::IDestroy>> owned;

    template <class T>
    T* Own(T* object)
    {
        // The adapter lets objects of unrelated types share one list and be destroyed through
        // IDestroy. Call Own in order of dependency, because the model adopts in this order.
        owned.push_back(std::make_unique<CoreUtilities::TDestroyAdapter<T>>(object));
        return object;
    }
};

std::string Text(const char* text)
{
    return text ? text : "";
}

// A null exposure hides nothing, so every sub-object is then registered.
bool Hidden(ISkinModelExposure* exposure, const std::string& path)
{
    return exposure && !exposure->IsExposed(path.c_str());
}

// Runs build at most once and before returning, which is why callers can pass lambdas that capture
// their locals by reference. A hidden path succeeds without building anything.
bool Register(ISkinModel& model, const std::string& path, ISkinModelExposure* exposure,
              const std::function<SubObject()>& build)
{
    if (Hidden(exposure, path))
        return true;
    SubObject sub = build();
    // The helpers stay in sub.owned until the dictionary has accepted the path, so a refusal can
    // still release them. The explicit loop from the back is needed because a vector does not
    // promise the order in which it destroys its elements.
    if (!model.GetObjects().Add(path.c_str(), sub.dynamicObject, 1))
    {
        // Released at once, the last made first.
        while (!sub.owned.empty())
            sub.owned.pop_back();
        return false;
    }
    // release() hands each helper over to the model, first made first, so that the model's release
    // from the back destroys a wrapper before the mux it listens to.
    for (std::unique_ptr<Core::IDestroy>& object : sub.owned)
        model.AdoptObject(object.release());
    if (!sub.valueChanged)
        return true;
    // Extends the path once more: gain.min leads to gain.min.value_changed, which is checked
    // against the exposure on its own. If this step fails the result is false, but gain.min stays
    // registered.
    return RegisterValueChanged(model, path.c_str(), exposure, *sub.valueChanged);
}

template <class W>
SubObject ReadOnlyParam(W* wrapper)
{
    SubObject sub;
    sub.Own(wrapper);
    // The null second argument leaves out the writable side, so the dynamic object offers the
    // wrapper for reading only.
    sub.dynamicObject = MakeCaptureObject<ParamKind>(wrapper, nullptr);
    sub.valueChanged = wrapper;
    return sub;
}

template <class W>
SubObject WritableParam(W* wrapper)
{
    SubObject sub;
    sub.Own(wrapper);
    // The same wrapper serves as the readable and the writable side, so what is written here goes
    // through the wrapper's setter to the source field.
    sub.dynamicObject = MakeCaptureObject<ParamKind>(wrapper, wrapper);
    sub.valueChanged = wrapper;
    return sub;
}

template <class W>
SubObject ReadOnlyString(W* wrapper)
{
    SubObject sub;
    sub.Own(wrapper);
    sub.dynamicObject = MakeCaptureObject<StringKind>(wrapper, nullptr);
    sub.valueChanged = wrapper;
    return sub;
}

template <class W>
SubObject WritableString(W* wrapper)
{
    SubObject sub;
    sub.Own(wrapper);
    sub.dynamicObject = MakeCaptureObject<StringKind>(wrapper, wrapper);
    sub.valueChanged = wrapper;
    return sub;
}

void SetStringInfo(CStringInfo& info, const std::string& name, const char* defaultText)
{
    info.SetName(name.c_str());
    info.SetDefault(defaultText);
}

// Describes an on/off value: boolean, 0 to 1, off by default.
void SetFlagInfo(CParamInfo& info, const std::string& name)
{
    info.SetType(DataModel::Objects::kParamBoolean);
    info.SetMin(0.0);
    info.SetMax(1.0);
    info.SetDefault(0.0);
    info.SetName(name.c_str());
}

// The description is borrowed, not owned: owned stays empty, so info must outlive the model's
// entry. With valueChanged left null, Register adds no ".value_changed" below it.
bool RegisterInfo(ISkinModel& model, const std::string& path, ISkinModelExposure* exposure,
                  const IConstParamInfo& info)
{
    return Register(model, path, exposure,
                    [&]
                    {
                        SubObject sub;
                        sub.dynamicObject = MakeDescriptionObject(&info);
                        return sub;
                    });
}

// 1.0 while the object captures, following its begin and end events.
bool RegisterCapturing(ISkinModel& model, const std::string& id, ISkinModelExposure* exposure,
                       Core::IConstCapture& object)
{
    // The label is built from the id, not from the object's own name. For an id osc.gain whose
    // object is named Gain the label is "osc.gain Capturing", while its minimum is labelled "Gain
    // Min".
    return Register(model, id + ".capturing", exposure,
                    [&]
                    {
                        SubObject sub;
                        // Joins the begin and end events into one, since the wrapper takes a
                        // single event to listen to. It must be owned before the wrapper so that
                        // it is released after it.
                        auto* mux = sub.Own(new CoreUtilities::CEventProviderMux(
                            object.GetBeginCaptureEvent(), object.GetEndCaptureEvent()));
                        auto* wrapper = sub.Own(new CCapturingWrapper(
                            &object, &Core::IConstCapture::IsCapturing, mux, nullptr, nullptr));
                        SetFlagInfo(wrapper->GetWrapperInfo(), id + " Capturing");
                        sub.dynamicObject = MakeCaptureObject<ParamKind>(wrapper, nullptr);
                        sub.valueChanged = wrapper;
                        return sub;
                    });
}

} // namespace

bool RegisterValueChanged(ISkinModel& model, const char* id, ISkinModelExposure* exposure,
                          Core::IValueChangedEventProvider& source)
{
    const std::string path = Text(id) + ".value_changed";
    if (Hidden(exposure, path))
        return true;
    // The event is part of source, so it is passed with ownership 0 and source has to live as long
    // as the entry.
    return model.AddObject(path.c_str(), source.GetValueChangedEvent(), exposure, 0);
}

bool RegisterParamInfo(ISkinModel& model, const char* id, ISkinModelExposure* exposure,
                       const IConstParamInfo& info)
{
    return RegisterInfo(model, Text(id) + ".info", exposure, info);
}

bool RegisterCurveInfos(ISkinModel& model, const char* id, ISkinModelExposure* exposure,
                        const DataModel::Objects::IConstCurveInfo& info)
{
    const std::string base = Text(id);
    // Stops at the first failure: if x_info is refused, y_info is not tried, and an x_info already
    // added stays. The field functions below go on after a failure instead.
    return RegisterInfo(model, base + ".x_info", exposure, info.GetXParamInfo()) &&
           RegisterInfo(model, base + ".y_info", exposure, info.GetYParamInfo());
}

bool RegisterSurfaceInfos(ISkinModel& model, const char* id, ISkinModelExposure* exposure,
                          const DataModel::Objects::IConstSurfaceInfo& info)
{
    const std::string base = Text(id);
    // Same rule for three axes: a refused y_info leaves x_info registered and z_info untried.
    return RegisterInfo(model, base + ".x_info", exposure, info.GetXParamInfo()) &&
           RegisterInfo(model, base + ".y_info", exposure, info.GetYParamInfo()) &&
           RegisterInfo(model, base + ".z_info", exposure, info.GetZParamInfo());
}

bool RegisterConstParamFields(ISkinModel& model, const char* id, ISkinModelExposure* exposure,
                              ParamKind::Const& param)
{
    const std::string base = Text(id);
    // The wrappers only read through the description.
    auto* info = const_cast<IConstParamInfo*>(&param.GetInfo());
    // Read once, so the labels keep the name the parameter had at registration, even if it is
    // renamed later.
    const std::string name = Text(info->GetName());
    // One event for the whole description: each field wrapper listens to it, so a change to the
    // unit also reaches the wrappers for min and max.
    Core::IEventProvider* changed = &info->GetEventProvider();

    auto field = [&](const char* suffix, const char* label, double (IConstParamInfo::*getter)() const,
                     const std::function<void(CParamInfo&)>& adjust)
    {
        return Register(model, base + suffix, exposure,
                        [&]
                        {
                            auto* wrapper =
                                new CConstParamFieldWrapper(info, getter, changed, nullptr, nullptr);
                            // Copy has to come first, because the label and the adjusted range
                            // replace parts of what it brings over.
                            wrapper->GetWrapperInfo().Copy(*info);
                            wrapper->GetWrapperInfo().SetName((name + label).c_str());
                            adjust(wrapper->GetWrapperInfo());
                            return ReadOnlyParam(wrapper);
                        });
    };
    // Taken at registration to describe the fixed fields. For a range of -60 to 12, ".min" is
    // described with maximum and default -60 and ".max" with minimum and default 12, so each range
    // shrinks to the one value the field has.
    const double min = info->GetMin();
    const double max = info->GetMax();
    // From here on the call stands to the left of "&& ok", so it runs even after an earlier
    // failure. If ".min" is refused, ".max" is still tried and the final result is false.
    bool ok = field(".default", " Default", &IConstParamInfo::GetDefault, [](CParamInfo&) {});
    ok = field(".min", " Min", &IConstParamInfo::GetMin,
               [min](CParamInfo& copy)
               {
                   copy.SetMax(min);
                   copy.SetDefault(min);
               }) &&
         ok;
    ok = field(".max", " Max", &IConstParamInfo::GetMax,
               [max](CParamInfo& copy)
               {
                   copy.SetMin(max);
                   copy.SetDefault(max);
               }) &&
         ok;
    ok = Register(model, base + ".unit", exposure,
                  [&]
                  {
                      // Text fields use a string wrapper, but listen to the same description event
                      // as the numeric ones.
                      auto* wrapper =
                          new CConstUnitWrapper(info, &IConstParamInfo::GetUnit, changed, nullptr, nullptr);
                      SetStringInfo(wrapper->GetWrapperInfo(), name + " Unit", info->GetUnit());
                      return ReadOnlyString(wrapper);
                  }) &&
         ok;
    ok = Register(model, base + ".name", exposure,
                  [&]
                  {
                      auto* wrapper = new CConstNameWrapper(info, &DataModel::IConstObjectInfo::GetName,
                                                            changed, nullptr, nullptr);
                      SetStringInfo(wrapper->GetWrapperInfo(), name + " Name", info->GetName());
                      return ReadOnlyString(wrapper);
                  }) &&
         ok;
    // Called before ok is tested, so ".capturing" is registered even when one of the fields
    // failed.
    return RegisterCapturing(model, base, exposure, param) && ok;
}

// The writable counterpart of RegisterConstParamFields: the wrappers get setters on the
// parameter's own description, so writing to ".max" changes the range of the parameter itself.
bool RegisterParamFields(ISkinModel& model, const char* id, ISkinModelExposure* exposure,
                         DataModel::Objects::CCaptureParam& param)
{
    const std::string base = Text(id);
    CParamInfo* info = &param.GetParamInfo();
    const std::string name = Text(info->GetName());
    Core::IEventProvider* changed = &info->GetEventProvider();

    auto field = [&](const char* suffix, const char* label, double (CParamInfo::*getter)() const,
                     void (CParamInfo::*setter)(double), double defaultValue)
    {
        return Register(model, base + suffix, exposure,
                        [&]
                        {
                            auto* wrapper = new CParamFieldWrapper(info, getter, setter, nullptr, nullptr,
                                                                   changed, nullptr, nullptr);
                            CParamInfo& own = wrapper->GetWrapperInfo();
                            own.Copy(*info);
                            own.SetName((name + label).c_str());
                            // Replaces the copied range, which would describe the limits by their
                            // own present values: for a parameter from 0 to 1, ".max" could not be
                            // given as 2. The lower bound is -DBL_MAX because DBL_MIN is the
                            // smallest positive normal number, not the most negative one.
                            own.SetMin(-DBL_MAX);
                            own.SetMax(DBL_MAX);
                            // The field's value at registration, so the default of ".min" is the
                            // minimum the parameter began with and does not follow later writes.
                            own.SetDefault(defaultValue);
                            return WritableParam(wrapper);
                        });
    };
    bool ok =
        field(".default", " Default", &CParamInfo::GetDefault, &CParamInfo::SetDefault, info->GetDefault());
    ok = field(".min", " Min", &CParamInfo::GetMin, &CParamInfo::SetMin, info->GetMin()) && ok;
    ok = field(".max", " Max", &CParamInfo::GetMax, &CParamInfo::SetMax, info->GetMax()) && ok;

    auto text = [&](const char* suffix, const char* label, const char* (CParamInfo::*getter)() const,
                    void (CParamInfo::*setter)(const char*))
    {
        return Register(model, base + suffix, exposure,
                        [&]
                        {
                            auto* wrapper = new CNameWrapper(info, getter, setter, nullptr, nullptr, changed,
                                                             nullptr, nullptr);
                            // Calls the getter once through the member pointer, so the text found
                            // at registration becomes the default.
                            SetStringInfo(wrapper->GetWrapperInfo(), name + label, (info->*getter)());
                            return WritableString(wrapper);
                        });
    };
    ok = text(".unit", " Unit", &CParamInfo::GetUnit, &CParamInfo::SetUnit) && ok;
    ok = text(".name", " Name", &CParamInfo::GetName, &CParamInfo::SetName) && ok;
    return RegisterCapturing(model, base, exposure, param) && ok;
}

bool RegisterStringFields(ISkinModel& model, const char* id, ISkinModelExposure* exposure,
                          StringKind::Const& string)
{
    const std::string base = Text(id);
    bool ok = true;
    // Tested here as well as in Register, because the length getter is created outside the build
    // callback; without this check a hidden path would still leave an unused getter with the
    // model.
    if (!Hidden(exposure, base + ".length"))
    {
        // The getter is the model's from the start, registered or not.
        auto* length = new CStringLength(&string);
        // Adopted before Register adopts the wrapper, so the wrapper, which keeps a pointer to the
        // getter, is released first.
        AdoptObject(model, length);
        ok = Register(model, base + ".length", exposure,
                      [&]
                      {
                          // Listens to the string's own value event, not to its description,
                          // because the length changes with the text.
                          auto* wrapper =
                              new CStringLengthWrapper(length, &CStringLength::GetLength,
                                                       string.GetValueChangedEvent(), nullptr, nullptr);
                          CParamInfo& info = wrapper->GetWrapperInfo();
                          info.SetType(DataModel::Objects::kParamReal);
                          info.SetMin(0.0);
                          info.SetDefault(0.0);
                          info.SetMax(kLengthMax);
                          info.SetName((Text(string.GetInfo().GetName()) + " Length").c_str());
                          return ReadOnlyParam(wrapper);
                      });
    }
    return RegisterCapturing(model, base, exposure, string) && ok;
}

bool RegisterActionFields(ISkinModel& model, const char* id, ISkinModelExposure* exposure,
                          DataModel::IConstAction& action)
{
    const std::string base = Text(id);
    auto* info = const_cast<DataModel::IConstActionInfo*>(&action.GetInfo());
    const std::string name = Text(info->GetName());
    // Follows the action's running event, while ".name" below follows the description's event, so
    // starting an action does not disturb the name.
    bool ok = Register(model, base + ".running", exposure,
                       [&]
                       {
                           auto* wrapper =
                               new CRunningWrapper(&action, &DataModel::IConstAction::IsRunning,
                                                   &action.GetRunningChangedEvent(), nullptr, nullptr);
                           SetFlagInfo(wrapper->GetWrapperInfo(), name + " Running");
                           return ReadOnlyParam(wrapper);
                       });
    // Tried even if ".running" failed; the earlier result is combined afterwards.
    ok = Register(model, base + ".name", exposure,
                  [&]
                  {
                      auto* wrapper = new CConstNameWrapper(info, &DataModel::IConstObjectInfo::GetName,
                                                            &info->GetEventProvider(), nullptr, nullptr);
                      SetStringInfo(wrapper->GetWrapperInfo(), name + " Name", info->GetName());
                      return ReadOnlyString(wrapper);
                  }) &&
         ok;
    return ok;
}

} // namespace Morvo::AppEngine
