#pragma once

namespace Morvo::AppEngine
{
class ICustomActionFactory;
class ICustomWidgetFactory;
} // namespace Morvo::AppEngine

namespace Morvo::Audio::Plugin
{

// What a product adds to its editor's skin engine: action types, widget
// elements and defines. Owned factories go with the editor; a refused
// owned factory is deleted at once.
class ICustomPluginGUI
{
public:
    // False when the type name is taken.
    virtual bool RegisterActionFactory(const char* type, AppEngine::ICustomActionFactory* factory,
                                       bool owned) = 0;
    virtual bool RegisterWidgetFactory(const char* element, const AppEngine::ICustomWidgetFactory* factory,
                                       bool owned) = 0;
    // Takes effect at the next skin load.
    virtual bool SetSkinDefine(const char* name, const char* value) = 0;
    virtual ~ICustomPluginGUI() = default;
};

} // namespace Morvo::Audio::Plugin
