/*
 * These tests pin down who destroys a cursor. Clones of a loaded cursor share one handle and the
 * last of them releases it, while system and built-in cursors outlive their wrappers. An adapter
 * can hand its handle back, after which the caller must destroy it.
 */
#include "gui/widgets/CCursor.h"
#include "gui/widgets/SystemFunctions.h"

#include "ws/cursor.h"
#include "ws/test.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Morvo::GUI;

namespace
{

struct Cursors : testing::Test
{
    ws::test::Session session;
    // A null handle counts as dead and is not looked up.
    static bool Alive(ws::CursorId cursor)
    {
        ws::CursorInfo info;
        return cursor && ws::cursor_info(cursor, info);
    }
};

TEST_F(Cursors, ClonesShareOneCursorThatTheLastOneReleases)
{
    ASSERT_NE(LoadSystemCursor(13), nullptr);        // the kept one, apart from ours
    const ws::CursorId file = CreateBuiltInCursor(); // a cursor loaded from a file
    ASSERT_TRUE(Alive(file));
    ASSERT_FALSE(IsBuiltInCursor(file));
    auto first = std::make_unique<CCursor>(file);
    std::unique_ptr<ICursor> second(first->Clone());
    EXPECT_EQ(second->GetHandle(), file);
    EXPECT_EQ(first->GetShareCount(), 2);
    first.reset();
    EXPECT_TRUE(Alive(file));
    second.reset();
    EXPECT_FALSE(Alive(file));
}

TEST_F(Cursors, SystemAndBuiltInCursorsAreNeverDestroyed)
{
    for (int kind : {0, 2, 13})
    {
        SCOPED_TRACE(kind);
        std::unique_ptr<CCursor> a(CreateSystemCursor(kind)), b(CreateSystemCursor(kind));
        ASSERT_NE(a, nullptr);
        // The handle is kept as a plain value so that it can be checked once both owners are gone.
        const ws::CursorId cursor = a->GetHandle();
        a.reset();
        EXPECT_TRUE(Alive(b->GetHandle()));
        b.reset();
        EXPECT_TRUE(Alive(cursor));
    }
    EXPECT_EQ(CreateSystemCursor(99), nullptr);
    EXPECT_EQ(CreateFileCursor("/nonexistent.cur"), nullptr);
}

TEST_F(Cursors, AdapterDetachKeepsTheCursorAlive)
{
    const ws::CursorId file = CreateBuiltInCursor();
    CCursorAdapter adapter(file);
    EXPECT_EQ(adapter.Detach(), file);
    // Detaching empties the adapter, so a second call returns null.
    EXPECT_EQ(adapter.GetHandle(), nullptr);
    EXPECT_EQ(adapter.Detach(), nullptr);
    EXPECT_TRUE(Alive(file));
    // Nothing owns the detached cursor any more, so the test destroys it.
    ws::destroy_cursor(file);

    CCursor cursor;
    std::unique_ptr<ICursor> empty(cursor.Clone());
    EXPECT_EQ(empty->GetHandle(), nullptr);
    EXPECT_EQ(cursor.SetHandle(nullptr), nullptr);
}

} // namespace
