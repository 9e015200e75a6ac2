#pragma once

#include "elements/CGUISkinWidget.h"

#include "core/events/TCommand.h"
#include "core/strings/CCharString.h"
#include "datamodel/objects/CProductInfo.h"
#include "gui/events/CForwardingTargets.h"
#include "gui/windows/CWindow.h"

namespace Morvo::AppEngine
{

// The about window: a top-level window whose whole content is a skin
// widget showing an about skin. The skin gets the product's name, version,
// copyright and comment as the constants "SOFTWARE_NAME",
// "SOFTWARE_VERSION", "SOFTWARE_COPYRIGHT" and "SOFTWARE_COMMENT", and a
// "CloseWindow" action that destroys the window once the click that ran it
// has been handled. The window follows the skin's size. A skin that fails
// to load fails the creation. GUI thread only.
class CGUISkinAboutDialog : public GUI::CWindow, public GUI::CWidgetEventsTarget
{
public:
    explicit CGUISkinAboutDialog(const char* skinFile);
    ~CGUISkinAboutDialog() override;
    CGUISkinAboutDialog(const CGUISkinAboutDialog&) = delete;
    CGUISkinAboutDialog& operator=(const CGUISkinAboutDialog&) = delete;

    void SetProductInfo(const DataModel::Objects::IConstProductInfo& info) { m_productInfo.Copy(info); }
    // A constant of the skin's loader; may be called before the creation.
    void DefineConstant(const char* name, const char* value);
    // The window's modal run, its owner disabled meanwhile.
    using GUI::CWindow::RunModal;
    void RunModal() { RunModal(true); }

    CGUISkinWidget& GetSkinWidget() { return m_skinWidget; }

    // CWindow: a dialog window owned by `owner`.
    bool CreateNativeWindow(ws::WindowId owner) override;
    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    // IWidgetEventsTarget: the skin loaded into the content.
    bool OnCreate(GUI::IWindowCreateEvent& event) override;

private:
    void OnSkinSized();

    Core::CCharString m_skinFile;
    DataModel::Objects::CProductInfo m_productInfo;
    Core::TCommand<CGUISkinAboutDialog> m_onSkinSized{this, &CGUISkinAboutDialog::OnSkinSized};
    CGUISkinWidget m_skinWidget;
};

} // namespace Morvo::AppEngine
