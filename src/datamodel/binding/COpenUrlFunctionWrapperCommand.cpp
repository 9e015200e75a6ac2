/*
 * Keeps a pointer to the connected string and reads it only when executed, so a run opens the text
 * current at that moment.
 */
#include "datamodel/binding/COpenUrlFunctionWrapperCommand.h"

#include "core/system/ShellOpen.h"

COpenUrlFunctionWrapperCommand::COpenUrlFunctionWrapperCommand(
    Morvo::System::IProcessSpawner* spawner)
    : m_spawner(spawner)
{
}

void COpenUrlFunctionWrapperCommand::Connect(
    Morvo::DataModel::IConstCaptureString& source)
{
    m_source = &source;
}

void COpenUrlFunctionWrapperCommand::Execute()
{
    if (!m_source)
        return;
    // The system's spawner is fetched only when the constructor got none.
    Morvo::System::IProcessSpawner& spawner =
        m_spawner ? *m_spawner : Morvo::System::GetSystemProcessSpawner();
    Morvo::System::ShellOpen(m_source->GetValue(), nullptr, spawner);
}
