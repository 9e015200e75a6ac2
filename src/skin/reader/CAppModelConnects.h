#pragma once

#include "skin/reader/IAppModelConnect.h"

namespace Morvo::AppEngine
{

class CSkinModelFactory;

// The pre-parse pass's view of the model: every id asked for is noted as
// referenced, so the main pass creates it; nothing is found.
class CPreProAppModel : public virtual IAppModelConnect
{
public:
    explicit CPreProAppModel(CSkinModelFactory& reader) : m_reader(reader) {}

    Runtime::IDynamicObject* GetObject(const char* id) override;
    System::IThreadInvoker* GetThreadInvoker() override;
    System::ITimerProvider* GetTimerProvider() override;

protected:
    CSkinModelFactory& m_reader;
};

// The view after parsing: ids are looked up among the objects, of any kind
// and without a message.
class CLinkAppModel : public virtual IAppModelConnect
{
public:
    explicit CLinkAppModel(CSkinModelFactory& reader) : m_reader(reader) {}

    Runtime::IDynamicObject* GetObject(const char* id) override;
    System::IThreadInvoker* GetThreadInvoker() override;
    System::ITimerProvider* GetTimerProvider() override;

protected:
    CSkinModelFactory& m_reader;
};

} // namespace Morvo::AppEngine
