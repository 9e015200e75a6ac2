/*
 * Creates host objects on a plug-in's request, choosing the type by class id and returning the
 * interface asked for.
 */
#include "pluginhost/vst3/host/HostApplication.h"

#include "pluginhost/vst3/host/HostAttributeList.h"
#include "pluginhost/vst3/host/HostMessage.h"

namespace Morvo::Audio::VST3Host
{

ABI::tresult HostApplication::getName(ABI::String128 name)
{
    if (name != nullptr)
        name[0] = 0;
    return ABI::kNotImplemented;
}

ABI::tresult HostApplication::createInstance(const ABI::TUID& classId, const ABI::TUID& interfaceId,
                                             void** object)
{
    if (object == nullptr)
        return ABI::kInvalidArgument;
    *object = nullptr;
    VST3FUnknown* created = nullptr;
    if (classId == ABI::IMessage::iid)
        created = new HostMessage;
    else if (classId == ABI::IAttributeList::iid)
        created = new HostAttributeList;
    else
        return ABI::kResultFalse;
    // A successful query gives the caller its own reference, so the creation reference is dropped.
    // If the query fails, that release destroys the new object.
    const ABI::tresult result = created->queryInterface(interfaceId, object);
    created->release();
    return result;
}

} // namespace Morvo::Audio::VST3Host
