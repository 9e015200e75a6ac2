#pragma once

namespace Morvo::Serialization
{

class IDeSerialize;
class ISerialize;
class ITypeSerializable;

// Copies serialisable objects to the system clipboard and pastes them back,
// under formats named by an application and a data type (see
// ClipboardFormatName.h). A null application matches any application.
// Every failure is a false or null result.
class IObjectClipboard
{
public:
    // Empties the system clipboard; copies only add a format to it.
    virtual bool Clear() = 0;
    virtual bool CopyObject(const ISerialize& object, const char* dataType, const char* application) = 0;
    // Also stores the object's class id, under the data type when it is
    // given, else under the class id.
    virtual bool CopyTypedObject(const ITypeSerializable& object, const char* dataType, const char* application) = 0;
    virtual bool HasObject(const char* dataType, const char* application) = 0;
    // True when the clipboard holds an object whose class is registered for
    // the interface id.
    virtual bool CanPasteTypedObject(const char* interfaceId, const char* application) = 0;
    // Reads the first matching format into `object`; only that one is
    // tried. A payload that does not parse or holds no object leaves
    // `object` as it was.
    virtual bool PasteObject(IDeSerialize& object, const char* dataType, const char* application) = 0;
    // A new object of the stored class, created through the registry for
    // the interface id, which the caller owns; its values are not read in
    // (PasteObject does that).
    virtual void* PasteNewTypedObject(const char* interfaceId, const char* application) = 0;
    virtual ~IObjectClipboard() = default;
};

} // namespace Morvo::Serialization
