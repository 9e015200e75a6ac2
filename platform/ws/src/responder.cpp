/*
 * Sends dialog, menu and list requests to one replaceable Responder and returns its answers. The
 * free functions go through responder(), which picks the installed object or a built-in fallback
 * that dismisses requests and gives message boxes their default button. Chosen file and folder
 * paths are checked for length and embedded zero bytes before the caller gets them.
 */
#include "ws/responder.h"
#include "window_state.h"
#include "ws/codes.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

namespace ws
{
namespace
{

// Not owned: whoever installs a responder must keep it alive until it is replaced or reset. The
// atomic covers the pointer only, not calls still running in the object.
std::atomic<Responder*> g_responder{nullptr};

void log_request(const MessageBoxRequest& request, int answer)
{
    std::fprintf(stderr, "ws: message box \"%s\" (\"%s\", type 0x%" PRIx32 ") answered %d\n",
                 request.caption.c_str(), request.text.c_str(), request.type, answer);
}

Responder& responder();

} // namespace

int default_answer(uint32_t type)
{
    // Indexed by the button bits of the type, so the row order is fixed; within a row the order is
    // that of the buttons, which the default-button number counts.
    static const std::vector<int> sets[] = {
        {answer::ok},
        {answer::ok, answer::cancel},
        {answer::abort, answer::retry, answer::ignore},
        {answer::yes, answer::no, answer::cancel},
        {answer::yes, answer::no},
        {answer::retry, answer::cancel},
        {answer::cancel, answer::try_again, answer::continue_},
    };
    const uint32_t set = type & mb::buttons_mask;
    // Sets outside the table count as a lone OK button.
    const std::vector<int>& buttons = set < std::size(sets) ? sets[set] : sets[0];
    const uint32_t number = (type & mb::default_button_mask) >> 8; // 0x100 is the second button
    // Set 3 with 0x100 gives number 1 and so answers no; a number past the last button falls back
    // to the first.
    return number >= 1 && number < buttons.size() ? buttons[number] : buttons[0];
}

void set_responder(Responder* responder)
{
    g_responder = responder;
}

int message_box(const MessageBoxRequest& request)
{
    return responder().message_box(request);
}

std::optional<std::string> Responder::file_dialog(const FileDialogRecord& record, bool save)
{
    std::fprintf(stderr, "ws: %s dialog \"%s\" cancelled\n", save ? "save" : "open", record.title.c_str());
    return std::nullopt;
}

std::optional<std::string> Responder::folder_dialog(const FolderRequest& request, const std::string& preselected)
{
    std::fprintf(stderr, "ws: folder dialog \"%s\" (at \"%s\") cancelled\n", request.title.c_str(),
                 preselected.c_str());
    return std::nullopt;
}

std::vector<int> Responder::popup_menu(const MenuRequest& request)
{
    std::fprintf(stderr, "ws: pop-up menu at (%d, %d) dismissed\n", request.at.x, request.at.y);
    return {};
}

std::optional<int> Responder::drop_list(const ListRequest& request)
{
    std::fprintf(stderr, "ws: drop list of %zu items dismissed\n", request.items.size());
    return std::nullopt;
}

bool Responder::on_modal_idle(const ModalView&, Actions&)
{
    return false;
}

bool modal_idle(const ModalView& view, Actions& actions)
{
    return responder().on_modal_idle(view, actions);
}

namespace
{

// Answers everything but message boxes as dismissed; used without a
// responder.
class CancelResponder final : public Responder
{
public:
    int message_box(const MessageBoxRequest& request) override
    {
        const int answer = default_answer(request.type);
        log_request(request, answer);
        return answer;
    }
};

Responder& responder()
{
    static CancelResponder fallback;
    // Loaded once, so the null test and the use see the same pointer even if another thread
    // replaces it in between.
    Responder* set = g_responder.load();
    return set ? *set : fallback;
}

bool file_dialog(FileDialogRecord& record, bool save)
{
    const std::optional<std::string> path = responder().file_dialog(record, save);
    if (!path || !record.file || record.file_size <= 0)
        return false;
    // A path cut to fit would name another file: refuse it instead.
    if (path->size() >= size_t(record.file_size) || path->find('\0') != std::string::npos)
    {
        std::fprintf(stderr, "ws: chosen path of %zu bytes refused: the buffer holds %d\n", path->size(),
                     record.file_size);
        return false;
    }
    // "/a/b.txt" gives "b.txt"; a path without a slash is its own name.
    const size_t slash = path->rfind('/');
    const std::string name = slash == std::string::npos ? *path : path->substr(slash + 1);
    // Both lengths are checked before either buffer is written, so a refusal leaves both
    // untouched. Equality is refused too: a title buffer of 10 holds 9 bytes and the closing zero.
    if (record.file_title && (record.file_title_size <= 0 || name.size() >= size_t(record.file_title_size)))
    {
        std::fprintf(stderr, "ws: chosen file name of %zu bytes refused: the buffer holds %d\n", name.size(),
                     record.file_title_size);
        return false;
    }
    std::memcpy(record.file, path->c_str(), path->size() + 1);
    if (record.file_title)
        std::memcpy(record.file_title, name.c_str(), name.size() + 1);
    return true;
}

} // namespace

bool open_file_dialog(FileDialogRecord& record)
{
    return file_dialog(record, false);
}

bool save_file_dialog(FileDialogRecord& record)
{
    return file_dialog(record, true);
}

std::optional<std::string> folder_dialog(const FolderRequest& request)
{
    // The callback may set the starting folder in events, so it has to run before the responder is
    // asked.
    FolderEvents events;
    if (request.on_init)
        request.on_init(events);
    std::optional<std::string> path = responder().folder_dialog(request, events.selection);
    // Exactly the limit is still allowed; a zero byte inside would cut the path short as a C
    // string.
    if (path && (path->size() > kMaxFolderPath || path->find('\0') != std::string::npos))
    {
        std::fprintf(stderr, "ws: chosen folder of %zu bytes refused: the limit is %zu\n", path->size(),
                     kMaxFolderPath);
        return std::nullopt;
    }
    return path;
}

std::vector<int> popup_menu(const MenuRequest& request)
{
    return responder().popup_menu(request);
}

std::optional<int> drop_list(const ListRequest& request)
{
    return responder().drop_list(request);
}

namespace detail
{

void reset_responder()
{
    g_responder = nullptr;
}

} // namespace detail
} // namespace ws
