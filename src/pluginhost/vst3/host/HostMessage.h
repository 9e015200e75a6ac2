#pragma once

#include "pluginhost/vst3/TVST3Object.h"
#include "pluginhost/vst3/abi/IHostApplication.h"

#include <string>

namespace Morvo::Audio::VST3Host
{

class HostAttributeList;

// A message with an id and its own attribute list, created for plug-ins by
// the host application.
class HostMessage : public TVST3Object<ABI::IMessage>
{
public:
    HostMessage();

    ABI::FIDString getMessageID() override { return m_id.c_str(); }
    void setMessageID(ABI::FIDString id) override;
    // Borrowed: valid as long as the message; no reference is added.
    ABI::IAttributeList* getAttributes() override;

protected:
    ~HostMessage() override;

private:
    std::string m_id;
    HostAttributeList* m_attributes;
};

} // namespace Morvo::Audio::VST3Host
