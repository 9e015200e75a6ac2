/*
 * Keeps track of the window classes registered through it, so they can be unregistered later by
 * name or all together. The module is stored with each name because the window system needs both
 * to unregister a class.
 */
#include "core/threads/CWin32WindowClassManager.h"

#include "core/threads/CAutoLock.h"
#include "ws/window.h"

namespace Morvo::GUI
{

using Core::CAutoLock;

CWin32WindowClassManager& CWin32WindowClassManager::GetInstance()
{
    static CWin32WindowClassManager instance;
    return instance;
}

CWin32WindowClassManager::CWin32WindowClassManager() : m_classes(11)
{
    m_classes.max_load_factor(1.0f);
}

CWin32WindowClassManager::~CWin32WindowClassManager()
{
    UnregisterAllClasses();
}

bool CWin32WindowClassManager::RegisterClass(const ws::ClassDesc& description)
{
    // The window system decides first, so a refused class is never recorded and never unregistered
    // from here.
    if (ws::register_class(description) == 0)
        return false;
    CAutoLock lock(&m_lock);
    m_classes[Core::CCharString(description.name.c_str())] = description.module;
    return true;
}

bool CWin32WindowClassManager::UnregisterClass(const char* name)
{
    if (!name)
        return false;
    CAutoLock lock(&m_lock);
    auto found = m_classes.find(Core::CCharString(name));
    if (found == m_classes.end())
        return false;
    ws::unregister_class(name, found->second);
    m_classes.erase(found);
    return true;
}

void CWin32WindowClassManager::UnregisterAllClasses()
{
    CAutoLock lock(&m_lock);
    for (const auto& entry : m_classes)
        ws::unregister_class(entry.first.GetString(), entry.second);
    // Emptied under the same lock, so a further call, such as the destructor's, doesn't unregister
    // these classes twice.
    m_classes.clear();
}

} // namespace Morvo::GUI
