/*
 * Answers modal requests in a test from a script written beforehand. The expect_ methods append an
 * Expectation to a queue and return it, so the test can chain conditions and answers onto it. Each
 * request is logged and then compared with the front of the queue alone, so the script must follow
 * the order in which requests arrive. Requests that do not match get a fallback answer and are
 * noted in m_unscripted, which problems() returns together with the expectations still waiting.
 * Dialogs differ: on_modal_idle() plays back recorded actions, and a mismatch there leaves the
 * queue as it is.
 */
#include "ws/scripted_responder.h"
#include "ws/ui.h"
#include "ws/window.h"

#include <cstdio>

namespace ws::test
{
namespace
{

const char* kind_name(ScriptedResponder::Kind kind)
{
    switch (kind)
    {
    case ScriptedResponder::Kind::message_box:
        return "message box";
    case ScriptedResponder::Kind::file_open:
        return "open dialog";
    case ScriptedResponder::Kind::file_save:
        return "save dialog";
    case ScriptedResponder::Kind::folder:
        return "folder dialog";
    case ScriptedResponder::Kind::popup:
        return "pop-up menu";
    case ScriptedResponder::Kind::drop_list:
        return "drop list";
    case ScriptedResponder::Kind::dialog:
        return "dialog";
    }
    return "request";
}

} // namespace

std::string shown_text(const std::string& text)
{
    // Drops mnemonic marks: "&File" becomes "File" and "Save && Exit" becomes "Save & Exit". A
    // lone mark at the end is dropped as well.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '&')
            out += text[i];
        else if (i + 1 < text.size() && text[i + 1] == '&')
            out += text[++i];
    }
    return out;
}

using Expectation = ScriptedResponder::Expectation;

// Wraps an action that cannot fail in the signature m_actions holds; the empty optional means no
// problem. The action is captured by value because it runs later, when the dialog is idle.
template <typename Act>
void add_plain(std::vector<std::function<std::optional<std::string>(const ModalView&, Actions&)>>& to, Act act)
{
    to.push_back([act](const ModalView&, Actions& a) -> std::optional<std::string> {
        act(a);
        return std::nullopt;
    });
}

Expectation& Expectation::caption(std::string value)
{
    // A caption or owner that is never set matches any request.
    m_caption = std::move(value);
    return *this;
}

Expectation& Expectation::owner(WindowId value)
{
    m_owner = value;
    return *this;
}

Expectation& Expectation::answer(int value)
{
    // Unlike the path and choose overloads, this leaves m_cancel alone; message_box() reads
    // m_answer without looking at m_cancel.
    m_answer = value;
    return *this;
}

Expectation& Expectation::answer(std::string path)
{
    m_path = std::move(path);
    // Clears an earlier cancel(), so the later of the two calls wins.
    m_cancel = false;
    return *this;
}

Expectation& Expectation::choose(std::vector<std::string> texts)
{
    m_texts = std::move(texts);
    m_cancel = false;
    return *this;
}

Expectation& Expectation::choose(int index)
{
    // Shares m_answer with answer(int); drop_list() reads it as an item index.
    m_answer = index;
    m_cancel = false;
    return *this;
}

Expectation& Expectation::cancel()
{
    m_cancel = true;
    return *this;
}

Expectation& Expectation::click(int id)
{
    add_plain(m_actions, [id](Actions& a) { a.click(id); });
    return *this;
}

Expectation& Expectation::click_text(std::string text)
{
    // The text is looked up when the action runs, as the controls are not known while the script
    // is written. If nothing matches, the dialog is closed so that the modal loop can end, and the
    // returned text becomes a reported problem.
    m_actions.push_back([text](const ModalView& view, Actions& a) -> std::optional<std::string> {
        // A button before any other control of that text (a label, say).
        for (const bool buttons_only : {true, false})
            for (const ControlView& c : view.controls)
                if ((!buttons_only || c.class_name == "Button") && shown_text(c.text) == text)
                {
                    a.click_window(c.window);
                    return std::nullopt;
                }
        a.close();
        return "\"" + view.title + "\" has no control \"" + text + "\" to click; closed";
    });
    return *this;
}

Expectation& Expectation::choose(int combo_id, int index)
{
    add_plain(m_actions, [combo_id, index](Actions& a) { a.choose(combo_id, index); });
    return *this;
}

Expectation& Expectation::check(int id, bool on)
{
    add_plain(m_actions, [id, on](Actions& a) { a.check(id, on); });
    return *this;
}

Expectation& Expectation::key(uint8_t vk, uint32_t mods)
{
    add_plain(m_actions, [vk, mods](Actions& a) { a.key(vk, mods); });
    return *this;
}

Expectation& Expectation::type(std::string text)
{
    add_plain(m_actions, [text](Actions& a) { a.type(text); });
    return *this;
}

Expectation& Expectation::close()
{
    add_plain(m_actions, [](Actions& a) { a.close(); });
    return *this;
}

Expectation& Expectation::advance(uint32_t ms)
{
    add_plain(m_actions, [ms](Actions& a) { a.advance(ms); });
    return *this;
}

Expectation& ScriptedResponder::expect_dialog(std::string title)
{
    // Each expectation has its own allocation, so the returned reference survives further
    // additions to the queue. It ends once a request has taken the expectation and been answered.
    m_expected.push_back(std::unique_ptr<Expectation>(new Expectation(Kind::dialog)));
    m_expected.back()->m_caption = std::move(title);
    return *m_expected.back();
}

bool ScriptedResponder::on_modal_idle(const ModalView& view, Actions& actions)
{
    if (m_expected.empty() || m_expected.front()->m_kind != Kind::dialog)
        return false;
    const Expectation& e = *m_expected.front();
    // A false return leaves the expectation in place, so a later dialog can still match it.
    if ((e.m_caption && *e.m_caption != view.title) || (e.m_owner && *e.m_owner != owner(view.top)))
        return false;
    // Taken off the queue before the actions run, so a request raised by one of them meets the
    // next expectation at the front. The local pointer keeps the actions alive meanwhile.
    std::unique_ptr<Expectation> taken = std::move(m_expected.front());
    m_expected.pop_front();
    for (const auto& act : taken->m_actions)
        if (const auto problem = act(view, actions))
        {
            m_unscripted.push_back(*problem);
            std::fprintf(stderr, "ws: %s\n", problem->c_str());
            // The actions after a failed one are dropped, since they were written for a dialog in
            // another state.
            break;
        }
    return true;
}

// Defines the plain expect_ methods, which differ just in the kind they queue. Conditions and
// answers are chained on afterwards.
#define WS_EXPECT(name, kind)                                                                                    \
    Expectation& ScriptedResponder::name()                                                                     \
    {                                                                                                          \
        m_expected.push_back(std::unique_ptr<Expectation>(new Expectation(kind)));                             \
        return *m_expected.back();                                                                             \
    }
WS_EXPECT(expect_message_box, Kind::message_box)
WS_EXPECT(expect_file_open, Kind::file_open)
WS_EXPECT(expect_file_save, Kind::file_save)
WS_EXPECT(expect_folder, Kind::folder)
WS_EXPECT(expect_popup, Kind::popup)
WS_EXPECT(expect_drop_list, Kind::drop_list)
#undef WS_EXPECT

std::unique_ptr<Expectation> ScriptedResponder::take(Kind kind, const std::string& caption, WindowId owner,
                                                     const std::string& what)
{
    if (!m_expected.empty())
    {
        // Only the front is tried; a match further back does not count. On success ownership
        // passes to the caller, which reads the answer from it.
        const Expectation& e = *m_expected.front();
        if (e.m_kind == kind && (!e.m_caption || *e.m_caption == caption) && (!e.m_owner || *e.m_owner == owner))
        {
            std::unique_ptr<Expectation> taken = std::move(m_expected.front());
            m_expected.pop_front();
            return taken;
        }
    }
    // The front stays queued after a mismatch, so one wrong request can lead to two problems: this
    // one and an expectation that never came.
    m_unscripted.push_back("unscripted " + std::string(kind_name(kind)) + " \"" + caption + "\", " + what);
    std::fprintf(stderr, "ws: %s\n", m_unscripted.back().c_str());
    return nullptr;
}

int ScriptedResponder::message_box(const MessageBoxRequest& request)
{
    m_message_boxes.push_back(request);
    // The default answer serves both an unscripted box and an expectation without an answer of its
    // own.
    const int fallback = default_answer(request.type);
    auto e = take(Kind::message_box, request.caption, request.owner,
                  "(\"" + request.text + "\"), answered " + std::to_string(fallback));
    return e ? e->m_answer.value_or(fallback) : fallback;
}

std::optional<std::string> ScriptedResponder::file_dialog(const FileDialogRecord& record, bool save)
{
    FileRequest logged{save, record, {}};
    if (record.file && record.file_size > 0)
    {
        // The scan stops at file_size because the buffer may lack a terminator. A 260-byte buffer
        // holding "a.txt" gives n = 5. The text is kept as a string of its own, apart from the
        // request's buffer.
        size_t n = 0;
        while (n < size_t(record.file_size) && record.file[n])
            ++n;
        logged.initial_file.assign(record.file, n);
    }
    m_files.push_back(std::move(logged));
    auto e = take(save ? Kind::file_save : Kind::file_open, record.title, record.owner, "cancelled");
    if (!e || e->m_cancel)
        return std::nullopt;
    return e->m_path;
}

std::optional<std::string> ScriptedResponder::folder_dialog(const FolderRequest& request,
                                                           const std::string& preselected)
{
    m_folders.push_back({request, preselected});
    auto e = take(Kind::folder, request.title, request.owner, "cancelled");
    if (!e || e->m_cancel)
        return std::nullopt;
    return e->m_path;
}

std::vector<int> ScriptedResponder::popup_menu(const MenuRequest& request)
{
    m_popups.push_back(request);
    // Pop-ups carry no caption, so an expectation with a non-empty one does not match here.
    auto e = take(Kind::popup, {}, request.owner, "dismissed");
    if (!e || e->m_cancel)
        return {};
    std::vector<int> path;
    MenuId menu = request.menu;
    // Each text picks an item one level deeper, and the result holds positions: "File" at 0, then
    // "Open" at 2 in its submenu, gives {0, 2}. Separators are skipped but still count as
    // positions, and the first of several equal texts wins.
    for (size_t step = 0; step < e->m_texts.size(); ++step)
    {
        const int count = item_count(menu);
        int found = -1;
        MenuId next = nullptr;
        for (int pos = 0; pos < count && found < 0; ++pos)
        {
            ItemInfo info;
            info.mask = miim::string | miim::submenu | miim::type;
            if (item(menu, pos, info) && !(info.type & mft::separator) && shown_text(info.text) == e->m_texts[step])
            {
                found = pos;
                next = info.submenu;
            }
        }
        if (found < 0)
        {
            m_unscripted.push_back("pop-up choice \"" + e->m_texts[step] + "\" names no item; dismissed");
            std::fprintf(stderr, "ws: %s\n", m_unscripted.back().c_str());
            // The positions found so far are thrown away, so a half-matched path does not choose
            // the wrong item.
            return {};
        }
        path.push_back(found);
        menu = next;
    }
    return path;
}

std::optional<int> ScriptedResponder::drop_list(const ListRequest& request)
{
    m_lists.push_back(request);
    // List requests are matched without caption or owner, so an expectation naming an owner window
    // does not fit one.
    auto e = take(Kind::drop_list, {}, nullptr, "dismissed");
    if (!e || e->m_cancel || !e->m_answer)
        return std::nullopt;
    // The sign is tested before the cast, which would turn a negative index into a huge one. With
    // three items, 0 to 2 are accepted and 3 is reported.
    if (*e->m_answer < 0 || size_t(*e->m_answer) >= request.items.size())
    {
        m_unscripted.push_back("drop-list choice " + std::to_string(*e->m_answer) + " names no item; dismissed");
        std::fprintf(stderr, "ws: %s\n", m_unscripted.back().c_str());
        return std::nullopt;
    }
    return e->m_answer;
}

std::vector<std::string> ScriptedResponder::problems() const
{
    // Works on a copy and clears nothing, so it can be called repeatedly.
    std::vector<std::string> out = m_unscripted;
    for (const auto& e : m_expected)
        out.push_back("expected " + std::string(kind_name(e->m_kind)) +
                      (e->m_caption ? " \"" + *e->m_caption + "\"" : std::string()) + " never came");
    return out;
}

} // namespace ws::test
