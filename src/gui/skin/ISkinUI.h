#pragma once

#include "core/events/ICapture.h"
#include "core/events/IDisconnect.h"

namespace Morvo::GUI
{
class ILightWidget;
class IWidget;
class IWindow;
} // namespace Morvo::GUI

namespace Morvo::Layout
{
class ILayoutCell;
class ITableLayoutRow;
} // namespace Morvo::Layout

namespace Morvo::AppEngine
{

class ISkinModel;

// Everything one loaded skin made that must go with it: the skin's model and
// the objects handed over by the element handlers, each undone or released
// when the skin is unloaded. As a capture it reports one gesture while any
// of its capture sources is in one. GUI thread only.
class ISkinUI : public virtual Core::ICapture, public virtual Core::IDisconnect
{
public:
    // A private font file, unregistered at unload.
    virtual void AddPrivateFont(const char* path) = 0;
    // Owned: deleted at unload.
    virtual void AddOwnedObject(GUI::IWindow* window) = 0;
    // A native widget made for the skin (or the host of light widgets);
    // owned.
    virtual void AddNativeWidget(GUI::IWidget* widget) = 0;
    // Owned: taken from its parent at Disconnect, deleted at unload.
    virtual void AddLightWidget(GUI::ILightWidget* widget) = 0;
    // A top-level layout cell, owned: its layout is switched off and it is
    // detached at Disconnect.
    virtual void AddRootCell(Layout::ILayoutCell* cell) = 0;
    // A row added to a table the skin does not own; removed at unload.
    virtual void AddReleasable(Layout::ITableLayoutRow* row) = 0;
    // Owned: disconnected and deleted at Disconnect.
    virtual void AddConnection(Core::IDisconnect* connection) = 0;
    // Borrowed; its gestures join the skin's one gesture until removed.
    virtual void AddCaptureSource(Core::IConstCapture* source) = 0;
    virtual void RemoveCaptureSource(Core::IConstCapture* source) = 0;
    // How deep the skin sits in others (0 for a top-level skin).
    virtual int GetRefreshPriority() const = 0;
    virtual void SetRefreshPriority(int priority) = 0;
    virtual const ISkinModel& GetSkinModel() const = 0;
    virtual ISkinModel& GetSkinModel() = 0;
};

} // namespace Morvo::AppEngine
