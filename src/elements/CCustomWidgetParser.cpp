/*
 * Builds a skin element's widget through its factory, once per pass. PreParse makes a temporary
 * widget and runs its Connect against a pre-processing connect object, while Open makes the one
 * that is placed in the skin. Open does not connect its widget: it queues a CCustomWidgetConnect
 * with the reader and registers the wrapper for disconnection with the skin model.
 */
#include "elements/CCustomWidgetParser.h"

#include "elements/CCustomWidgetConnect.h"
#include "elements/CCustomWidgetWrapper.h"
#include "elements/CSkinUIElementsHandler.h"
#include "gui/skin/ISkinUI.h"
#include "skin/model/ISkinModel.h"
#include "skin/reader/CAppGuiConnects.h"
#include "skin/reader/ICustomWidget.h"

#include <memory>

namespace Morvo::AppEngine
{

CCustomWidgetParser::CCustomWidgetParser(CSkinUIElementsHandler& handler, const char* name,
                                         const ICustomWidgetFactory* factory, bool owned)
    : m_factory(factory, owned), m_handler(handler), m_name(name ? name : "")
{
}

CCustomWidgetParser::~CCustomWidgetParser() = default;

// The widget only names what it will use; its messages would repeat at the
// build, so they are muted here.
bool CCustomWidgetParser::PreParse(const Containers::IConstNamedAttributes& attributes)
{
    ICustomWidget* widget = m_factory.Get() ? m_factory.Get()->Create(attributes) : nullptr;
    if (!widget)
        return false;
    // The local wrapper is built as the widget's owner, so the log must be put back before this
    // scope ends.
    CCustomWidgetWrapper wrapper(widget, true);
    CPreProGuiConnect connect(m_handler.GetModelFactory(), &wrapper);
    Core::IMessageLog* previous = widget->SetMessageLog(nullptr);
    widget->Connect(connect);
    widget->Disconnect();
    widget->SetMessageLog(previous);
    return true;
}

bool CCustomWidgetParser::Open(const Containers::IConstNamedAttributes& attributes)
{
    // Comes before the factory call so that the text style is pushed on the failing path too.
    m_handler.PushTextStyle(attributes, false);
    ICustomWidget* widget = m_factory.Get() ? m_factory.Get()->Create(attributes) : nullptr;
    if (!widget)
    {
        // The widget close still pops a container and a parent.
        m_handler.PushContainer(m_handler.GetCurrentContainer());
        const CSkinUIElementsHandler::SParent parent = m_handler.GetCurrentParent();
        m_handler.PushParent(parent);
        return false;
    }
    auto* wrapper = new CCustomWidgetWrapper(widget, true);
    CSkinModelFactory& reader = m_handler.GetModelFactory();
    // The command keeps a reference to the wrapper, so the wrapper must still exist when the
    // reader runs its link commands.
    reader.AddLinkCommand(new CCustomWidgetConnect(reader, *wrapper));

    int width = GetIntAttribute(attributes, "width", -1);
    int height = GetIntAttribute(attributes, "height", -1);
    Core::C2DSize defaults(0, 0);
    if (const Core::IConst2DSize* size = widget->GetDefaultSize())
        defaults = size->GetSize();
    // The default replaces only a missing attribute. With width 120 given, no height and a default
    // of 200 by 80, the result is 120 by 80. Without a default size, a missing attribute becomes
    // 0, not -1.
    if (!attributes.GetValue("width"))
        width = defaults.width;
    if (!attributes.GetValue("height"))
        height = defaults.height;
    wrapper->SetSize(Core::C2DSize(width, height));
    // A -1 left in width or height sets that axis's flag. The flag after them looks at the default
    // size alone, so a default width of -1 sets it even when the skin gives width 120.
    const bool placed = m_handler.AttachLightWidget(wrapper, attributes, widget->IsMouseSensitive(),
                                                    Core::C2DSize(width, height), width == -1, height == -1,
                                                    defaults.width == -1 || defaults.height == -1, true);
    m_handler.GetSkinData().GetSkinModel().AddDisconnect(wrapper, 0);
    return placed;
}

} // namespace Morvo::AppEngine
