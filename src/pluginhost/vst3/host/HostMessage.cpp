/*
 * Pairs an id with an attribute list that lives from construction to destruction.
 */
#include "pluginhost/vst3/host/HostMessage.h"

#include "pluginhost/vst3/host/HostAttributeList.h"

namespace Morvo::Audio::VST3Host
{

HostMessage::HostMessage() : m_attributes(new HostAttributeList) {}

HostMessage::~HostMessage()
{
    // Drops only the message's own reference; a holder of another one keeps the list alive.
    m_attributes->release();
}

void HostMessage::setMessageID(ABI::FIDString id)
{
    m_id = id != nullptr ? id : "";
}

ABI::IAttributeList* HostMessage::getAttributes()
{
    return m_attributes;
}

} // namespace Morvo::Audio::VST3Host
