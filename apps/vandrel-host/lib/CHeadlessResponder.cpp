/*
 * Stands in for the user by answering each window system request at once, and remembers the text
 * of an error box so that the code that opened the editor can ask for it afterwards.
 */
#include "CHeadlessResponder.h"

#include "ws/codes.h"

namespace VandrelHost
{

CHeadlessResponder::CHeadlessResponder()
{
    ws::set_responder(this);
}

CHeadlessResponder::~CHeadlessResponder()
{
    ws::set_responder(nullptr);
}

int CHeadlessResponder::message_box(const ws::MessageBoxRequest& request)
{
    constexpr uint32_t kIconMask = 0xF0;
    std::lock_guard lock(m_mutex);
    // The icon is a value within the masked bits, so it is compared whole, whatever buttons the
    // type also asks for. Once a text is kept, later boxes do not replace it.
    if ((request.type & kIconMask) == ws::mb::icon_error && m_error.empty())
        m_error = request.text.empty() ? request.caption : request.text;
    return ws::default_answer(request.type);
}

std::optional<std::string> CHeadlessResponder::file_dialog(const ws::FileDialogRecord&, bool)
{
    return std::nullopt;
}

std::optional<std::string> CHeadlessResponder::folder_dialog(const ws::FolderRequest&, const std::string&)
{
    return std::nullopt;
}

std::vector<int> CHeadlessResponder::popup_menu(const ws::MenuRequest&)
{
    return {};
}

std::optional<int> CHeadlessResponder::drop_list(const ws::ListRequest&)
{
    return std::nullopt;
}

bool CHeadlessResponder::on_modal_idle(const ws::ModalView&, ws::Actions& actions)
{
    actions.close();
    return true;
}

std::string CHeadlessResponder::FirstError()
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

} // namespace VandrelHost
