#pragma once

namespace Morvo::Core
{
class ICommand;
class IEventProvider;
} // namespace Morvo::Core

namespace Morvo::CoreUtilities
{

// A listener for the lifetime of the helper: construction adds the command to
// the provider, release removes every entry of it. Both are borrowed, never
// deleted, and must outlive the helper.
class CCallbackHelper
{
public:
    CCallbackHelper(Core::IEventProvider* provider, Core::ICommand* command);
    CCallbackHelper(const CCallbackHelper&) = delete;
    CCallbackHelper& operator=(const CCallbackHelper&) = delete;
    virtual ~CCallbackHelper();

private:
    Core::IEventProvider* m_provider;
    Core::ICommand* m_command;
};

} // namespace Morvo::CoreUtilities
