/*
 * Maps keyed reads and writes onto the attributes and child elements of one tinyxml2 element.
 * Scalar and data writes become text and end in WriteValueText, which removes the old value before
 * it inserts the new one; reads fetch the text by key and convert it back. Lookups walk the
 * element at first and later use sorted tables whose names and nodes point into the document, so a
 * change to the element has to drop them. Nested objects get a temporary stream over their child
 * element.
 */
#include "core/serialization/CXmlBaseDataObject.h"

#include "core/serialization/IDeSerialize.h"
#include "core/serialization/ISerialize.h"
#include "core/strings/TextDecoders.h"
#include "core/strings/TextEncoders.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cassert>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>

namespace Morvo::Serialization
{

using tinyxml2::XMLElement;

namespace
{

constexpr char kNameAttribute[] = "name";

// The whole text (spaces around it aside) as a number in the classic
// locale: "1,5", "5abc", "nan" and "inf" are no numbers; a bool is 0 or 1.
template <class T>
bool ParseWholeNumber(const char* text, T& value)
{
    std::string_view view(text);
    while (!view.empty() && (view.front() == ' ' || view.front() == '\t' || view.front() == '\n' || view.front() == '\r'))
        view.remove_prefix(1);
    while (!view.empty() && (view.back() == ' ' || view.back() == '\t' || view.back() == '\n' || view.back() == '\r'))
        view.remove_suffix(1);
    // from_chars accepts no leading plus sign, so "+5" is cut to "5" first.
    if (!view.empty() && view.front() == '+')
        view.remove_prefix(1);
    if (view.empty())
        return false;
    if constexpr (std::is_same_v<T, bool>)
    {
        if (view != "0" && view != "1")
            return false;
        value = view == "1";
        return true;
    }
    else
    {
        T parsed{};
        const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), parsed);
        // Both tests are needed: "5abc" parses as 5 but stops before the end, while a number too
        // large for T uses up its digits and reports an error.
        if (error != std::errc() || end != view.data() + view.size())
            return false;
        // from_chars itself accepts "inf" and "nan" for floating-point types, so they are turned
        // away here.
        if constexpr (std::is_floating_point_v<T>)
            if (!std::isfinite(parsed))
                return false;
        value = parsed;
        return true;
    }
}

// Lookups made by linear walks before a stream builds its index: small
// objects, and reads mixed with writes, never pay for one.
constexpr int kLookupsBeforeIndex = 8;

// The views are not copies: they stay valid only while the document keeps the named nodes
// unchanged.
template <class Node>
void SortByName(std::vector<std::pair<std::string_view, Node*>>& table)
{
    // Stable: among equal names the first in document order stays first.
    std::stable_sort(table.begin(), table.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

template <class Node>
Node* FindByName(const std::vector<std::pair<std::string_view, Node*>>& table, const char* name)
{
    const std::string_view key(name);
    // Needs a table sorted by SortByName. Children b, a, b sort to a, b, b, and the key "b" lands
    // on the first b of the document, the same node a linear walk returns.
    const auto found = std::lower_bound(table.begin(), table.end(), key,
                                        [](const auto& entry, std::string_view k) { return entry.first < k; });
    return found != table.end() && found->first == key ? found->second : nullptr;
}

// The XML Name production as the parser applies it (bytes of 0x80 and above
// count as name characters). Names are written unescaped, so anything else
// would produce a document that no longer loads.
bool IsXmlName(const char* name)
{
    // An empty name fails here, because its terminator cannot start a name; the loop below can
    // therefore begin at the second character.
    if (!name || !tinyxml2::XMLUtil::IsNameStartChar(static_cast<unsigned char>(*name)))
        return false;
    for (const char* c = name + 1; *c; ++c)
        if (!tinyxml2::XMLUtil::IsNameChar(static_cast<unsigned char>(*c)))
            return false;
    return true;
}

// Shortest of fixed and exponent notation with 5 digits more than the type
// holds exactly (20 for double, 11 for float), independent of the process
// locale.
template <class T>
bool FormatNumber(T value, std::string& text)
{
    std::ostringstream stream;
    // A new stream takes the global locale, which could write 1.5 as "1,5", a text that
    // ParseWholeNumber refuses. A bool comes out as 1 or 0, the two texts accepted for it.
    stream.imbue(std::locale::classic());
    stream.precision(std::numeric_limits<T>::digits10 + 5);
    stream << value;
    if (stream.fail())
        return false;
    text = stream.str();
    return true;
}

// The copy includes the terminator and belongs to the caller, who releases it with delete[].
char* NewCopy(const char* text)
{
    const size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}

} // namespace

// Errors go to the stream's own string at first; ReadObject redirects the pointer for the nested
// streams it creates.
CXmlBaseDataObject::CXmlBaseDataObject(XMLElement* element, int mode,
                                       const Containers::IConstNamedAttributes* attributes)
    : m_element(element), m_mode(mode), m_attributes(attributes), m_readError(&m_ownReadError)
{
    assert(mode >= kXmlModeAttributes && mode <= kXmlModeTypedElements && "unknown XML data mode");
}

void CXmlBaseDataObject::SetElement(XMLElement* element)
{
    m_element = element;
    // The tables still refer to the former element's nodes, so they must not outlive the move.
    DropIndex();
}

void CXmlBaseDataObject::DropIndex()
{
    m_childIndex.clear();
    m_attributeIndex.clear();
    // Restarting the count keeps code that alternates writes with a few reads on the linear walk,
    // without rebuilding the tables after each write.
    m_lookupsSinceChange = 0;
    m_indexed = false;
}

bool CXmlBaseDataObject::UseIndex() const
{
    if (m_indexed)
        return true;
    // Lookups 1 to 7 after a change walk the element; the eighth builds the tables. In mode 0 a
    // HasValue that finds no attribute goes on to the children and so counts as two lookups.
    if (++m_lookupsSinceChange < kLookupsBeforeIndex)
        return false;
    // Cleared again in case an earlier build ran out of memory half way.
    m_childIndex.clear();
    m_attributeIndex.clear();
    for (XMLElement* child = m_element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        // In mode 2 a child without the attribute "name" gives null and is left out, so no key can
        // reach it.
        const char* key = m_mode == kXmlModeTypedElements ? child->Attribute(kNameAttribute) : child->Name();
        if (key)
            m_childIndex.emplace_back(key, child);
    }
    SortByName(m_childIndex);
    if (m_mode == kXmlModeAttributes)
    {
        for (const tinyxml2::XMLAttribute* attribute = m_element->FirstAttribute(); attribute;
             attribute = attribute->Next())
            m_attributeIndex.emplace_back(attribute->Name(), attribute);
        SortByName(m_attributeIndex);
    }
    // Set last, so that an exception during the build leaves the flag false and the next lookup
    // builds again from empty tables.
    m_indexed = true;
    return true;
}

XMLElement* CXmlBaseDataObject::FindChild(const char* name) const
{
    if (!m_element || !name)
        return nullptr;
    if (UseIndex())
        return FindByName(m_childIndex, name);
    for (XMLElement* child = m_element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const char* key = m_mode == kXmlModeTypedElements ? child->Attribute(kNameAttribute) : child->Name();
        if (key && std::strcmp(key, name) == 0)
            return child;
    }
    return nullptr;
}

const tinyxml2::XMLAttribute* CXmlBaseDataObject::FindAttribute(const char* name) const
{
    if (!m_element || !name)
        return nullptr;
    // Both callers come here in mode 0 only, the one mode in which UseIndex fills the attribute
    // table.
    if (UseIndex())
        return FindByName(m_attributeIndex, name);
    return m_element->FindAttribute(name);
}

std::vector<std::string> CXmlBaseDataObject::GetValueNames() const
{
    // Repeated child names are listed as often as they occur, although a lookup by name reaches
    // only the first.
    std::vector<std::string> names;
    if (!m_element)
        return names;
    if (m_mode == kXmlModeAttributes)
        for (const tinyxml2::XMLAttribute* a = m_element->FirstAttribute(); a; a = a->Next())
            names.emplace_back(a->Name());
    for (const XMLElement* child = m_element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const char* name = m_mode == kXmlModeTypedElements ? child->Attribute(kNameAttribute) : child->Name();
        if (name)
            names.emplace_back(name);
    }
    return names;
}

const char* CXmlBaseDataObject::GetName() const
{
    const char* name = m_element ? m_element->Name() : nullptr;
    return name ? name : "";
}

const char* CXmlBaseDataObject::GetValueText(const char* name) const
{
    if (!m_element || !name)
        return nullptr;
    if (m_mode == kXmlModeAttributes)
    {
        // Mode 0 looks for scalars among the attributes alone. A key that names only a child
        // element gives null here while HasValue returns true for it.
        const tinyxml2::XMLAttribute* attribute = FindAttribute(name);
        return attribute ? attribute->Value() : nullptr;
    }
    const XMLElement* child = FindChild(name);
    return child ? child->GetText() : nullptr;
}

bool CXmlBaseDataObject::IsWritableName(const char* name) const
{
    // In mode 2 the key is stored as an attribute value, not as an XML name, so the name rules do
    // not apply.
    return name && (m_mode == kXmlModeTypedElements || IsXmlName(name));
}

bool CXmlBaseDataObject::HasValue(const char* name) const
{
    if (!m_element || !name)
        return false;
    if (m_mode == kXmlModeAttributes && FindAttribute(name))
        return true;
    return FindChild(name) != nullptr;
}

bool CXmlBaseDataObject::RemoveValue(const char* name)
{
    if (!m_element)
        return false;
    if (!name)
        return true;
    // In mode 0 a key may stand for a scalar attribute or an object child. Both are removed, so a
    // new scalar does not end up beside an old object of the same key.
    if (m_mode == kXmlModeAttributes)
        m_element->DeleteAttribute(name);
    if (XMLElement* child = FindChild(name))
        m_element->DeleteChild(child);
    // Must follow the deletions: FindChild above may itself have built the tables, which would
    // then still hold the deleted child.
    DropIndex();
    return true;
}

void CXmlBaseDataObject::Clear()
{
    if (!m_element)
        return;
    DropIndex();
    m_element->DeleteChildren();
    if (m_mode != kXmlModeAttributes)
        return;
    while (const tinyxml2::XMLAttribute* attribute = m_element->FirstAttribute())
    {
        // Name() points into the attribute that DeleteAttribute frees, so the name is copied
        // before the call.
        const std::string attributeName = attribute->Name();
        m_element->DeleteAttribute(attributeName.c_str());
    }
}

bool CXmlBaseDataObject::WriteValueText(const char* name, const char* typeWord, const char* text)
{
    // Checked before RemoveValue, so a refused key leaves the old value in place.
    if (!m_element || !IsWritableName(name))
        return false;
    // This frees the old value, so neither `name` nor `text` may point into it.
    RemoveValue(name);
    switch (m_mode)
    {
    case kXmlModeAttributes:
        // Removed first, so the attribute now comes last.
        m_element->SetAttribute(name, text);
        break;
    case kXmlModeElements:
        m_element->InsertNewChildElement(name)->InsertNewText(text);
        break;
    default:
    {
        // The type word only names the element. Reads find it by its attribute "name" and ignore
        // the word, so a value written as INTEGER can also be read with ReadDouble.
        XMLElement* child = m_element->InsertNewChildElement(typeWord);
        child->SetAttribute(kNameAttribute, name);
        child->InsertNewText(text);
        break;
    }
    }
    DropIndex();
    return true;
}

template <class T>
bool CXmlBaseDataObject::WriteNumber(const char* name, const char* typeWord, T value)
{
    if (!m_element || !IsWritableName(name))
        return false;
    std::string text;
    // Formatting comes first, so a failure there leaves the old value untouched.
    return FormatNumber(value, text) && WriteValueText(name, typeWord, text.c_str());
}

template <class T>
bool CXmlBaseDataObject::ReadNumber(const char* name, T& value) const
{
    // A missing key or a value without text fails quietly. Only text that is present but does not
    // parse is recorded as a read error, and this includes an empty attribute.
    const char* text = GetValueText(name);
    if (!text)
        return false;
    T parsed{};
    if (!ParseWholeNumber(text, parsed))
    {
        NoteReadError(name, text);
        return false;
    }
    value = parsed;
    return true;
}

void CXmlBaseDataObject::NoteReadError(const char* name, const char* text) const
{
    // The first error is kept until ClearReadError; later ones are dropped.
    if (!m_readError->empty())
        return;
    // For the element item, the key size and the text 5abc the message starts with "item/size" and
    // ends with "5abc". At most 40 bytes of the text are quoted.
    const char* element = m_element ? m_element->Name() : "";
    *m_readError = std::string("\"") + (element ? element : "") + "/" + name + "\" is not a finite number: \"" +
                   std::string(text).substr(0, 40) + "\"";
}

bool CXmlBaseDataObject::WriteObject(const char* name, const ISerialize& object)
{
    if (!m_element || !IsWritableName(name))
        return false;
    // In mode 0 this also removes a scalar attribute of the same key, so the object replaces it.
    RemoveValue(name);
    XMLElement* child;
    if (m_mode == kXmlModeTypedElements)
    {
        child = m_element->InsertNewChildElement("OBJECT");
        child->SetAttribute(kNameAttribute, name);
    }
    else
    {
        child = m_element->InsertNewChildElement(name);
    }
    DropIndex();
    // The nested stream has its own index. Its writes go below `child` and leave the names in this
    // stream's tables unchanged, so one drop before the call is enough.
    CXmlBaseDataObject nested(child, m_mode, m_attributes);
    return object.SerializeTo(nested);
}

bool CXmlBaseDataObject::WriteData(const char* name, const void* data, const int& count)
{
    // Null data is accepted only with a count of 0. A negative count would become a huge size in
    // the unsigned cast below.
    if (count < 0 || (count > 0 && !data))
        return false;
    std::unique_ptr<char[]> text(CoreUtilities::Base64Encode(static_cast<const unsigned char*>(data),
                                                             static_cast<unsigned>(count)));
    // Base64 keeps arbitrary bytes, zero bytes included, within characters that XML text can hold.
    return WriteValueText(name, "DATA", text.get());
}

bool CXmlBaseDataObject::WriteString(const char* name, const char* text)
{
    // Narrow text is UTF-8 already, which is what the document holds.
    return text && WriteValueText(name, "STRING", text);
}

bool CXmlBaseDataObject::WriteDouble(const char* name, const double& value)
{
    return WriteNumber(name, "DOUBLE", value);
}

bool CXmlBaseDataObject::WriteFloat(const char* name, const float& value)
{
    return WriteNumber(name, "FLOAT", value);
}

bool CXmlBaseDataObject::WriteInt64(const char* name, const int64_t& value)
{
    return WriteNumber(name, "INTEGER64", value);
}

bool CXmlBaseDataObject::WriteInt(const char* name, const int& value)
{
    return WriteNumber(name, "INTEGER", value);
}

bool CXmlBaseDataObject::WriteBool(const char* name, const bool& value)
{
    return WriteNumber(name, "BOOL", value);
}

bool CXmlBaseDataObject::ReadObject(const char* name, IDeSerialize& target) const
{
    // Objects are child elements in all three modes, so attributes are not searched here.
    XMLElement* child = FindChild(name);
    if (!child)
        return false;
    // The nested stream ends with this call, so `target` must not keep a reference to it.
    CXmlBaseDataObject nested(child, m_mode, m_attributes);
    // What the nested reads find wrong is the document's.
    nested.m_readError = m_readError;
    return target.DeSerializeFrom(nested);
}

bool CXmlBaseDataObject::ReadNewDataImpl(const char* name, char*& data, unsigned int& count) const
{
    // A missing key leaves both outputs untouched. From here on the call succeeds, and `data`
    // tells the cases apart: null for a value without text or one that does not decode, a buffer
    // otherwise.
    if (!HasValue(name))
        return false;
    data = nullptr;
    count = 0;
    const char* text = GetValueText(name);
    if (!text)
        return true;
    const size_t length = std::strlen(text);
    if (length == 0)
    {
        // An empty text gives a zero-length array rather than null, and the caller still has to
        // delete[] it.
        data = new char[0];
        return true;
    }
    // A text that does not decode still reads as success, with no buffer.
    const int size = length <= INT_MAX ? CoreUtilities::Base64GetDecodedSize(text, static_cast<int>(length)) : 0;
    if (size <= 0)
        return true;
    data = new char[size];
    // The count is what the decoder returns, not the size used for the allocation.
    count = static_cast<unsigned>(CoreUtilities::Base64Decode(reinterpret_cast<unsigned char*>(data), text));
    return true;
}

bool CXmlBaseDataObject::ReadNewData(const char* name, char*& data, int& count) const
{
    // The local keeps `count` unchanged when the read fails.
    unsigned int size = 0;
    if (!ReadNewDataImpl(name, data, size))
        return false;
    count = static_cast<int>(size);
    return true;
}

bool CXmlBaseDataObject::ReadNewData(const char* name, char*& data, unsigned int& count) const
{
    return ReadNewDataImpl(name, data, count);
}

bool CXmlBaseDataObject::ReadNewString(const char* name, char*& text) const
{
    if (!HasValue(name))
        return false;
    const char* value = GetValueText(name);
    // A value without text reads as an empty string, not as a failure. In mode 0 this also holds
    // for a key that names only a child element.
    text = NewCopy(value ? value : "");
    return true;
}

bool CXmlBaseDataObject::ReadDouble(const char* name, double& value) const
{
    return ReadNumber(name, value);
}

bool CXmlBaseDataObject::ReadFloat(const char* name, float& value) const
{
    return ReadNumber(name, value);
}

bool CXmlBaseDataObject::ReadInt64(const char* name, int64_t& value) const
{
    return ReadNumber(name, value);
}

bool CXmlBaseDataObject::ReadInt(const char* name, int& value) const
{
    // The text "1.5" fails here and is recorded, because integer parsing stops at the point; it is
    // not rounded.
    return ReadNumber(name, value);
}

bool CXmlBaseDataObject::ReadBool(const char* name, bool& value) const
{
    return ReadNumber(name, value);
}

bool CXmlBaseDataObject::ReadData(const char* name, void* buffer, unsigned int& size) const
{
    if (!HasValue(name))
        return false;
    const char* text = GetValueText(name);
    if (!text)
        return true;
    const size_t length = std::strlen(text);
    const int decoded = length > 0 && length <= INT_MAX
                            ? CoreUtilities::Base64GetDecodedSize(text, static_cast<int>(length))
                            : 0;
    // An empty text, one longer than INT_MAX or one without a positive decoded size needs 0 bytes,
    // so the call succeeds with a size of 0.
    const unsigned needed = decoded > 0 ? static_cast<unsigned>(decoded) : 0;
    // Allows two passes: a call with a null buffer reports the size, and a second call with a
    // buffer of that size fetches the bytes.
    if (!buffer)
    {
        size = needed;
        return true;
    }
    if (size < needed)
    {
        // With a buffer of 8 bytes and 12 needed, `size` comes back as 12 and the buffer is not
        // written.
        size = needed;
        return false;
    }
    size = needed > 0 ? static_cast<unsigned>(CoreUtilities::Base64Decode(static_cast<unsigned char*>(buffer), text))
                      : 0;
    return true;
}

} // namespace Morvo::Serialization
