/*
 * Puts a string edit box into the popup and takes the title from the description that the box's
 * controller gives.
 */
#include "controls/widgets/CGUISysStringFineEditDialog.h"

#include "dsp/descriptions/IConstStringInfo.h"

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

constexpr int kEditWidth = 110;

} // namespace

CGUISysStringFineEditDialog::CGUISysStringFineEditDialog(ICaptureString& string)
    : m_editBox(string), m_string(string)
{
    SetEditWidth(kEditWidth);
}

CGUISysStringFineEditDialog::~CGUISysStringFineEditDialog()
{
    // The base reaches the box through a virtual call, so this cannot wait for the base
    // destructor.
    TearDown();
}

const char* CGUISysStringFineEditDialog::GetObjectName()
{
    const char* name = m_editBox.GetController().GetInfo().GetName();
    return name ? name : "";
}

} // namespace Morvo::DataModel::GUIWidgets
