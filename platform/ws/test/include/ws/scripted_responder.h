#pragma once

#include "ws/responder.h"
#include "ws/types.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ws::test
{

// Answers system requests from a script: one FIFO of expectations, each
// matching one request kind (optionally by caption or title, and owner)
// with its answer. Requests without a matching expectation get the default
// answer (default button, cancel, dismiss) and are reported; every request
// is logged.
class ScriptedResponder final : public Responder
{
public:
    enum class Kind
    {
        message_box,
        file_open,
        file_save,
        folder,
        popup,
        drop_list,
        dialog
    };

    class Expectation
    {
    public:
        // The message box caption or the dialog title.
        Expectation& caption(std::string value);
        Expectation& title(std::string value) { return caption(std::move(value)); }
        Expectation& owner(WindowId value);
        // A message box's button.
        Expectation& answer(int value);
        // A file or folder dialog's path.
        Expectation& answer(std::string path);
        // A pop-up's item texts from the root, as shown ("&&" is "&", a
        // lone "&" dropped).
        Expectation& choose(std::vector<std::string> texts);
        // A drop list's index.
        Expectation& choose(int index);
        Expectation& cancel();
        Expectation& dismiss() { return cancel(); }
        // A modal window's actions, run in order at its first idle wait.
        Expectation& click(int id);
        // The first button whose text, as shown, is `text`, else the first
        // such control; naming none fails the test and closes the window.
        Expectation& click_text(std::string text);
        Expectation& check(int id, bool on = true);
        // A combo box's entry, as if chosen from its open list.
        Expectation& choose(int combo_id, int index);
        Expectation& key(uint8_t vk, uint32_t mods = 0);
        Expectation& type(std::string text);
        Expectation& close();
        Expectation& advance(uint32_t ms);

    private:
        friend class ScriptedResponder;
        explicit Expectation(Kind kind) : m_kind(kind) {}
        Kind m_kind;
        std::optional<std::string> m_caption;
        std::optional<WindowId> m_owner;
        std::optional<int> m_answer;
        std::optional<std::string> m_path;
        std::vector<std::string> m_texts;
        bool m_cancel = false;
        // Each answers a problem, or nothing when it acted.
        std::vector<std::function<std::optional<std::string>(const ModalView&, Actions&)>> m_actions;
    };
    using MessageBoxExpectation = Expectation;

    Expectation& expect_message_box();
    Expectation& expect_file_open();
    Expectation& expect_file_save();
    Expectation& expect_folder();
    Expectation& expect_popup();
    Expectation& expect_drop_list();
    // A modal window (dialog or modal loop) by its title.
    Expectation& expect_dialog(std::string title);

    int message_box(const MessageBoxRequest& request) override;
    std::optional<std::string> file_dialog(const FileDialogRecord& record, bool save) override;
    std::optional<std::string> folder_dialog(const FolderRequest& request, const std::string& preselected) override;
    std::vector<int> popup_menu(const MenuRequest& request) override;
    std::optional<int> drop_list(const ListRequest& request) override;
    bool on_modal_idle(const ModalView& view, Actions& actions) override;

    // A file dialog request as it arrived.
    struct FileRequest
    {
        bool save = false;
        FileDialogRecord record; // its buffers are the caller's
        std::string initial_file;
    };
    struct FolderLog
    {
        FolderRequest request;
        std::string preselected;
    };

    std::vector<MessageBoxRequest> message_boxes() const { return m_message_boxes; }
    std::vector<FileRequest> file_requests() const { return m_files; }
    std::vector<FolderLog> folder_requests() const { return m_folders; }
    std::vector<MenuRequest> popup_requests() const { return m_popups; }
    std::vector<ListRequest> drop_list_requests() const { return m_lists; }
    // Unscripted requests, unmet expectations and choices naming no item.
    std::vector<std::string> problems() const;

private:
    // The front expectation when it matches, else null (and the request is
    // noted as unscripted).
    std::unique_ptr<Expectation> take(Kind kind, const std::string& caption, WindowId owner,
                                      const std::string& what);

    std::deque<std::unique_ptr<Expectation>> m_expected;
    std::vector<MessageBoxRequest> m_message_boxes;
    std::vector<FileRequest> m_files;
    std::vector<FolderLog> m_folders;
    std::vector<MenuRequest> m_popups;
    std::vector<ListRequest> m_lists;
    std::vector<std::string> m_unscripted;
};

// An item text as a menu shows it: "&&" is "&", a lone "&" is dropped.
std::string shown_text(const std::string& text);

} // namespace ws::test
