#pragma once

#include "core/serialization/IDynamicPropertyValue.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/ISerializable.h"
#include "core/serialization/IWriteDataStream.h"
#include "core/serialization/TSerializableNamedTypedPointer.h"
#include "core/serialization/TSerializableNamedValue.h"
#include "math/functions/IBinaryFunction.h"
#include "math/functions/IFunction.h"

#include <list>

namespace Morvo::Runtime
{
class IConstDynamicObjectsDictionary;
}

namespace Morvo::AppEngine
{

class IConstSkinDynamicObjectsDictionary;

// The saved values of a skin's model objects: writable parameters, curves,
// surfaces and strings, custom properties, collection counts (named id +
// ".count") and, per object group, the nested state of its members. Each
// list is kept sorted by name (bytes compared unsigned, stable), so two
// states over the same ids line up element by element. The state owns its
// value objects; a copy clones them. Nothing refers back to a dictionary:
// names are the only link.
class CModelState : public virtual Serialization::ISerializable
{
public:
    template <class T>
    using TValues = std::list<Serialization::TSerializableNamedValue<T>>;
    template <class T>
    using TObjects = std::list<Serialization::TSerializableNamedTypedPointer<T>>;

    CModelState() = default;
    CModelState(const CModelState& other);
    CModelState& operator=(const CModelState& other);
    ~CModelState() override;

    // Empties every list, releasing the value objects.
    void Clear();
    // Replaces the content with the dictionary's current values.
    void Fill(const Runtime::IConstDynamicObjectsDictionary& dictionary);
    // Counts first (items exist before their values are set), then groups;
    // without `incremental` every object the state does not name returns to
    // its default; then the values. Names that are missing or of another
    // kind are reported to the dictionary's log and skipped.
    void Apply(const IConstSkinDynamicObjectsDictionary& dictionary, bool incremental) const;

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // Older versions leave the later lists as they were; then sorts.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    const TValues<double>& GetParams() const { return m_params; }
    const TObjects<Math::IFunction>& GetCurves() const { return m_curves; }
    const TObjects<Math::IBinaryFunction>& GetSurfaces() const { return m_surfaces; }
    const TValues<char*>& GetStrings() const { return m_strings; }
    const TObjects<DataModel::Objects::IDynamicPropertyValue>& GetProperties() const { return m_properties; }
    const TValues<int>& GetCollectionCounts() const { return m_collectionCounts; }
    const TValues<CModelState>& GetGroups() const { return m_groups; }

private:
    void FillAt(const Runtime::IConstDynamicObjectsDictionary& dictionary, int depth);
    void ApplyAt(const IConstSkinDynamicObjectsDictionary& dictionary, bool incremental, int depth) const;
    void ResetUnnamed(const IConstSkinDynamicObjectsDictionary& dictionary) const;
    void Sort();
    void Swap(CModelState& other) noexcept;

    TValues<double> m_params;
    TObjects<Math::IFunction> m_curves;
    TObjects<Math::IBinaryFunction> m_surfaces;
    TValues<char*> m_strings;
    TObjects<DataModel::Objects::IDynamicPropertyValue> m_properties;
    TValues<int> m_collectionCounts;
    TValues<CModelState> m_groups;
};

} // namespace Morvo::AppEngine
