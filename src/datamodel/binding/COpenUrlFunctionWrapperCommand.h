#pragma once

#include "core/events/ICommand.h"
#include "core/events/IDisconnect.h"
#include "core/events/TIConnect.h"
#include "core/events/TIValue.h"
#include "datamodel/CaptureInterfaces.h"

namespace Morvo::System
{
class IProcessSpawner;
}

// The command of an "OpenUrl" action: opens the current text of a string
// object with the desktop's opener. The text is one argument of the opener,
// never read by a shell; a text that starts with '-' cannot pass for an
// option. Without a string it does nothing; the outcome is not reported.
//
// The string object is borrowed and must outlive the connection
// (Disconnect); release touches nothing. The spawner (null: the system's)
// must outlive the command.
class COpenUrlFunctionWrapperCommand
    : public virtual Morvo::Core::ICommand,
      public virtual Morvo::Core::IDisconnect,
      public virtual Morvo::Core::TIConnect<
          Morvo::DataModel::IConstCaptureString>
{
public:
    explicit COpenUrlFunctionWrapperCommand(
        Morvo::System::IProcessSpawner* spawner = nullptr);

    // Reads `source` from now on.
    void Connect(Morvo::DataModel::IConstCaptureString& source) override;
    void Execute() override;
    void Disconnect() override { m_source = nullptr; }

private:
    const Morvo::Core::TIConstValue<const char*>* m_source = nullptr;
    Morvo::System::IProcessSpawner* m_spawner;
};
