/*
 * Loads a module in a fixed order of library, optional initialisation and factory, and undoes it
 * in reverse.
 */
#include "pluginhost/vst3/CVST3Module.h"

#include <dlfcn.h>

namespace Morvo::Audio::VST3Host
{

CVST3Module::CVST3Module(const char* path)
{
    // An empty name would give the program itself.
    if (path == nullptr || *path == 0)
        return;
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps the
    // module's symbols from resolving references in libraries loaded afterwards.
    m_handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr)
        return;
    if (auto init = reinterpret_cast<ABI::InitModuleProc>(dlsym(m_handle, ABI::kInitModuleProcName)))
    {
        if (!init())
        {
            // Closed directly, without Unload, as the exit procedure must not follow a refused
            // initialisation.
            dlclose(m_handle);
            m_handle = nullptr;
            return;
        }
    }
    m_initialized = true;
    auto getFactory = reinterpret_cast<ABI::GetFactoryProc>(dlsym(m_handle, ABI::kGetFactoryProcName));
    if (getFactory != nullptr)
        m_factory = TVST3Ptr<ABI::IPluginFactory>::Adopt(getFactory());
    if (!m_factory)
        Unload();
}

void CVST3Module::Unload()
{
    // The factory's code lives in the library, so it is released while that is still mapped.
    m_factory.Reset();
    if (m_handle == nullptr)
        return;
    if (m_initialized)
    {
        if (auto exit = reinterpret_cast<ABI::ExitModuleProc>(dlsym(m_handle, ABI::kExitModuleProcName)))
            exit();
    }
    dlclose(m_handle);
    m_handle = nullptr;
    m_initialized = false;
}

} // namespace Morvo::Audio::VST3Host
