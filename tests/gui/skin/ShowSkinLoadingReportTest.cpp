/*
 * Each case fills a message log, asks for the skin loading report and compares the message box, if
 * there is one, with the expected caption, icon and text. The report also writes to the log it is
 * given: without errors or shown warnings it appends a success entry, which the test looks for
 * afterwards. The cases are table rows, run through one parameterized test.
 */
#include "gui/skin/ShowSkinLoadingReport.h"

#include "core/log/CMemMessageLog.h"
#include "ws/codes.h"
#include "ws/test.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

using Morvo::CoreUtilities::CMemMessageLog;

struct ReportCase
{
    const char* name;
    // The first value is the entry type; the expected texts show 0 as error, 1 as warning and 2 as
    // info.
    std::vector<std::pair<int, const char*>> entries;
    bool showWarnings;
    bool showInfo;
    const char* path;
    // Empty: no box.
    std::string caption;
    uint32_t icon;
    std::string text;
    bool successLogged;
};

class ShowSkinLoadingReportTest : public ::testing::TestWithParam<ReportCase>
{
protected:
    ws::test::Session m_session;
};

TEST_P(ShowSkinLoadingReportTest, ShowsOneBoxForTheWorstSeverity)
{
    const ReportCase& c = GetParam();
    CMemMessageLog log;
    for (const auto& [type, text] : c.entries)
        log.Log(type, text, 0);
    // The answer is registered before the call, so that the box finds it when it opens.
    if (!c.caption.empty())
        m_session.responder().expect_message_box().caption(c.caption).answer(ws::answer::ok);

    Morvo::AppEngine::ShowSkinLoadingReport(log, nullptr, c.showWarnings, c.showInfo, c.path);

    const auto boxes = m_session.responder().message_boxes();
    if (c.caption.empty())
        EXPECT_TRUE(boxes.empty());
    else
    {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        // The mask keeps the icon bits of the box type and drops the rest, such as the button
        // choice.
        EXPECT_EQ(boxes[0].type & 0xF0u, c.icon);
    }
    // An empty log gives -1 here, which the check below stops before GetEntry is reached.
    const int last = log.GetEntryCount() - 1;
    const bool successLogged = last >= 0 && log.GetEntry(last).type == 2 &&
                               std::string(log.GetEntry(last).text.GetString()) == "Skin loading successful";
    EXPECT_EQ(successLogged, c.successLogged);
    EXPECT_TRUE(m_session.responder().problems().empty());
}

// Paths are cut after the last slash or backslash, so "C:\\skins\\default.xml" is reported as
// default.xml. A null path, an empty one and one that ends in a slash leave no file name, and the
// text says "the skin" instead.
const ReportCase kCases[] = {
    {"ErrorsHideHiddenWarnings",
     {{1, "w1"}, {0, "e1"}, {2, "i1"}, {0, "e2"}},
     false,
     false,
     "/skins/default.xml",
     "SKML Loading Error",
     ws::mb::icon_error,
     "There were errors while loading default.xml:\n- error: e1\n- error: e2",
     false},
    {"ErrorsListEverythingShown",
     {{1, "w1"}, {0, "e1"}, {2, "i1"}},
     true,
     true,
     "C:\\skins\\default.xml",
     "SKML Loading Error",
     ws::mb::icon_error,
     "There were errors while loading default.xml:\n- warning: w1\n- error: e1\n- info: i1",
     false},
    {"WarningsShown",
     {{1, "w1"}, {2, "i1"}},
     true,
     false,
     nullptr,
     "SKML Warning",
     ws::mb::icon_warning,
     "There were warnings while loading the skin:\n- warning: w1",
     false},
    {"HiddenWarningsAreASuccess", {{1, "w1"}}, false, false, "skin.xml", "", 0, "", true},
    {"EmptyLogWithInfo",
     {},
     false,
     true,
     "",
     "SKML Info",
     ws::mb::icon_information,
     "Information logged while loading the skin:\n- Skin loading successful",
     true},
    {"InfoListedWithoutPrefix",
     {{2, "i1"}, {1, "w1"}},
     false,
     true,
     "/a/b/",
     "SKML Info",
     ws::mb::icon_information,
     "Information logged while loading the skin:\n- i1\n- Skin loading successful",
     true},
};

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ShowSkinLoadingReportTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

} // namespace
