/*
 * Logs message boxes instead of waiting for a user, and runs popup menus only on the connection's
 * thread.
 */
#include "presenter_responder.h"
#include "platform/threads.h"
#include "presenter.h"

#include <cstdio>

namespace ws::x11
{

int PresenterResponder::message_box(const MessageBoxRequest& request)
{
    std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
    return default_answer(request.type);
}

std::vector<int> PresenterResponder::popup_menu(const MenuRequest& request)
{
    const detail::Connection* c = detail::connection();
    // Elsewhere, or before install(), the caller gets the same empty path as a dismissed menu.
    if (!c || platform::threads::current_id() != c->thread)
        return {};
    return detail::run_popup_menu(request.menu, request.at);
}

} // namespace ws::x11
