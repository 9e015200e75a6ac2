#pragma once

#include "core/containers/INamedAttributes.h"
#include "datamodel/binding/ModelObjectWrappers.h"
#include "dsp/descriptions/CParamInfo.h"
#include "gui/layout/TBaseWidgetLayoutCell.h"

#include <string>

namespace Morvo::GUI
{
class IWidgetBase;
}

namespace Morvo::Layout
{
class CGroupLayoutCell;
class IGroupLayoutCell;
class ILayoutOptions;
} // namespace Morvo::Layout

namespace Morvo::AppEngine
{

class ISkinModel;
class ISkinModelExposure;

// Publishes the properties of one element's widget under "<id>.<word>": only
// names the skin refers to get an object, which the model owns. Every Add
// is true when nothing had to be published.
class CWidgetPropertyPublisher
{
public:
    CWidgetPropertyPublisher(ISkinModel& model, ISkinModelExposure* referenced, const char* id);

    // The object name when the skin refers to it, else empty.
    std::string WantedName(const char* prefix, const char* word) const;
    // Takes the wrapper in every case.
    bool Add(const std::string& name, DataModel::IModelParamWrapper* wrapper);
    bool Add(const std::string& name, DataModel::IConstModelParamWrapper* wrapper);

private:
    ISkinModel& m_model;
    ISkinModelExposure* m_referenced;
    std::string m_id;
};

namespace WidgetProperties
{

// Descriptions of the published properties: a boolean or an enumeration
// with value texts, an integer shown as "{value}" with "%.0f", a real.
DataModel::Objects::CParamInfo Switch(const std::string& label, bool state, const char* texts);
DataModel::Objects::CParamInfo Choice(const char* label, int max, int current, const char* texts);
DataModel::Objects::CParamInfo Whole(const char* label, double min, double max, double current);
DataModel::Objects::CParamInfo Real(const std::string& label, double min, double max, double current);

// ".mouse_over", ".focus", ".opacity", stopping at a refused add.
bool PublishWidgetState(CWidgetPropertyPublisher& publisher, GUI::IWidgetBase& widget);
// Margins, internal alignment, display, sizes, position and offset.
bool PublishGroupCell(CWidgetPropertyPublisher& publisher, Layout::IGroupLayoutCell& cell,
                      const Containers::IConstNamedAttributes& attributes);
// "layout_type", "spacing", "reflow".
bool PublishGroupLayout(CWidgetPropertyPublisher& publisher, Layout::CGroupLayoutCell& cell,
                        const Containers::IConstNamedAttributes& attributes);
// "h_align", "v_align", "flex".
bool PublishLayoutOptions(CWidgetPropertyPublisher& publisher, Layout::ILayoutOptions& options);

// The widget cell's ".visible".
template <class W>
bool PublishCellVisible(CWidgetPropertyPublisher& publisher, GUI::TBaseWidgetLayoutCell<W>& cell)
{
    const std::string name = publisher.WantedName("", "visible");
    if (name.empty())
        return true;
    using Cell = GUI::TBaseWidgetLayoutCell<W>;
    return publisher.Add(name,
                         DataModel::CreateCaptureValueWrapper<Cell, DataModel::Objects::IConstParamInfo,
                                                              DataModel::Objects::CParamInfo>(
                             &cell, Switch(name, cell.IsWidgetVisible(), "Hide;Show"), &Cell::IsWidgetVisible,
                             &Cell::SetWidgetVisible, nullptr, nullptr, nullptr, nullptr, nullptr));
}

} // namespace WidgetProperties

} // namespace Morvo::AppEngine
