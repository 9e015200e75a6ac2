#pragma once

#include "controls/controllers/CStringViewer.h"

#include "gui/controls/CTooltip.h"

#include "core/containers/TRefHolder.h"

namespace Morvo::DataModel::GUIWidgets
{

// A system tooltip showing a string of the model; the text shown follows
// the string at the tooltip's next pop-up. The viewer comes first, so it
// outlives the tooltip. User-interface thread only.
class CGUISysStringTooltip : public Core::TRefHolder<Controls::CStringViewer, 0>,
                             public GUI::Widgets::CTooltipBase
{
public:
    // The string is borrowed until the viewer is connected elsewhere.
    CGUISysStringTooltip(IConstCaptureString& string, bool balloon);

    Controls::CStringViewer& GetViewer() { return Get(); }
};

} // namespace Morvo::DataModel::GUIWidgets
