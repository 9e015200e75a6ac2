#include "plugin/object/PluginEditorFactory.h"

#include <atomic>

namespace Morvo::Audio::Plugin
{

namespace
{
std::atomic<PluginEditorFactory> editorFactory{nullptr};
}

void SetPluginEditorFactory(PluginEditorFactory factory)
{
    editorFactory.store(factory);
}

PluginEditorFactory GetPluginEditorFactory()
{
    return editorFactory.load();
}

} // namespace Morvo::Audio::Plugin
