/*
 * Checks an in-memory message log that keeps a type, a text and a level per message, in the order
 * logged. The fixture logs five messages of mixed types and levels for the tests to count, filter,
 * remove or print. The maximum level acts twice: when a message is logged, and again when messages
 * are counted or the last one of a type is printed.
 */
#include "core/log/CMemMessageLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Morvo::CoreUtilities::CMemMessageLog;

namespace
{

std::vector<std::string> Texts(const CMemMessageLog& log)
{
    std::vector<std::string> texts;
    for (int i = 0; i < log.GetEntryCount(); ++i)
        texts.push_back(log.GetEntry(i).text.GetString());
    return texts;
}

struct CMemMessageLogTest : testing::Test
{
    CMemMessageLog log;
    CMemMessageLogTest()
    {
        log.Log(0, "e1", 0);
        log.Log(1, "w1", 1);
        log.Log(2, "i1", 2);
        log.Log(0, "e2", 3);
        log.Log(7, "m1", 0);
    }
};

TEST_F(CMemMessageLogTest, CountsByTypeAndWalksInTheOrderLogged)
{
    EXPECT_EQ(log.GetMessagesCount(), 5);
    EXPECT_EQ(log.GetMessagesCount(0), 2);
    EXPECT_EQ(log.GetMessagesCount(1), 1);
    EXPECT_EQ(log.GetMessagesCount(5), 0);
    EXPECT_EQ(Texts(log), (std::vector<std::string>{"e1", "w1", "i1", "e2", "m1"}));
    EXPECT_EQ(log.GetEntry(1).type, 1);
    EXPECT_EQ(log.GetEntry(3).level, 3u);
}

TEST_F(CMemMessageLogTest, MessagesAboveTheMaximumLevelAreNotStored)
{
    log.Clear();
    log.SetMaxLevel(2);
    log.Log(1, "kept", 2);
    // The limit is inclusive: level 2 is stored under a maximum of 2, level 3 is not.
    log.Log(1, "dropped", 3);
    EXPECT_EQ(Texts(log), std::vector<std::string>{"kept"});
}

TEST_F(CMemMessageLogTest, LoweringTheMaximumLaterHidesEntriesFromTheCounts)
{
    log.SetMaxLevel(1);
    // Levels 0, 1, 2, 3, 0 against a maximum of 1 leave e1, w1 and m1; e2 at level 3 drops out of
    // the error count, but its entry stays stored.
    EXPECT_EQ(log.GetMessagesCount(), 3);
    EXPECT_EQ(log.GetMessagesCount(0), 1);
    EXPECT_EQ(log.GetEntryCount(), 5);
}

TEST_F(CMemMessageLogTest, RemoveMessagesKeepsTheOthersInOrder)
{
    log.RemoveMessages(0);
    EXPECT_EQ(Texts(log), (std::vector<std::string>{"w1", "i1", "m1"}));
    log.Clear();
    EXPECT_EQ(log.GetMessagesCount(), 0);
}

TEST_F(CMemMessageLogTest, PrintsTypeWordAndText)
{
    // A null text is accepted and printed as an empty one, hence the last expected line with
    // nothing after the colon.
    log.Log(1, nullptr, 0);
    testing::internal::CaptureStdout();
    log.PrintAll();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error: e1\nWarning: w1\nInfo: i1\nError: e2\nMessage: m1\nWarning: \n");

    log.SetMaxLevel(2);
    testing::internal::CaptureStdout();
    log.PrintLast();
    // e2 is the latest error, but its level 3 exceeds the maximum of 2, so e1 is printed; type 4
    // has no entry and prints nothing.
    log.PrintLastOfType(0);
    log.PrintLastOfType(4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: \nError: e1\n");
}

} // namespace

// Messages quote outside text: a formula of a million terms was stored and
// shown whole (2 MB in one line).
TEST(CMemMessageLogLengthTest, StoresAtMostTheLongestTextThenAnEllipsis)
{
    CMemMessageLog log;
    const std::string huge(2000100, '1');
    log.Log(0, huge.c_str(), 0);
    // A text of exactly the limit is kept whole. The ellipsis is three UTF-8 bytes added beyond
    // the limit, so a cut text ends up longer than kMaxMessageBytes.
    log.Log(0, std::string(CMemMessageLog::kMaxMessageBytes, 'x').c_str(), 0);
    EXPECT_EQ(Texts(log)[0], std::string(CMemMessageLog::kMaxMessageBytes, '1') + "\xE2\x80\xA6");
    EXPECT_EQ(Texts(log)[1], std::string(CMemMessageLog::kMaxMessageBytes, 'x'));
}
