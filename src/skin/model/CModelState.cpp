/*
 * Takes a snapshot of a dictionary's values into name-sorted lists, writes it back to a
 * dictionary, and stores or loads it through a data stream. Fill asks each object which interfaces
 * it offers and clones what it finds; Apply goes the other way, looking up each stored name again.
 * Groups make the state recursive: a group entry holds a whole nested state, and filling, applying
 * and reading each carry a depth limit. Filling and reading end with Sort, so the order of the
 * lists does not depend on the dictionary or the stream.
 */
#include "skin/model/CModelState.h"

#include "core/runtime/IDynamicObjectsDictionary.h"
#include "core/serialization/IDynamicPropertyValue.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"
#include "core/serialization/TStdContainerSerializer.h"
#include "datamodel/CaptureInterfaces.h"
#include "dsp/descriptions/IConstCurveInfo.h"
#include "dsp/descriptions/IConstCustomPropertyInfo.h"
#include "dsp/descriptions/IConstParamInfo.h"
#include "dsp/descriptions/IConstStringInfo.h"
#include "dsp/descriptions/IConstSurfaceInfo.h"
#include "math/functions/IBinaryFunction.h"
#include "math/functions/IFunction.h"
#include "skin/model/ICollection.h"
#include "skin/model/IObjectsGroup.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"

#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Morvo::AppEngine
{

namespace
{

using Serialization::TStdContainerDeSerializer;
using Serialization::TStdContainerSerializer;

// Groups may hold groups; a stored record or a live group nesting deeper
// than this is not followed further.
constexpr int kMaxGroupDepth = 32;
// Goes up when a list is added to the stored form: version 2 brought collection counts, 3
// properties and 4 groups. DeSerializeFrom tests for these numbers, so a new list needs both a
// higher version here and its own test there.
constexpr int kStateVersion = 4;
// ".count"
constexpr size_t kCountSuffixLength = 6;

template <class T>
const T* StateInterface(const Runtime::IDynamicObject& object)
{
    // The cast adjusts nothing, so GetInterface must already return the address of the T part of
    // the object. Callers take null to mean that the object is not of this kind.
    return reinterpret_cast<const T*>(object.GetInterface(Runtime::TTypeTexts<T>::Id));
}

template <class T>
T* WritableStateInterface(Runtime::IDynamicObject& object)
{
    return reinterpret_cast<T*>(object.GetInterface(Runtime::TTypeTexts<T>::Id));
}

// Every (id, object) of the dictionary, walked in step.
std::vector<std::pair<std::string, Runtime::IDynamicObject*>>
StateEntries(const Runtime::IConstDynamicObjectsDictionary& dictionary)
{
    // Pairing ids with objects relies on both iterators visiting the entries in the same order.
    // The result is a separate list and the iterators end on return, so callers can set values,
    // which may run listeners, with no iterator of the dictionary left open.
    std::vector<std::pair<std::string, Runtime::IDynamicObject*>> entries;
    std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(dictionary.CreateIdIterator());
    std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> objects(dictionary.CreateIterator());
    if (!ids || !objects)
        return entries;
    for (ids->First(), objects->First(); !ids->IsEnd() && !objects->IsDone(); ids->Next(), objects->Next())
        entries.emplace_back(ids->GetValue(), objects->GetCurrent());
    return entries;
}

template <class L>
void SortByName(L& list)
{
    // Sorting a std::list relinks its nodes, so no value object is cloned or moved. Upper case
    // comes before lower case: "Z" sorts ahead of "a".
    list.sort([](const auto& first, const auto& second)
              { return std::strcmp(first.GetName(), second.GetName()) < 0; });
}

template <class L>
void ReleaseAll(L& list)
{
    for (auto& element : list)
        element.ReleaseObjects();
    list.clear();
}

template <class L>
bool WriteList(Serialization::IWriteDataStream& stream, const char* key, const L& list, const char* prefix)
{
    return stream.WriteObject(key, TStdContainerSerializer<L>(&list, prefix));
}

template <class L>
bool ReadList(const Serialization::IReadDataStream& stream, const char* key, L& list, const char* prefix)
{
    TStdContainerDeSerializer<typename L::value_type, L> reader(&list, prefix);
    return stream.ReadObject(key, reader);
}

// Levels of stored groups being read on this thread.
thread_local int t_readDepth = 0;

} // namespace

CModelState::CModelState(const CModelState& other)
    : m_params(other.m_params), m_curves(other.m_curves), m_surfaces(other.m_surfaces),
      m_strings(other.m_strings), m_properties(other.m_properties),
      m_collectionCounts(other.m_collectionCounts), m_groups(other.m_groups)
{
}

CModelState& CModelState::operator=(const CModelState& other)
{
    if (this != &other)
    {
        // The clone is finished before this state is touched, so an exception while copying leaves
        // the old values in place. After the swap, the local copy releases them.
        CModelState copy(other);
        Swap(copy);
    }
    return *this;
}

CModelState::~CModelState()
{
    Clear();
}

void CModelState::Swap(CModelState& other) noexcept
{
    // A list added to the class must also be added here, in the copy constructor, in Clear and in
    // Sort; left out here, assignment would silently keep the old one.
    m_params.swap(other.m_params);
    m_curves.swap(other.m_curves);
    m_surfaces.swap(other.m_surfaces);
    m_strings.swap(other.m_strings);
    m_properties.swap(other.m_properties);
    m_collectionCounts.swap(other.m_collectionCounts);
    m_groups.swap(other.m_groups);
}

void CModelState::Clear()
{
    m_params.clear();
    ReleaseAll(m_curves);
    ReleaseAll(m_surfaces);
    m_strings.clear();
    ReleaseAll(m_properties);
    m_collectionCounts.clear();
    // Each nested state clears itself in its destructor, so the value objects of inner groups are
    // released too.
    m_groups.clear();
}

void CModelState::Fill(const Runtime::IConstDynamicObjectsDictionary& dictionary)
{
    FillAt(dictionary, 0);
}

void CModelState::FillAt(const Runtime::IConstDynamicObjectsDictionary& dictionary, int depth)
{
    Clear();
    const auto entries = StateEntries(dictionary);
    // The suffix keeps the count apart from the object's own id: a collection "bands" with 4 items
    // is stored as "bands.count" with value 4.
    for (const auto& [id, object] : entries)
        if (const auto* collection = StateInterface<DataModel::ICollection>(*object))
            m_collectionCounts.emplace_back((id + ".count").c_str(), collection->GetCount());
    // The tests are not exclusive: an object offering several of these interfaces gets an entry in
    // each matching list.
    for (const auto& [id, object] : entries)
    {
        const char* name = id.c_str();
        if (const auto* param = StateInterface<DataModel::ICaptureParam>(*object))
            m_params.emplace_back(name, param->GetValue());
        if (const auto* curve = StateInterface<DataModel::ICaptureCurve>(*object))
            m_curves.emplace_back(name, curve->GetValue().Clone());
        if (const auto* surface = StateInterface<DataModel::ICaptureSurface>(*object))
            m_surfaces.emplace_back(name, surface->GetValue().Clone());
        if (const auto* string = StateInterface<DataModel::ICaptureString>(*object))
            m_strings.emplace_back(name, Core::CCharString(string->GetValue() ? string->GetValue() : ""));
        if (const auto* property = StateInterface<DataModel::IConstCaptureCustomProperty>(*object))
            m_properties.emplace_back(name, property->GetValue().Clone());
        if (const auto* group = StateInterface<DataModel::IConstObjectsGroup>(*object))
        {
            // The entry is added empty and filled in place, which avoids cloning a complete nested
            // state. At the depth limit the entry stays but remains empty, so the group's name is
            // still recorded.
            m_groups.emplace_back(name, CModelState());
            // A group holding itself would recurse for ever.
            if (depth < kMaxGroupDepth)
                m_groups.back().GetValue().FillAt(group->GetContent(), depth + 1);
        }
    }
    Sort();
}

void CModelState::Sort()
{
    SortByName(m_params);
    SortByName(m_curves);
    SortByName(m_surfaces);
    SortByName(m_strings);
    SortByName(m_properties);
    SortByName(m_collectionCounts);
    SortByName(m_groups);
}

void CModelState::Apply(const IConstSkinDynamicObjectsDictionary& dictionary, bool incremental) const
{
    ApplyAt(dictionary, incremental, 0);
}

void CModelState::ApplyAt(const IConstSkinDynamicObjectsDictionary& dictionary, bool incremental,
                          int depth) const
{
    for (const auto& entry : m_collectionCounts)
    {
        // A stored name too short for ".count" names nothing.
        const std::string name = entry.GetName();
        // The length test must come first: for a shorter name the subtraction would wrap around
        // and compare would throw. "bands.count" has 11 characters, so the first 5, "bands",
        // become the id.
        if (name.size() < kCountSuffixLength ||
            name.compare(name.size() - kCountSuffixLength, kCountSuffixLength, ".count") != 0)
            continue;
        const std::string id = name.substr(0, name.size() - kCountSuffixLength);
        if (DataModel::ICollection* collection = dictionary.GetCollection(id.c_str(), true))
            if (collection->GetCount() != entry.GetValue())
                collection->SetCount(entry.GetValue());
    }
    // Groups are applied before this level's own values. An object that is a group member and also
    // has a value stored here therefore ends with the value stored here.
    if (depth < kMaxGroupDepth)
        for (const auto& entry : m_groups)
            if (DataModel::IObjectsGroup* group = dictionary.GetGroup(entry.GetName(), true))
                entry.GetValue().ApplyAt(group->GetContent(), incremental, depth + 1);
    // The reset has to come before the values are written. It runs after the counts so that items
    // just created by a larger count are covered as well.
    if (!incremental)
        ResetUnnamed(dictionary);
    for (const auto& entry : m_params)
        if (DataModel::ICaptureParam* param = dictionary.GetParam(entry.GetName(), true))
            param->SetValue(entry.GetValue());
    for (const auto& entry : m_curves)
        if (DataModel::ICaptureCurve* curve = dictionary.GetCurve(entry.GetName(), true))
            if (entry.GetObject())
                curve->SetValue(*entry.GetObject());
    for (const auto& entry : m_surfaces)
        if (DataModel::ICaptureSurface* surface = dictionary.GetSurface(entry.GetName(), true))
            if (entry.GetObject())
                surface->SetValue(*entry.GetObject());
    for (const auto& entry : m_strings)
        if (DataModel::ICaptureString* string = dictionary.GetString(entry.GetName(), true))
            string->SetValue(entry.GetValue().GetString());
    for (const auto& entry : m_properties)
        if (DataModel::ICaptureCustomProperty* property = dictionary.GetCustomProperty(entry.GetName(), true))
            if (entry.GetObject())
                property->SetValue(*entry.GetObject());
}

void CModelState::ResetUnnamed(const IConstSkinDynamicObjectsDictionary& dictionary) const
{
    // Ids are noted from the value lists and the counts. Count entries go in with their suffix, so
    // an object filed as "bands.count" is taken as named and is not reset, while "bands" itself is
    // not covered by that entry.
    std::unordered_set<std::string> named;
    auto note = [&named](const auto& list)
    {
        for (const auto& entry : list)
            named.insert(entry.GetName());
    };
    note(m_params);
    note(m_curves);
    note(m_surfaces);
    note(m_strings);
    note(m_properties);
    note(m_collectionCounts);
    for (const auto& [id, object] : StateEntries(dictionary))
    {
        if (named.count(id) != 0)
            continue;
        // Only these five kinds have a default to return to; the count of a collection the state
        // does not name is left alone.
        if (auto* param = WritableStateInterface<DataModel::ICaptureParam>(*object))
            param->SetValue(param->GetInfo().GetDefault());
        if (auto* curve = WritableStateInterface<DataModel::ICaptureCurve>(*object))
            curve->SetValue(curve->GetInfo().GetDefaultFunction());
        if (auto* surface = WritableStateInterface<DataModel::ICaptureSurface>(*object))
            surface->SetValue(surface->GetInfo().GetDefaultFunction());
        if (auto* string = WritableStateInterface<DataModel::ICaptureString>(*object))
            string->SetValue(string->GetInfo().GetDefault());
        if (auto* property = WritableStateInterface<DataModel::ICaptureCustomProperty>(*object))
            property->SetValue(property->GetInfo().GetDefaultValue());
    }
}

bool CModelState::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    // Each write stands before the &&, so a failed list does not stop the later ones from being
    // written; the result is true only when all succeed.
    bool result = stream.WriteInt("version", kStateVersion);
    result = WriteList(stream, "params", m_params, "p") && result;
    result = WriteList(stream, "curves", m_curves, "c") && result;
    result = WriteList(stream, "surfaces", m_surfaces, "s") && result;
    result = WriteList(stream, "strings", m_strings, "s") && result;
    result = WriteList(stream, "collectionCounts", m_collectionCounts, "c") && result;
    result = WriteList(stream, "properties", m_properties, "p") && result;
    result = WriteList(stream, "groups", m_groups, "g") && result;
    return result;
}

bool CModelState::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    // Nested states are read through this same method, whose signature has no room for a depth, so
    // the level is counted per thread. The destructor lowers it again on every way out, exceptions
    // included.
    struct SLevel
    {
        SLevel() { ++t_readDepth; }
        ~SLevel() { --t_readDepth; }
    } level;
    const bool incremental = stream.IsIncremental();
    int version = 0;
    // A stream without a version counts as version 0, so unless it is incremental only the first
    // four lists are read.
    if (!stream.ReadInt("version", version))
        version = 0;
    bool result = ReadList(stream, "params", m_params, "p");
    result = ReadList(stream, "curves", m_curves, "c") && result;
    result = ReadList(stream, "surfaces", m_surfaces, "s") && result;
    result = ReadList(stream, "strings", m_strings, "s") && result;
    if (version > 1 || incremental)
        result = ReadList(stream, "collectionCounts", m_collectionCounts, "c") && result;
    if (version > 2 || incremental)
        result = ReadList(stream, "properties", m_properties, "p") && result;
    // The outermost state is level 1. Levels 1 to 32 read their groups; beyond that the read is
    // not tried and counts as failed, which bounds the recursion on deeply nested input.
    if (version > 3 || incremental)
        result = (t_readDepth <= kMaxGroupDepth && ReadList(stream, "groups", m_groups, "g")) && result;
    Sort();
    // An incremental stream may leave lists out, so failed reads are not reported for it.
    return result || incremental;
}

} // namespace Morvo::AppEngine
