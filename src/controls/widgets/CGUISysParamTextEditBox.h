#pragma once

#include "controls/controllers/CParamTextControl.h"

#include "gui/controls/CTextEditBox.h"

#include "core/containers/TRefHolder.h"

namespace Morvo::DataModel::GUIWidgets
{

// A native edit box on a parameter as text. Typed text is written only on
// Enter (which then selects the whole text) or when the focus leaves, and reaches the parameter through the
// text controller, which clamps it and refuses what does not read as a
// number. The controller comes first, so it outlives the box.
// User-interface thread only.
class CGUISysParamTextEditBox : public Core::TRefHolder<Controls::CParamTextControl, 0>,
                                public GUI::Widgets::CTextEditBoxBase
{
public:
    // The parameter is borrowed until the controller is connected elsewhere.
    explicit CGUISysParamTextEditBox(ICaptureParam& param);

    Controls::CParamTextControl& GetController() { return Get(); }
};

} // namespace Morvo::DataModel::GUIWidgets
