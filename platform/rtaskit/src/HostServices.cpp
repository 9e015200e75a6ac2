/*
 * Keeps one copy of the host's service table and forwards window, origin, token and log requests
 * to it, passing back the table's own context. A request needs an installed table and a non-null
 * entry; otherwise it yields 0, an error or, for logging, nothing.
 */
#include "rtaskit/HostServices.h"

namespace RTASKit
{

namespace
{

// Written at module open and close on the host's main thread; read by the
// view services on that same thread.
RTKHostServices g_services{};
bool g_haveServices = false;

} // namespace

void detail::SetHostServices(const RTKHostServices* services)
{
    g_haveServices = services != nullptr;
    // The struct is copied, and null resets it, so no old function pointer stays behind.
    g_services = services ? *services : RTKHostServices{};
}

uintptr_t GetPortWindow(Port port)
{
    if (!g_haveServices || !g_services.portWindow)
        return 0;
    return g_services.portWindow(g_services.ctx, port);
}

int32_t GetPortOrigin(Port port, SPoint16* origin)
{
    if (!origin)
        return RTK_ERR_ARG;
    // Cleared first so that the caller reads 0, 0 when no service answers.
    origin->v = 0;
    origin->h = 0;
    if (!g_haveServices || !g_services.portOrigin)
        return RTK_ERR_STATE;
    return g_services.portOrigin(g_services.ctx, port, &origin->v, &origin->h);
}

int32_t DispatchToken(const SHostToken* token)
{
    if (!token)
        return RTK_ERR_ARG;
    if (!g_haveServices || !g_services.dispatchToken)
        return RTK_ERR_STATE;
    return g_services.dispatchToken(g_services.ctx, token->bytes);
}

void LogToHost(int32_t level, const char* text)
{
    if (g_haveServices && g_services.log && text)
        g_services.log(g_services.ctx, level, text);
}

} // namespace RTASKit
