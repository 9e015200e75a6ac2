/*
 * Shows product information in a window filled by a skin widget. Creation sets the title, hands
 * the product texts and the closing action to the skin widget, and only then loads the skin, so
 * the skin can refer to them. From then on the skin's size changes drive the size of the window's
 * content. Product info must be set before creation, which is when it is read.
 */
#include "elements/CGUISkinAboutDialog.h"

#include "core/threads/TAsyncCommand.h"
#include "datamodel/binding/CAction.h"
#include "gui/skin/ISkinUI.h"
#include "gui/widgets/ISystemObject.h"
#include "skin/model/ISkinModel.h"

#include <string>

namespace Morvo::AppEngine
{

namespace
{

using CloseCommand = System::TAsyncCommand<GUI::ISystemObject>;

// The action that closes the window: its command posts the destruction to
// the window's own invoker, so the click that ran it returns first. The
// invoker drops a pending destruction when the window goes first.
class CCloseWindowAction : public DataModel::Objects::CAction
{
public:
    explicit CCloseWindowAction(GUI::ISystemObject& window)
        : CAction(new CloseCommand(&window, &GUI::ISystemObject::Destroy, &window.GetThreadInvoker()), true)
    {
    }
};

// Product texts may be null, which std::string must not be built from.
const char* TextOrEmpty(const char* text)
{
    return text ? text : "";
}

} // namespace

// The qualified call fetches the window's own events target as the fallback. The cast gives the
// null pointer a type, which selects the matching product info constructor.
CGUISkinAboutDialog::CGUISkinAboutDialog(const char* skinFile)
    : GUI::CWidgetEventsTarget(CWindow::GetEventsTarget()), m_skinFile(skinFile ? skinFile : ""),
      m_productInfo(static_cast<const DataModel::Objects::IConstProductInfo*>(nullptr))
{
    m_skinWidget.GetSizeChangedEvent()->AddListener(m_onSkinSized);
}

CGUISkinAboutDialog::~CGUISkinAboutDialog()
{
    // Removed first, so a size change during the tear-down cannot reach OnSkinSized.
    m_skinWidget.GetSizeChangedEvent()->RemoveListener(&m_onSkinSized);
    // The skin goes before the window that holds it.
    m_skinWidget.Destroy();
}

void CGUISkinAboutDialog::DefineConstant(const char* name, const char* value)
{
    m_skinWidget.GetLoader().DefineSkinConstant(name, value);
}

bool CGUISkinAboutDialog::CreateNativeWindow(ws::WindowId owner)
{
    return CreateDialogWindow(owner, 0);
}

bool CGUISkinAboutDialog::OnCreate(GUI::IWindowCreateEvent& event)
{
    SetCloseOnEscape(true);
    GUI::CWidgetEventsTarget::OnCreate(event);
    SetTitle((std::string("About ") + TextOrEmpty(m_productInfo.GetName())).c_str());

    GUI::IWidget* content = GetContent();
    // Without a content widget the skin has no parent, so creation fails.
    if (!content)
        return false;
    DefineConstant("SOFTWARE_NAME", TextOrEmpty(m_productInfo.GetName()));
    DefineConstant("SOFTWARE_VERSION", TextOrEmpty(m_productInfo.GetVersion()));
    DefineConstant("SOFTWARE_COPYRIGHT", TextOrEmpty(m_productInfo.GetCopyright()));
    DefineConstant("SOFTWARE_COMMENT", TextOrEmpty(m_productInfo.GetComment()));
    // The action goes into the model before the load, under the name the skin uses for it.
    ISkinModel& model = m_skinWidget.GetSkinUI().GetSkinModel();
    model.AddObject("CloseWindow",
                    static_cast<DataModel::IConstActionWrapper*>(new CCloseWindowAction(*this)), nullptr, 1);
    return m_skinWidget.CreateWithSkin(content, m_skinFile.GetString(), true);
}

void CGUISkinAboutDialog::OnSkinSized()
{
    // Size changes can arrive while the window has no content; they are ignored then.
    if (GUI::IWidget* content = GetContent())
        content->SetSize(m_skinWidget.GetSize());
}

} // namespace Morvo::AppEngine
