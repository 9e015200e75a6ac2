/*
 * Exercises the clipboard wrapper within a test session of the window system: storing and fetching
 * blocks by format name, listing formats, and sharing the clipboard between threads. Openings
 * belong to a thread and nest. A live formats iterator holds one of them, while the other calls
 * leave the count as they found it. GetOpenCount gives the depth for the calling thread, and
 * OpenableElsewhere probes from a second thread whether the system clipboard is really free.
 */
#include "core/containers/IConstBuffer.h"
#include "core/system/CClipboard.h"
#include "ws/clipboard.h"
#include "ws/test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Morvo;
using System::CClipboard;

namespace
{

using Buffer = std::unique_ptr<Core::IConstBuffer>;
using Formats = std::unique_ptr<Containers::IConstValueIterator<const char*>>;

struct CClipboardTest : testing::Test
{
    // Declared before the clipboard, so the session is built first and destroyed last.
    ws::test::Session session;
    CClipboard clipboard;

    std::string Fetch(const char* format)
    {
        Buffer buffer(clipboard.GetData(format));
        if (!buffer)
            return "<none>";
        // The size is passed along because a block may contain null bytes, which would end a plain
        // C string.
        return std::string(static_cast<const char*>(buffer->GetData()), buffer->GetSize());
    }

    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        Formats formats(clipboard.GetFormats());
        if (!formats)
            return {"<none>"};
        // A new iterator stands at its end, so without First the loop would list nothing.
        for (formats->First(); !formats->IsEnd(); formats->Next())
            names.push_back(formats->GetValue());
        return names;
    }

    // Whether another thread could open the system clipboard now.
    static bool OpenableElsewhere()
    {
        bool opened = false;
        // A fresh thread has no opening of its own, so its attempt shows whether some other thread
        // holds the clipboard. The join ensures that opened is written before it is read.
        std::thread([&] {
            opened = ws::clipboard::open(nullptr);
            if (opened)
                ws::clipboard::close();
        }).join();
        return opened;
    }
};

TEST_F(CClipboardTest, BlocksRoundTripByFormatNameAndAddToEachOther)
{
    // The length 5 counts the embedded null: o, n, e, null, x.
    ASSERT_TRUE(clipboard.SetData("one\0x", 5, "first"));
    ASSERT_TRUE(clipboard.SetData("two", 3, "second"));
    EXPECT_EQ(Fetch("first"), std::string("one\0x", 5));
    EXPECT_EQ(Fetch("second"), "two");
    EXPECT_EQ(Fetch("third"), "<none>");
    EXPECT_TRUE(clipboard.IsFormatAvailable("first"));
    EXPECT_FALSE(clipboard.IsFormatAvailable("third"));
    EXPECT_EQ(clipboard.GetOpenCount(), 0);
    EXPECT_TRUE(OpenableElsewhere());
}

TEST_F(CClipboardTest, BadArgumentsFailWithoutTouchingTheClipboard)
{
    const unsigned before = clipboard.GetSequenceNumber();
    EXPECT_FALSE(clipboard.SetData(nullptr, 3, "f"));
    EXPECT_FALSE(clipboard.SetData("abc", 0, "f"));
    EXPECT_FALSE(clipboard.SetData("abc", -1, "f"));
    EXPECT_FALSE(clipboard.SetData("abc", 3, nullptr));
    EXPECT_FALSE(clipboard.SetData("abc", 3, ""));
    EXPECT_FALSE(clipboard.IsFormatAvailable(nullptr));
    EXPECT_EQ(clipboard.GetData(nullptr), nullptr);
    // The unchanged sequence number shows that the refused calls neither emptied nor filled the
    // clipboard.
    EXPECT_EQ(clipboard.GetSequenceNumber(), before);
    EXPECT_EQ(clipboard.GetOpenCount(), 0);
}

TEST_F(CClipboardTest, ClearEmptiesAndEveryChangeCountsInTheSequence)
{
    const unsigned start = clipboard.GetSequenceNumber();
    ASSERT_TRUE(clipboard.SetData("a", 1, "f"));
    Buffer kept(clipboard.GetData("f"));
    ASSERT_TRUE(clipboard.Clear());
    // Storing and clearing count once each, hence start + 2; the fetch in between adds nothing.
    EXPECT_EQ(clipboard.GetSequenceNumber(), start + 2);
    EXPECT_FALSE(clipboard.IsFormatAvailable("f"));
    ASSERT_NE(kept, nullptr); // a fetched block survives the emptying
    EXPECT_EQ(kept->GetSize(), 1u);
    EXPECT_EQ(*static_cast<const char*>(kept->GetData()), 'a');
}

TEST_F(CClipboardTest, FormatsAreListedInOrderWithEmptyNamesForUnnamedOnes)
{
    ASSERT_TRUE(clipboard.SetData("1", 1, "b"));
    ASSERT_TRUE(ws::clipboard::open(nullptr));
    // This format is set directly and not by name, so the list shows it as an empty text. It keeps
    // its place between "b" and "a", since SetData adds to what is there.
    ASSERT_TRUE(ws::clipboard::set(ws::clipboard::text, {'t'}));
    ASSERT_TRUE(ws::clipboard::close());
    ASSERT_TRUE(clipboard.SetData("2", 1, "a"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"b", "", "a"}));
}

TEST_F(CClipboardTest, FormatsIteratorIsDoneUntilFirstAndCutsNamesAt255)
{
    const std::string longName(300, 'n');
    ASSERT_TRUE(clipboard.SetData("1", 1, longName.c_str()));
    Formats formats(clipboard.GetFormats());
    ASSERT_NE(formats, nullptr);
    EXPECT_TRUE(formats->IsEnd());
    formats->First();
    ASSERT_FALSE(formats->IsEnd());
    EXPECT_EQ(std::string(formats->GetValue()), longName.substr(0, 255));
    // Reset takes the iterator back to its state before First, where GetValue gives an empty text
    // and not null.
    formats->Reset();
    EXPECT_TRUE(formats->IsEnd());
    EXPECT_STREQ(formats->GetValue(), "");
}

TEST_F(CClipboardTest, FormatsIteratorKeepsTheClipboardOpenAndNestsOtherOperations)
{
    ASSERT_TRUE(clipboard.SetData("1", 1, "f"));
    {
        Formats formats(clipboard.GetFormats());
        ASSERT_NE(formats, nullptr);
        EXPECT_EQ(clipboard.GetOpenCount(), 1);
        EXPECT_FALSE(OpenableElsewhere());
        // These calls nest inside the iterator's opening: they succeed and bring the count back to
        // 1, not to 0, so other threads stay locked out.
        EXPECT_EQ(Fetch("f"), "1");
        EXPECT_TRUE(clipboard.SetData("2", 1, "g"));
        EXPECT_EQ(clipboard.GetOpenCount(), 1);
        EXPECT_FALSE(OpenableElsewhere());
    }
    // The end of the block destroyed the iterator and with it the last opening.
    EXPECT_EQ(clipboard.GetOpenCount(), 0);
    EXPECT_TRUE(OpenableElsewhere());
}

TEST_F(CClipboardTest, ClipboardHeldElsewhereFailsEveryOperationAndLeavesTheCountAlone)
{
    ASSERT_TRUE(clipboard.SetData("1", 1, "f"));
    ws::clipboard::test::hold_open_elsewhere(true);
    EXPECT_FALSE(clipboard.Clear());
    EXPECT_FALSE(clipboard.SetData("2", 1, "f"));
    EXPECT_FALSE(clipboard.IsFormatAvailable("f"));
    EXPECT_EQ(clipboard.GetData("f"), nullptr);
    EXPECT_EQ(clipboard.GetFormats(), nullptr);
    // A failed opening must not be counted, as no closing would follow to take it back.
    EXPECT_EQ(clipboard.GetOpenCount(), 0);
    ws::clipboard::test::hold_open_elsewhere(false);
    EXPECT_EQ(Fetch("f"), "1");
}

// A thread's openings nest; they never count for another thread, which
// keeps failing while the first one holds the clipboard.
TEST_F(CClipboardTest, OpeningsAreCountedPerThread)
{
    // The two promises fix the order: the worker opens first, this thread then tries and fails,
    // and only after that may the worker drop its iterator.
    std::promise<void> opened;
    std::promise<void> tried;
    std::thread worker(
        [&]
        {
            Formats formats(clipboard.GetFormats());
            EXPECT_NE(formats, nullptr);
            EXPECT_EQ(clipboard.GetOpenCount(), 1);
            opened.set_value();
            tried.get_future().wait();
        });
    opened.get_future().wait();
    Formats mine(clipboard.GetFormats());
    EXPECT_EQ(mine, nullptr);
    EXPECT_FALSE(clipboard.SetData("1", 1, "f"));
    EXPECT_EQ(clipboard.GetOpenCount(), 0);
    // Must come after the failed attempts, since it lets the worker go on. The join then
    // guarantees that the worker's iterator is gone before the clipboard is used again.
    tried.set_value();
    worker.join();
    mine.reset();
    EXPECT_TRUE(clipboard.SetData("1", 1, "f"));
    EXPECT_EQ(Fetch("f"), "1");
    EXPECT_TRUE(OpenableElsewhere());
}

// A thread that ends with a formats iterator alive must not keep the
// clipboard for ever.
TEST_F(CClipboardTest, ThreadThatEndsWhileHoldingAnOpeningReleasesTheClipboard)
{
    Containers::IConstValueIterator<const char*>* leaked = nullptr;
    std::thread([&] { leaked = clipboard.GetFormats(); }).join();
    ASSERT_NE(leaked, nullptr);
    // Storing works although the iterator still exists, so the opening ended with its thread and
    // not with the object.
    EXPECT_TRUE(clipboard.SetData("1", 1, "f"));
    EXPECT_EQ(clipboard.GetOpenCount(), 0);
    delete leaked; // its closing is a no-op on this thread
    EXPECT_EQ(clipboard.GetOpenCount(), 0);
    EXPECT_TRUE(OpenableElsewhere());
}

TEST(GetClipboardTest, IsOneObjectForTheProcess)
{
    EXPECT_NE(System::GetClipboard(), nullptr);
    // The object is shared by the whole process, so a caller must not delete it.
    EXPECT_EQ(System::GetClipboard(), System::GetClipboard());
}

} // namespace
