/*
 * Exercises a parameter description: type, range, default, texts, and the two helper objects that
 * turn values into text and into positions. Both helpers have built-in forms that apply when none
 * is given, and both can be owned or borrowed depending on a flag. Changing the range also moves a
 * position mapper whose ends match it. Copies clone their helpers, so later changes on one side do
 * not reach the other.
 */
#include "DescriptionTestSupport.h"

#include "dsp/descriptions/CLinearPositionMapper.h"
#include "dsp/descriptions/CLogPositionMapper.h"
#include "dsp/descriptions/CParamInfo.h"
#include "dsp/descriptions/CParamValueToText.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Morvo::DataModel::Objects;
using DspTests::NotificationCounter;
using DspTests::TextOf;

namespace
{
// Counts live instances, so that a missed or a second deletion shows.
class CountingConverter : public IParamValueToText
{
public:
    CountingConverter() { ++s_alive; }
    // Clones must be counted as well, or their destructors would take the count below zero.
    CountingConverter(const CountingConverter&) : IParamValueToText() { ++s_alive; }
    ~CountingConverter() override { --s_alive; }
    void ValueToText(double, char** text) const override { *text = nullptr; }
    bool TextToValue(const char*, double*) const override { return false; }
    IParamValueToText* Clone() const override { return new CountingConverter(*this); }

    // Shared by the whole test program, so each block that uses it has to bring it back to 0.
    static inline int s_alive = 0;
};
} // namespace

TEST(CParamInfoTest, DefaultConverterFollowsTheType)
{
    struct Case
    {
        int type;
        const char* expected;
    };
    // Types 0, 1 and 3 print whole numbers. Other types, including the unknown 7 and -1, print two
    // decimals.
    const Case cases[] = {{0, "3"}, {1, "3"}, {3, "3"}, {2, "3.00"}, {7, "3.00"}, {-1, "3.00"}};
    for (const Case& c : cases)
        EXPECT_EQ(TextOf(CParamInfo(c.type, 0, 10, 0).GetValueToText(), 3.0), c.expected) << c.type;
}

TEST(CParamInfoTest, AbsentTextsReadNull)
{
    CParamInfo info(2, 0, 1, 0, "Gain", nullptr, nullptr);
    EXPECT_STREQ(info.GetName(), "Gain");
    // Absent texts stay null here and are not turned into empty strings, so callers must check
    // before using them.
    EXPECT_EQ(info.GetUnit(), nullptr);
    EXPECT_EQ(info.GetComment(), nullptr);
    CParamInfo defaults;
    EXPECT_EQ(defaults.GetType(), 2);
    EXPECT_EQ(defaults.GetName(), nullptr);
    EXPECT_EQ(defaults.GetMax(), 0.0);
}

TEST(CParamInfoTest, NumericSettersNotifyOnlyOnAChangeTextSettersAlways)
{
    CParamInfo info(2, 0, 10, 5, "Gain", "dB", "level");
    NotificationCounter counter(info.GetEventProvider());
    info.SetType(2);
    info.SetMin(0);
    info.SetMax(10);
    info.SetDefault(5);
    EXPECT_EQ(counter.count, 0);
    info.SetType(1);
    info.SetMin(-1);
    info.SetMax(11);
    info.SetDefault(4);
    EXPECT_EQ(counter.count, 4);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    info.SetDefault(nan);
    // NaN never equals itself, so setting it again still counts as a change and the count goes
    // from 4 to 6.
    info.SetDefault(nan);
    EXPECT_EQ(counter.count, 6);
    // The stored texts passed back are copied before the old ones are freed.
    info.SetName(info.GetName());
    info.SetUnit(info.GetUnit());
    info.SetComment(info.GetComment());
    EXPECT_EQ(counter.count, 9);
    EXPECT_STREQ(info.GetName(), "Gain");
    EXPECT_STREQ(info.GetUnit(), "dB");
    EXPECT_STREQ(info.GetComment(), "level");
    info.SetUnit(nullptr);
    EXPECT_EQ(info.GetUnit(), nullptr);
}

TEST(CParamInfoTest, TheMapperFollowsTheRangeOfCopiesToo)
{
    CParamInfo info(2, 0, 10, 0, "Gain");
    EXPECT_TRUE(info.UsesBuiltInPositionMapper());
    EXPECT_DOUBLE_EQ(info.GetPositionMapper().ValueToPosition(2.5), 0.25);
    NotificationCounter counter(info.GetEventProvider());
    // The position of 2.5 moves from 2.5 / 10 = 0.25 to 2.5 / 20 = 0.125. The mapper's update is
    // part of the range change and sends no notification of its own.
    info.SetMax(20);
    EXPECT_DOUBLE_EQ(info.GetPositionMapper().ValueToPosition(2.5), 0.125);
    EXPECT_EQ(counter.count, 1);

    // A copy, by construction or by Copy, maps over its own later range.
    CParamInfo copy(info);
    EXPECT_TRUE(copy.UsesBuiltInPositionMapper());
    NotificationCounter copyCounter(copy.GetEventProvider());
    copy.SetMax(40);
    EXPECT_EQ(copyCounter.count, 1);
    EXPECT_DOUBLE_EQ(copy.GetPositionMapper().ValueToPosition(2.5), 2.5 / 40);
    EXPECT_DOUBLE_EQ(info.GetPositionMapper().ValueToPosition(2.5), 0.125);

    // An empty range widened after the copy: what the graphs' axes do.
    CParamInfo empty(2, 0, 0, 0);
    CParamInfo axis;
    axis.Copy(empty);
    axis.SetMax(1);
    EXPECT_DOUBLE_EQ(axis.GetPositionMapper().PositionToValue(0.3), 0.3);

    // A given mapper keeps its rule; the ends it shared with the range move.
    CParamInfo logged(2, 1, 100, 1, "Freq", nullptr, nullptr, nullptr, new CLogPositionMapper(2, 1, 100));
    CParamInfo loggedCopy;
    loggedCopy.Copy(logged);
    EXPECT_FALSE(loggedCopy.UsesBuiltInPositionMapper());
    // On the scale from 1 to 10000, 100 lies at 2 of 4 decades, 0.5. The source still ends at 100
    // and gives 1.
    loggedCopy.SetMax(10000);
    EXPECT_DOUBLE_EQ(loggedCopy.GetPositionMapper().ValueToPosition(100), 0.5);
    EXPECT_DOUBLE_EQ(logged.GetPositionMapper().ValueToPosition(100), 1.0);
    // From 10 to 10000 there are three decades and 100 is one of them in, hence 1/3.
    loggedCopy.SetMin(10);
    EXPECT_NEAR(loggedCopy.GetPositionMapper().ValueToPosition(100), 1.0 / 3.0, 1e-12);

    // Ends set up apart from the range (a reversed scale) stay where they are.
    CParamInfo reversed(2, 0, 1, 1, "Ratio", nullptr, nullptr, nullptr, new CLinearPositionMapper(2, 1, 0));
    CParamInfo reversedCopy(reversed);
    reversedCopy.SetMax(2);
    EXPECT_DOUBLE_EQ(reversedCopy.GetPositionMapper().ValueToPosition(1), 0.0);

    // A borrowed mapper is copied before it follows, never changed.
    CLogPositionMapper shared(2, 1, 100);
    CParamInfo borrowing(2, 1, 100, 1);
    // False means borrowed: the description must neither change nor delete shared. SetMax
    // therefore works on a clone, which gives 0.5 where shared still gives 1.
    borrowing.SetPositionMapper(&shared, false);
    borrowing.SetMax(10000);
    EXPECT_DOUBLE_EQ(shared.ValueToPosition(100), 1.0);
    EXPECT_DOUBLE_EQ(borrowing.GetPositionMapper().ValueToPosition(100), 0.5);

    // Going back to the built-in mapper is a change of its own and notifies.
    copy.ResetPositionMapper();
    EXPECT_EQ(copyCounter.count, 2);
    // Passing null also brings the built-in mapper back.
    info.SetPositionMapper(nullptr, true);
    EXPECT_TRUE(info.UsesBuiltInPositionMapper());
}

TEST(CParamInfoTest, CopyTakesEveryFieldAndNotifiesOnce)
{
    CParamInfo source(1, -2, 8, 3, "Steps", "st", "semitones",
                      new CParamValueToText("%.1f", false, "{value}"), new CLogPositionMapper(1, 1, 8));
    CParamInfo target;
    NotificationCounter counter(target.GetEventProvider());
    target.Copy(source);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(target.GetType(), 1);
    EXPECT_EQ(target.GetMin(), -2);
    EXPECT_EQ(target.GetMax(), 8);
    EXPECT_EQ(target.GetDefault(), 3);
    EXPECT_STREQ(target.GetName(), "Steps");
    EXPECT_STREQ(target.GetUnit(), "st");
    EXPECT_STREQ(target.GetComment(), "semitones");
    // The converter is cloned, since two descriptions owning one object would both delete it.
    EXPECT_NE(&target.GetValueToText(), &source.GetValueToText());
    EXPECT_EQ(TextOf(target.GetValueToText(), 2.0), "2.0");
    EXPECT_DOUBLE_EQ(target.GetPositionMapper().ValueToPosition(8), 1.0);

    // Source and target are the same object, so the helpers and texts must be duplicated before
    // the old ones are released.
    target.Copy(target);
    EXPECT_EQ(counter.count, 2);
    EXPECT_STREQ(target.GetName(), "Steps");
    EXPECT_EQ(TextOf(target.GetValueToText(), 2.0), "2.0");

    // The cast selects the constructor that takes the interface, which reads the source through
    // its getters.
    CParamInfo fromInterface(static_cast<const IConstParamInfo&>(source));
    EXPECT_STREQ(fromInterface.GetUnit(), "st");
    EXPECT_DOUBLE_EQ(fromInterface.GetPositionMapper().ValueToPosition(8), 1.0);
}

TEST(CParamInfoTest, ConvertersAreDeletedExactlyOnce)
{
    {
        auto* p = new CountingConverter;
        auto* q = new CountingConverter;
        CParamInfo info;
        NotificationCounter counter(info.GetEventProvider());
        // True hands ownership over, so the next call has to delete p.
        info.SetValueToText(p, true);
        info.SetValueToText(q, true);
        EXPECT_EQ(CountingConverter::s_alive, 1); // p went
        // The variable p now names a new object that the test itself must delete.
        info.SetValueToText(p = new CountingConverter, false);
        EXPECT_EQ(CountingConverter::s_alive, 1); // q went, p is borrowed
        // The same pointer with the same flag notifies again but deletes nothing.
        info.SetValueToText(p, false);
        EXPECT_EQ(counter.count, 4);
        // info still holds the borrowed pointer when its scope ends, and its destructor must not
        // touch the deleted object.
        delete p;
    }
    EXPECT_EQ(CountingConverter::s_alive, 0);
    {
        // The current object passed again with another flag changes the flag.
        auto* p = new CountingConverter;
        {
            CParamInfo info;
            info.SetValueToText(p, true);
            // Takes ownership away again, so p outlives info and goes on to the next block.
            info.SetValueToText(p, false);
        }
        EXPECT_EQ(CountingConverter::s_alive, 1);
        {
            CParamInfo info;
            info.SetValueToText(p, false);
            // The same pointer becomes owned. It must not be deleted as if it were being replaced;
            // info's destructor does that, which brings the count to 0.
            info.SetValueToText(p, true);
        }
        EXPECT_EQ(CountingConverter::s_alive, 0);
    }
    {
        CParamInfo info(2, 0, 1, 0, nullptr, nullptr, nullptr, new CountingConverter);
        CParamInfo copy(info);
        EXPECT_EQ(CountingConverter::s_alive, 2);
        // Null deletes the owned converter and brings back the built-in one, two decimals for type
        // 2. The copy keeps its clone until the block ends.
        info.SetValueToText(nullptr, true);
        EXPECT_EQ(TextOf(info.GetValueToText(), 1.0), "1.00");
    }
    EXPECT_EQ(CountingConverter::s_alive, 0);
}
