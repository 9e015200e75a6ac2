#pragma once

#include "core/containers/CNamedAttributes.h"
#include "core/containers/TCharKeyMap.h"
#include "core/serialization/ISerializable.h"

#include <memory>

namespace Morvo::Core
{
class IMessageLog;
}

namespace Morvo::AppEngine
{

// The element definitions of one parser: a defined name stands for the
// element named by its "base_type", with the definition's other attributes
// as defaults. Every stored definition has a "base_type" other than its own
// name, and no chain of base types loops.
class CDefineParser : public virtual Serialization::ISerializable
{
public:
    // Chains of base types longer than this are refused.
    static constexpr int kMaxChainLength = 64;

    // The log is borrowed and may be null (no messages then).
    explicit CDefineParser(Core::IMessageLog* log);
    ~CDefineParser() override;
    CDefineParser(const CDefineParser&) = delete;
    CDefineParser& operator=(const CDefineParser&) = delete;

    // Stores a definition, replacing an earlier one of the name (with a
    // Warning). A definition whose base chain loops or is too long is refused
    // and the earlier one stays.
    virtual void Define(const char* name, const Containers::IConstNamedAttributes& attributes);
    // Checks "base_type" and stores a copy of the attributes unless the name
    // is defined already. Null and empty names store nothing.
    virtual void AddDefinition(const char* name, const Containers::IConstNamedAttributes& attributes);

    // Adds the definition's pairs the element lacks and returns its base
    // name (valid while the definition exists); null when `name` is not
    // defined.
    const char* ExpandDefinedElement(const char* name, Containers::INamedAttributes& attributes) const;
    const char* GetBaseType(const char* name) const;
    void Undefine(const char* name);
    void Clear();
    int GetCount() const { return static_cast<int>(m_definitions.size()); }

    // "itemsCount", then "item0", "item1"... each {"name", "value"} with the
    // attributes in the stored attribute-map form.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // Adds the stored definitions; names defined already keep theirs.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

private:
    using Definition = std::unique_ptr<Containers::CNamedAttributes>;

    const Containers::CNamedAttributes* Find(const char* name) const;
    // Logs and returns false when the base chain of a new definition of
    // `name` on `base` would loop or exceed the limit.
    bool CheckChain(const char* name, const char* base) const;
    // The checks of AddDefinition, with their messages.
    bool IsValid(const char* name, const Containers::IConstNamedAttributes& attributes) const;
    void Log(int type, const char* name, const char* text) const;

    Core::IMessageLog* m_log;
    CoreUtilities::TCharKeyMap<Definition> m_definitions;
};

} // namespace Morvo::AppEngine
