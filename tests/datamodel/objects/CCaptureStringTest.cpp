/*
 * Checks a string holder that copies its text, compares by content and fires when the content
 * changes. Null and the empty string count as the same text and read as empty. A derived class
 * records what reaches the protected store, which shows that SetValue compares first and stores
 * through the virtual call when the text differs.
 */
#include "datamodel/objects/CCaptureString.h"

#include "DataModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace Morvo::DataModel::Objects;
using DataModelTests::EventLog;

namespace
{
// Takes the storing over, as derived texts builders do.
class RecordingString : public CCaptureString
{
public:
    std::vector<std::string> stored;

protected:
    void StoreValue(const char* text) override
    {
        // A std::string cannot be built from null, so null gets a marker of its own.
        stored.push_back(text ? text : "<null>");
        // The base must still store the text, or the next SetValue would compare with the old one.
        CCaptureString::StoreValue(text);
    }
};
} // namespace

TEST(CCaptureStringTest, FiresOnlyWhenTheBytesDiffer)
{
    CCaptureString text;
    EventLog log;
    log.Watch(text.GetValueChangedEvent(), "changed", [&] { EXPECT_STREQ(text.GetValue(), "drive"); });
    EXPECT_STREQ(text.GetValue(), "");

    text.SetValue(nullptr); // null equals ""
    text.SetValue("");
    EXPECT_TRUE(log.entries.empty());

    char buffer[] = "drive";
    text.SetValue(buffer);
    EXPECT_EQ(log.entries.size(), 1u);
    EXPECT_NE(text.GetValue(), buffer);
    buffer[0] = 'D';                             // the object holds its own copy
    text.SetValue(std::string("drive").c_str()); // equal text, another buffer
    EXPECT_EQ(log.entries.size(), 1u);
}

TEST(CCaptureStringTest, EmptyingFiresOnceAndReadsEmpty)
{
    CCaptureString text;
    text.SetValue("tone");
    EventLog log;
    log.Watch(text.GetValueChangedEvent(), "changed");
    text.SetValue(nullptr);
    text.SetValue("");
    EXPECT_EQ(log.entries.size(), 1u);
    EXPECT_STREQ(text.GetValue(), "");
}

TEST(CCaptureStringTest, SetValueStoresThroughTheVirtualStore)
{
    RecordingString text;
    text.SetValue("a");
    text.SetValue("a");
    text.SetValue(nullptr);
    // The repeated "a" is not stored again, and null arrives as null, not turned into an empty
    // string.
    EXPECT_EQ(text.stored, std::vector<std::string>({"a", "<null>"}));
}

TEST(CCaptureStringTest, TheReadOnlyFormCopiesItsText)
{
    std::string source = "address";
    CConstCaptureString text(source.c_str());
    source[0] = 'X';
    EXPECT_STREQ(text.GetValue(), "address");
    CConstCaptureString empty(nullptr);
    EXPECT_STREQ(empty.GetValue(), "");
    EXPECT_STREQ(empty.GetInfo().GetDefault(), "");
    EXPECT_FALSE(empty.IsCapturing());
}
