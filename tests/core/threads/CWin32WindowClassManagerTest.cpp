/*
 * Tests the single shared registry of window classes: what it accepts, what it refuses, and that
 * it can undo registrations by name or all at once.
 */
#include "core/threads/CWin32WindowClassManager.h"
#include "ws/test.h"
#include "ws/window.h"

#include <gtest/gtest.h>

using Morvo::GUI::CWin32WindowClassManager;

namespace
{

intptr_t Proc(ws::WindowId w, uint32_t code, uintptr_t p1, intptr_t p2)
{
    return ws::default_proc(w, code, p1, p2);
}

TEST(CWin32WindowClassManagerTest, RegistersOncePerNameAndUnregistersWhatItRemembers)
{
    ws::test::Session session;
    CWin32WindowClassManager& manager = CWin32WindowClassManager::GetInstance();
    EXPECT_EQ(&manager, &CWin32WindowClassManager::GetInstance());
    ws::ClassDesc desc;
    desc.name = "managed";
    desc.proc = &Proc;
    EXPECT_TRUE(manager.RegisterClass(desc));
    EXPECT_FALSE(manager.RegisterClass(desc)); // refused by the window system
    EXPECT_TRUE(manager.UnregisterClass("managed"));
    EXPECT_FALSE(manager.UnregisterClass("managed"));
    EXPECT_NE(ws::register_class(desc), 0); // really gone
    // This registration bypassed the manager, so it is undone directly; otherwise the name would
    // still be taken when the manager registers it again below.
    ws::unregister_class("managed", nullptr);

    ws::ClassDesc invalid;
    EXPECT_FALSE(manager.RegisterClass(invalid));
    EXPECT_FALSE(manager.UnregisterClass(nullptr));

    EXPECT_TRUE(manager.RegisterClass(desc));
    manager.UnregisterAllClasses();
    // A nonzero result means the name was free again.
    EXPECT_NE(ws::register_class(desc), 0);
}

} // namespace
