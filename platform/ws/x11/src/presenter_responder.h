#pragma once

#include "ws/responder.h"

namespace ws::x11
{

// System UI under the presenter: message boxes are written to stderr and
// answer their default button, file and folder dialogs are cancelled, and
// popup menus are shown for real (the base class cancels the dialogs).
class PresenterResponder final : public Responder
{
public:
    int message_box(const MessageBoxRequest& request) override;
    std::vector<int> popup_menu(const MenuRequest& request) override;
};

} // namespace ws::x11
