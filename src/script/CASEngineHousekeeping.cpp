// Runs of the engine's own: collections and module changes, and the contexts
// AngelScript asks for when it calls script code outside our runs.
#include "script/CASEngine.h"

#include <utility>

using namespace AngelScript;

namespace Morvo::AngelScriptEngine
{

namespace
{
// No module sees the housekeeping function: modules see what shares a bit
// with their mask, 1 unless set.
constexpr asDWORD kHiddenFromScripts = 0x80000000u;

// Destructors rarely nest: a few contexts are kept for the next request.
constexpr std::size_t kMaxSpareContexts = 4;
} // namespace

bool CASEngine::RegisterHousekeeping()
{
    const asDWORD previous = m_engine->SetDefaultAccessMask(kHiddenFromScripts);
    const int id = m_engine->RegisterGlobalFunction("void _Housekeeping_()", asFUNCTION(OnHousekeeping),
                                                    asCALL_GENERIC);
    m_engine->SetDefaultAccessMask(previous);
    m_housekeeping = id >= 0 ? m_engine->GetFunctionById(id) : nullptr;
    return m_housekeeping && m_engine->SetContextCallbacks(OnRequestContext, OnReturnContext, this) >= 0;
}

void CASEngine::RunHousekeeping(const std::function<void()>& work)
{
    // Inside a run of this engine, destructors already nest on its context.
    const asIScriptContext* active = asGetActiveContext();
    if (!m_housekeeping || !m_context || (active && active->GetEngine() == m_engine))
    {
        work();
        return;
    }
    const std::function<void()>* previous = std::exchange(m_pendingHousekeeping, &work);
    RunFunction(m_housekeeping, nullptr, 0, false);
    // A run refused (nested too deep) still has to do the work.
    if (std::exchange(m_pendingHousekeeping, previous) == &work)
        work();
}

void CASEngine::OnHousekeeping(asIScriptGeneric* generic)
{
    auto* self = static_cast<CASEngine*>(generic->GetEngine()->GetUserData());
    if (const std::function<void()>* work = std::exchange(self->m_pendingHousekeeping, nullptr))
        (*work)();
}

asIScriptContext* CASEngine::OnRequestContext(asIScriptEngine* engine, void* param)
{
    auto* self = static_cast<CASEngine*>(param);
    asIScriptContext* context = nullptr;
    if (!self->m_spareContexts.empty())
    {
        context = self->m_spareContexts.back();
        self->m_spareContexts.pop_back();
    }
    else
    {
        context = engine->CreateContext();
        if (!context)
            return nullptr;
        context->SetExceptionCallback(asMETHOD(CASEngine, OnException), self, asCALL_THISCALL);
        context->SetLineCallback(asMETHOD(CASEngine, OnLine), self, asCALL_THISCALL);
    }
    // A destructor the host's release calls, or a global initialiser of a
    // build, is an outermost run of its own, its allocations under the same
    // budget (an array past it is refused before it is made).
    if (self->m_runDepth++ == 0)
        self->BeginRunLimits();
    self->m_budgetsBeforeRequests.push_back(ExchangeCurrentMemoryBudget(&self->m_memory));
    return context;
}

void CASEngine::OnReturnContext(asIScriptEngine*, asIScriptContext* context, void* param)
{
    auto* self = static_cast<CASEngine*>(param);
    --self->m_runDepth;
    // The context lets go of what the run made under the budget.
    context->Unprepare();
    if (!self->m_budgetsBeforeRequests.empty())
    {
        ExchangeCurrentMemoryBudget(self->m_budgetsBeforeRequests.back());
        self->m_budgetsBeforeRequests.pop_back();
    }
    if (self->m_shuttingDown || self->m_spareContexts.size() >= kMaxSpareContexts)
        context->Release();
    else
        self->m_spareContexts.push_back(context);
}

void CASEngine::ReleaseSpareContexts()
{
    for (asIScriptContext* context : m_spareContexts)
        context->Release();
    m_spareContexts.clear();
}

} // namespace Morvo::AngelScriptEngine
