#pragma once

namespace Morvo::Core
{
class IEventProvider;
}

namespace Morvo::DataModel
{
class IConstAction;
}

namespace Morvo::Graphics
{
class I2DGraphics;
}

namespace Morvo::GUI
{
class ILightWidget;
class IWidget;
} // namespace Morvo::GUI

namespace Morvo::AppEngine
{

class ISkinUI;

// The widget a skin loader fills: the root element configures it through
// this interface. Exactly one of the two roots is not null. GUI thread only.
class ISkinWidget
{
public:
    virtual GUI::IWidget* GetNativeWidget() = 0;
    virtual GUI::ILightWidget* GetLightWidget() = 0;
    // Texts from the skin's root element, copied.
    virtual void SetAuthor(const char* author) = 0;
    virtual void SetComment(const char* comment) = 0;
    virtual void SetName(const char* name) = 0;
    virtual void SetLanguageVersion(const char* version) = 0;
    // The language version the loader implements.
    virtual void SetEngineVersion(const char* version) = 0;
    // Which message levels the load report shows besides errors.
    virtual void SetShowInfo(bool show) = 0;
    virtual void SetShowWarnings(bool show) = 0;
    virtual const ISkinUI& GetSkinUI() const = 0;
    virtual ISkinUI& GetSkinUI() = 0;
    // 0 the window's timers, 1 normal, 2 high.
    virtual void SetRefreshPriority(int priority) = 0;
    virtual bool IsLoaded() const = 0;
    virtual Core::IEventProvider& GetLoadedChangedEvent() = 0;
    // Owned; drawn behind the skin.
    virtual void SetBackground(Graphics::I2DGraphics* background) = 0;
    // 0 to 1.
    virtual void SetOpacity(double opacity) = 0;
    virtual double GetOpacity() const = 0;
    // Borrowed; run by a right click or Control with a left click. Null
    // clears it.
    virtual void SetRightClickAction(DataModel::IConstAction* action) = 0;
    virtual DataModel::IConstAction* GetRightClickAction() const = 0;
    virtual ~ISkinWidget() = default;
};

} // namespace Morvo::AppEngine
