/*
 * Stores the value of one model object under a stream key and puts it back, choosing the form of
 * the record by asking the object which interface it answers. Writing and the type id query ask
 * for read-only interfaces, reading asks for writable ones, so an object that answers only the
 * former is saved but not changed on reading. The three functions test the kinds in one order,
 * which has to stay the same in all of them. A value the reader cannot get falls back to the
 * default in the object's own description.
 */
#include "skin/model/ObjectValueRecords.h"

#include "core/runtime/IDynamicObject.h"
#include "core/serialization/CTypeSerializer.h"
#include "core/serialization/CXmlDataObject.h"
#include "core/serialization/IDynamicPropertyValue.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"
#include "core/serialization/TRuntimeDeSerializer.h"
#include "datamodel/CaptureInterfaces.h"
#include "dsp/descriptions/IConstCurveInfo.h"
#include "dsp/descriptions/IConstCustomPropertyInfo.h"
#include "dsp/descriptions/IConstParamInfo.h"
#include "dsp/descriptions/IConstStringInfo.h"
#include "dsp/descriptions/IConstSurfaceInfo.h"
#include "math/functions/IBinaryFunction.h"
#include "math/functions/IFunction.h"
#include "skin/model/CObjectsGroupContentSerializer.h"
#include "skin/model/IObjectsGroup.h"

#include <memory>

namespace Morvo::AppEngine
{

namespace
{

using Serialization::IReadDataStream;
using Serialization::IWriteDataStream;

// Null when the object does not answer the interface, which is how the callers test for a kind.
// The cast adjusts no address, so it relies on the object filing each interface under its id as a
// pointer to that same interface.
template <class T>
const T* ConstInterface(const Runtime::IDynamicObject& object)
{
    return reinterpret_cast<const T*>(object.GetInterface(Runtime::TTypeTexts<T>::Id));
}

template <class T>
T* Interface(Runtime::IDynamicObject& object)
{
    return reinterpret_cast<T*>(object.GetInterface(Runtime::TTypeTexts<T>::Id));
}

// The serializer adds the class tag that ReadTyped needs to create an object of the right class
// again. It is a temporary that only borrows the value and lives until WriteObject has returned.
bool WriteTyped(IWriteDataStream& stream, const char* key, const Serialization::ITypeSerializable& value)
{
    return stream.WriteObject(key, Serialization::CTypeSerializer(&value));
}

// A type-tagged value of interface Value; a missing or null one, or one of a
// class nobody registered, gives the description's default.
template <class Value, class Capture, class Default>
void ReadTyped(const IReadDataStream& stream, const char* key, Capture& capture, Default defaultOf)
{
    // Starts as null so that a reader that creates nothing can be told from one that did.
    Value* read = nullptr;
    Serialization::TRuntimeDeSerializer<Value> reader(&read);
    const bool found = stream.ReadObject(key, reader);
    // Takes ownership before the result is tested, so an object created by a read that then failed
    // is freed as well.
    const std::unique_ptr<Value> owned(read);
    // Both tests are needed: an entry can be present and still yield no object, and dereferencing
    // it would then fail. Such an entry is treated like a missing one.
    if (found && read)
        capture.SetValue(*read);
    else if (!stream.IsIncremental())
        capture.SetValue(defaultOf(capture.GetInfo()));
}

void ReadParam(const IReadDataStream& stream, const char* key, DataModel::ICaptureParam& param)
{
    // A failed read never passes this zero on: the parameter then gets its description's default
    // or, with an incremental stream, keeps its value.
    double value = 0.0;
    if (stream.ReadDouble(key, value))
        param.SetValue(value);
    else if (!stream.IsIncremental())
        param.SetValue(param.GetInfo().GetDefault());
}

void ReadString(const IReadDataStream& stream, const char* key, DataModel::ICaptureString& string)
{
    char* text = nullptr;
    if (stream.ReadNewString(key, text))
    {
        // The stream hands over a new[] text, hence the array form, which releases it with
        // delete[] once the string object has been set.
        const std::unique_ptr<char[]> owned(text);
        string.SetValue(text);
    }
    else if (!stream.IsIncremental())
        string.SetValue(string.GetInfo().GetDefault());
}

// A missing child (not one whose members failed) resets every member, as a
// complete record without them would.
void ReadGroup(const IReadDataStream& stream, const char* key, DataModel::IObjectsGroup& group)
{
    CObjectsGroupContentDeSerializer reader(group);
    stream.ReadObject(key, reader);
    // Asks whether the child was entered, not whether ReadObject succeeded. If one member of an
    // existing child fails, the members already read keep their values instead of being reset with
    // the rest.
    if (!reader.WasReached())
    {
        // An object without entries makes each member's lookup miss, so the members take their
        // defaults by the same path as an ordinary read.
        const Serialization::CXmlDataObject empty("Root", Serialization::kXmlModeAttributes);
        reader.DeSerializeFrom(empty);
    }
}

} // namespace

bool WriteObjectValue(IWriteDataStream& stream, const char* key, const Runtime::IDynamicObject* object)
{
    if (!object)
        return false;
    // The first interface answered decides, and the result is that of the stream call, so a failed
    // write is not retried as another kind.
    if (const auto* param = ConstInterface<DataModel::IConstCaptureParam>(*object))
        return stream.WriteDouble(key, param->GetValue());
    if (const auto* string = ConstInterface<DataModel::IConstCaptureString>(*object))
    {
        // A null text is written as an empty one, so the key is present in the stream either way.
        const char* text = string->GetValue();
        return stream.WriteString(key, text ? text : "");
    }
    if (const auto* curve = ConstInterface<DataModel::IConstCaptureCurve>(*object))
        return WriteTyped(stream, key, curve->GetValue());
    if (const auto* surface = ConstInterface<DataModel::IConstCaptureSurface>(*object))
        return WriteTyped(stream, key, surface->GetValue());
    if (const auto* property = ConstInterface<DataModel::IConstCaptureCustomProperty>(*object))
        return WriteTyped(stream, key, property->GetValue());
    // The group becomes a child object, so its members' names cannot collide with keys beside it.
    if (const auto* group = ConstInterface<DataModel::IConstObjectsGroup>(*object))
        return stream.WriteObject(key, CObjectsGroupContentSerializer(*group));
    return false;
}

bool ReadObjectValue(const IReadDataStream& stream, const char* key, Runtime::IDynamicObject* object)
{
    if (!object)
        return false;
    // Same order as in WriteObjectValue, with the writable interfaces. The lambdas return auto& so
    // that the default reaches SetValue as a reference to the described object; plain auto would
    // try to copy it through its interface type.
    if (auto* param = Interface<DataModel::ICaptureParam>(*object))
        ReadParam(stream, key, *param);
    else if (auto* string = Interface<DataModel::ICaptureString>(*object))
        ReadString(stream, key, *string);
    else if (auto* curve = Interface<DataModel::ICaptureCurve>(*object))
        ReadTyped<Math::IFunction>(
            stream, key, *curve, [](const auto& info) -> auto& { return info.GetDefaultFunction(); });
    else if (auto* surface = Interface<DataModel::ICaptureSurface>(*object))
        ReadTyped<Math::IBinaryFunction>(
            stream, key, *surface, [](const auto& info) -> auto& { return info.GetDefaultFunction(); });
    else if (auto* property = Interface<DataModel::ICaptureCustomProperty>(*object))
        ReadTyped<DataModel::Objects::IDynamicPropertyValue>(
            stream, key, *property, [](const auto& info) -> auto& { return info.GetDefaultValue(); });
    else if (auto* group = Interface<DataModel::IObjectsGroup>(*object))
        ReadGroup(stream, key, *group);
    else
        return false;
    return true;
}

const char* GetObjectValueTypeId(const Runtime::IDynamicObject* object)
{
    if (!object)
        return nullptr;
    // Keep this list in the order of the tests in WriteObjectValue, or an object answering several
    // interfaces would be reported as one kind and written as another. Writable objects are also
    // reported by their read-only id.
    const char* const kinds[] = {
        Runtime::TTypeTexts<DataModel::IConstCaptureParam>::Id,
        Runtime::TTypeTexts<DataModel::IConstCaptureString>::Id,
        Runtime::TTypeTexts<DataModel::IConstCaptureCurve>::Id,
        Runtime::TTypeTexts<DataModel::IConstCaptureSurface>::Id,
        Runtime::TTypeTexts<DataModel::IConstCaptureCustomProperty>::Id,
        Runtime::TTypeTexts<DataModel::IConstObjectsGroup>::Id,
    };
    // The text returned is the type's own id, not memory of the object, so it stays valid after
    // the object is gone.
    for (const char* kind : kinds)
        if (object->GetInterface(kind))
            return kind;
    return nullptr;
}

} // namespace Morvo::AppEngine
