#pragma once

#include "core/strings/CCharString.h"

namespace Morvo::System
{

// A loaded module is identified by the address its image starts at.
struct SModule;
using ModuleHandle = const SModule*;

// A loaded module (the plug-in library, the host's executable or any shared
// object) and the full path of its file, read once at construction (an empty
// path when the system cannot tell it; paths are cut at 2048 characters).
class CModuleFile
{
public:
    static constexpr int kMaxPathLength = 2048;

    // The host process's main executable.
    CModuleFile();
    // The module that contains `address`; null means the module containing
    // this code, that is the library the framework is linked into.
    explicit CModuleFile(const void* address);
    // That module; null means the main executable.
    explicit CModuleFile(ModuleHandle module);

    ModuleHandle GetHandle() const { return m_handle; }
    // The full path, or "" when there is none.
    const char* GetPath() const { return m_path.GetString(); }
    // Points into the path just after its last separator.
    const char* GetFileName() const;

private:
    void SetFromAddress(const void* address);
    void SetMainExecutable();

    ModuleHandle m_handle = nullptr;
    Core::CCharString m_path;
};

} // namespace Morvo::System
