#pragma once

#include "core/containers/StringKeys.h"
#include "core/threads/CCriticalSection.h"
#include "ws/types.h"

namespace Morvo::GUI
{

// The process's registry of the window classes the framework registered:
// class name to the module that registered it. Any thread.
class CWin32WindowClassManager
{
public:
    // Built on first use; at exit it unregisters every class it holds.
    static CWin32WindowClassManager& GetInstance();

    CWin32WindowClassManager(const CWin32WindowClassManager&) = delete;
    CWin32WindowClassManager& operator=(const CWin32WindowClassManager&) = delete;

    // Registers the class with the window system and remembers its name.
    // False, remembering nothing, when the window system refuses it (for
    // instance because the class already exists).
    bool RegisterClass(const ws::ClassDesc& description);
    // Unregisters one remembered class; false when it is not remembered.
    bool UnregisterClass(const char* name);
    void UnregisterAllClasses();

private:
    CWin32WindowClassManager();
    ~CWin32WindowClassManager();

    CoreUtilities::TCharStringMap<const void*> m_classes;
    System::CCriticalSection m_lock;
};

} // namespace Morvo::GUI
