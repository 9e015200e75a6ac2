/*
 * Gives custom actions and widgets access to the model in each of the two passes. CPreProAppModel
 * only collects ids into the reader's referenced set, while CLinkAppModel resolves them; both take
 * the thread invoker and timer provider from the reader's model.
 */
#include "skin/reader/CAppModelConnects.h"

#include "skin/model/ISkinModel.h"
#include "skin/model/ISkinModelExposure.h"
#include "skin/reader/CSkinModelFactory.h"

namespace Morvo::AppEngine
{

Runtime::IDynamicObject* CPreProAppModel::GetObject(const char* id)
{
    if (id)
        m_reader.GetReferencedObjects()->AddExposedPath(id);
    // Null even for an id that already exists, so whatever connects in this pass has to cope with
    // it.
    return nullptr;
}

System::IThreadInvoker* CPreProAppModel::GetThreadInvoker()
{
    return m_reader.GetModel().GetThreadInvoker();
}

System::ITimerProvider* CPreProAppModel::GetTimerProvider()
{
    return m_reader.GetModel().GetTimerProvider();
}

Runtime::IDynamicObject* CLinkAppModel::GetObject(const char* id)
{
    return m_reader.GetObjects().GetObject(id);
}

System::IThreadInvoker* CLinkAppModel::GetThreadInvoker()
{
    return m_reader.GetModel().GetThreadInvoker();
}

System::ITimerProvider* CLinkAppModel::GetTimerProvider()
{
    return m_reader.GetModel().GetTimerProvider();
}

} // namespace Morvo::AppEngine
