#pragma once

#include "skin/reader/CAppModelConnects.h"
#include "skin/reader/IAppGuiConnect.h"

namespace Morvo::AppEngine
{

// The pre-parse pass's connection of a program-defined widget: what it asks
// for is noted as referenced. The notifier is borrowed.
class CPreProGuiConnect : public CPreProAppModel, public virtual IAppGuiConnect
{
public:
    CPreProGuiConnect(CSkinModelFactory& reader, IAppGuiNotifier* notifier)
        : CPreProAppModel(reader), m_notifier(notifier)
    {
    }

    Runtime::IDynamicObject* GetObject(const char* id) override { return CPreProAppModel::GetObject(id); }
    System::IThreadInvoker* GetThreadInvoker() override { return CPreProAppModel::GetThreadInvoker(); }
    System::ITimerProvider* GetTimerProvider() override { return CPreProAppModel::GetTimerProvider(); }
    IAppGuiNotifier* GetGuiNotifier() override { return m_notifier; }

private:
    IAppGuiNotifier* m_notifier;
};

// The build's connection: ids are looked up among the skin's objects. The
// notifier is borrowed.
class CLinkGuiConnect : public CLinkAppModel, public virtual IAppGuiConnect
{
public:
    CLinkGuiConnect(CSkinModelFactory& reader, IAppGuiNotifier* notifier)
        : CLinkAppModel(reader), m_notifier(notifier)
    {
    }

    Runtime::IDynamicObject* GetObject(const char* id) override { return CLinkAppModel::GetObject(id); }
    System::IThreadInvoker* GetThreadInvoker() override { return CLinkAppModel::GetThreadInvoker(); }
    System::ITimerProvider* GetTimerProvider() override { return CLinkAppModel::GetTimerProvider(); }
    IAppGuiNotifier* GetGuiNotifier() override { return m_notifier; }

private:
    IAppGuiNotifier* m_notifier;
};

} // namespace Morvo::AppEngine
