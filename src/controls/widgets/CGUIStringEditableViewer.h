#pragma once

#include "controls/controllers/CStringControl.h"
#include "controls/widgets/CGUISysStringFineEditDialog.h"

#include "gui/events/CForwardingTargets.h"
#include "gui/lightwidgets/CLightWidget.h"

#include "graphics/2d/CTextDrawer.h"

#include <memory>

namespace Morvo::DataModel::GUIWidgets
{

// The text of a string of the model that a click edits in the text popup
// and a right press resets to the string's default. User-interface thread
// only.
class CGUIStringEditableViewer : public GUI::CLightWidget
{
public:
    // A left click opens the popup at the pointer (replacing one still
    // held); a right press sets the default text in one gesture and goes no
    // further. Every other event goes on to the handler. Owns the popup it
    // opened last.
    class CMouseEvents : public GUI::CMouseTarget
    {
    public:
        explicit CMouseEvents(CGUIStringEditableViewer& widget) : m_widget(widget) {}
        ~CMouseEvents() override;
        CMouseEvents(const CMouseEvents&) = delete;
        CMouseEvents& operator=(const CMouseEvents&) = delete;

        void OnLeftClick(GUI::IMouseEvent& event) override;
        void OnRightButtonDown(GUI::IMouseEvent& event) override;
        CGUISysStringFineEditDialog* GetPopup() const { return m_popup.get(); }

    private:
        CGUIStringEditableViewer& m_widget;
        std::unique_ptr<CGUISysStringFineEditDialog> m_popup;
    };

    // The string is borrowed until the controller is connected elsewhere.
    CGUIStringEditableViewer(ICaptureString& string, bool transparent);
    ~CGUIStringEditableViewer() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_drawer; }
    GUI::CMouseTarget& GetMouseTarget() override { return m_mouseEvents; }
    Controls::CStringControl& GetController() { return m_controller; }
    Graphics::CTextDrawer& GetTextDrawer() { return m_drawer; }
    CMouseEvents& GetMouseEvents() { return m_mouseEvents; }

private:
    Controls::CStringControl m_controller;
    Graphics::CTextDrawer m_drawer;
    CMouseEvents m_mouseEvents;
};

} // namespace Morvo::DataModel::GUIWidgets
