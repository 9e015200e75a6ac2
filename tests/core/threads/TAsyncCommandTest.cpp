/*
 * Tests a command whose Execute does not call its target but posts the call to an invoker. A fake
 * invoker shows what was posted and runs it on demand, a refusing one shows a failed post, and a
 * real message loop shows the thread of the call.
 */
#include "core/threads/TAsyncCommand.h"
#include "core/threads/CMessageLoop.h"

#include "ThreadTestSupport.h"
#include "TimerFakes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Morvo;
using Morvo::System::TAsyncCommand;

namespace
{
struct AsyncTarget
{
    std::atomic<int> calls{0};
    std::atomic<bool> ranOnLoop{false};
    System::IThreadInvoker* loop = nullptr;

    void Call()
    {
        // Stored before the count is raised, because the test waits for the count and then reads
        // this flag.
        ranOnLoop = loop && loop->IsOnThread();
        ++calls;
    }
};

class RefusingInvoker : public ThreadTest::FakeInvoker
{
public:
    bool Post(Core::ICommand*, bool) override { return false; }
};
} // namespace

TEST(TAsyncCommandTest, ExecutePostsTheCallAndEachExecuteRunsOnce)
{
    AsyncTarget target;
    ThreadTest::FakeInvoker invoker;
    TAsyncCommand<AsyncTarget> command(&target, &AsyncTarget::Call, &invoker);

    command.Execute();
    command.Execute();
    EXPECT_EQ(target.calls, 0);
    ASSERT_EQ(invoker.posted.size(), 2u);
    EXPECT_FALSE(invoker.posted[0].second); // the invoker must not delete it

    invoker.RunPosted();
    // Two executions give two calls; they are not merged into one.
    EXPECT_EQ(target.calls, 2);
}

TEST(TAsyncCommandTest, ARefusedPostIsReportedAndCallsNothing)
{
    AsyncTarget target;
    RefusingInvoker invoker;
    TAsyncCommand<AsyncTarget> command(&target, &AsyncTarget::Call, &invoker);

    EXPECT_FALSE(command.Post());
    command.Execute();
    EXPECT_EQ(target.calls, 0);
}

TEST(TAsyncCommandTest, TheCallRunsOnTheInvokersThread)
{
    System::CMessageLoop loop;
    ASSERT_TRUE(loop.Start());
    AsyncTarget target;
    target.loop = &loop;
    TAsyncCommand<AsyncTarget> command(&target, &AsyncTarget::Call, &loop);

    command.Execute();
    ASSERT_TRUE(ThreadTest::WaitUntil([&] { return target.calls == 1; }));
    EXPECT_TRUE(target.ranOnLoop);
    // Ends the loop's work while the target and the command, which are destroyed before the loop,
    // still exist.
    loop.Stop();
}
