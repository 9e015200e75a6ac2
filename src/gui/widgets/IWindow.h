#pragma once

#include "core/events/IEventProvider.h"
#include "core/strings/CCharString.h"

#include "ws/types.h"

namespace Morvo::GUI
{

class CDefaultButtonManager;
class IWidget;

// A top-level window of the toolkit.
class IWindow
{
public:
    virtual ws::WindowId GetHandle() const = 0;
    virtual void SetTopMost() = 0;
    virtual Core::IEventProvider& GetUserClosedEvent() = 0;
    virtual Core::IEventProvider& GetPositionChangedEvent() = 0;
    virtual void SetTitle(const char* title) = 0;
    virtual Core::CCharString GetTitle() = 0;
    virtual IWidget* GetContent() const = 0;
    // Ownership 1: the window destroys the widget when it is replaced or
    // the window goes; 0: borrowed.
    virtual void SetContent(IWidget* widget, int ownership) = 0;
    virtual CDefaultButtonManager& GetDefaultButtonManager() = 0;
    virtual void SetCloseOnEscape(bool close) = 0;
    virtual void SetOwnerHandle(ws::WindowId owner) = 0;
    virtual void RunModal(bool disableOwner) = 0;
    virtual void EndModal() = 0;
    virtual void SetModal(bool modal) = 0;
    virtual ~IWindow() = default;
};

// What can be created inside a window, a widget or a light widget's host.
class ILightWidget;
class IChildCreate
{
public:
    virtual bool CreateInWindow(IWindow* window) = 0;
    virtual bool Create(IWidget* parent) = 0;
    virtual bool CreateInWidget(ILightWidget* widget) = 0;
    virtual ~IChildCreate() = default;
};

} // namespace Morvo::GUI
