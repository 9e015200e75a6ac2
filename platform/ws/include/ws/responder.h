#pragma once

#include "ws/types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// System UI answered without a screen: a Responder answers each request
// synchronously. The default one answers the type's default button and
// writes the request to stderr.

// Exported from libvandrel-ws.so, which host and plug-in share.
#pragma GCC visibility push(default)

namespace ws
{

struct MessageBoxRequest
{
    WindowId owner = nullptr;
    std::string text;
    std::string caption;
    uint32_t type = 0;
};

// The open and save dialogs' record. `file` holds the initial path and
// receives the chosen one; `file_title`, when given, its last component.
struct FileDialogRecord
{
    uint32_t struct_size = 0;
    WindowId owner = nullptr;
    std::string filter; // "name\0pattern\0...\0\0", kept byte for byte
    int filter_index = 0;
    char* file = nullptr;
    int file_size = 0;
    char* file_title = nullptr;
    int file_title_size = 0;
    std::string initial_dir;
    std::string title;
    std::string default_ext;
    uint32_t flags = 0;
};

// What the folder dialog's start callback may do.
struct FolderEvents
{
    std::string selection;
    void set_selection(std::string path) { selection = std::move(path); }
};

struct FolderRequest
{
    WindowId owner = nullptr;
    std::string title;
    uint32_t flags = 0;
    std::function<void(FolderEvents&)> on_init;
};

struct MenuRequest
{
    WindowId owner = nullptr;
    Point at;
    MenuId menu = nullptr; // read through item()
};

struct ListRequest
{
    WindowId combo = nullptr;
    std::vector<std::string> items;
    int current = -1;
};

// One control of a modal window (any descendant), as a script sees it.
struct ControlView
{
    WindowId window = nullptr;
    int id = 0;
    std::string class_name;
    std::string text;
    intptr_t state = 0; // check state or current index
    Rect rect;          // in the modal window's client coordinates
};

// The innermost modal window of a waiting thread.
struct ModalView
{
    WindowId top = nullptr;
    std::string title;
    uint32_t style = 0;
    std::vector<ControlView> controls; // depth first, in creation order
};

// What a responder may do to a modal window; each is real input (or clock
// movement) that the waiting loop then retrieves.
class Actions
{
public:
    virtual void click(int id) = 0;
    // A control of the modal window by handle, for controls whose id is not
    // unique (static texts share one).
    virtual void click_window(WindowId control) = 0;
    virtual void check(int id, bool on) = 0;
    virtual void key(uint8_t vk, uint32_t mods) = 0;
    virtual void type(std::string_view text) = 0;
    virtual void choose(int combo_id, int index) = 0;
    virtual void close() = 0;
    virtual void advance(uint32_t ms) = 0;
    virtual ~Actions() = default;
};

// The longest folder path a caller's buffer takes (260 with its zero).
constexpr size_t kMaxFolderPath = 259;

class Responder
{
public:
    // The answer (answer::* value).
    virtual int message_box(const MessageBoxRequest& request) = 0;
    // The chosen path, or nothing when cancelled. The record is the
    // caller's, as it was passed.
    virtual std::optional<std::string> file_dialog(const FileDialogRecord& record, bool save);
    virtual std::optional<std::string> folder_dialog(const FolderRequest& request, const std::string& preselected);
    // Positions from the root to the chosen item; empty when dismissed.
    virtual std::vector<int> popup_menu(const MenuRequest& request);
    virtual std::optional<int> drop_list(const ListRequest& request);
    // Called by a waiting thread with nothing to do while a modal window is
    // up; false when it did nothing.
    virtual bool on_modal_idle(const ModalView& view, Actions& actions);
    virtual ~Responder() = default;
};

// Null restores the default. The responder must outlive its use.
void set_responder(Responder* responder);

int message_box(const MessageBoxRequest& request);
// A chosen path that does not fit `file` (with its zero), or whose name
// does not fit a given `file_title`, is refused: false, buffers unchanged.
bool open_file_dialog(FileDialogRecord& record);
bool save_file_dialog(FileDialogRecord& record);
// Runs the start callback, then asks; a path over kMaxFolderPath is refused.
std::optional<std::string> folder_dialog(const FolderRequest& request);
std::vector<int> popup_menu(const MenuRequest& request);
std::optional<int> drop_list(const ListRequest& request);

// The default button of a type: the button set (mb::buttons_mask, sets 0-6)
// and the default button number (mb::default_button_mask).
int default_answer(uint32_t type);

} // namespace ws

#pragma GCC visibility pop
