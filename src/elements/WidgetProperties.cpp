/*
 * Makes the state of widgets and layout cells available as named parameter objects in the skin
 * model. Each Publish function walks a chain of property words: the publisher turns a word into a
 * full name, and only if the skin refers to it is a wrapper built around the live object's getter
 * and setter and added to the model. An unwanted name counts as success, while a refused add ends
 * the chain; what was added before it stays. The wrappers keep plain pointers to the widget, cell
 * or options, so these must live as long as the wrappers are used.
 */
#include "elements/WidgetProperties.h"

#include "datamodel/binding/TCaptureValueSubStructWrapper.h"
#include "dsp/descriptions/CEnumToText.h"
#include "dsp/descriptions/CParamValueToText.h"
#include "gui/layout/CGroupLayoutCell.h"
#include "gui/layout/ILayoutOptions.h"
#include "gui/widgets/IWidgetBase.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/ISkinModelExposure.h"
#include "skin/parser/AttributeAccessors.h"

#include <climits>

namespace Morvo::AppEngine
{

using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;

CWidgetPropertyPublisher::CWidgetPropertyPublisher(ISkinModel& model, ISkinModelExposure* referenced,
                                                   const char* id)
    : m_model(model), m_referenced(referenced), m_id(id ? id : "")
{
}

// With the id "knob", an empty prefix and the word "focus" the name is "knob.focus". An element
// without an id, or a model without a list of references, yields the empty string, which callers
// take as nothing to publish.
std::string CWidgetPropertyPublisher::WantedName(const char* prefix, const char* word) const
{
    if (m_id.empty() || !m_referenced)
        return {};
    std::string name = m_id + "." + prefix + word;
    return m_referenced->IsExposed(name.c_str()) ? name : std::string();
}

bool CWidgetPropertyPublisher::Add(const std::string& name, DataModel::IModelParamWrapper* wrapper)
{
    // The model's answer goes back unchanged, so a refusal here is what stops the caller's chain
    // of properties.
    return m_model.AddObject(name.c_str(), wrapper, m_referenced, 1);
}

bool CWidgetPropertyPublisher::Add(const std::string& name, DataModel::IConstModelParamWrapper* wrapper)
{
    return m_model.AddObject(name.c_str(), wrapper, m_referenced, 1);
}

namespace WidgetProperties
{

namespace
{

using Layout::IGroupLayoutCell;
using Layout::ILayoutCell;

// The cell's sizes one field at a time; the wrapper that reads them keeps
// its own copy.
class CCellSizeForward
{
public:
    // The cell is borrowed. Copies of the forwarder share this one pointer, so the cell has to
    // outlive each wrapper that holds a copy.
    explicit CCellSizeForward(ILayoutCell* cell) : m_cell(cell) {}
    int GetWidth() const { return m_cell->GetSize().width; }
    // The cell's setter takes a whole size although one dimension is meant, so the other slot is
    // filled with 0. The current height is not read back here, unlike in the setters for the
    // limits below.
    void SetWidth(int width) { m_cell->SetWidth(Core::C2DSize(width, 0)); }
    int GetHeight() const { return m_cell->GetSize().height; }
    void SetHeight(int height) { m_cell->SetHeight(Core::C2DSize(0, height)); }
    int GetMinWidth() const { return m_cell->GetMinSize().width; }
    // The minimum is set as one size, so the other half is read back and written again unchanged.
    // With a minimum of 40 by 20, SetMinWidth(60) writes 60 by 20. The other three limit setters
    // work the same way.
    void SetMinWidth(int width) { m_cell->SetMinSize({width, m_cell->GetMinSize().height}); }
    int GetMinHeight() const { return m_cell->GetMinSize().height; }
    void SetMinHeight(int height) { m_cell->SetMinSize({m_cell->GetMinSize().width, height}); }
    int GetMaxWidth() const { return m_cell->GetMaxSize().width; }
    void SetMaxWidth(int width) { m_cell->SetMaxSize({width, m_cell->GetMaxSize().height}); }
    int GetMaxHeight() const { return m_cell->GetMaxSize().height; }
    void SetMaxHeight(int height) { m_cell->SetMaxSize({m_cell->GetMaxSize().width, height}); }

private:
    ILayoutCell* m_cell;
};

// The layout type as a plain int, since a bound setter takes no enumeration.
class CLayoutTypeForward
{
public:
    explicit CLayoutTypeForward(Layout::CGroupLayoutCell* cell) : m_cell(cell) {}
    int GetLayoutType() const { return m_cell->GetLayoutType(); }
    // The int is the enumerator's own value, so the order of the texts in the "layout_type"
    // description has to match the order of ELayoutType.
    void SetLayoutType(int type) { m_cell->SetLayoutType(static_cast<Layout::ELayoutType>(type)); }

private:
    Layout::CGroupLayoutCell* m_cell;
};

// Keeps the forwarder in a base class so that it is built before the wrapper base, which is given
// its address. Bases are built in the order they are listed, so this one has to stay first in
// TForwardWrapper; a plain member would be built only after both bases.
template <class F>
struct TForwardHolder
{
    explicit TForwardHolder(const F& value) : forward(value) {}
    F forward;
};

// An int property read and written through a forwarder the wrapper owns.
template <class F>
class TForwardWrapper : private TForwardHolder<F>,
                        public DataModel::TCaptureValueWrapper<F, IConstParamInfo, CParamInfo, int, int>
{
    using Base = DataModel::TCaptureValueWrapper<F, IConstParamInfo, CParamInfo, int, int>;

public:
    using Getter = int (F::*)() const;
    using Setter = void (F::*)(int);
    // The forwarder is copied in and the wrapper base is bound to that copy, not to the argument,
    // so callers may pass a temporary.
    TForwardWrapper(const F& forward, const IConstParamInfo& info, Getter getter, Setter setter,
                    Core::IEventProvider* changed)
        : TForwardHolder<F>(forward),
          Base(&this->TForwardHolder<F>::forward, getter, setter, nullptr, nullptr, changed, nullptr, nullptr)
    {
        // The base constructor is given no description, so it is copied in once the base exists.
        this->GetWrapperInfo().Copy(info);
    }
};

using CCellSizeWrapper = TForwardWrapper<CCellSizeForward>;

// Binds a getter and setter of the object directly, with no forwarder between. Naming O explicitly
// lets a derived object be bound through the base that declares the methods, as in
// Wrap<IObject>(&widget, ...). V and S are separate so that the setter's argument type may differ
// from what the getter returns.
template <class O, class V, class S>
DataModel::IModelParamWrapper* Wrap(O* object, const CParamInfo& info, V (O::*getter)() const,
                                    void (O::*setter)(S), Core::IEventProvider* changed = nullptr)
{
    return DataModel::CreateCaptureValueWrapper<O, IConstParamInfo, CParamInfo>(
        object, info, getter, setter, nullptr, nullptr, changed, nullptr, nullptr);
}

// Adds the wrapper made by `make` when the skin refers to the name.
template <class Make>
bool Publish(CWidgetPropertyPublisher& publisher, const char* word, Make make)
{
    // `make` runs only for a wanted name, so no wrapper is allocated that nobody would take. It is
    // called before Publish returns, which is why the callers' lambdas can capture their locals by
    // reference. The pointer type it returns selects the writable or the read-only Add.
    const std::string name = publisher.WantedName("", word);
    return name.empty() || publisher.Add(name, make(name));
}

// Publishes one component of the cell's offset, which the cell hands out and takes back only as a
// whole vector.
DataModel::IModelParamWrapper* OffsetField(ILayoutCell* cell, const CParamInfo& info, bool vertical)
{
    using Wrapper = DataModel::TCaptureValueSubStructWrapper<ILayoutCell, IConstParamInfo, CParamInfo,
                                                             Core::C2DVector, int, int>;
    // Getter and setter have to be chosen by the same flag; otherwise the property would read one
    // axis and write the other.
    auto* wrapper = new Wrapper(cell, &ILayoutCell::GetOffset, &ILayoutCell::SetOffset,
                                vertical ? &Core::C2DVector::GetY : &Core::C2DVector::GetX,
                                vertical ? &Core::C2DVector::SetY : &Core::C2DVector::SetX, nullptr, nullptr,
                                nullptr, nullptr, nullptr);
    wrapper->GetWrapperInfo().Copy(info);
    return wrapper;
}

// Position is published for reading only: no setter is bound, and the const wrapper type leads
// Publish to the read-only Add.
DataModel::IConstModelParamWrapper* PositionField(ILayoutCell* cell, const CParamInfo& info, bool vertical)
{
    using Wrapper = DataModel::TConstCaptureValueSubStructWrapper<ILayoutCell, IConstParamInfo, CParamInfo,
                                                                  Core::C2DVector, int>;
    auto* wrapper =
        new Wrapper(cell, &ILayoutCell::GetPosition,
                    vertical ? &Core::C2DVector::GetY : &Core::C2DVector::GetX, nullptr, nullptr, nullptr);
    wrapper->GetWrapperInfo().Copy(info);
    return wrapper;
}

// A double holds INT_MAX exactly, so a value at this upper bound still converts back to int
// without overflow.
constexpr double kMaxWhole = INT_MAX;

} // namespace

CParamInfo Switch(const std::string& label, bool state, const char* texts)
{
    // A boolean is described as the range 0 to 1, with the state as 1.0 or 0.0. Null texts leave
    // the description without a text converter, which the widget state properties make use of.
    return CParamInfo(DataModel::Objects::kParamBoolean, 0.0, 1.0, state ? 1.0 : 0.0, label.c_str(), nullptr,
                      nullptr, texts ? new DataModel::Objects::CEnumToText(texts, 0) : nullptr);
}

// `max` is the highest index and not the number of texts: the three entries of "left;center;right"
// go with a `max` of 2.
CParamInfo Choice(const char* label, int max, int current, const char* texts)
{
    return CParamInfo(DataModel::Objects::kParamInteger, 0.0, max, current, label, nullptr, nullptr,
                      new DataModel::Objects::CEnumToText(texts, 0));
}

CParamInfo Whole(const char* label, double min, double max, double current)
{
    // The value stays a double, but "%.0f" prints it without decimals, so 12.0 is shown as "12".
    return CParamInfo(DataModel::Objects::kParamInteger, min, max, current, label, nullptr, nullptr,
                      new DataModel::Objects::CParamValueToText("%.0f", false, "{value}"));
}

CParamInfo Real(const std::string& label, double min, double max, double current)
{
    // No text converter is passed here, unlike in the other descriptions, so how the value is
    // shown is left to CParamInfo.
    return CParamInfo(DataModel::Objects::kParamReal, min, max, current, label.c_str());
}

// These properties use their full object name as the label, where the cell properties further down
// carry fixed labels. Each is bound to the widget's own change event, so that changes that start
// in the widget can reach the published object too.
bool PublishWidgetState(CWidgetPropertyPublisher& publisher, GUI::IWidgetBase& widget)
{
    using GUI::IObject;
    using GUI::IWidgetBase;
    return Publish(
               publisher, "mouse_over",
               [&](const std::string& name)
               {
                   // Only a getter is bound, as the mouse alone decides this state. The false in
                   // the description is just its default value; the live state comes from
                   // IsMouseOver.
                   return DataModel::CreateConstCaptureValueWrapper<IWidgetBase, IConstParamInfo, CParamInfo>(
                       &widget, Switch(name, false, nullptr), &IWidgetBase::IsMouseOver,
                       &widget.GetMouseOverChangedEvent(), nullptr, nullptr);
               }) &&
           Publish(publisher, "focus",
                   [&](const std::string& name)
                   {
                       // HasFocus and SetFocus are bound through IObject, and the false is again
                       // only the description's default, even if the widget has the focus at this
                       // moment.
                       return Wrap<IObject>(&widget, Switch(name, false, nullptr), &IObject::HasFocus,
                                            &IObject::SetFocus, &widget.GetFocusChangedEvent());
                   }) &&
           Publish(publisher, "opacity",
                   [&](const std::string& name)
                   {
                       return Wrap<IObject>(&widget, Real(name, 0.0, 1.0, widget.GetOpacity()),
                                            &IObject::GetOpacity, &IObject::SetOpacity,
                                            &widget.GetOpacityChangedEvent());
                   });
}

bool PublishGroupCell(CWidgetPropertyPublisher& publisher, IGroupLayoutCell& cell,
                      const Containers::IConstNamedAttributes& attributes)
{
    // The same cell seen as its base type, which the size forwarder, the position and offset
    // fields and the display switch are bound to.
    ILayoutCell* plain = &cell;
    // Returns a maker for one size property, so that the six size entries below differ only in
    // label, accessors, lower bound and start value.
    const auto size = [&](const char* label, CCellSizeWrapper::Getter getter, CCellSizeWrapper::Setter setter,
                          double min, double current, bool follows)
    {
        // This lambda is run by Publish after the call to `size` has returned. It therefore copies
        // what it uses; references to the parameters of `size` would dangle by then.
        return [=](const std::string&) -> DataModel::IModelParamWrapper*
        {
            // Only width and height follow the cell's size event. The minimum and maximum sizes
            // are bound without an event, so the wrapper gets no notice when other code changes
            // them.
            return new CCellSizeWrapper(CCellSizeForward(plain), Whole(label, min, kMaxWhole, current),
                                        getter, setter, follows ? plain->GetSizeChangedEvent() : nullptr);
        };
    };
    // Both limits are read before anything is published; they only supply the descriptions' start
    // values, while later reads go to the cell through the forwarder.
    const Core::C2DSize minSize = cell.GetMinSize();
    const Core::C2DSize maxSize = cell.GetMaxSize();
    return Publish(publisher, "h_margin",
                   [&](const std::string&)
                   {
                       // The skin can narrow or widen the range per element: with no attributes it
                       // is -100 to 100, and with "max_h_margin" set to 20 it is -100 to 20. The
                       // bounds go into the description only; SetHMargin is bound as it is.
                       return Wrap<IGroupLayoutCell>(
                           &cell,
                           Whole("H Margin", GetIntAttribute(attributes, "min_h_margin", -100),
                                 GetIntAttribute(attributes, "max_h_margin", 100), cell.GetHMargin()),
                           &IGroupLayoutCell::GetHMargin, &IGroupLayoutCell::SetHMargin);
                   }) &&
           Publish(publisher, "v_margin",
                   [&](const std::string&)
                   {
                       // The vertical range has its own pair of attributes and does not fall back
                       // to the horizontal ones.
                       return Wrap<IGroupLayoutCell>(
                           &cell,
                           Whole("V Margin", GetIntAttribute(attributes, "min_v_margin", -100),
                                 GetIntAttribute(attributes, "max_v_margin", 100), cell.GetVMargin()),
                           &IGroupLayoutCell::GetVMargin, &IGroupLayoutCell::SetVMargin);
                   }) &&
           Publish(publisher, "internal_h_align",
                   [&](const std::string&)
                   {
                       return Wrap<IGroupLayoutCell>(
                           &cell,
                           Choice("Internal H-Align", 2, cell.GetInternalHAlign(), "left;center;right"),
                           &IGroupLayoutCell::GetInternalHAlign, &IGroupLayoutCell::SetInternalHAlign);
                   }) &&
           Publish(publisher, "internal_v_align",
                   [&](const std::string&)
                   {
                       return Wrap<IGroupLayoutCell>(
                           &cell,
                           Choice("Internal V-Align", 2, cell.GetInternalVAlign(), "top;center;bottom"),
                           &IGroupLayoutCell::GetInternalVAlign, &IGroupLayoutCell::SetInternalVAlign);
                   }) &&
           Publish(publisher, "display",
                   [&](const std::string&)
                   {
                       // The state doubles as the index into the texts: a displayed cell starts at
                       // 1.0, which goes with "true".
                       return Wrap<ILayoutCell>(plain, Switch("Display", cell.IsDisplayed(), "false;true"),
                                                &ILayoutCell::IsDisplayed, &ILayoutCell::SetDisplayed);
                   }) &&
           Publish(publisher, "width",
                   size("Width", &CCellSizeForward::GetWidth, &CCellSizeForward::SetWidth, 0,
                        cell.GetSize().width, true)) &&
           Publish(publisher, "height",
                   size("Height", &CCellSizeForward::GetHeight, &CCellSizeForward::SetHeight, 0,
                        cell.GetSize().height, true)) &&
           Publish(publisher, "min_width",
                   size("Min Width", &CCellSizeForward::GetMinWidth, &CCellSizeForward::SetMinWidth, -1,
                        minSize.width, false)) &&
           Publish(publisher, "min_height",
                   size("Min Height", &CCellSizeForward::GetMinHeight, &CCellSizeForward::SetMinHeight, -1,
                        minSize.height, false)) &&
           Publish(publisher, "max_width",
                   size("Max Width", &CCellSizeForward::GetMaxWidth, &CCellSizeForward::SetMaxWidth, -1,
                        maxSize.width, false)) &&
           Publish(publisher, "max_height",
                   size("Max Height", &CCellSizeForward::GetMaxHeight, &CCellSizeForward::SetMaxHeight, -1,
                        maxSize.height, false)) &&
           Publish(publisher, "h_position",
                   [&](const std::string&) {
                       // The position at the time of publishing becomes the description's start
                       // value; the wrapper itself asks the cell through GetPosition.
                       return PositionField(plain, Whole("H Position", 0, kMaxWhole, cell.GetPosition().x),
                                            false);
                   }) &&
           Publish(publisher, "v_position",
                   [&](const std::string&) {
                       return PositionField(plain, Whole("V Position", 0, kMaxWhole, cell.GetPosition().y),
                                            true);
                   }) &&
           // The description's default is 0 whatever offset the element set.
           Publish(publisher, "h_offset",
                   [&](const std::string&)
                   { return OffsetField(plain, Whole("Horizontal Offset", 0, kMaxWhole, 0), false); }) &&
           Publish(publisher, "v_offset",
                   [&](const std::string&)
                   { return OffsetField(plain, Whole("Vertical Offset", 0, kMaxWhole, 0), true); });
}

bool PublishGroupLayout(CWidgetPropertyPublisher& publisher, Layout::CGroupLayoutCell& cell,
                        const Containers::IConstNamedAttributes& attributes)
{
    using Layout::CGroupLayoutCell;
    return Publish(publisher, "layout_type",
                   [&](const std::string&)
                   {
                       // The layout type needs the forwarder because the cell's setter takes an
                       // enumeration. The temporary made here is copied into the wrapper, and no
                       // change event is bound.
                       return new TForwardWrapper<CLayoutTypeForward>(
                           CLayoutTypeForward(&cell),
                           Choice("Layout", 2, cell.GetLayoutType(), "horizontal;vertical;stack"),
                           &CLayoutTypeForward::GetLayoutType, &CLayoutTypeForward::SetLayoutType, nullptr);
                   }) &&
           Publish(publisher, "spacing",
                   [&](const std::string&)
                   {
                       // Spacing takes its range from the element in the same way as the margins,
                       // with -100 and 100 when the attributes are absent.
                       return Wrap<CGroupLayoutCell>(
                           &cell,
                           Whole("Spacing", GetIntAttribute(attributes, "min_spacing", -100),
                                 GetIntAttribute(attributes, "max_spacing", 100), cell.GetSpacing()),
                           &CGroupLayoutCell::GetSpacing, &CGroupLayoutCell::SetSpacing);
                   }) &&
           Publish(publisher, "reflow",
                   [&](const std::string&)
                   {
                       return Wrap<CGroupLayoutCell>(&cell, Switch("Reflow", cell.GetReflow(), "Off;On"),
                                                     &CGroupLayoutCell::GetReflow,
                                                     &CGroupLayoutCell::SetReflow);
                   });
}

bool PublishLayoutOptions(CWidgetPropertyPublisher& publisher, Layout::ILayoutOptions& options)
{
    using Layout::ILayoutOptions;
    return Publish(publisher, "h_align",
                   [&](const std::string&)
                   {
                       // The options object is bound directly and without a change event, as are
                       // the other two properties of this group.
                       return Wrap<ILayoutOptions>(
                           &options, Choice("H Align", 2, options.GetHAlign(), "left;center;right"),
                           &ILayoutOptions::GetHAlign, &ILayoutOptions::SetHAlign);
                   }) &&
           Publish(publisher, "v_align",
                   [&](const std::string&)
                   {
                       return Wrap<ILayoutOptions>(
                           &options, Choice("V Align", 2, options.GetVAlign(), "top;center;bottom"),
                           &ILayoutOptions::GetVAlign, &ILayoutOptions::SetVAlign);
                   }) &&
           Publish(publisher, "flex",
                   [&](const std::string&)
                   {
                       // Spelled out because neither helper fits: Whole would make an integer
                       // parameter, and Real would give no text converter. Flex is a real from 0
                       // to 100 that is shown rounded, so 2.7 reads "3".
                       return Wrap<ILayoutOptions>(
                           &options,
                           CParamInfo(DataModel::Objects::kParamReal, 0, 100, options.GetFlex(), "Flex",
                                      nullptr, nullptr,
                                      new DataModel::Objects::CParamValueToText("%.0f", false, "{value}")),
                           &ILayoutOptions::GetFlex, &ILayoutOptions::SetFlex);
                   });
}

} // namespace WidgetProperties

} // namespace Morvo::AppEngine
