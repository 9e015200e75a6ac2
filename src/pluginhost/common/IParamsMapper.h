#pragma once

namespace Morvo::Core
{
class ILock;
}

namespace Morvo::DataModel
{
template <class T, class Info>
class TICaptureObject;
}

namespace Morvo::DataModel::Objects
{
class IConstStringInfo;
}

namespace Morvo::Audio::PluginHost
{

// What a parameter learner asks of the action that owns it, on the model
// thread.
class IParamsMapper
{
public:
    // Maps hosted parameter `index` onto the first free skin control, or
    // unmaps it when mapped; false when no control is free.
    virtual bool MapParameter(int index) = 0;
    // Held around a learn step.
    virtual Core::ILock& GetMappingLock() = 0;
    // Where failures are shown; null when the skin has none.
    virtual DataModel::TICaptureObject<const char*, DataModel::Objects::IConstStringInfo>*
    GetMessageString() = 0;

protected:
    ~IParamsMapper() = default;
};

} // namespace Morvo::Audio::PluginHost
