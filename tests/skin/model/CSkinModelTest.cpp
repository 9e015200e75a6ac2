/*
 * Treats the skin model as a registry of objects by id. Adding one object also files sub-objects
 * for its fields, state and change events; an optional exposure filters those ids, and the last
 * argument decides whether the model takes ownership. The tests follow this through lookups,
 * through enabling, which drives proxies, links and listeners in a fixed order, through the
 * persistent and exposed lists, and finally to Clear. Objects on the stack are added with 0, and
 * the model is cleared before they go out of scope.
 */
#include "skin/model/CSkinModel.h"

#include "ModelTestSupport.h"
#include "SkinModelFakes.h"

#include "datamodel/objects/CCaptureCustomProperty.h"
#include "skin/model/ModelValueWrappers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <set>
#include <string>

using namespace Morvo;
using AppEngine::CSkinModel;
using AppEngine::ParamKind;
using AppEngine::StringKind;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CParamInfo;
using SkinModelTests::ExactExposure;
using SkinModelTests::OrderLog;

namespace
{

std::set<std::string> Ids(const AppEngine::IConstSkinDynamicObjectsDictionary& dictionary)
{
    // Returned as a set, so comparing it with an expected one ignores order but catches missing
    // and surplus ids alike.
    std::set<std::string> ids;
    std::unique_ptr<Containers::IConstValueIterator<const char*>> it(dictionary.CreateIdIterator());
    for (it->First(); !it->IsEnd(); it->Next())
        ids.insert(it->GetValue());
    return ids;
}

struct ModelFixture : ::testing::Test
{
    // Declared before the model, which takes its address and is therefore destroyed first.
    CoreUtilities::CMemMessageLog log;
    CSkinModel model{nullptr, nullptr, &log};

    const DataModel::IConstCaptureParam* Param(const char* id)
    {
        return model.GetObjects().GetConstParam(id);
    }
    const DataModel::IConstCaptureString* String(const char* id)
    {
        return model.GetObjects().GetConstString(id);
    }
};

// One instance listens to one event, so two events can be told apart by separate counts.
struct CountingListener : Core::ICommand
{
    void Execute() override { ++count; }
    int count = 0;
};

} // namespace

TEST_F(ModelFixture, NewModelIsDisabledUnnamedWithPlaceholders)
{
    EXPECT_FALSE(model.IsEnabled());
    EXPECT_STREQ(model.GetName(), "");
    // The placeholders are real objects even in an empty model, so name, unit and comment can be
    // read from them without a null check.
    EXPECT_STREQ(model.GetNotFoundParam()->GetInfo().GetName(), "?");
    EXPECT_STREQ(model.GetNotFoundParam()->GetInfo().GetUnit(), "?");
    EXPECT_STREQ(model.GetNotFoundParam()->GetInfo().GetComment(), "Parameter not found");
    EXPECT_STREQ(model.GetNotFoundCurve()->GetInfo().GetComment(), "Curve not found");
    // Curves and surfaces carry a parameter description for each axis, and the placeholder marks
    // reach into those too.
    EXPECT_STREQ(model.GetNotFoundCurve()->GetInfo().GetXParamInfo().GetName(), "?");
    EXPECT_STREQ(model.GetNotFoundSurface()->GetInfo().GetComment(), "Surface not found");
    EXPECT_STREQ(model.GetNotFoundSurface()->GetInfo().GetZParamInfo().GetUnit(), "?");
    // The string placeholder shows its mark as the value itself, so code that only prints the
    // value displays "?".
    EXPECT_STREQ(model.GetNotFoundString()->GetValue(), "?");
    EXPECT_STREQ(model.GetNotFoundString()->GetInfo().GetComment(), "String not found");
    EXPECT_STREQ(model.GetNotFoundAction()->GetInfo().GetName(), "?");
    EXPECT_STREQ(model.GetNotFoundAction()->GetInfo().GetComment(), "Action not found");
    EXPECT_TRUE(Ids(model.GetObjects()).empty());
}

TEST_F(ModelFixture, PlainParameterBringsItsFifteenIdsAndWritableFields)
{
    auto* gain = new CCaptureParam;
    gain->GetParamInfo().SetName("Gain");
    gain->GetParamInfo().SetUnit("dB");
    gain->GetParamInfo().SetMax(10.0);
    gain->GetParamInfo().SetDefault(2.0);
    ASSERT_TRUE(model.AddObject("gain", gain, nullptr, 1));

    // Three ids for the parameter itself plus six fields with two ids each make the fifteen.
    // Comparing whole sets also rejects a sixteenth.
    std::set<std::string> expected = {"gain", "gain.info", "gain.value_changed"};
    for (const char* field : {".default", ".min", ".max", ".unit", ".name", ".capturing"})
    {
        expected.insert(std::string("gain") + field);
        expected.insert(std::string("gain") + field + ".value_changed");
    }
    EXPECT_EQ(Ids(model.GetObjects()), expected);

    const auto& objects = model.GetObjects();
    // The description is filed by address and not as a copy, so later edits to it show through
    // this id.
    EXPECT_EQ(objects.GetParamInfo("gain.info"), &gain->GetInfo());
    EXPECT_STREQ(objects.GetParam("gain.default")->GetInfo().GetName(), "Gain Default");
    // The writable fields do not inherit gain's range of 0 to 10: the default may go down to
    // -DBL_MAX and the maximum up to DBL_MAX.
    EXPECT_EQ(objects.GetParam("gain.default")->GetInfo().GetMin(), -DBL_MAX);
    EXPECT_EQ(objects.GetParam("gain.max")->GetInfo().GetMax(), DBL_MAX);
    // A field's own default is the value it had when the parameter was added, here the maximum of
    // 10.
    EXPECT_EQ(objects.GetParam("gain.max")->GetInfo().GetDefault(), 10.0);
    EXPECT_EQ(objects.GetParam("gain.default")->GetValue(), 2.0);
    EXPECT_STREQ(objects.GetString("gain.unit")->GetValue(), "dB");
    EXPECT_STREQ(objects.GetString("gain.unit")->GetInfo().GetName(), "Gain Unit");
    EXPECT_STREQ(objects.GetString("gain.name")->GetInfo().GetDefault(), "Gain");
    // This label is built from the id "gain", while the labels of the description fields start
    // with the parameter's name "Gain".
    EXPECT_STREQ(objects.GetConstParam("gain.capturing")->GetInfo().GetName(), "gain Capturing");
    EXPECT_EQ(objects.GetConstParam("gain.capturing")->GetInfo().GetType(),
              DataModel::Objects::kParamBoolean);
    EXPECT_NE(objects.GetEvent("gain.default.value_changed"), nullptr);

    // The writable fields write through to the parameter's description.
    objects.GetParam("gain.min")->SetValue(-5.0);
    EXPECT_EQ(gain->GetInfo().GetMin(), -5.0);
    objects.GetString("gain.name")->SetValue("Level");
    EXPECT_STREQ(gain->GetInfo().GetName(), "Level");
    EXPECT_STREQ(objects.GetString("gain.name")->GetValue(), "Level");

    // Capture state is served as a Boolean parameter, 1.0 between BeginCapture and EndCapture and
    // 0.0 outside.
    gain->BeginCapture();
    EXPECT_EQ(objects.GetConstParam("gain.capturing")->GetValue(), 1.0);
    gain->EndCapture();
    EXPECT_EQ(objects.GetConstParam("gain.capturing")->GetValue(), 0.0);
}

TEST_F(ModelFixture, ReadOnlyParameterGetsReadOnlyFieldsWithTheirCopiedRanges)
{
    CCaptureParam source;
    source.GetParamInfo().SetName("Drive");
    source.GetParamInfo().SetMax(10.0);
    source.GetParamInfo().SetDefault(4.0);
    // The cast selects the read-only form, and the kind under which an object is added decides
    // whether its fields can be written. The 0 leaves ownership with this test.
    ASSERT_TRUE(model.AddObject("drive", static_cast<ParamKind::Const*>(&source), nullptr, 0));

    const auto& objects = model.GetObjects();
    // The writable lookup gives null for a field that the read-only lookup finds on the next line.
    EXPECT_EQ(objects.GetParam("drive.min", false), nullptr);
    const auto* min = objects.GetConstParam("drive.min");
    ASSERT_NE(min, nullptr);
    EXPECT_EQ(min->GetValue(), 0.0);
    // A read-only field's range closes around its value at the time of adding: the minimum is 0,
    // so it runs from 0 to 0, and drive.max below starts at 10.
    EXPECT_EQ(min->GetInfo().GetMin(), 0.0);
    EXPECT_EQ(min->GetInfo().GetMax(), 0.0);
    EXPECT_STREQ(min->GetInfo().GetName(), "Drive Min");
    const auto* max = objects.GetConstParam("drive.max");
    EXPECT_EQ(max->GetInfo().GetMin(), 10.0);
    EXPECT_EQ(max->GetInfo().GetDefault(), 10.0);
    // Values follow the description; the copied ranges do not.
    source.GetParamInfo().SetMax(20.0);
    // The value now lies outside the field's own range of 10 to 10, so that range must not be used
    // to clamp what is read.
    EXPECT_EQ(max->GetValue(), 20.0);
    EXPECT_EQ(max->GetInfo().GetMax(), 10.0);
    // The source is a local and dies before the fixture's model, so the entries that refer to it
    // have to go first.
    model.Clear();
}

TEST_F(ModelFixture, StringsAndActionsGetTheirOwnSubObjects)
{
    DataModel::Objects::CCaptureString text;
    text.GetStringInfo().SetName("Title");
    // Starts at -1.0, which neither running state yields, so a probe that never ran cannot be
    // mistaken for one that did.
    double seen = -1.0;
    struct Probe : Core::ICommand
    {
        // Runs from within the action, the one moment at which the running state can be seen as
        // 1.0.
        void Execute() override { *seen = running->GetValue(); }
        double* seen = nullptr;
        const DataModel::IConstCaptureParam* running = nullptr;
    } probe;
    DataModel::Objects::CAction action(&probe, false);
    action.GetWritableInfo().SetName("Reset");
    ASSERT_TRUE(model.AddObject("title", static_cast<StringKind::Writable*>(&text), nullptr, 0));
    ASSERT_TRUE(model.AddObject("reset", static_cast<DataModel::IConstAction*>(&action), nullptr, 0));
    // The string brings six ids and the action five. Neither gets the range fields of a parameter,
    // and only the action gets a name field.
    EXPECT_EQ(Ids(model.GetObjects()),
              (std::set<std::string>{"title", "title.length", "title.length.value_changed", "title.capturing",
                                     "title.capturing.value_changed", "title.value_changed", "reset",
                                     "reset.running", "reset.running.value_changed", "reset.name",
                                     "reset.name.value_changed"}));

    const auto* length = Param("title.length");
    EXPECT_STREQ(length->GetInfo().GetName(), "Title Length");
    EXPECT_EQ(length->GetInfo().GetMax(), 9999999999999998.0);
    // The length is read from the current text, not from the time of adding: "xyz" gives 3 and the
    // empty string 0.
    text.SetValue("xyz");
    EXPECT_EQ(length->GetValue(), 3.0);
    text.SetValue("");
    EXPECT_EQ(length->GetValue(), 0.0);

    const auto* running = Param("reset.running");
    EXPECT_STREQ(running->GetInfo().GetName(), "Reset Running");
    // Wired up only now, because "reset.running" does not exist until the action has been added.
    probe.seen = &seen;
    probe.running = running;
    action.Execute();
    EXPECT_EQ(seen, 1.0);
    EXPECT_EQ(running->GetValue(), 0.0);
    // The name field reads through to the action's description, so the rename shows without adding
    // the action again.
    action.GetWritableInfo().SetName("Clear");
    EXPECT_STREQ(String("reset.name")->GetValue(), "Clear");
    model.Clear();
}

TEST_F(ModelFixture, ExposureFiltersObjectAndSubObjects)
{
    CParamInfo info(DataModel::Objects::kParamReal, 0.0, 1.0, 0.5, "Gain");
    // The wrapper presents one field of the description as a parameter, reading and writing it
    // through the two member pointers.
    AppEngine::CParamFieldWrapper wrapper(&info, &CParamInfo::GetDefault, &CParamInfo::SetDefault, nullptr,
                                          nullptr, &info.GetEventProvider(), nullptr, nullptr);
    ExactExposure exposure({"gain.default"});
    // The result is true although "gain" itself is filtered out: leaving an id unexposed is not a
    // failure.
    EXPECT_TRUE(model.AddObject("gain", static_cast<ParamKind::Wrapper*>(&wrapper), &exposure, 0));
    EXPECT_EQ(Ids(model.GetObjects()), (std::set<std::string>{"gain.default"}));
    // Not registered itself, so not among the disconnectables.
    model.DisconnectAll();
    // A disconnected wrapper would no longer follow the description; reading 0.5 and then 0.25
    // shows that this one still does.
    EXPECT_EQ(wrapper.GetValue(), 0.5);
    info.SetDefault(0.25);
    EXPECT_EQ(wrapper.GetValue(), 0.25);

    DataModel::Objects::CCaptureCurve curve;
    ExactExposure curveExposure({"curve.x_info"});
    EXPECT_TRUE(
        model.AddObject("curve", static_cast<AppEngine::CurveKind::Writable*>(&curve), &curveExposure, 0));
    // Only the axis description got through the filter. It can be found on its own, without its
    // curve, and is the curve's own object.
    EXPECT_EQ(model.GetObjects().GetObject("curve"), nullptr);
    EXPECT_EQ(model.GetObjects().GetParamInfo("curve.x_info"), &curve.GetInfo().GetXParamInfo());
    model.Clear();
}

TEST_F(ModelFixture, TakenIdsRefuseWithoutLeaksAndTakenSubPathsLeaveTheRest)
{
    int deletions = 0;
    ASSERT_TRUE(model.AddObject("gain", new SkinModelTests::Counted<CCaptureParam>(deletions), nullptr, 1));
    // Taken before the second attempt, to prove that the refusal neither adds nor replaces an id.
    const auto before = Ids(model.GetObjects());
    log.Clear();
    // Ownership passes even when the id is taken. The refused object is not deleted at once but
    // kept until Clear, so the count goes from 0 to 2 there.
    EXPECT_FALSE(model.AddObject("gain", new SkinModelTests::Counted<CCaptureParam>(deletions), nullptr, 1));
    EXPECT_EQ(Ids(model.GetObjects()), before);
    // A single message although a parameter brings fifteen ids, so the attempt ends at the main id
    // and is not reported for each sub-object.
    EXPECT_EQ(SkinModelTests::Texts(log).size(), 1u);
    EXPECT_EQ(deletions, 0);
    model.Clear();
    EXPECT_EQ(deletions, 2);

    // Occupies one sub-path in advance, so that the parameter added next collides on that path
    // alone.
    ASSERT_TRUE(model.AddObject("level.name", static_cast<Core::IEventProvider*>(new Core::CEventProvider),
                                nullptr, 1));
    CCaptureParam level;
    // Here false does not mean that nothing was added: the parameter and its other sub-objects are
    // in place, and only "level.name" stays with its first holder. A caller must still clear the
    // model before the parameter dies.
    EXPECT_FALSE(model.AddObject("level", &level, nullptr, 0));
    for (const char* id : {"level", "level.info", "level.capturing", "level.value_changed", "level.unit"})
        EXPECT_NE(model.GetObjects().GetObject(id), nullptr) << id;
    model.Clear();
}

TEST_F(ModelFixture, EnablingUpdatesProxiesThenResumesLinksThenFires)
{
    // All the fakes write into this one log, which makes their order relative to each other
    // visible.
    OrderLog order;
    SkinModelTests::FakeProxy proxy(order, "p");
    proxy.GetParamInfo().SetMax(10.0);
    SkinModelTests::FakeProxy timed(order, "t");
    SkinModelTests::FakeLink link(order, "l");
    model.AddLink(&link, 0);
    ASSERT_TRUE(model.AddObject("p", static_cast<ParamKind::Proxy*>(&proxy), nullptr, 0));
    ASSERT_TRUE(model.AddObject("t", static_cast<ParamKind::TimerProxy*>(&timed), nullptr, 0));
    // Both fakes are of the same class. The kind each was cast to when added decides whether its
    // dynamic object offers the refresh time.
    EXPECT_NE(model.GetObjects().GetObject("t")->GetInterface(Runtime::TTypeTexts<Core::IRefreshTime>::Id),
              nullptr);
    EXPECT_EQ(model.GetObjects().GetObject("p")->GetInterface(Runtime::TTypeTexts<Core::IRefreshTime>::Id),
              nullptr);
    struct : Core::ICommand
    {
        void Execute() override { order->push_back("enabled"); }
        OrderLog* order;
    } enabled;
    enabled.order = &order;
    model.GetEnabledChangedEvent().AddListener(enabled);

    model.SetEnabled(true);
    model.SetEnabled(true);
    model.SetEnabled(false);
    // The link is paused ahead of both updates, so it resumes with current proxy values, and
    // listeners hear of it last. Three calls give only two "enabled" entries, since repeating true
    // changes nothing. On disabling, the event comes before the pause.
    EXPECT_EQ(order,
              (OrderLog{"pause l", "update p", "update t", "resume l", "enabled", "enabled", "pause l"}));

    order.clear();
    double arrived = 3.0;
    model.EnableProxyUpdates(false);
    // The value arrives while updates are switched off. Switching them on again has to fetch it,
    // as nothing else arrives afterwards; 3.0 lies within the maximum of 10 set above.
    proxy.Arrive(&arrived);
    model.EnableProxyUpdates(true);
    EXPECT_EQ(proxy.GetValue(), 3.0);
    // Switching off visits both proxies in turn; switching on enables and updates one proxy before
    // it moves to the next.
    EXPECT_EQ(order, (OrderLog{"disable p", "disable t", "enable p", "update p", "enable t", "update t"}));

    order.clear();
    model.Clear();
    // The model is already disabled, so Clear fires no "enabled" and pauses nothing; the link is
    // only disconnected.
    EXPECT_EQ(order, (OrderLog{"disconnect l"}));
    // The listener outlasts Clear, so it has to be removed by hand before this local object goes
    // away.
    model.GetEnabledChangedEvent().RemoveListener(&enabled);
}

TEST_F(ModelFixture, PersistentObjectsAreFollowedUntilRemoved)
{
    CCaptureParam gain;
    gain.GetParamInfo().SetMax(1.0);
    SkinModelTests::FakeCollection items;
    ASSERT_TRUE(model.AddObject("gain", &gain, nullptr, 0));
    ASSERT_TRUE(model.AddObject("items", static_cast<DataModel::ICollection*>(&items), nullptr, 0));
    CountingListener changed, notified;
    model.GetPersistentChangedEvent().AddListener(changed);
    model.GetPersistentNotifyEvent().AddListener(notified);

    // An object must be in the model before it can be marked persistent, and marking it twice is
    // refused as well.
    EXPECT_FALSE(model.AddPersistentObject("missing", nullptr, true));
    EXPECT_TRUE(model.AddPersistentObject("gain", nullptr, false));
    EXPECT_FALSE(model.AddPersistentObject("gain", nullptr, false));
    EXPECT_TRUE(model.AddPersistentObject("items", nullptr, true));
    gain.SetValue(0.5);
    // The flag passed for "gain" was false, so its change raises only the changed event. "items"
    // was added with true and raises both, which takes the counts to 2 and 1.
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(notified.count, 0);
    items.SetCount(3);
    EXPECT_EQ(changed.count, 2);
    EXPECT_EQ(notified.count, 1);

    EXPECT_TRUE(model.AddExposedObject("gain", nullptr));
    // Unlike a persistent object, one that is already exposed may be exposed again and still gives
    // true.
    EXPECT_TRUE(model.AddExposedObject("gain", nullptr));
    EXPECT_FALSE(model.AddExposedObject("missing", nullptr));

    // Removal has to end three things at once: the id in the model, its entries in the persistent
    // and exposed lists, and the listening behind them. An unknown id is passed over.
    model.RemoveObject("gain");
    model.RemoveObject("items");
    model.RemoveObject("missing");
    // Both objects are still alive and do change, so a listener left attached would raise the
    // counts.
    gain.SetValue(0.25);
    items.SetCount(1);
    EXPECT_EQ(changed.count, 2);
    EXPECT_EQ(notified.count, 1);
    EXPECT_EQ(model.GetObjects().GetObject("gain"), nullptr);
    EXPECT_TRUE(Ids(model.GetPersistentObjects()).empty());
    EXPECT_TRUE(Ids(model.GetExposedObjectsDictionary()).empty());
    model.Clear();
    model.GetPersistentChangedEvent().RemoveListener(&changed);
    model.GetPersistentNotifyEvent().RemoveListener(&notified);
}

TEST_F(ModelFixture, ClearEmptiesDisablesAndForgetsTheScriptEngine)
{
    SkinModelTests::FakeEngineFactory factory;
    EXPECT_EQ(model.GetScriptEngine(), nullptr);
    EXPECT_EQ(model.SetScriptEngineFactory(&factory), nullptr);
    // Setting a factory creates nothing. This getter only looks, while GetScriptEngine creates the
    // engine on its first call and returns the same one afterwards.
    EXPECT_EQ(model.GetScriptEngineIfCreated(), nullptr);
    AppEngine::IAppScriptEngine* engine = model.GetScriptEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(model.GetScriptEngine(), engine);
    EXPECT_EQ(factory.created, 1);

    model.SetName("main");
    model.AddObject("gain", new CCaptureParam, nullptr, 1);
    model.GetReferencedObjects()->AddExposedPath("gain");
    model.SetEnabled(true);
    model.Clear();
    EXPECT_FALSE(model.IsEnabled());
    // Clear keeps the name and the factory but drops the objects, the referenced paths, the
    // enabled state and the engine.
    EXPECT_STREQ(model.GetName(), "main");
    EXPECT_TRUE(Ids(model.GetObjects()).empty());
    EXPECT_FALSE(model.GetReferencedObjects()->IsExposed("gain"));
    EXPECT_EQ(factory.disconnects, 1);
    EXPECT_EQ(factory.deletions, 1);
    EXPECT_EQ(model.GetScriptEngineIfCreated(), nullptr);
    // The factory is still set, so the next request builds a second engine.
    EXPECT_NE(model.GetScriptEngine(), nullptr);
    EXPECT_EQ(factory.created, 2);
    model.Clear(); // the engine goes before its factory
    // The factory is a local and dies before the fixture's model, which must not be left pointing
    // at it.
    model.SetScriptEngineFactory(nullptr);
    EXPECT_EQ(factory.deletions, 2);
}

// Every kind owned by the model, with the wrappers that listen to them: all
// released once, and each listener before what it listens to.
TEST(SkinModel, OwnedObjectsOfEveryKindAreReleasedOnceListenersFirst)
{
    using SkinModelTests::Counted;
    // These stand outside the inner block because the owned objects write to them while being
    // destroyed, which may be as late as the model's destructor.
    int deletions = 0;
    OrderLog order;
    int expected = 0;
    {
        CSkinModel model(nullptr, nullptr, nullptr);
        // Generic, so the static type of the pointer passed in selects the AddObject overload;
        // that is why the calls below cast. Counting up first yields the ids o1, o2 and so on.
        auto add = [&](auto* object)
        {
            ++expected;
            EXPECT_TRUE(model.AddObject(("o" + std::to_string(expected)).c_str(), object, nullptr, 1));
        };
        add(new Counted<CCaptureParam>(deletions));
        add(static_cast<ParamKind::Const*>(new Counted<CCaptureParam>(deletions)));
        add(static_cast<ParamKind::TimerProxy*>(
            new Counted<SkinModelTests::FakeProxy>(deletions, order, "p")));
        add(static_cast<AppEngine::CurveKind::Writable*>(
            new Counted<DataModel::Objects::CCaptureCurve>(deletions)));
        add(static_cast<AppEngine::SurfaceKind::Writable*>(
            new Counted<DataModel::Objects::CCaptureSurface>(deletions)));
        add(static_cast<StringKind::Writable*>(new Counted<DataModel::Objects::CCaptureString>(deletions)));
        add(static_cast<AppEngine::CustomPropertyKind::Writable*>(
            new Counted<DataModel::Objects::CCaptureCustomProperty>(deletions)));
        add(static_cast<DataModel::IConstActionWrapper*>(
            new Counted<DataModel::Objects::CAction>(deletions)));
        add(static_cast<DataModel::ICollection*>(new SkinModelTests::FakeCollection(&deletions)));
        add(static_cast<Core::IEventProvider*>(new Counted<Core::CEventProvider>(deletions)));
        model.AddLink(new SkinModelTests::FakeLink(order, "l", &deletions), 1);
        // Links have no id and bypass the helper, so this one is counted by hand. It uses up
        // number 11, and the source below becomes o12.
        ++expected;

        // A wrapper the model owns over an object it owns, adopted after it.
        auto* source = new Counted<CCaptureParam>(deletions);
        source->GetParamInfo().SetName("Source");
        add(source);
        // Listens to the source's event and is adopted after it. Releasing in order of adoption
        // would free the event first and leave the wrapper to detach from freed memory.
        auto* wrapper = new Counted<AppEngine::CConstParamFieldWrapper>(
            deletions, const_cast<DataModel::Objects::IConstParamInfo*>(&source->GetInfo()),
            &DataModel::Objects::IConstParamInfo::GetDefault, source->GetValueChangedEvent(), nullptr,
            nullptr);
        add(static_cast<ParamKind::ConstWrapper*>(wrapper));

        model.Clear();
        // Ten objects, the link, the source and its wrapper make 13, all gone by the end of Clear.
        EXPECT_EQ(deletions, expected);
    }
    // The model's destructor has run by now. A higher count would mean that something was released
    // twice.
    EXPECT_EQ(deletions, expected);
}
