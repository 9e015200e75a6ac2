// Native check box, drop-down list and push button bound to the model.
#include "elements/CSkinUIElementsHandler.h"

#include "controls/widgets/CGUISysActionButton.h"
#include "controls/widgets/CGUISysParamCheckBox.h"
#include "controls/widgets/CGUISysParamDropDownList.h"
#include "gui/skin/CRunOnceDisconnect.h"
#include "gui/skin/ISkinUI.h"
#include "gui/widgets/CFunctionCommand.h"
#include "gui/widgets/IWindow.h"
#include "gui/windows/CDefaultButtonManager.h"
#include "skin/model/ISkinModel.h"

#include <algorithm>

namespace Morvo::AppEngine
{

using Containers::IConstNamedAttributes;
using DataModel::GUIWidgets::CGUISysActionButton;
using DataModel::GUIWidgets::CGUISysParamCheckBox;
using DataModel::GUIWidgets::CGUISysParamDropDownList;

// Puts native controls into the skin and binds them to parameters or actions. The handlers create
// the control on the model's not-found object, bind its controller, apply settings and finish
// through AttachSystemControl. That function reads the control's natural size as the default for
// width and height, so whatever can change the size, such as font or button style, must be set
// before it.
bool CSkinUIElementsHandler::AttachSystemControl(GUI::IWidget* widget,
                                                 const IConstNamedAttributes& attributes)
{
    const Core::C2DSize natural = widget->GetSize();
    // A natural size of 80 by 24 with width="120" gives 120 by 24. A negative value is raised to
    // 0.
    const Core::C2DSize size(std::max(0, GetIntAttribute(attributes, "width", natural.width)),
                             std::max(0, GetIntAttribute(attributes, "height", natural.height)));
    return AttachNativeWidget(widget, attributes, size, false, false, true);
}

bool CSkinUIElementsHandler::OnSystemParamCheckBox(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    auto* box = new CGUISysParamCheckBox(*GetTargetModel().GetNotFoundParam());
    BindParam(box->GetController(), attributes, "");
    bool result = SetupParamControl(box->GetController(), attributes, "");
    if (AttributeEquals(attributes, "button_style", "true"))
        box->SetButtonStyle(true);
    return AttachSystemControl(box, attributes) && result;
}

bool CSkinUIElementsHandler::OnSystemParamDropDownList(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    auto* list = new CGUISysParamDropDownList(*GetTargetModel().GetNotFoundParam(), true);
    list->SetFont(GetCurrentFont());
    BindParam(list->GetController(), attributes, "");
    // The list's viewer is bound apart from its controller, and it is the viewer that receives the
    // text format.
    BindConstParam(list->GetViewer(), attributes);
    bool result = SetupParamControl(list->GetController(), attributes, "");
    result = m_reader.ReadParamTextFormat(list->GetViewer().GetFormatter(), attributes) && result;
    return AttachSystemControl(list, attributes) && result;
}

bool CSkinUIElementsHandler::OnSystemActionButton(const IConstNamedAttributes& attributes)
{
    PushTextStyle(attributes, false);
    auto* button = new CGUISysActionButton(*GetTargetModel().GetNotFoundAction());
    BindAction(button->GetController(), attributes);
    // The window may be null. There is then no default-button manager to join, and the default
    // mark is set on the button itself.
    GUI::IWindow* window = GetCurrentParent().window;
    const bool isDefault = AttributeEquals(attributes, "default_button", "true");
    if (window)
    {
        GUI::CDefaultButtonManager& manager = window->GetDefaultButtonManager();
        // Ordinary buttons are registered too, not just the one marked as default.
        manager.AddButton(*button);
        if (isDefault)
            manager.SetDefaultButton(button);
        // The manager listens to the button and may outlive it: it lets go
        // when the skin does.
        m_skinData.AddConnection(new CRunOnceDisconnect(new GUI::CFunctionCommand(
            [&manager, button]
            {
                manager.RemoveButton(*button);
                // Another button may have become the default since, so the default is cleared only
                // if it is still this one. The command uses both the manager and the button, so
                // both must exist when it runs.
                if (manager.GetDefaultButton() == button)
                    manager.SetDefaultButton(nullptr);
            })));
    }
    else if (isDefault)
        button->SetDefault(true);
    const bool result = AttachSystemControl(button, attributes);
    m_skinData.AddCaptureSource(&button->GetController());
    return result;
}

} // namespace Morvo::AppEngine
