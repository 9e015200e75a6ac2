/*
 * Stores named values of four kinds in one map. The typed setters all go through Set, which
 * replaces whatever the name held before, even a value of another kind. The getters go through
 * Find, which matches both name and kind.
 */
#include "pluginhost/vst3/host/HostAttributeList.h"

#include <algorithm>
#include <new>
#include <string_view>

namespace Morvo::Audio::VST3Host
{

// Null covers three cases alike: a null id, an unknown name and a value of another kind. The
// pointer leads into the map, so it holds only until that entry is changed.
template <class T>
const T* HostAttributeList::Find(AttrID id) const
{
    if (id == nullptr)
        return nullptr;
    const auto found = m_values.find(std::string_view(id));
    return found == m_values.end() ? nullptr : std::get_if<T>(&found->second);
}

ABI::tresult HostAttributeList::Set(AttrID id, Value value)
{
    if (id == nullptr)
        return ABI::kInvalidArgument;
    try
    {
        // The name is copied into the map, so the caller's id need not outlive the call.
        m_values.insert_or_assign(std::string(id), std::move(value));
    }
    catch (const std::bad_alloc&)
    {
        return ABI::kOutOfMemory;
    }
    return ABI::kResultOk;
}

ABI::tresult HostAttributeList::setInt(AttrID id, ABI::int64 value)
{
    return Set(id, value);
}

ABI::tresult HostAttributeList::getInt(AttrID id, ABI::int64& value)
{
    const auto* found = Find<ABI::int64>(id);
    if (found == nullptr)
        return ABI::kResultFalse;
    value = *found;
    return ABI::kResultOk;
}

ABI::tresult HostAttributeList::setFloat(AttrID id, double value)
{
    return Set(id, value);
}

ABI::tresult HostAttributeList::getFloat(AttrID id, double& value)
{
    const auto* found = Find<double>(id);
    if (found == nullptr)
        return ABI::kResultFalse;
    value = *found;
    return ABI::kResultOk;
}

ABI::tresult HostAttributeList::setString(AttrID id, const ABI::TChar* text)
{
    return Set(id, std::u16string(text != nullptr ? text : u""));
}

ABI::tresult HostAttributeList::getString(AttrID id, ABI::TChar* text, ABI::uint32 sizeInBytes)
{
    const auto* found = Find<std::u16string>(id);
    // The size is given in bytes but the text is copied in two-byte units, one of them kept for
    // the terminator. With 9 bytes there are 4 units, so "Delay" is cut to "Del" and still answers
    // kResultOk.
    const size_t units = sizeInBytes / sizeof(ABI::TChar);
    if (found == nullptr || text == nullptr || units == 0)
        return ABI::kResultFalse;
    const size_t n = std::min(found->size(), units - 1);
    std::copy_n(found->data(), n, text);
    text[n] = 0;
    return ABI::kResultOk;
}

ABI::tresult HostAttributeList::setBinary(AttrID id, const void* data, ABI::uint32 sizeInBytes)
{
    if (data == nullptr && sizeInBytes > 0)
        return ABI::kInvalidArgument;
    const auto* bytes = static_cast<const char*>(data);
    // Null data with size 0 is accepted and stores an empty block.
    return Set(id, std::vector<char>(bytes, bytes + (data != nullptr ? sizeInBytes : 0)));
}

ABI::tresult HostAttributeList::getBinary(AttrID id, const void*& data, ABI::uint32& sizeInBytes)
{
    const auto* found = Find<std::vector<char>>(id);
    if (found == nullptr)
        return ABI::kResultFalse;
    // No copy is made: the pointer stays valid only until this name is set again or the list is
    // destroyed.
    data = found->data();
    sizeInBytes = static_cast<ABI::uint32>(found->size());
    return ABI::kResultOk;
}

} // namespace Morvo::Audio::VST3Host
