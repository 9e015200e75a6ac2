#include "skin/model/IAppScriptEngine.h"

namespace Morvo::AppEngine
{

namespace
{
// Set by a static registration, before main, on the loading thread.
IAppScriptEngineFactory* g_defaultFactory = nullptr;
} // namespace

IAppScriptEngineFactory* GetDefaultScriptEngineFactory()
{
    return g_defaultFactory;
}

void SetDefaultScriptEngineFactory(IAppScriptEngineFactory* factory)
{
    g_defaultFactory = factory;
}

} // namespace Morvo::AppEngine
