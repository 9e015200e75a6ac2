/*
 * Puts a numeric edit box on the control's parameter and gives the control itself to the base as
 * the gesture. The control must have a writable parameter at construction, because it is
 * dereferenced there.
 */
#include "controls/widgets/CGUISysParamFineEditDialog.h"

#include "controls/controllers/IParamControl.h"
#include "dsp/descriptions/IConstParamInfo.h"

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

constexpr int kEditWidth = 110;

} // namespace

CGUISysParamFineEditDialog::CGUISysParamFineEditDialog(Controls::IParamControl& control)
    : m_editBox(*control.GetWritableParam()), m_control(control)
{
    m_control.GetParamInfoChangedEvent()->AddListener(m_rebindListener);
    SetEditWidth(kEditWidth);
}

CGUISysParamFineEditDialog::~CGUISysParamFineEditDialog()
{
    m_control.GetParamInfoChangedEvent()->RemoveListener(&m_rebindListener);
    // Must run here: the box is gone, and the virtual getters no longer reach this class, once the
    // base destructor starts.
    TearDown();
}

Core::ICapture& CGUISysParamFineEditDialog::GetGesture()
{
    return m_control;
}

const char* CGUISysParamFineEditDialog::GetObjectName()
{
    const char* name = m_control.GetParamInfo()->GetName();
    return name ? name : "";
}

void CGUISysParamFineEditDialog::Rebind()
{
    // Without a writable parameter the box keeps its present connection.
    if (ICaptureParam* param = m_control.GetWritableParam())
        m_editBox.GetController().Connect(*param);
}

} // namespace Morvo::DataModel::GUIWidgets
