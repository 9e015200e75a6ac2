/*
 * Exports the exposed objects of one skin model into another through proxies, then checks their
 * names, their writability and the passage of values. Each model has its own fake invoker, so a
 * change in one model reaches the other only after the test runs the posted work. Exported objects
 * appear under the source's name, a dot and their id.
 */
#include "../../core/threads/TimerFakes.h"

#include "datamodel/binding/CAction.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureString.h"
#include "skin/loading/ExportModelThroughProxies.h"
#include "skin/model/CObjectsGroup.h"
#include "skin/model/CSkinModel.h"
#include "skin/model/CSkinModelExposure.h"

#include <gtest/gtest.h>

namespace
{

using Morvo::AppEngine::CSkinModel;

// A source model "fx" on its own invoker exposing a parameter, a read-only
// string, an action and a group.
class ExportThroughProxiesTest : public ::testing::Test
{
protected:
    ExportThroughProxiesTest()
    {
        namespace O = Morvo::DataModel::Objects;
        // The model's name becomes the prefix of the published names, as in "fx.gain".
        m_source.SetName("fx");
        m_gain = new O::CCaptureParam;
        m_gain->GetParamInfo().SetMax(1.0);
        m_source.AddObject("gain", m_gain, nullptr, 1);
        // The cast to the const interface files the string as read-only, which the first test
        // relies on.
        m_source.AddObject(
            "label", static_cast<Morvo::AppEngine::StringKind::Const*>(new O::CConstCaptureString("hi")),
            nullptr, 1);
        m_source.AddObject("act", static_cast<Morvo::DataModel::IConstAction*>(new O::CAction), nullptr, 1);
        m_source.AddObject("grp",
                           static_cast<Morvo::DataModel::IObjectsGroup*>(new Morvo::AppEngine::CObjectsGroup),
                           nullptr, 1);
        // All four are exposed, so when the action and the group are missing after an export, it
        // is because of their kind and not their exposure.
        for (const char* id : {"gain", "label", "act", "grp"})
            m_source.AddExposedObject(id, m_source.GetObjects().GetObject(id));
        m_source.SetEnabled(true);
        m_destination.SetEnabled(true);
    }
    // The destination is emptied before any member is destroyed, so its proxies go while the
    // source model and both invokers still exist.
    ~ExportThroughProxiesTest() override { m_destination.Clear(); }

    const Morvo::AppEngine::ISkinDynamicObjectsDictionary& Exported() const
    {
        return m_destination.GetObjects();
    }

    // The timers and invokers come before the models that hold pointers to them and are therefore
    // destroyed after them.
    ThreadTest::FakeTimerProvider m_timers;
    ThreadTest::FakeInvoker m_sourceInvoker;
    ThreadTest::FakeInvoker m_destinationInvoker;
    CSkinModel m_source{&m_timers, &m_sourceInvoker, nullptr};
    CSkinModel m_destination{&m_timers, &m_destinationInvoker, nullptr};
    // Points to the object filed in the source model, so that tests can change and read the
    // original behind the proxy. The fixture does not delete it.
    Morvo::DataModel::Objects::CCaptureParam* m_gain = nullptr;
};

TEST_F(ExportThroughProxiesTest, ObjectsKeepTheirWritabilityAndOthersAreSkipped)
{
    EXPECT_TRUE(Morvo::AppEngine::ExportModelThroughProxies(m_destination, m_source, nullptr));
    EXPECT_NE(Exported().GetParam("fx.gain", false), nullptr);
    EXPECT_NE(Exported().GetConstString("fx.label", false), nullptr);
    // The writable lookup must find nothing while the const one succeeds; a proxy does not make a
    // read-only string writable.
    EXPECT_EQ(Exported().GetString("fx.label", false), nullptr);
    EXPECT_STREQ(Exported().GetConstString("fx.label", false)->GetValue(), "hi");
    EXPECT_EQ(Exported().GetObject("fx.act"), nullptr);
    EXPECT_EQ(Exported().GetObject("fx.grp"), nullptr);
}

TEST_F(ExportThroughProxiesTest, ValuesCrossBothWays)
{
    ASSERT_TRUE(Morvo::AppEngine::ExportModelThroughProxies(m_destination, m_source, nullptr));
    auto* proxy = Exported().GetParam("fx.gain", false);
    ASSERT_NE(proxy, nullptr);
    m_gain->SetValue(0.75);
    // The order matters: the change passes through the source's queue first and then through the
    // destination's.
    m_sourceInvoker.RunPosted();
    m_destinationInvoker.RunPosted();
    EXPECT_EQ(proxy->GetValue(), 0.75);
    proxy->SetValue(0.25);
    // A write to the proxy needs only the source's queue to run before the original has the new
    // value.
    m_sourceInvoker.RunPosted();
    EXPECT_EQ(m_gain->GetValue(), 0.25);
}

TEST_F(ExportThroughProxiesTest, TheReferencedSetFiltersByPublishedName)
{
    Morvo::AppEngine::CSkinModelExposure referenced;
    referenced.AddExposedPath("fx.label");
    // The filter compares full published names, so the bare id does not let "fx.gain" through.
    referenced.AddExposedPath("gain");
    EXPECT_TRUE(Morvo::AppEngine::ExportModelThroughProxies(m_destination, m_source, &referenced));
    EXPECT_NE(Exported().GetObject("fx.label"), nullptr);
    EXPECT_EQ(Exported().GetObject("fx.gain"), nullptr);
    // A name already taken fails the export; the walk goes on.
    EXPECT_FALSE(Morvo::AppEngine::ExportModelThroughProxies(m_destination, m_source, nullptr));
    // Only "fx.label" was taken. The second export reports failure for it but still adds the
    // parameter.
    EXPECT_NE(Exported().GetObject("fx.gain"), nullptr);
}

} // namespace
