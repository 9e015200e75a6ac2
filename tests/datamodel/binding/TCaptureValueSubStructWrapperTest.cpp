/*
 * Tests a wrapper that exposes one field of a structure property, here a coordinate of a widget's
 * position, as a parameter. A write must read the whole structure, change the field and store the
 * result back, so the accessors for both levels matter. The second test leaves some of them out.
 */
#include "datamodel/binding/TCaptureValueSubStructWrapper.h"

#include "DataModelTestSupport.h"
#include "WrapperFakes.h"

#include <gtest/gtest.h>

using namespace Morvo::DataModel;
using DataModelTests::EventLog;
using DataModelTests::Widget;
using Morvo::Core::C2DPoint;
using Morvo::DataModel::Objects::CParamInfo;
using Morvo::DataModel::Objects::IConstParamInfo;

namespace
{
using PointX = TCaptureValueSubStructWrapper<Widget, IConstParamInfo, CParamInfo, C2DPoint, int, int>;
}

TEST(TCaptureValueSubStructWrapperTest, WritesOneFieldAndKeepsTheOthers)
{
    Widget widget;
    widget.position = C2DPoint(3, 4);
    PointX wrapper(&widget, &Widget::GetPosition, &Widget::SetPosition, &C2DPoint::GetX, &C2DPoint::SetX,
                   nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(wrapper.GetValue(), 3.0);

    EventLog log;
    log.Watch(wrapper.GetValueChangedEvent(), "changed");
    // 7.9 is cut to 7, and (3, 4) is stored back as (7, 4) in a single write.
    wrapper.SetValue(7.9);
    EXPECT_EQ(widget.position, C2DPoint(7, 4));
    EXPECT_EQ(widget.writes, 1);
    EXPECT_EQ(log.entries.size(), 1u);
}

TEST(TCaptureValueSubStructWrapperTest, MissingAccessorsFallBack)
{
    Widget widget;
    widget.position = C2DPoint(3, 4);
    PointX noFieldSetter(&widget, &Widget::GetPosition, &Widget::SetPosition, &C2DPoint::GetY, nullptr,
                         nullptr, nullptr, nullptr, nullptr, nullptr);
    EventLog log;
    log.Watch(noFieldSetter.GetValueChangedEvent(), "changed");
    // Without a field setter nothing is stored, yet the event still fires.
    noFieldSetter.SetValue(9.0);
    EXPECT_EQ(widget.position, C2DPoint(3, 4));
    EXPECT_EQ(widget.writes, 0);
    EXPECT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(noFieldSetter.GetValue(), 4.0);

    PointX noGetter(&widget, nullptr, &Widget::SetPosition, nullptr, &C2DPoint::SetX, nullptr, nullptr,
                    nullptr, nullptr, nullptr);
    noGetter.GetWrapperInfo().SetDefault(-1.0);
    EXPECT_EQ(noGetter.GetValue(), -1.0);
    // Without the structure's getter the other fields could not be kept, so no write takes place
    // and reads give the default.
    noGetter.SetValue(1.0);
    EXPECT_EQ(widget.writes, 0);
}
