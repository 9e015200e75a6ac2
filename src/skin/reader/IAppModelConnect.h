#pragma once

namespace Morvo::Runtime
{
class IDynamicObject;
}

namespace Morvo::System
{
class IThreadInvoker;
class ITimerProvider;
} // namespace Morvo::System

namespace Morvo::AppEngine
{

// How a custom action reaches the model it works on: objects by id, and the
// model's thread invoker and timer provider. Given to ICustomAction::Connect
// for the duration of the call only.
class IAppModelConnect
{
public:
    // Null when the id names nothing (or while only references are noted).
    virtual Runtime::IDynamicObject* GetObject(const char* id) = 0;
    virtual System::IThreadInvoker* GetThreadInvoker() = 0;
    virtual System::ITimerProvider* GetTimerProvider() = 0;
    virtual ~IAppModelConnect() = default;
};

} // namespace Morvo::AppEngine
