#pragma once

#include "ws/responder.h"

#include <mutex>
#include <string>

namespace VandrelHost
{

// Answers what an editor asks of its user as a user who cancels would:
// message boxes get their default button, dialogs and menus are cancelled,
// modal windows are closed when they go idle. Nothing waits for a person
// and nothing is printed; the first error box's text is kept. Installed
// for the window system while it lives.
class CHeadlessResponder final : public ws::Responder
{
public:
    CHeadlessResponder();
    ~CHeadlessResponder() override;
    CHeadlessResponder(const CHeadlessResponder&) = delete;
    CHeadlessResponder& operator=(const CHeadlessResponder&) = delete;

    int message_box(const ws::MessageBoxRequest& request) override;
    std::optional<std::string> file_dialog(const ws::FileDialogRecord&, bool) override;
    std::optional<std::string> folder_dialog(const ws::FolderRequest&, const std::string&) override;
    std::vector<int> popup_menu(const ws::MenuRequest&) override;
    std::optional<int> drop_list(const ws::ListRequest&) override;
    bool on_modal_idle(const ws::ModalView&, ws::Actions& actions) override;

    // The text (or caption) of the first error box shown, or empty.
    std::string FirstError();

private:
    std::mutex m_mutex;
    std::string m_error;
};

} // namespace VandrelHost
