#pragma once

#include "ws/types.h"

// What a headless waiting thread does when idle (modal_idle.cpp).
namespace ws::detail
{

// Offers the innermost modal window to the responder; true when it acted.
bool offer_modal_idle();
// The default after a starvation: Escape to the modal window, then its
// close, else quit.
void apply_starvation_default();

} // namespace ws::detail
