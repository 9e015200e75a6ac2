/*
 * Checks the clipboard's contract: formats are registered by name, blocks are stored and fetched
 * while the calling thread has it open, and a sequence number records changes. Each test runs
 * inside its own ws::test::Session. Contention is produced in two ways, with OtherHolder, which
 * keeps the clipboard open on a real second thread, and with a test switch that makes it look held
 * elsewhere.
 */
#include "platform/threads.h"
#include "ws/clipboard.h"
#include "ws/test.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace clip = ws::clipboard;

namespace
{

clip::Block BlockOf(const std::string& text)
{
    // Takes the bytes by length and adds no terminator, so zero bytes inside the text survive.
    return clip::Block(text.begin(), text.end());
}

struct Clipboard : testing::Test
{
    ws::test::Session session;

    // Every format listed by next_format, in order.
    static std::vector<uint32_t> Listed()
    {
        std::vector<uint32_t> formats;
        // Passing 0 asks for the first format, and 0 comes back after the last. The clipboard must
        // be open, or the list is empty.
        for (uint32_t f = clip::next_format(0); f != 0; f = clip::next_format(f))
            formats.push_back(f);
        return formats;
    }
};

// Runs `body` on a thread of its own that holds the clipboard open until
// the test lets it go.
class OtherHolder
{
public:
    OtherHolder()
        : m_thread([this] {
              // Holds the mutex until the wait below releases it, so the constructor cannot see
              // m_ready before m_opened has been written.
              std::unique_lock lock(m_mutex);
              m_opened = clip::open(nullptr);
              m_ready = true;
              m_changed.notify_all();
              m_changed.wait(lock, [this] { return m_release; });
              // The close runs on the thread that opened the clipboard, since another thread's
              // close is refused.
              clip::close();
          })
    {
        std::unique_lock lock(m_mutex);
        // Returns only once the other thread has tried to open, so a test can rely on the
        // clipboard being taken.
        m_changed.wait(lock, [this] { return m_ready; });
    }

    ~OtherHolder()
    {
        {
            // The lock ends with this block, before the join. The thread needs the mutex to wake
            // from its wait, so joining with it held would deadlock.
            std::lock_guard lock(m_mutex);
            m_release = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    bool opened() const { return m_opened; }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_opened = false;
    bool m_ready = false;
    bool m_release = false;
    // Declared last because members are constructed in order: the thread starts at once and uses
    // the mutex, the condition and the flags above.
    std::thread m_thread;
};

TEST_F(Clipboard, RegisteredFormatsAreNumberedFromC000AndStableByName)
{
    const uint32_t a = clip::register_format("alpha");
    const uint32_t b = clip::register_format("beta");
    // Holds only if no name was registered before this test, as numbering starts at
    // first_registered and goes up by one.
    EXPECT_EQ(a, clip::first_registered);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(clip::register_format("alpha"), a);
    EXPECT_EQ(clip::register_format(""), 0u);
    EXPECT_EQ(clip::format_name(b), "beta");
    EXPECT_EQ(clip::format_name(clip::text), "");
    EXPECT_EQ(clip::format_name(b + 1), "");
}

TEST_F(Clipboard, NamedFormatBlockRoundTripsAndStaysValidAfterEmpty)
{
    const uint32_t f = clip::register_format("payload");
    ASSERT_TRUE(clip::open(nullptr));
    // The explicit length 3 is needed, because a string built from the literal alone would end at
    // the embedded zero.
    ASSERT_TRUE(clip::set(f, BlockOf(std::string("a\0b", 3))));
    std::shared_ptr<const clip::Block> block = clip::get(f);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(*block, BlockOf(std::string("a\0b", 3)));
    EXPECT_EQ(clip::get(clip::text), nullptr);

    ASSERT_TRUE(clip::empty());
    EXPECT_FALSE(clip::available(f));
    EXPECT_EQ(block->size(), 3u); // the fetched block outlives the emptying
    EXPECT_TRUE(clip::close());
}

TEST_F(Clipboard, BlocksNeedTheClipboardOpenOnTheCallingThread)
{
    const uint32_t f = clip::register_format("payload");
    EXPECT_FALSE(clip::set(f, BlockOf("x")));
    EXPECT_FALSE(clip::empty());
    EXPECT_FALSE(clip::close());

    ASSERT_TRUE(clip::open(nullptr));
    ASSERT_TRUE(clip::set(f, BlockOf("x")));
    EXPECT_FALSE(clip::set(0, BlockOf("x")));
    ASSERT_TRUE(clip::close());

    EXPECT_TRUE(clip::available(f)); // asking needs no opening
    // The data is still there, as the line above shows. Only reading and listing are refused once
    // the clipboard is closed.
    EXPECT_EQ(clip::get(f), nullptr);
    EXPECT_EQ(clip::next_format(0), 0u);
}

TEST_F(Clipboard, SequenceGrowsWithEveryEmptyAndSet)
{
    const uint32_t f = clip::register_format("payload");
    const uint32_t start = clip::sequence();
    ASSERT_TRUE(clip::open(nullptr));
    clip::empty();
    clip::set(f, BlockOf("1"));
    clip::set(f, BlockOf("2"));
    clip::set(clip::text, BlockOf("t"));
    // One empty and three sets make four steps, even though the second set replaces the first.
    // Opening, reading, listing and closing add nothing.
    EXPECT_EQ(clip::sequence(), start + 4);
    clip::get(f);
    clip::next_format(0);
    clip::close();
    EXPECT_EQ(clip::sequence(), start + 4);
}

TEST_F(Clipboard, FormatsAreListedInTheOrderTheyWereFirstStored)
{
    const uint32_t a = clip::register_format("a");
    const uint32_t b = clip::register_format("b");
    ASSERT_TRUE(clip::open(nullptr));
    clip::set(b, BlockOf("1"));
    clip::set(clip::text, BlockOf("2"));
    clip::set(a, BlockOf("3"));
    clip::set(b, BlockOf("4")); // replaced in place
    // The second store of b changes its data but not its place, so b stays first.
    EXPECT_EQ(Listed(), (std::vector<uint32_t>{b, clip::text, a}));
    EXPECT_EQ(*clip::get(b), BlockOf("4"));
    EXPECT_EQ(clip::next_format(a + 7), 0u); // not present
    clip::close();
}

TEST_F(Clipboard, OpeningFailsWhileAnotherThreadHoldsIt)
{
    {
        OtherHolder other;
        ASSERT_TRUE(other.opened());
        EXPECT_FALSE(clip::open(nullptr));
        EXPECT_FALSE(clip::close());
    }
    EXPECT_TRUE(clip::open(nullptr));
    // Opening again on the same thread succeeds but is not counted: one close is enough, and the
    // second is refused.
    EXPECT_TRUE(clip::open(nullptr)); // again on the same thread
    EXPECT_TRUE(clip::close());
    EXPECT_FALSE(clip::close());
}

TEST_F(Clipboard, HeldElsewhereRefusesEveryOpeningUntilReleased)
{
    clip::test::hold_open_elsewhere(true);
    EXPECT_FALSE(clip::open(nullptr));
    clip::test::hold_open_elsewhere(false);
    EXPECT_TRUE(clip::open(nullptr));
    EXPECT_TRUE(clip::close());
}

TEST_F(Clipboard, ConcurrentRegistrationsOfOneNameGiveOneFormat)
{
    // Sized in advance so that each thread writes an element of its own and the vector does not
    // move while they run.
    std::vector<uint32_t> seen(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = clip::register_format("shared"); });
    for (auto& t : threads)
        t.join();
    for (uint32_t f : seen)
        EXPECT_EQ(f, seen[0]);
}

} // namespace
