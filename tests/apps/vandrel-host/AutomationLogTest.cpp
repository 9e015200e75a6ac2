/*
 * Checks the CSV form of the automation log against one fixed text. Gesture builds the same five
 * events for each test, which then writes them to a plain stream, to a stream with a grouping
 * locale, or to a file.
 */
#include "CAutomationLog.h"

#include <gtest/gtest.h>

#include "support/CommaLocale.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

using VandrelHost::CAutomationLog;

namespace
{

// Control 3 has a comma and quotes in its name, so its field must be quoted with the inner quotes
// doubled; the other names must stay bare.
std::string Name(int32_t control)
{
    return control == 3 ? "Drive, \"hot\"" : "Control " + std::to_string(control);
}

std::string Text(int32_t, int32_t value)
{
    // Integer division drops the fraction towards zero: -1234567 gives -1234 dB, not -1235.
    return std::to_string(value / 1000) + " dB";
}

CAutomationLog Gesture()
{
    // The fourth sample position does not fit in 32 bits, and the last event has kind 9, which
    // must come out as a number because it has no word.
    const RTKControlEvent events[] = {
        {1, 0, RTK_EV_TOUCH, RTK_EVF_GESTURED | RTK_EVF_RENDER_THREAD, 3, 0},
        {2, 512, RTK_EV_SET, RTK_EVF_GESTURED | RTK_EVF_RENDER_THREAD, 3, -1234567},
        {3, 1024, RTK_EV_RELEASE, RTK_EVF_RENDER_THREAD, 3, -1234567},
        {4, 1234567890123, RTK_EV_SET, 0, 12, 2000000},
        {5, 0, 9, 0, 1, 0},
    };
    CAutomationLog log;
    // Two batches must join in order, and a null array must add nothing even with a count of 4, so
    // five events remain.
    log.Append(events, 3);
    log.Append(events + 3, 2);
    log.Append(nullptr, 4);
    return log;
}

const char* const kExpected = "seq,sample,thread,kind,control,name,L,text\n"
                              "1,0,audio,touch,3,\"Drive, \"\"hot\"\"\",0,0 dB\n"
                              "2,512,audio,set,3,\"Drive, \"\"hot\"\"\",-1234567,-1234 dB\n"
                              "3,1024,audio,release,3,\"Drive, \"\"hot\"\"\",-1234567,-1234 dB\n"
                              "4,1234567890123,main,set,12,Control 12,2000000,2000 dB\n"
                              "5,0,main,9,1,Control 1,0,0 dB\n";

TEST(AutomationLogTest, RowsHoldEveryEventQuotedWhereNeeded)
{
    const CAutomationLog log = Gesture();
    EXPECT_EQ(log.Events().size(), 5u);
    std::ostringstream out;
    log.WriteCsv(out, Name, Text);
    EXPECT_EQ(out.str(), kExpected);
}

TEST(AutomationLogTest, GroupingLocaleOnTheStreamChangesNothing)
{
    // Skips the test where no suitable locale can be had.
    USE_COMMA_LOCALE_OR_SKIP();
    std::ostringstream out;
    out.imbue(std::locale());
    Gesture().WriteCsv(out, Name, Text);
    EXPECT_EQ(out.str(), kExpected);
    // Written after the log, this number must come out grouped; plain digits would mean that
    // WriteCsv left its own locale on the stream.
    out << 1234567;
    EXPECT_NE(out.str(), std::string(kExpected) + "1234567"); // the stream's own locale is back
}

TEST(AutomationLogTest, SaveWritesTheFileOrReportsWhy)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vandrel-automation-log-test";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "log.csv").string();
    std::string error;
    ASSERT_TRUE(Gesture().Save(path, Name, Text, error)) << error;
    // Binary mode compares the bytes exactly as saved, line ends included.
    std::ifstream file(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()), kExpected);
    // No partial file may stay beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));

    // The folder "no" is never created, so the save must fail and name the full path.
    const std::string nowhere = (folder / "no" / "log.csv").string();
    EXPECT_FALSE(Gesture().Save(nowhere, Name, Text, error));
    EXPECT_EQ(error, "cannot write \"" + nowhere + "\"");
    std::filesystem::remove_all(folder);
}

} // namespace
