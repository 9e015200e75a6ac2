/*
 * Puts objects on the clipboard as XML text and gets them back. Copying wraps the object in a
 * payload and stores it under a format name built from data type and application. Pasting walks
 * the formats present, chooses one by its name and only then loads that payload. Typed calls also
 * rely on the class id inside the payload, which must be registered for the wanted interface. The
 * private read helpers use m_clipboard unchecked, so public methods test it first.
 */
#include "core/serialization/CObjectClipboard.h"

#include "core/containers/IConstBuffer.h"
#include "core/runtime/CObjectsFactory.h"
#include "core/serialization/CXmlDataObject.h"
#include "core/serialization/ClipboardFormatName.h"
#include "core/serialization/ITypeSerializable.h"
#include "core/strings/CCharString.h"
#include "core/system/IClipboard.h"

#include <climits>
#include <cstring>
#include <memory>

namespace Morvo::Serialization
{

namespace
{

constexpr char kRootName[] = "ClipboardData";
constexpr char kDataTypeName[] = "DataType";
constexpr char kDataName[] = "Data";

// Calls `visit` with each format name in the system's order until it
// answers true; the iterator's opening of the clipboard lasts the walk.
// Returns what the last visit answered (false without formats).
template <class Visit>
bool WalkFormats(System::IClipboard& clipboard, Visit visit)
{
    std::unique_ptr<Containers::IConstValueIterator<const char*>> formats(clipboard.GetFormats());
    if (!formats)
        return false;
    for (formats->First(); !formats->IsEnd(); formats->Next())
        if (visit(formats->GetValue()))
            return true;
    return false;
}

// The data type of a format name that stands for an object of `interfaceId`
// (the interface itself or a class registered for it); null otherwise.
const char* TypedFormatDataType(const char* name, const char* interfaceId, const char* application)
{
    const char* dataType = GetClipboardFormatDataType(name, application);
    if (dataType && (std::strcmp(dataType, interfaceId) == 0 ||
                     Runtime::IsObjectFactoryRegistered(dataType, interfaceId)))
        return dataType;
    return nullptr;
}

} // namespace

bool CObjectClipboard::Clear()
{
    return m_clipboard && m_clipboard->Clear();
}

bool CObjectClipboard::CopyObject(const ISerialize& object, const char* dataType, const char* application)
{
    return CopyToClipboard(object, nullptr, dataType, application);
}

bool CObjectClipboard::CopyTypedObject(const ITypeSerializable& object, const char* dataType,
                                       const char* application)
{
    return CopyToClipboard(object, object.GetTypeId(), dataType, application);
}

bool CObjectClipboard::CopyToClipboard(const ISerialize& object, const char* classId, const char* dataType,
                                       const char* application)
{
    if (!m_clipboard)
        return false;
    Core::CCharString formatName;
    // An explicit data type takes precedence over the class id in the format name. A typed object
    // may thus be copied under its interface's name, while DataType in the payload still tells the
    // real class.
    MakeClipboardFormatName(dataType ? dataType : classId, application, formatName);
    CXmlDataObject payload(kRootName, kXmlModeAttributes);
    if (classId && !payload.WriteString(kDataTypeName, classId))
        return false;
    if (!payload.WriteObject(kDataName, object))
        return false;
    char* text = nullptr;
    if (!payload.GetText(text) || !text)
        return false;
    // Takes over the new[] text, so it is freed on every way out from here.
    const std::unique_ptr<char[]> owned(text);
    const size_t size = std::strlen(text) + 1; // the terminator is stored too
    // The size is checked before the cast because SetData takes an int. The text abc is stored
    // with size 4.
    return size <= INT_MAX && m_clipboard->SetData(text, static_cast<int>(size), formatName);
}

bool CObjectClipboard::ReadPayload(const char* formatName, CXmlDataObject& payload)
{
    // The block has to outlive LoadFromText, since bytes points into it.
    const std::unique_ptr<Core::IConstBuffer> block(m_clipboard->GetData(formatName));
    if (!block || !block->GetData())
        return false;
    const char* bytes = static_cast<const char*>(block->GetData());
    // The search is limited to the block's size because a terminator may be missing. A 4-byte
    // block holding a, b, zero, x gives length 2; without a zero byte all 4 bytes are parsed.
    const void* terminator = std::memchr(bytes, 0, block->GetSize());
    const size_t length = terminator ? static_cast<size_t>(static_cast<const char*>(terminator) - bytes)
                                     : block->GetSize();
    return payload.LoadFromText(bytes, length);
}

bool CObjectClipboard::ReadRegisteredType(const char* formatName, const char* interfaceId, char*& classId)
{
    CXmlDataObject payload(kRootName, kXmlModeAttributes);
    // Set before anything can fail, so callers may use delete[] on classId whatever this returns.
    classId = nullptr;
    if (!ReadPayload(formatName, payload) || !payload.ReadNewString(kDataTypeName, classId))
        return false;
    if (Runtime::IsObjectFactoryRegistered(classId, interfaceId))
        return true;
    // Freed and reset here because the callers delete[] classId even after a false result.
    delete[] classId;
    classId = nullptr;
    return false;
}

bool CObjectClipboard::HasObject(const char* dataType, const char* application)
{
    // Judges by the format names alone; the payload is not opened, so a later paste can still
    // fail.
    return m_clipboard && WalkFormats(*m_clipboard, [&](const char* name) {
               return MatchesClipboardFormat(name, dataType, application);
           });
}

bool CObjectClipboard::CanPasteTypedObject(const char* interfaceId, const char* application)
{
    if (!interfaceId || !m_clipboard)
        return false;
    bool answer = false;
    WalkFormats(*m_clipboard, [&](const char* name) {
        const char* dataType = GetClipboardFormatDataType(name, application);
        if (!dataType)
            return false;
        // A format named after a registered class is accepted without reading its payload.
        if (Runtime::IsObjectFactoryRegistered(dataType, interfaceId))
        {
            answer = true;
            return true;
        }
        // A format named after the interface itself does not tell the class, so the payload's
        // DataType decides. The walk ends there even when the answer is no; other names are passed
        // over.
        if (std::strcmp(dataType, interfaceId) != 0)
            return false;
        char* classId = nullptr;
        answer = ReadRegisteredType(name, interfaceId, classId);
        delete[] classId;
        return true;
    });
    return answer;
}

bool CObjectClipboard::PasteObject(IDeSerialize& object, const char* dataType, const char* application)
{
    if (!m_clipboard)
        return false;
    bool pasted = false;
    WalkFormats(*m_clipboard, [&](const char* name) {
        if (!MatchesClipboardFormat(name, dataType, application))
            return false;
        CXmlDataObject payload(kRootName, kXmlModeAttributes);
        // The target object is not touched when the payload cannot be loaded.
        pasted = ReadPayload(name, payload) && payload.ReadObject(kDataName, object);
        return true; // only the first match is tried
    });
    return pasted;
}

void* CObjectClipboard::PasteNewTypedObject(const char* interfaceId, const char* application)
{
    if (!interfaceId || !m_clipboard)
        return nullptr;
    void* created = nullptr;
    WalkFormats(*m_clipboard, [&](const char* name) {
        // The name only selects the format; the class to create comes from the payload. The first
        // match ends the walk, so the result can be null even though CanPasteTypedObject accepted
        // the same format by its name.
        if (!TypedFormatDataType(name, interfaceId, application))
            return false;
        char* classId = nullptr;
        if (ReadRegisteredType(name, interfaceId, classId))
            created = Runtime::CreateObject(classId, interfaceId);
        delete[] classId;
        return true;
    });
    return created;
}

} // namespace Morvo::Serialization
