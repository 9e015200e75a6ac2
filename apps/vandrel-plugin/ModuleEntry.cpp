#include "hosts/rtas/CRTASProcessGroup.h"

#include "rtaskit/CProcessGroup.h"

// The kit asks the module for its definition once, when the host opens it.
RTASKit::CProcessGroup* RTASKit::CreateProcessGroup()
{
    return MorvoExt::RTASPlugin::CreateRTASProcessGroup();
}
