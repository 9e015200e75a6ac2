/*
 * Tests an object that computes its value from a parametrized function whose named variables are
 * bound to captured parameters. FakeSum stands in for the function: it adds up its variables and
 * counts how often it is fed and how many instances live. Fixture binds it to a formula object and
 * logs the formula's value, begin and end events. The tests follow a source's value into the sum,
 * and merge the captures of several sources into one. They also check rebinding, disconnecting and
 * who deletes the function.
 */
#include "datamodel/objects/TParametrizedCaptureObject.h"

#include "DataModelTestSupport.h"
#include "datamodel/objects/CCaptureParam.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using Morvo::DataModel::Objects::CCaptureParam;
using Morvo::DataModel::Objects::CParametrizedCaptureParam;

namespace FormulaObjectTests
{

// The sum of the numbers it knows by name ("a + b" for {"a", "b"}); counts
// its instances and what it is fed.
class FakeSum
    : public Morvo::Math::TIParametrizedFunction<Morvo::Math::IConstant>
{
public:
    // The names given here are the complete set of variables, each starting at 0; SetParamValue
    // never adds one.
    explicit FakeSum(std::vector<std::string> names) : m_sum(*this)
    {
        for (const std::string& name : names)
            values[name] = 0.0;
        ++live;
    }
    ~FakeSum() override { --live; }

    // The returned object is a member of this one, so it must not be deleted by the caller and
    // lives only as long as its owner.
    Morvo::Math::IConstant* GetFunction() const override { return &m_sum; }
    bool SetParamValue(const char* name, double value) override
    {
        // Counted before the lookup, so refused names count as well and a test can see that they
        // were fed.
        ++feeds;
        // Uses find and not the index operator, which would insert an unknown name and let it join
        // the sum.
        auto found = values.find(name);
        if (found == values.end())
            return false;
        found->second = value;
        return true;
    }
    bool SetCurve(const char*, const Morvo::Math::IFunction*) override
    {
        return false;
    }
    bool SetSurface(const char*, const Morvo::Math::IBinaryFunction*) override
    {
        return false;
    }
    Morvo::Containers::IConstValueIterator<const char*>*
    GetParamNames() const override
    {
        return nullptr;
    }
    Morvo::Containers::IConstValueIterator<const char*>*
    GetCurveNames() const override
    {
        return nullptr;
    }
    Morvo::Containers::IConstValueIterator<const char*>*
    GetSurfaceNames() const override
    {
        return nullptr;
    }

    std::map<std::string, double> values;
    int feeds = 0;
    static inline int live = 0;

private:
    // Reads the owner's variables on each call and keeps no result, so a newly fed value shows at
    // once.
    class Sum : public Morvo::Math::IConstant
    {
    public:
        explicit Sum(const FakeSum& owner) : m_owner(owner) {}
        double GetValue() const override
        {
            double sum = 0.0;
            for (const auto& entry : m_owner.values)
                sum += entry.second;
            return sum;
        }
        IConstant* Clone() const override { return nullptr; }
        const char* GetTypeId() const override { return "FakeSum"; }
        bool SerializeTo(Morvo::Serialization::IWriteDataStream&) const override
        {
            return true;
        }
        bool
        DeSerializeFrom(const Morvo::Serialization::IReadDataStream&) override
        {
            return true;
        }

    private:
        const FakeSum& m_owner;
    };
    // Mutable because GetFunction is const but hands out a pointer to a non-const function.
    mutable Sum m_sum;
};

// "a + b" with a log of its three events and two sources over 0..100.
struct Fixture
{
    Fixture() : function(new FakeSum({"a", "b"})), formula(function)
    {
        // The ranges are widened before the values are set, so that 50 and the later 60 fit in.
        for (CCaptureParam* source : {&a, &b, &c})
            source->GetParamInfo().SetMax(100.0);
        a.SetValue(1.0);
        b.SetValue(2.0);
        c.SetValue(50.0);
        log.Watch(formula.GetValueChangedEvent(), "value");
        log.Watch(formula.GetBeginCaptureEvent(), "begin");
        log.Watch(formula.GetEndCaptureEvent(), "end");
    }

    using Entries = std::vector<std::string>;

    // The sources are declared before the formula and so outlive it, which lets the formula leave
    // their events when it is destroyed.
    CCaptureParam a, b, c;
    // Kept only for looking at the fake; the formula owns and deletes it, so the pointer is good
    // as long as the formula is.
    FakeSum* function;
    CParametrizedCaptureParam formula;
    DataModelTests::EventLog log;
};

TEST(TParametrizedCaptureObjectTest,
     EachBindingAndSourceChangeFiresOnceAndReadsTheSum)
{
    Fixture f;
    f.formula.ConnectParam("a", f.a);
    f.formula.ConnectParam("b", f.b);
    // A binding feeds the source's present value at once, so each of the two fires before any
    // source has changed: 1 + 2 = 3.
    EXPECT_EQ(f.log.entries, Fixture::Entries({"value", "value"}));
    EXPECT_DOUBLE_EQ(f.formula.GetValue(), 3.0);

    f.log.entries.clear();
    f.a.SetValue(10.0);
    EXPECT_EQ(f.log.entries, Fixture::Entries({"value"}));
    EXPECT_DOUBLE_EQ(f.formula.GetValue(), 12.0);
}

TEST(TParametrizedCaptureObjectTest,
     AVariableTheFunctionLacksIsBoundButFiresNothing)
{
    Fixture f;
    f.formula.ConnectParam("z", f.c);
    f.c.SetValue(60.0);
    EXPECT_TRUE(f.log.entries.empty());
    EXPECT_DOUBLE_EQ(f.formula.GetValue(), 0.0);
    f.formula.ConnectParam(nullptr, f.c);
    // One feed came from the binding of "z" and one from the change to 60; both were refused. The
    // null name must add none.
    EXPECT_EQ(f.function->feeds, 2);
}

TEST(TParametrizedCaptureObjectTest, RebindingANameSilencesTheFirstSource)
{
    Fixture f;
    f.formula.ConnectParam("a", f.a);
    f.formula.ConnectParam("a", f.c);
    // The new source's 50 replaces the 1 fed by the old one, while "b" is unbound and still 0.
    EXPECT_DOUBLE_EQ(f.formula.GetValue(), 50.0);

    f.log.entries.clear();
    f.a.SetValue(7.0);
    EXPECT_TRUE(f.log.entries.empty());
    EXPECT_DOUBLE_EQ(f.formula.GetValue(), 50.0);
    f.c.SetValue(40.0);
    EXPECT_EQ(f.log.entries, Fixture::Entries({"value"}));
    EXPECT_DOUBLE_EQ(f.formula.GetValue(), 40.0);
}

TEST(TParametrizedCaptureObjectTest, OverlappingGesturesAppearAsOne)
{
    Fixture f;
    f.formula.ConnectParam("a", f.a);
    f.formula.ConnectParam("b", f.b);
    f.log.entries.clear();

    f.a.BeginCapture();
    EXPECT_TRUE(f.formula.IsCapturing());
    // The open captures go 1, 2, 1, 0: begin belongs to the step from 0 to 1 and end to the step
    // back to 0, so the two in between must fire nothing.
    f.b.BeginCapture();
    f.a.EndCapture();
    EXPECT_TRUE(f.formula.IsCapturing());
    f.b.EndCapture();
    EXPECT_FALSE(f.formula.IsCapturing());
    EXPECT_EQ(f.log.entries, Fixture::Entries({"begin", "end"}));
}

// A source bound mid-gesture ends a capture it never began here: ignored,
// so the next gesture still opens.
TEST(TParametrizedCaptureObjectTest, AnEndWithoutABeginIsIgnored)
{
    Fixture f;
    // Begun before the binding, so the formula sees no begin; binding does not take over a capture
    // already running.
    f.a.BeginCapture();
    f.formula.ConnectParam("a", f.a);
    f.formula.ConnectParam("b", f.b);
    f.log.entries.clear();

    // If this end were counted, the number of open captures would fall to -1, and the begin of "b"
    // would only bring it back to 0 and fire nothing.
    f.a.EndCapture();
    EXPECT_TRUE(f.log.entries.empty());
    f.b.BeginCapture();
    f.b.EndCapture();
    EXPECT_EQ(f.log.entries, Fixture::Entries({"begin", "end"}));
}

TEST(TParametrizedCaptureObjectTest, LettingGoOfASourceMidGestureEndsItsShare)
{
    Fixture f;
    f.formula.ConnectParam("a", f.a);
    f.formula.ConnectParam("b", f.b);
    f.a.BeginCapture();
    f.b.BeginCapture();
    f.log.entries.clear();

    // Dropping the first source also drops its open capture, but "b" is still capturing, so there
    // is a value event for the 50 of the new source and no end yet.
    f.formula.ConnectParam("a", f.c);
    EXPECT_EQ(f.log.entries, Fixture::Entries({"value"}));
    EXPECT_TRUE(f.formula.IsCapturing());

    // The last open capture goes with the disconnected sources, so the formula must send the end
    // itself; their own ends no longer reach it.
    f.formula.Disconnect();
    EXPECT_EQ(f.log.entries, Fixture::Entries({"value", "end"}));
    EXPECT_FALSE(f.formula.IsCapturing());

    f.log.entries.clear();
    f.b.EndCapture();
    f.b.SetValue(9.0);
    f.c.SetValue(9.0);
    f.formula.Disconnect();
    EXPECT_TRUE(f.log.entries.empty());
    // The function keeps what it was last fed, 50 + 2, and the later values of 9 do not arrive.
    EXPECT_DOUBLE_EQ(f.formula.GetValue(), 52.0);
}

bool HasListeners(Morvo::Core::IEventProvider* event)
{
    return dynamic_cast<Morvo::Core::CEventProvider&>(*event).HasListeners();
}

TEST(TParametrizedCaptureObjectTest,
     ReleaseLeavesTheSourcesSilentlyAndDeletesTheFunction)
{
    CCaptureParam source;
    DataModelTests::EventLog log;
    {
        CParametrizedCaptureParam formula(new FakeSum({"a"}));
        formula.ConnectParam("a", source);
        // Left open on purpose: the destructor must drop the capture without sending an end.
        source.BeginCapture();
        log.Watch(formula.GetEndCaptureEvent(), "end");
    }
    log.Forget();
    EXPECT_TRUE(log.entries.empty());
    // Shows that the formula took ownership of the function passed to its constructor.
    EXPECT_EQ(FakeSum::live, 0);
    EXPECT_FALSE(HasListeners(source.GetValueChangedEvent()));
    EXPECT_FALSE(HasListeners(source.GetBeginCaptureEvent()));
    EXPECT_FALSE(HasListeners(source.GetEndCaptureEvent()));
}

TEST(TParametrizedCaptureObjectTest, WithoutAFunctionItReadsZeroAndBindsNothing)
{
    CCaptureParam source;
    CParametrizedCaptureParam formula(nullptr);
    // Must return without touching the null function or listening to the source.
    formula.ConnectParam("a", source);
    EXPECT_DOUBLE_EQ(formula.GetValue(), 0.0);
    EXPECT_EQ(formula.GetParametrizedFunction(), nullptr);
}

} // namespace FormulaObjectTests
