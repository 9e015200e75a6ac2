/*
 * Passes opening, closing and size queries on to the borrowed framework editor, which must outlive
 * this object; the result of Open is the one the framework editor gave.
 */
#include "plugin/inprocess/CPluginEditor.h"

#include "plugin/object/IPluginGUI.h"

namespace Morvo::Audio::Plugin
{

bool CPluginEditor::Open(NativeWindow parent)
{
    const bool opened = m_editor->Open(parent);
    m_editor->Show(true);
    return opened;
}

void CPluginEditor::Close()
{
    m_editor->Close();
}

Core::C2DSize CPluginEditor::GetSize() const
{
    return m_editor->GetSize();
}

Core::IEventProvider* CPluginEditor::GetSizeChangedEvent() const
{
    return m_editor->GetSizeChangedEvent();
}

} // namespace Morvo::Audio::Plugin
