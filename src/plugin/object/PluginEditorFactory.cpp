/*
 * Holds two process-wide function pointers in atomics, so one thread can register them while
 * another reads; both start null.
 */
#include "plugin/object/PluginEditorFactory.h"

#include <atomic>

namespace Morvo::Audio::Plugin
{

namespace
{
std::atomic<PluginEditorFactory> editorFactory{nullptr};
std::atomic<AsyncKeyStateSwitch> asyncKeyStateSwitch{nullptr};
}

void SetPluginEditorFactory(PluginEditorFactory factory)
{
    editorFactory.store(factory);
}

PluginEditorFactory GetPluginEditorFactory()
{
    return editorFactory.load();
}

void SetAsyncKeyStateSwitch(AsyncKeyStateSwitch turn)
{
    asyncKeyStateSwitch.store(turn);
}

void SetUseAsyncKeyState(bool on)
{
    // Loaded once, so the pointer tested is the one called.
    if (const AsyncKeyStateSwitch turn = asyncKeyStateSwitch.load())
        turn(on);
}

} // namespace Morvo::Audio::Plugin
