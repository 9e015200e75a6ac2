#pragma once

#include "core/serialization/IReadWriteDataStream.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tinyxml2
{
class XMLAttribute;
class XMLElement;
}

namespace Morvo::Serialization
{

// Layouts of the values under a stream's element.
enum XmlDataMode : int
{
    // Scalars as attributes named by the key; objects as child elements
    // named by the key.
    kXmlModeAttributes = 0,
    // Scalars and objects as child elements named by the key.
    kXmlModeElements = 1,
    // Child elements named by the kind ("BOOL", "INTEGER", ..., "OBJECT")
    // with the key in their attribute "name".
    kXmlModeTypedElements = 2,
};

// A keyed data stream over one XML element, which it does not own. Nested
// objects are streams of the same kind over child elements, in the same
// mode. Numbers are written in the classic locale with 5 digits more than
// their type holds exactly, and read whole: a value that is not entirely a
// finite number ("1,5", "5abc", "nan") reads as failure with the output
// unchanged, and the stream keeps the first such value as its read error
// (nested streams report to the stream they came from). In modes 0 and 1 a key becomes an XML name, so a write under a
// key that is not one fails and changes nothing; in mode 2 any key works.
// Without an element (after a failed load) every operation fails.
//
// Reads that find values by name use an index of the element's attributes
// and children, built once a stream has served a few lookups since its last
// change, so reading n values costs O(n log n) rather than O(n^2). Every
// change made through the stream drops the index; the element must not be
// changed behind the stream's back while it is read. One thread at a time,
// reads included, as they build the index.
class CXmlBaseDataObject : public virtual IReadWriteDataStream
{
public:
    CXmlBaseDataObject(tinyxml2::XMLElement* element, int mode,
                       const Containers::IConstNamedAttributes* attributes = nullptr);
    // Two streams writing and reading one element would miss each other's
    // changes in their indexes.
    CXmlBaseDataObject(const CXmlBaseDataObject&) = delete;
    CXmlBaseDataObject& operator=(const CXmlBaseDataObject&) = delete;

    // Mode 0 also looks at the attributes.
    virtual bool HasValue(const char* name) const;
    // Deletes the attribute (mode 0) and the first child element of that
    // name. True also when nothing was there; false only without element.
    virtual bool RemoveValue(const char* name);
    // Deletes every child node and, in mode 0, every attribute.
    virtual void Clear();

    int GetMode() const { return m_mode; }
    // The element's name; empty without element.
    const char* GetName() const;
    // The names of the values under the element, attributes (mode 0) first,
    // in document order.
    std::vector<std::string> GetValueNames() const;
    // The first value of the document read so far that was not a number of
    // its type, named with its element; empty when none.
    const std::string& GetReadError() const { return *m_readError; }
    void ClearReadError() { m_readError->clear(); }
    // Borrowed; handed to nested streams.
    void SetAttributes(const Containers::IConstNamedAttributes* attributes) { m_attributes = attributes; }

    bool IsIncremental() const override { return false; }
    bool ReadObject(const char* name, IDeSerialize& target) const override;
    bool ReadNewData(const char* name, char*& data, int& count) const override;
    bool ReadNewData(const char* name, char*& data, unsigned int& count) const override;
    bool ReadNewString(const char* name, char*& text) const override;
    bool ReadDouble(const char* name, double& value) const override;
    bool ReadFloat(const char* name, float& value) const override;
    bool ReadInt64(const char* name, int64_t& value) const override;
    bool ReadInt(const char* name, int& value) const override;
    bool ReadBool(const char* name, bool& value) const override;
    bool ReadData(const char* name, void* buffer, unsigned int& size) const override;
    const Containers::IConstNamedAttributes* GetAttributes() const override { return m_attributes; }

    // What a failing SerializeTo wrote stays in the document.
    bool WriteObject(const char* name, const ISerialize& object) override;
    bool WriteData(const char* name, const void* data, const int& count) override;
    // A null text fails.
    bool WriteString(const char* name, const char* text) override;
    bool WriteDouble(const char* name, const double& value) override;
    bool WriteFloat(const char* name, const float& value) override;
    bool WriteInt64(const char* name, const int64_t& value) override;
    bool WriteInt(const char* name, const int& value) override;
    bool WriteBool(const char* name, const bool& value) override;

protected:
    tinyxml2::XMLElement* GetElement() const { return m_element; }
    // Moves the stream to another element (or none).
    void SetElement(tinyxml2::XMLElement* element);

private:
    template <class Node>
    using NameTable = std::vector<std::pair<std::string_view, Node*>>;

    // The first child element named by the key (modes 0 and 1) or whose
    // attribute "name" is the key (mode 2).
    tinyxml2::XMLElement* FindChild(const char* name) const;
    // The element's first attribute of that name.
    const tinyxml2::XMLAttribute* FindAttribute(const char* name) const;
    // True when lookups go through the index, building it when enough
    // lookups were made since the last change.
    bool UseIndex() const;
    void DropIndex();
    const char* GetValueText(const char* name) const;
    // True when the key may be written in this mode.
    bool IsWritableName(const char* name) const;
    bool WriteValueText(const char* name, const char* typeWord, const char* text);
    template <class T>
    bool WriteNumber(const char* name, const char* typeWord, T value);
    template <class T>
    bool ReadNumber(const char* name, T& value) const;
    bool ReadNewDataImpl(const char* name, char*& data, unsigned int& count) const;
    void NoteReadError(const char* name, const char* text) const;

    tinyxml2::XMLElement* m_element;
    int m_mode;
    const Containers::IConstNamedAttributes* m_attributes;

    // Sorted by name, document order kept among equal names.
    mutable NameTable<tinyxml2::XMLElement> m_childIndex;
    mutable NameTable<const tinyxml2::XMLAttribute> m_attributeIndex;
    mutable int m_lookupsSinceChange = 0;
    mutable bool m_indexed = false;
    mutable std::string m_ownReadError;
    // This stream's own, or the one of the stream it was read from.
    std::string* m_readError;
};

} // namespace Morvo::Serialization
