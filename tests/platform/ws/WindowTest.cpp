/*
 * Exercises the life of a window: class registration, creation, message delivery, subclassing and
 * destruction, along with the text dump of the window tree. Most tests make windows of the
 * fixture's "recorder" class, install hooks that run inside the window procedure, and compare the
 * recorded messages with the expected ones. One test runs a second thread against the dump, and
 * the last checks the message numbers themselves without any window.
 */
#include "Recorder.h"

#include <set>

#include "ws/queue.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

namespace
{

using Windows = WsTest;
using ws::msg::create;
using ws::msg::destroy;
using ws::msg::nc_destroy;

TEST_F(Windows, DuplicateClassNameOfOneModuleGivesZero)
{
    ws::ClassDesc desc;
    desc.name = "recorder";
    desc.proc = &Recorder::proc;
    // The fixture has already registered this name without a module, so the second attempt fails
    // and returns 0.
    EXPECT_EQ(ws::register_class(desc), 0);
    // A module serves here just as a key, so any distinct address will do. The same key must be
    // given again to unregister the class.
    desc.module = &desc; // another module may use the name
    EXPECT_NE(ws::register_class(desc), 0);
    EXPECT_TRUE(ws::unregister_class("recorder", &desc));
    EXPECT_FALSE(ws::unregister_class("recorder", &desc));
}

TEST_F(Windows, ClassWithLiveWindowsCannotBeUnregistered)
{
    ws::WindowId w = Make();
    EXPECT_FALSE(ws::unregister_class("recorder", nullptr));
    ws::destroy_window(w);
    EXPECT_TRUE(ws::unregister_class("recorder", nullptr));
}

TEST_F(Windows, CreateMessageCarriesTheParametersAndStoresState)
{
    int param = 0;
    void* seen = nullptr;
    // The hook runs while create_window is still in progress, so user data stored here is already
    // in place when the caller gets the handle.
    recorder.hooks[create] = [&](ws::WindowId w, uintptr_t, intptr_t p2)
    {
        auto* info = reinterpret_cast<const ws::CreateInfo*>(p2);
        seen = info->params->param;
        ws::set_user_data(w, info->params->param);
        return intptr_t(0);
    };
    ws::WindowId owner = Make();
    ws::CreateParams params;
    params.class_name = "recorder";
    params.style = ws::styles::disabled;
    // One field serves as parent or owner, depending on the style. Without the child style it
    // names the owner, which is why parent is null below.
    params.parent_or_owner = owner;
    params.param = &param;
    ws::WindowId w = ws::create_window(params);
    ASSERT_TRUE(ws::is_window(w));
    EXPECT_EQ(seen, &param);
    EXPECT_EQ(ws::user_data(w), &param);
    EXPECT_EQ(ws::style(w), ws::styles::disabled);
    EXPECT_EQ(ws::owner(w), owner);
    EXPECT_EQ(ws::parent(w), nullptr);
    EXPECT_EQ(ws::window_thread(w), platform::threads::current_id());
}

TEST_F(Windows, CreateAnsweredWithAbortGivesNullAfterDestroyMessages)
{
    recorder.hooks[create] = [](ws::WindowId, uintptr_t, intptr_t)
    {
        // Refusing creation still sends destroy and nc_destroy, so a procedure that allocated
        // state in its create handler gets the chance to release it.
        return ws::create_abort;
    };
    EXPECT_EQ(Make(), nullptr);
    auto entries = recorder.Take();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].code, create);
    EXPECT_EQ(entries[1].code, destroy);
    EXPECT_EQ(entries[2].code, nc_destroy);
    // The caller got null, so the recorded entry is the one place to find the handle that existed
    // for a while.
    EXPECT_FALSE(ws::is_window(entries[0].window));
}

TEST_F(Windows, StaleHandleOfAReusedSlotIsInvalid)
{
    ws::WindowId first = Make();
    ws::destroy_window(first);
    // Even if the new window takes over the freed slot, its handle must differ from the old one,
    // or code holding the old handle would act on a stranger's window.
    ws::WindowId second = Make();
    EXPECT_NE(first, second);
    EXPECT_FALSE(ws::is_window(first));
    EXPECT_TRUE(ws::is_window(second));
    // Queries on a dead handle answer with a neutral value, 0 or null, and do not reach the new
    // window.
    EXPECT_EQ(ws::window_thread(first), 0u);
    EXPECT_FALSE(ws::destroy_window(first));
    EXPECT_EQ(ws::user_data(first), nullptr);
}

TEST_F(Windows, DestroyOrderOwnedFirstThenDestroyTopDownAndNcDestroyBottomUp)
{
    ws::WindowId top = Make(nullptr, 0, "top");
    ws::WindowId child = Make(top, ws::styles::child, "child");
    ws::WindowId grandchild = Make(child, ws::styles::child, "grandchild");
    ws::WindowId owned = Make(top, 0, "owned");
    // Throws away the messages from creation, so that what follows holds those of the destruction
    // alone.
    recorder.Take();

    ASSERT_TRUE(ws::destroy_window(top));
    std::vector<std::pair<ws::WindowId, uint32_t>> order;
    for (const auto& e : recorder.Take())
        order.emplace_back(e.window, e.code);
    // The owned window goes completely before its owner gets any message. Then destroy runs from
    // top to grandchild, while the children still exist, and nc_destroy runs back from grandchild
    // to top, so a parent's last message comes after those of its descendants.
    const std::vector<std::pair<ws::WindowId, uint32_t>> expected{
        {owned, destroy},      {owned, nc_destroy},      {top, destroy},      {child, destroy},
        {grandchild, destroy}, {grandchild, nc_destroy}, {child, nc_destroy}, {top, nc_destroy},
    };
    EXPECT_EQ(order, expected);
    for (ws::WindowId w : {top, child, grandchild, owned})
        EXPECT_FALSE(ws::is_window(w));
}

TEST_F(Windows, HandleIsValidDuringItsOwnNcDestroy)
{
    bool valid_at_nc_destroy = false;
    recorder.hooks[nc_destroy] = [&](ws::WindowId w, uintptr_t, intptr_t)
    {
        // Sampled inside the handler, because the handle is dead once destroy_window returns. A
        // procedure can therefore still reach its user data in its last message.
        valid_at_nc_destroy = ws::is_window(w);
        return intptr_t(0);
    };
    ws::destroy_window(Make());
    EXPECT_TRUE(valid_at_nc_destroy);
}

TEST_F(Windows, DestroyFromInsideTheWindowsOwnHandlerIsSafe)
{
    ws::WindowId w = Make();
    ws::WindowId child = Make(w, ws::styles::child);
    bool nested_refused = false;
    recorder.hooks[kPing] = [&](ws::WindowId self, uintptr_t, intptr_t)
    {
        EXPECT_TRUE(ws::destroy_window(self));
        // The record is still there for the rest of this handler, but the
        // handle is already dead.
        EXPECT_FALSE(ws::is_window(self));
        // Sending to the dead handle is reported as not delivered and does not enter the procedure
        // again.
        EXPECT_EQ(ws::send(self, kPing + 1, 0, 0).delivered, false);
        return intptr_t(1);
    };
    // Runs nested inside the destroy_window call of the ping handler. The window is already being
    // destroyed, so a second request must be refused instead of starting over. The same hook also
    // runs for the child, where the answer is the same.
    recorder.hooks[destroy] = [&](ws::WindowId self, uintptr_t, intptr_t)
    {
        nested_refused = !ws::destroy_window(self);
        return intptr_t(0);
    };
    ws::post(w, kPing, 0, 0);
    // The one posted ping is counted as handled although its window died on the way.
    EXPECT_EQ(ws::pump(), 1u);
    EXPECT_TRUE(nested_refused);
    EXPECT_FALSE(ws::is_window(child));
}

TEST_F(Windows, CloseGoesThroughTheDefaultProcedureToDestroy)
{
    ws::WindowId w = Make();
    // No hook answers close here, so the message falls through to the default procedure, which
    // destroys the window.
    ws::post(w, ws::msg::close, 0, 0);
    ws::pump();
    EXPECT_FALSE(ws::is_window(w));
}

TEST_F(Windows, SubclassingReplacesTheProcedureAndCanChainToTheOldOne)
{
    // The replacement has to be a plain function pointer, so the lambda cannot capture anything
    // and shares its state with the test through statics.
    static ws::WindowProc previous = nullptr;
    static int calls = 0;
    // Statics outlive the test, so the count is reset for the case that the test is run repeatedly
    // in one process.
    calls = 0;
    ws::WindowId w = Make();
    previous = ws::set_window_proc(w,
                                   [](ws::WindowId self, uint32_t code, uintptr_t p1, intptr_t p2)
                                   {
                                       ++calls;
                                       return ws::call_proc(previous, self, code, p1, p2);
                                   });
    EXPECT_EQ(previous, &Recorder::proc);
    // Drops the creation messages, which arrived before the subclassing, so that the ping is the
    // one code left to compare.
    recorder.Take();
    ws::send(w, kPing, 0, 0);
    // One call counted here and one ping recorded below show that the message passed through the
    // new procedure first and then reached the old one.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(recorder.CodesOf(w), std::vector<uint32_t>{kPing});
}

TEST_F(Windows, ChildNeedsAValidParent)
{
    // A child style with no parent fails, and so does one with a handle that was valid once but
    // has been destroyed.
    EXPECT_EQ(Make(nullptr, ws::styles::child), nullptr);
    ws::WindowId parent = Make();
    ws::destroy_window(parent);
    EXPECT_EQ(Make(parent, ws::styles::child), nullptr);
}

TEST_F(Windows, DumpTreeListsWindowsWithTheirChildren)
{
    ws::WindowId top = Make(nullptr, 0, "main");
    Make(top, ws::styles::child, "inner");
    const std::string tree = ws::test::dump_tree();
    const size_t main_at = tree.find("title \"main\"");
    // Finds the first line that starts its handle after two spaces. It has to come after the title
    // of the main window, since children are listed below their parent.
    const size_t inner_at = tree.find("  0x"); // indented child line
    EXPECT_NE(main_at, std::string::npos);
    EXPECT_NE(tree.find("title \"inner\""), std::string::npos);
    EXPECT_GT(inner_at, main_at);
}

// Another thread's windows change under it without the table lock, so the
// dump shows of them only what is fixed when they are published. Races here
// show under ThreadSanitizer.
TEST_F(Windows, DumpTreeShowsOtherThreadsWindowsOnlyByWhatTheTableHolds)
{
    // Published by the worker once its lasting window exists. These atomics are the whole exchange
    // between the two threads.
    std::atomic<ws::WindowId> kept{nullptr};
    std::atomic<ws::ThreadId> worker_id{0};
    std::atomic<bool> go_on{true};
    std::atomic<bool> done{false};
    std::thread worker(
        [&]
        {
            worker_id = platform::threads::current_id();
            ws::WindowId stays = Make(nullptr, 0, "worker");
            kept = stays;
            // Each round changes the style of the lasting window and makes and destroys a
            // top-level window and a child, so the dumps meet windows in the middle of change.
            for (uint32_t i = 0; i < 300; ++i)
            {
                ws::set_style(stays, i);
                ws::destroy_window(Make(nullptr, 0, "churn"));
                ws::destroy_window(Make(stays, ws::styles::child, "child"));
            }
            done = true;
            // Keeps the lasting window alive after the churn, since the final dump below must
            // still find it.
            while (go_on)
                std::this_thread::yield();
            ws::destroy_window(stays);
        });
    while (!kept)
        std::this_thread::yield();
    // The test comes after the body, so at least one dump is taken even if the worker has already
    // finished its rounds.
    do
        ws::test::dump_tree();
    while (!done);
    const std::string tree = ws::test::dump_tree();
    // Released after the final dump is taken. The worker destroys its window on its own thread and
    // can then be joined.
    go_on = false;
    worker.join();

    char handle[32];
    // The handle is used just as text from here on, as the window itself is gone. It is written
    // with %p to match the form in the dump.
    std::snprintf(handle, sizeof handle, "%p", static_cast<void*>(kept.load()));
    const size_t line_at = tree.find(handle);
    ASSERT_NE(line_at, std::string::npos) << tree;
    // Cuts the text from the handle to the end of its line. If no newline follows, the length is
    // huge and substr stops at the end of the string.
    const std::string line = tree.substr(line_at, tree.find('\n', line_at) - line_at);
    EXPECT_NE(line.find("class \"recorder\""), std::string::npos) << line;
    EXPECT_NE(line.find("thread " + std::to_string(worker_id.load())), std::string::npos) << line;
    // The window was made with the title "worker", yet the dump leaves it out, because a title can
    // change under the reader while class and thread stay fixed.
    EXPECT_EQ(line.find("title"), std::string::npos) << line;
}

TEST(Codes, OwnMessageNumbersStayBelowUserBaseAndAvoidTheFixedOnes)
{
    namespace msg = ws::msg;
    // Kept by hand: a new message code is checked for range and duplicates only once it is added
    // here.
    const uint32_t own[] = {msg::create,
                            msg::destroy,
                            msg::nc_destroy,
                            msg::close,
                            msg::quit,
                            msg::move,
                            msg::size,
                            msg::enable,
                            msg::set_focus,
                            msg::kill_focus,
                            msg::set_text,
                            msg::get_text,
                            msg::get_text_length,
                            msg::paint,
                            msg::erase_background,
                            msg::set_cursor,
                            msg::nc_hit_test,
                            msg::sys_command,
                            msg::timer,
                            msg::get_dlg_code,
                            msg::set_font,
                            msg::get_font,
                            msg::print,
                            msg::print_client,
                            msg::hot_key,
                            msg::init_dialog,
                            msg::h_scroll,
                            msg::v_scroll,
                            msg::sys_timer,
                            msg::nc_l_button_down,
                            msg::key_down,
                            msg::key_up,
                            msg::character,
                            msg::ctl_color_listbox,
                            msg::mouse_move,
                            msg::l_button_down,
                            msg::l_button_up,
                            msg::l_button_double,
                            msg::r_button_down,
                            msg::r_button_up,
                            msg::r_button_double,
                            msg::m_button_down,
                            msg::m_button_up,
                            msg::m_button_double,
                            msg::mouse_wheel,
                            msg::x_button_down,
                            msg::x_button_up,
                            msg::x_button_double,
                            msg::mouse_hover,
                            msg::mouse_leave,
                            msg::cb_get_current,
                            msg::cb_add_string,
                            msg::cb_delete_string,
                            msg::cb_get_count,
                            msg::cb_insert_string,
                            msg::cb_reset_content,
                            msg::cb_set_current,
                            msg::cb_init_storage};
    const uint32_t fixed[] = {msg::notify, msg::command, msg::menu_command, msg::ctl_color_edit,
                              msg::ctl_color_static};
    EXPECT_EQ(msg::notify, 0x004Eu);
    EXPECT_EQ(msg::command, 0x0111u);
    EXPECT_EQ(msg::ctl_color_edit, 0x0133u);
    EXPECT_EQ(msg::ctl_color_static, 0x0138u);
    // The reflected code is a plain sum, so with command at 0x0111 the base has to be 0xAE00.
    EXPECT_EQ(msg::reflect_base + msg::command, 0xAF11u);
    // Starting with the fixed codes makes one insert catch both kinds of clash: an own code equal
    // to a fixed one, and two own codes that are equal.
    std::set<uint32_t> seen(std::begin(fixed), std::end(fixed));
    for (uint32_t code : own)
    {
        EXPECT_LT(code, msg::user_base) << code;
        EXPECT_TRUE(seen.insert(code).second) << "duplicate " << code;
    }
}

} // namespace
