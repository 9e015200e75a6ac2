/*
 * Pins down what callers can observe of CCharString: text, count, capacity, buffer identity and
 * returned indexes. The count includes the terminator, so "hello" counts 6, while a string without
 * text counts 0. Tests share no objects, but within one test the steps often build on the text and
 * storage left by the step before, so their order matters. Besides plain results they cover
 * refused sizes, arguments that point into the string itself, and the passing of buffer ownership.
 */
#include "core/strings/CCharString.h"
#include "support/CommaLocale.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <new>
#include <string>

using Morvo::Core::CCharString;

TEST(CCharStringTest, ConstructionSizesAndEmptyForms)
{
    // A null source leaves the string without a buffer, yet GetString still returns a readable
    // empty text.
    const CCharString fromNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(fromNull.GetCount(), 0);
    EXPECT_EQ(fromNull.GetCapacity(), 0);
    EXPECT_EQ(fromNull.GetBuffer(), nullptr);
    EXPECT_STREQ(fromNull.GetString(), "");

    const CCharString fromEmpty("");
    // The terminator alone makes the count 1. Capacities grow in steps of four here: 1 needs 4, 6
    // needs 8 and 9 needs 12.
    EXPECT_EQ(fromEmpty.GetCount(), 1);
    EXPECT_EQ(fromEmpty.GetCapacity(), 4);
    // Comparison looks at the text, so a count of 0 and a count of 1 are equal when both read as
    // empty.
    EXPECT_TRUE(fromNull == fromEmpty);
    EXPECT_TRUE(fromEmpty == static_cast<const char*>(nullptr));

    // Copying a string without a buffer gives an empty text with its terminator, so the count goes
    // from 0 to 1.
    const CCharString copyOfNull(fromNull);
    EXPECT_EQ(copyOfNull.GetCount(), 1);

    CCharString hello("hello");
    EXPECT_EQ(hello.GetCount(), 6);
    EXPECT_EQ(hello.GetCapacity(), 8);
    hello.Append("xyz");
    EXPECT_EQ(hello.GetCount(), 9);
    EXPECT_EQ(hello.GetCapacity(), 12);
    EXPECT_EQ(hello, "helloxyz");

    // Clear(false) drops the text but keeps the storage, whereas assigning null gives the storage
    // up as well.
    hello.Clear(false);
    EXPECT_EQ(hello.GetCount(), 0);
    EXPECT_NE(hello.GetBuffer(), nullptr);
    hello = static_cast<const char*>(nullptr);
    EXPECT_EQ(hello.GetBuffer(), nullptr);
}

TEST(CCharStringTest, SubStringsFollowTheTable)
{
    struct Case
    {
        int first, last;
        const char* text;
        int size;
    };
    // Both indexes are inclusive and -1 means up to the end: 2..3 of "qwerty" is "er", counted as
    // 3 with the terminator. A last index past the end is clamped, and an empty range leaves a
    // count of 0, not 1.
    const Case cases[] = {
        {2, -1, "erty", 5}, {2, 3, "er", 3}, {2, 99, "erty", 5}, {6, 9, "", 0}, {3, 2, "", 0}, {0, 0, "q", 2},
    };
    const CCharString source("qwerty");
    for (const Case& c : cases)
    {
        // Starting from other text shows that an empty result really replaces what was there.
        CCharString target("previous");
        target.AssignSubString(source, c.first, c.last, true);
        EXPECT_STREQ(target.GetString(), c.text) << c.first << ".." << c.last;
        EXPECT_EQ(target.GetCount(), c.size) << c.first << ".." << c.last;
    }

    CCharString left;
    left.AssignLeft("xyz", 10, false);
    EXPECT_EQ(left, "xyz");
    EXPECT_EQ(left.GetCount(), 4);
    left.AssignLeft("xyz", 0, false);
    EXPECT_EQ(left.GetCount(), 0);

    // Index 6 is the terminator of the six-character text and still valid; one further, or below
    // zero, gives null.
    EXPECT_STREQ(source.GetStringAt(6), "");
    EXPECT_STREQ(source.GetStringAt(4), "ty");
    EXPECT_EQ(source.GetStringAt(7), nullptr);
    EXPECT_EQ(source.GetStringAt(-1), nullptr);
}

TEST(CCharStringTest, SearchFromEitherEnd)
{
    const CCharString xyz("xyz");
    EXPECT_EQ(xyz.Find('z', 0), 2);
    // The terminator can be searched for and is found at the text length.
    EXPECT_EQ(xyz.Find('\0', 0), 3);
    EXPECT_EQ(xyz.Find("", 1), 1);
    EXPECT_EQ(xyz.Find("x", 3), -1);
    EXPECT_EQ(xyz.Find("yz", 0), 1);
    EXPECT_EQ(xyz.FindOneOf("zy", 0), 1);
    // Without a hit the result is the number of characters passed over from the start: 2 for "yz".
    // Only a start beyond the text gives -1.
    EXPECT_EQ(xyz.FindOneOf("q", 1), 2);
    EXPECT_EQ(xyz.FindOneOf("q", 4), -1);

    const CCharString axya("axya");
    // The second argument is the last index looked at, with -1 for the whole text, so a limit of 2
    // hides the 'a' at 3.
    EXPECT_EQ(axya.ReverseFind('a', -1), 3);
    EXPECT_EQ(axya.ReverseFind('a', 2), 0);
    EXPECT_EQ(axya.ReverseFind('q'), -1);
    // Occurrences do not overlap: "aa" is counted at 0 and 2, not at 1. An empty pattern counts as
    // none.
    EXPECT_EQ(CCharString("aaaa").CountOccurrences("aa"), 2);
    EXPECT_EQ(CCharString("aaaa").CountOccurrences(""), 0);
}

TEST(CCharStringTest, ReplaceAllFollowsTheTable)
{
    struct Case
    {
        const char *source, *pattern, *replacement, *result;
        int count, size;
    };
    // Matches are taken from the left without overlap, so "aaa" becomes "q" plus the remaining
    // "a". A result with no characters has a count of 0.
    const Case cases[] = {
        {"aaa", "aa", "q", "qa", 1, 3},
        {"xx", "x", "", "", 2, 0},
        {"a.b.c", ".", "::", "a::b::c", 2, 8},
        {"abc", "z", "y", "abc", 0, 4},
        {"dsp.input%d", "%d", "12", "dsp.input12", 1, 12},
    };
    for (const Case& c : cases)
    {
        CCharString text(c.source);
        EXPECT_EQ(text.ReplaceAll(c.pattern, c.replacement), c.count) << c.source;
        EXPECT_STREQ(text.GetString(), c.result) << c.source;
        EXPECT_EQ(text.GetCount(), c.size) << c.source;
        // After a replacement the storage fits exactly: "qa" has capacity 3, without rounding up
        // to 4. Unchanged and emptied texts are left out of this check.
        if (c.count > 0 && c.size > 0)
        {
            EXPECT_EQ(text.GetCapacity(), c.size) << c.source;
        }
    }
}

TEST(CCharStringTest, SizesPastTheThirtyTwoBitLimitFailAsAllocation)
{
    // Each of 65536 characters becomes 65537: in 32 bits the new size would
    // wrap to 65537 bytes. Refused before anything is allocated or written.
    const std::string source(65536, 'a');
    const std::string replacement(65537, 'b');
    CCharString text(source.c_str());
    EXPECT_THROW(text.ReplaceAll("a", replacement.c_str()), std::bad_alloc);
    EXPECT_EQ(text, source.c_str());

    // Sizes just past the limit; the appended buffer is never read.
    CCharString small("abc");
    const int capacity = small.GetCapacity();
    // Three characters, INT_MAX - 3 more and the terminator make INT_MAX + 1, the first size that
    // no longer fits.
    EXPECT_THROW(small.Append("x", INT_MAX - 3, false), std::bad_alloc);
    EXPECT_THROW(small.Append("x", INT_MAX, false), std::bad_alloc);
    // Reserve takes a length without the terminator, so INT_MAX is already one too many.
    EXPECT_THROW(small.Reserve(INT_MAX, false), std::bad_alloc);
    EXPECT_EQ(small, "abc");
    EXPECT_EQ(small.GetCapacity(), capacity);
}

TEST(CCharStringTest, InsertTruncateAndReserve)
{
    CCharString text("pqr");
    text.Insert("XY", 1);
    EXPECT_EQ(text, "pXYqr");
    text = "pqr";
    // An index past the end changes nothing, while an index equal to the length, as below,
    // appends.
    text.Insert("XY", 4);
    EXPECT_EQ(text, "pqr");
    text.Insert("!", 3);
    EXPECT_EQ(text, "pqr!");

    text = "pqr";
    text.Truncate(3, false);
    EXPECT_EQ(text, "pqr");
    // A negative length acts as zero; the terminator stays, so the count is 1.
    text.Truncate(-5, false);
    EXPECT_EQ(text, "");
    EXPECT_EQ(text.GetCount(), 1);

    CCharString reserved;
    reserved.Reserve(50, true);
    EXPECT_EQ(reserved.GetCount(), 1);
    // Fifty characters and a terminator need 51 bytes, rounded up to 52.
    EXPECT_EQ(reserved.GetCapacity(), 52);
    EXPECT_STREQ(reserved.GetString(), "");

    CCharString kept("abc");
    kept.Reserve(20, false);
    EXPECT_EQ(kept, "abc");
    EXPECT_GE(kept.GetCapacity(), 21);
}

TEST(CCharStringTest, AppendForms)
{
    CCharString text;
    // Appending an empty string object creates a buffer holding the terminator, while appending
    // the literal "" below leaves the count at 0.
    text.Append(CCharString());
    EXPECT_EQ(text.GetCount(), 1);
    EXPECT_NE(text.GetBuffer(), nullptr);

    CCharString other;
    other.Append("");
    EXPECT_EQ(other.GetCount(), 0);
    other.Append("abcdef", 3, false);
    EXPECT_EQ(other, "abc");
    // A length of -1 appends nothing; it does not mean the whole text.
    other.Append("zz", -1, false);
    EXPECT_EQ(other, "abc");
}

TEST(CCharStringTest, OwnTextAsArgumentGivesCorrectResult)
{
    CCharString text("abcdefghijklmnop");
    text = text;
    EXPECT_EQ(text, "abcdefghijklmnop");

    text = text.GetStringAt(12); // shrinks: the source is in the released storage
    EXPECT_EQ(text, "mnop");

    text = "abcdefghijklmnop";
    text.AssignSubString(text, 12, -1, true);
    EXPECT_EQ(text, "mnop");

    text.Append(text);
    EXPECT_EQ(text, "mnopmnop");
    text.Append(text.GetStringAt(4)); // grows past the capacity
    EXPECT_EQ(text, "mnopmnopmnop");

    // The source is the tail of the text being shifted to make room, so it must not be read after
    // it has moved as if still in place.
    text.Insert(text.GetStringAt(8), 0);
    EXPECT_EQ(text, "mnopmnopmnopmnop");

    text.AssignLeft(text, 2, true);
    EXPECT_EQ(text, "mn");

    text.Assign(text.GetString(), true);
    EXPECT_EQ(text, "mn");

    // Both arguments point into the text being replaced, which therefore has to survive until
    // formatting is finished.
    text.Format("%s-%s", text.GetString(), text.GetString());
    EXPECT_EQ(text, "mn-mn");
}

TEST(CCharStringTest, FormatGrowsPastReservedRoom)
{
    CCharString text;
    text.Format("Channel %d", 12345);
    EXPECT_EQ(text, "Channel 12345");

    const std::string longText(1000, 'x');
    text.Format("<%s>", longText.c_str());
    // 1000 characters and two brackets give 1002, with the closing one at index 1001.
    EXPECT_EQ(text.GetLength(), 1002);
    EXPECT_EQ(text.GetString()[1001], '>');

    CCharString reserved;
    reserved.Reserve(50, false);
    const int capacity = reserved.GetCapacity();
    reserved.Format("dsp.input%d", 3);
    EXPECT_EQ(reserved, "dsp.input3");
    EXPECT_EQ(reserved.GetCapacity(), capacity);
}

TEST(CCharStringTest, NumbersUseTheClassicLocale)
{
    USE_COMMA_LOCALE_OR_SKIP();

    double value = 0.0;
    // With a decimal comma in force, the C library would stop at the dot and read 1, and would
    // print 2,25 below.
    EXPECT_TRUE(CCharString("1.5").ToDouble(value));
    EXPECT_EQ(value, 1.5);

    CCharString text;
    text.Format("%.2f", 2.25);
    EXPECT_EQ(text, "2.25");
}

TEST(CCharStringTest, NumericConversions)
{
    int number = -1;
    EXPECT_TRUE(CCharString("12xyz").ToInt(number));
    EXPECT_EQ(number, 12);
    // A failed conversion stores 0 instead of keeping the previous value.
    EXPECT_FALSE(CCharString("xyz").ToInt(number));
    EXPECT_EQ(number, 0);
    EXPECT_TRUE(CCharString("ff").ToInt(number, 16));
    EXPECT_EQ(number, 255);
    // Too large a number still succeeds, clamped to the nearest int limit.
    EXPECT_TRUE(CCharString("99999999999").ToInt(number));
    EXPECT_EQ(number, INT_MAX);
    EXPECT_TRUE(CCharString("-99999999999").ToInt(number));
    EXPECT_EQ(number, INT_MIN);

    double value = 1.0;
    EXPECT_TRUE(CCharString(" -2.5e1x").ToDouble(value));
    EXPECT_EQ(value, -25.0);
    EXPECT_FALSE(CCharString("").ToDouble(value));
    EXPECT_EQ(value, 0.0);
}

TEST(CCharStringTest, AttachDetachDuplicate)
{
    char* buffer = new char[6];
    std::strcpy(buffer, "hello");
    CCharString text;
    // Attach takes over the array itself and measures its text, so count and capacity are both 6,
    // not rounded to 8.
    text.Attach(buffer);
    EXPECT_EQ(text.GetBuffer(), buffer);
    EXPECT_EQ(text.GetCount(), 6);
    EXPECT_EQ(text.GetCapacity(), 6);

    char* copy = text.Duplicate();
    EXPECT_STREQ(copy, "hello");
    EXPECT_NE(copy, buffer);
    delete[] copy;

    // Detach passes ownership back to the caller and leaves the string without a buffer.
    char* detached = text.Detach();
    EXPECT_EQ(detached, buffer);
    EXPECT_EQ(text.GetCount(), 0);
    EXPECT_EQ(text.GetBuffer(), nullptr);

    // With true the constructor adopts the array rather than copying it, so the test must not
    // delete it afterwards.
    CCharString adopted(detached, true);
    EXPECT_EQ(adopted.GetBuffer(), detached);
    adopted.Attach(nullptr);
    EXPECT_EQ(adopted.GetCapacity(), 0);

    char* empty = CCharString().Duplicate();
    EXPECT_STREQ(empty, "");
    delete[] empty;
}

TEST(CCharStringTest, CaseChangesAndOrderWorkOnBytes)
{
    CCharString text("Grüße, MIDI!");
    text.ToUpper();
    EXPECT_EQ(text, "GRüßE, MIDI!"); // UTF-8 sequences are left alone
    text.ToLower();
    EXPECT_EQ(text, "grüße, midi!");

    EXPECT_TRUE(CCharString("a") < CCharString("b"));
    // 0xC3 is 195 and sorts after 'z' at 122; as a signed char it would be negative and sort
    // first.
    EXPECT_TRUE(CCharString("z") < CCharString("\xC3\xA9")); // unsigned bytes
    EXPECT_FALSE(CCharString("") < CCharString(static_cast<const char*>(nullptr)));
}

TEST(CCharStringTest, MoveLeavesSourceEmpty)
{
    CCharString source("moved text");
    CCharString target(std::move(source));
    EXPECT_EQ(target, "moved text");
    // The source is read on purpose after the move: it must be empty and fit to be assigned again.
    EXPECT_EQ(source.GetCount(), 0);
    source = std::move(target);
    EXPECT_EQ(source, "moved text");
}
