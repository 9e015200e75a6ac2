#pragma once

#include "controls/controllers/CStringControl.h"

#include "gui/controls/CTextEditBox.h"

#include "core/containers/TRefHolder.h"

namespace Morvo::DataModel::GUIWidgets
{

// A native edit box on a string of the model that writes the string at
// every change of its text (change on type, which the skin may turn off).
// Enter selects the whole text. The controller comes first, so it outlives the box. User-interface thread
// only.
class CGUISysStringEditBox : public Core::TRefHolder<Controls::CStringControl, 0>,
                             public GUI::Widgets::CTextEditBoxBase
{
public:
    // The string is borrowed until the controller is connected elsewhere.
    explicit CGUISysStringEditBox(ICaptureString& string);

    Controls::CStringControl& GetController() { return Get(); }
};

} // namespace Morvo::DataModel::GUIWidgets
