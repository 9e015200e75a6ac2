// Attribute groups of text drawers, edit boxes and pushable widgets.
#include "elements/CSkinUIElementsHandler.h"

#include "controls/widgets/CPushableWidgetState.h"
#include "elements/WidgetProperties.h"
#include "graphics/2d/CTextDrawer.h"
#include "graphics/draw/CTextFormat.h"
#include "gui/controls/CTextEditBox.h"
#include "skin/model/ISkinModel.h"

#include <array>

namespace Morvo::AppEngine
{

using Containers::IConstNamedAttributes;

namespace
{

Graphics::CRGBColor ToRGB(const SColor& color)
{
    return {color.r, color.g, color.b};
}

// Gives 0 for the first word, 2 for the last and 1, the middle, for anything else, a missing
// attribute included. The caller supplies the words, so the same code serves both directions.
int ReadTextAlign(const IConstNamedAttributes& attributes, const char* name, const char* first,
                  const char* last)
{
    if (AttributeEquals(attributes, name, first))
        return 0;
    return AttributeEquals(attributes, name, last) ? 2 : 1;
}

} // namespace

// Font, colour and rotation come from the current text style, not from the attributes here, so the
// element's own style has to be pushed before this is called.
void CSkinUIElementsHandler::SetupTextDrawer(Graphics::CTextDrawer& drawer,
                                             const IConstNamedAttributes& attributes)
{
    drawer.SetAutoSizeAll(false);
    drawer.SetFont(GetCurrentFont());
    drawer.SetTextColor(ToRGB(GetCurrentTextColor()));
    drawer.SetTransparent(true);
    // Any other word keeps the drawer's own mode.
    constexpr std::array<const char*, 3> kFitWords = {"truncate", "ellipsis", "abbreviate"};
    // The mode is the word's position plus one: "truncate" 1, "ellipsis" 2, "abbreviate" 3.
    // Reordering the array would change the modes.
    for (size_t i = 0; i < kFitWords.size(); ++i)
        if (AttributeEquals(attributes, "fit_text", kFitWords[i]))
            drawer.SetFitMode(int(i) + 1);
    Graphics::CTextFormat format;
    // Single line, flag 1, is the default and only "multiline" set to "true" clears it. Word break
    // adds 2 independently, so multiline with word break gives 2 and word break alone gives 3.
    format.flags = AttributeEquals(attributes, "multiline", "true") ? 0 : 1;
    if (AttributeEquals(attributes, "word_break", "true"))
        format.flags |= 2;
    format.horizontalAlignment = ReadTextAlign(attributes, "text_h_align", "left", "right");
    format.verticalAlignment = ReadTextAlign(attributes, "text_v_align", "top", "bottom");
    format.rotation = GetCurrentEscapement();
    drawer.SetTextFormat(format);
}

// Applies the current text style and the box's own attributes, then runs the common native widget
// setup and attaches the box. The box must not be null.
bool CSkinUIElementsHandler::SetupEditBox(GUI::Widgets::CTextEditBoxBase* box,
                                          const IConstNamedAttributes& attributes)
{
    box->SetTextColor(ToRGB(GetCurrentTextColor()));
    // Without the attribute the box keeps its own colours; the editing
    // colour follows "background_color" unless given.
    constexpr SColor kUnset{};
    if (attributes.GetValue("background_color"))
    {
        const SColor background = GetColorAttribute(attributes, "background_color", kUnset);
        box->SetBackgroundColor(ToRGB(background));
        // With only "background_color" given, its value serves as the fallback here and colours
        // both states. The branch below handles an editing colour given alone and leaves the
        // normal background untouched.
        box->SetEditBackgroundColor(
            ToRGB(GetColorAttribute(attributes, "background_edit_color", background)));
    }
    else if (attributes.GetValue("background_edit_color"))
        box->SetEditBackgroundColor(ToRGB(GetColorAttribute(attributes, "background_edit_color", kUnset)));
    // Edges show unless switched off with "false", while change_on_type below is off unless
    // switched on with "true".
    box->SetShowEdges(!AttributeEquals(attributes, "show_edges", "false"));
    box->SetFont(GetCurrentFont());
    box->SetChangeOnType(AttributeEquals(attributes, "change_on_type", "true"));
    // The result is kept rather than returned at once, so that the box is attached even when this
    // step fails.
    const bool result = SetupNativeWidget(box, attributes);
    const Core::C2DSize size(GetIntAttribute(attributes, "width", 100),
                             GetIntAttribute(attributes, "height", 20));
    // A fixed cell takes the box's own size as its natural one.
    box->SetSize(size);
    // The attach call stands left of the && so that it runs whatever result holds. The size passed
    // is the one just set, 100 by 20 when neither attribute is given.
    return AttachNativeWidget(box, attributes, size, false, false, true) && result;
}

// Offers the pushed state as a read-only value: the wrapper gets a getter and the change event but
// no setter. It keeps the address of state, which must therefore outlive the published object.
bool CSkinUIElementsHandler::PublishPushedState(DataModel::GUIWidgets::CPushableWidgetState& state,
                                                const IConstNamedAttributes& attributes)
{
    using DataModel::GUIWidgets::CPushableWidgetState;
    CWidgetPropertyPublisher publisher(GetTargetModel(), m_reader.GetReferencedObjects(),
                                       attributes.GetValue("id"));
    const std::string name = publisher.WantedName("", "pushed");
    // An empty name means that there is nothing to publish, which is no failure.
    if (name.empty())
        return true;
    return publisher.Add(
        name,
        DataModel::CreateConstCaptureValueWrapper<CPushableWidgetState, DataModel::Objects::IConstParamInfo,
                                                  DataModel::Objects::CParamInfo>(
            &state, WidgetProperties::Switch("Pushed", state.IsPushed(), "up;down"),
            &CPushableWidgetState::IsPushed, state.GetValueChangedEvent(), nullptr, nullptr));
}

} // namespace Morvo::AppEngine
