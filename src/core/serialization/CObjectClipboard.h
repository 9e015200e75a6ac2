#pragma once

#include "core/serialization/IObjectClipboard.h"

namespace Morvo::System
{
class IClipboard;
}

namespace Morvo::Serialization
{

class CXmlDataObject;

// The object clipboard over a system clipboard. A payload is the compact
// text of an XML data object (mode 0) with root "ClipboardData" and its
// terminator: the object's values under "Data" and, for typed copies, its
// class id as "DataType". Payloads may come from other programs: they are
// read only within their block and anything malformed fails the paste.
class CObjectClipboard : public virtual IObjectClipboard
{
public:
    // `clipboard` is borrowed.
    explicit CObjectClipboard(System::IClipboard* clipboard) : m_clipboard(clipboard) {}

    bool Clear() override;
    bool CopyObject(const ISerialize& object, const char* dataType, const char* application) override;
    bool CopyTypedObject(const ITypeSerializable& object, const char* dataType, const char* application) override;
    bool HasObject(const char* dataType, const char* application) override;
    bool CanPasteTypedObject(const char* interfaceId, const char* application) override;
    bool PasteObject(IDeSerialize& object, const char* dataType, const char* application) override;
    void* PasteNewTypedObject(const char* interfaceId, const char* application) override;

private:
    bool CopyToClipboard(const ISerialize& object, const char* classId, const char* dataType,
                         const char* application);
    // Loads the payload of one format: the block's bytes up to its first
    // zero byte, never beyond its end.
    bool ReadPayload(const char* formatName, CXmlDataObject& payload);
    // The class id stored as "DataType" when it is registered for
    // `interfaceId`, in `classId` (delete[]); false otherwise.
    bool ReadRegisteredType(const char* formatName, const char* interfaceId, char*& classId);

    System::IClipboard* m_clipboard;
};

} // namespace Morvo::Serialization
