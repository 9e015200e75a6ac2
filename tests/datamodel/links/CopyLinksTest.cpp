/*
 * Checks links that copy a whole value from one object to another, for curves, texts, surfaces,
 * custom properties and parameters that move over time. Enabling copies the source at once unless
 * trigger-on-modify is set; later source changes are copied until Disconnect. Curves and
 * properties arrive as separate objects with equal content, which the tests see by comparing
 * addresses as well as values. Two links can also form a ring, and that must come to rest.
 * Disconnect comes before the objects go, after which the order of destruction is free.
 */
#include "datamodel/links/CCaptureCurveLink.h"
#include "datamodel/links/CCaptureCustomPropertyLink.h"
#include "datamodel/links/CCaptureParamTimeLink.h"
#include "datamodel/links/CCaptureStringLink.h"
#include "datamodel/links/CCaptureSurfaceLink.h"

#include "DataModelTestSupport.h"
#include "LinkTestSupport.h"

#include "core/serialization/IDynamicPropertyValue.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureCustomProperty.h"
#include "datamodel/objects/CCaptureString.h"
#include "datamodel/objects/CCaptureSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

using DataModelTests::CountingBinaryFunction;
using DataModelTests::CountingFunction;
using DataModelTests::CountingValue;
using namespace Morvo::DataModel::Objects;

namespace
{

// The counting functions are straight lines through zero, so the value at 1 is the factor they
// were made with: CountingFunction(2.0) gives 2.
double Slope(const CCaptureCurve& curve)
{
    return curve.GetValue().Evaluate(1.0);
}

TEST(CopyLinksTest, CurveIsClonedOnEnableOrOnlyOnChangeWithTriggerOnModify)
{
    for (bool triggerOnModify : {false, true})
    {
        SCOPED_TRACE(triggerOnModify);
        CCaptureCurve source, target;
        source.SetValue(CountingFunction(2.0));
        // A factor other than the source's 2 tells a copy made on enabling from a target left
        // alone.
        target.SetValue(CountingFunction(3.0));
        // Kept to show that the link neither moves the function out of the source nor shares it
        // with the target.
        const Morvo::Math::IFunction* held = &source.GetValue();
        CCaptureCurveLink link(&source, &target);
        link.SetTriggerOnModify(triggerOnModify);
        link.SetEnabled(true);

        EXPECT_EQ(Slope(target), triggerOnModify ? 3.0 : 2.0);
        EXPECT_EQ(&source.GetValue(), held);
        EXPECT_EQ(Slope(source), 2.0);
        EXPECT_NE(&target.GetValue(), held);

        source.SetValue(CountingFunction(4.0));
        EXPECT_EQ(Slope(target), 4.0);
        // Done while both curves still exist; they are destroyed at the end of this round.
        link.Disconnect();
    }
    // The curves of both rounds are gone by now, so a clone that was not deleted would show here.
    // The check against 0 needs a start without live counting functions.
    EXPECT_EQ(CountingFunction::live, 0);
}

TEST(CopyLinksTest, TextSurfaceAndPropertyAreCopiedUntilDisconnect)
{
    CCaptureString sourceText, targetText;
    targetText.SetValue("old");
    CCaptureStringLink textLink(&sourceText, &targetText);
    textLink.SetEnabled(true);
    // An empty source is copied like any other text: "old" is replaced and not kept as a fallback.
    EXPECT_STREQ(targetText.GetValue(), "");

    CCaptureSurface sourceSurface, targetSurface;
    sourceSurface.SetValue(CountingBinaryFunction(5.0));
    CCaptureSurfaceLink surfaceLink(&sourceSurface, &targetSurface);
    surfaceLink.SetEnabled(true);
    EXPECT_EQ(targetSurface.GetValue().Evaluate(1.0, 0.0), 5.0);

    CCaptureCustomProperty sourceProperty, targetProperty;
    sourceProperty.SetValue(CountingValue(7));
    CCaptureCustomPropertyLink propertyLink(&sourceProperty, &targetProperty);
    propertyLink.SetEnabled(true);
    // Equal content at another address: the target holds its own copy, so a later change of the
    // source's value cannot show through.
    EXPECT_TRUE(targetProperty.GetValue().Equals(CountingValue(7)));
    EXPECT_NE(&targetProperty.GetValue(), &sourceProperty.GetValue());

    textLink.Disconnect();
    surfaceLink.Disconnect();
    propertyLink.Disconnect();
    sourceText.SetValue("new");
    sourceSurface.SetValue(CountingBinaryFunction(6.0));
    sourceProperty.SetValue(CountingValue(8));
    // The sources now hold "new", 6 and 8, while the targets must still hold what they had before
    // Disconnect.
    EXPECT_STREQ(targetText.GetValue(), "");
    EXPECT_EQ(targetSurface.GetValue().Evaluate(1.0, 0.0), 5.0);
    EXPECT_TRUE(targetProperty.GetValue().Equals(CountingValue(7)));
}

// Curves fire on every write, so only the event providers' rule ends the
// ring; texts end it by comparing.
TEST(CopyLinksTest, RingsOfLinksEnd)
{
    CCaptureCurve a, b;
    CCaptureCurveLink ab(&a, &b), ba(&b, &a);
    ab.SetEnabled(true);
    ba.SetEnabled(true);
    // Writing a makes ab write b, and b's event makes ba write a again. The event that follows
    // must not start ab a second time.
    a.SetValue(CountingFunction(9.0));
    EXPECT_EQ(Slope(b), 9.0);
    EXPECT_EQ(Slope(a), 9.0);
    ab.Disconnect();
    ba.Disconnect();

    CCaptureString s, t;
    CCaptureStringLink st(&s, &t), ts(&t, &s);
    st.SetEnabled(true);
    ts.SetEnabled(true);
    // Started from the other end: ts writes s, then st writes "ring" back to t, which already
    // holds it, so no further change is reported.
    t.SetValue("ring");
    EXPECT_STREQ(s.GetValue(), "ring");
    st.Disconnect();
    ts.Disconnect();

    // Declared before the links that hold pointers to them, so they are destroyed after those
    // links.
    LinkTests::FakeTimers timers;
    LinkTests::FakeCounter counter;
    CCaptureParam p, q;
    LinkTests::Configure(p, 0.0);
    LinkTests::Configure(q, 0.0);
    CCaptureParamTimeLink pq(&timers, &p, &q, &counter), qp(&timers, &q, &p, &counter);
    pq.SetEnabled(true);
    qp.SetEnabled(true);
    p.SetValue(1.0);
    int ticks = 0;
    // Each link moves its target towards the other parameter, so the two settle over several
    // ticks. The limit of 100 turns a ring that does not settle into a failed check rather than an
    // endless loop.
    for (; ticks < 100 && p.GetValue() != q.GetValue(); ++ticks)
    {
        // At 1000 counts a second, 50 counts are 50 ms between ticks.
        counter.now += 50;
        timers.Tick();
    }
    EXPECT_LT(ticks, 100);
    // Settled: further ticks write nothing.
    const double settled = p.GetValue();
    counter.now += 1000;
    timers.Tick();
    EXPECT_EQ(p.GetValue(), settled);
    EXPECT_EQ(q.GetValue(), settled);
    pq.Disconnect();
    qp.Disconnect();
}

// Once disconnected, links and objects go in any order.
TEST(CopyLinksTest, DisconnectedLinksAndObjectsGoInAnyOrder)
{
    // Has to start sorted: next_permutation returns false on wrapping round to the sorted order,
    // so this start gives all six orders.
    std::array<int, 3> order = {0, 1, 2};
    do
    {
        auto source = std::make_unique<CCaptureString>();
        auto target = std::make_unique<CCaptureString>();
        auto link = std::make_unique<CCaptureStringLink>(source.get(), target.get());
        link->SetEnabled(true);
        // The capture is left open, so Disconnect has to let go of the target in the middle of a
        // gesture and not just in the idle state.
        source->BeginCapture();
        source->SetValue("x");
        // Needed before the resets: with orders such as 0, 1, 2 the link outlives both objects it
        // was made with.
        link->Disconnect();
        for (int which : order)
        {
            if (which == 0)
                source.reset();
            else if (which == 1)
                target.reset();
            else
                link.reset();
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

} // namespace
