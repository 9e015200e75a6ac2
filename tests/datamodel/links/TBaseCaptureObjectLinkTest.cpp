/*
 * Fixes the order of writes, captures and enabled events for a link between one source and one
 * target. Most cases act on a fresh fixture and compare one log with the expected entries, so the
 * order between the target's and the link's events counts too. Enabling, resuming and reconnecting
 * synchronise the target unless trigger-on-modify is set, and forward a capture the source holds.
 * Disconnect ends such a capture and keeps the link enabled, whereas the destructor just leaves
 * the source's events.
 */
#include "datamodel/links/TCaptureObjectLink.h"

#include "LinkTestSupport.h"

#include "core/events/CEventProvider.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using LinkTests::Recorder;
using Morvo::DataModel::IConstCaptureParam;
using Morvo::DataModel::ICaptureParam;
using Morvo::DataModel::Objects::CCaptureParam;

namespace
{

using ParamLink = Morvo::DataModel::TCaptureObjectLink<IConstCaptureParam, ICaptureParam>;

// A link constructed with source (0.5) and target (0), disabled; the log
// holds the target's writes and captures and the link's enabled events.
struct Fixture
{
    Fixture()
    {
        // Three different values, so a written value tells which source it came from.
        LinkTests::Configure(source, 0.5);
        LinkTests::Configure(other, 0.25);
        LinkTests::Configure(target, 0.0);
        link = std::make_unique<ParamLink>(&source, &target);
        LinkTests::WatchTarget(log, target);
        log.Watch(&link->GetEnabledChangedEvent(),
                  [this] { return std::string(link->IsEnabled() ? "enabled" : "disabled"); });
    }
    // Disconnects while the parameters and the log still exist. The members then go in reverse
    // order, the log first, so it can remove its listeners from live events.
    ~Fixture() { link->Disconnect(); }

    CCaptureParam source, other, target;
    std::unique_ptr<ParamLink> link;
    Recorder log;
};

bool HasListeners(Morvo::Core::IEventProvider* event)
{
    // The interface does not offer the question, so the concrete class is needed. The cast to a
    // reference throws std::bad_cast for any other provider.
    return dynamic_cast<Morvo::Core::CEventProvider&>(*event).HasListeners();
}

struct Case
{
    const char* name;
    std::function<void(Fixture&)> run;
    std::vector<std::string> expected;
    bool enabledAfter;
};

TEST(TBaseCaptureObjectLinkTest, LifecycleEdgeCases)
{
    const std::vector<Case> cases = {
        {"constructed connected writes nothing", [](Fixture&) {}, {}, false},
        {"enabling writes once, enabling again fires nothing",
         [](Fixture& f)
         {
             f.link->SetEnabled(true);
             // The second call finds the link already enabled: no write and no event.
             f.link->SetEnabled(true);
         },
         {"write 0.5", "enabled"},
         true},
        {"new source on an enabled link: false, then true, written from the new source",
         [](Fixture& f)
         {
             f.link->SetEnabled(true);
             f.log.entries.clear();
             // The link is switched off, given the new source and switched on again, with the
             // write before "enabled". A listener of that event therefore finds the target already
             // up to date.
             f.link->SetSource(&f.other);
         },
         {"disabled", "write 0.25", "enabled"},
         true},
        {"trigger-on-modify writes only on a change of the source",
         [](Fixture& f)
         {
             f.link->SetTriggerOnModify(true);
             f.link->SetEnabled(true);
             // Neither enabling, setting the target nor resuming writes here; the 0.5 of the
             // source does not appear in the log. Setting the target also fires no enabled events,
             // unlike SetSource.
             f.link->SetTarget(&f.target);
             f.link->Pause(true);
             f.link->Pause(false);
             f.source.SetValue(0.75);
         },
         {"enabled", "write 0.75"},
         true},
        {"resuming re-synchronises without an enabled event",
         [](Fixture& f)
         {
             f.link->SetEnabled(true);
             f.link->Pause(true);
             // Ignored during the pause and caught up on resuming. A pause leaves the enabled
             // state as it is, so no event follows "write 0.75".
             f.source.SetValue(0.75);
             f.link->Pause(false);
         },
         {"write 0.5", "enabled", "write 0.75"},
         true},
        {"resuming a link that is not paused, or disabled, does nothing",
         [](Fixture& f)
         {
             // The link is disabled in this case, so neither call has anything to resume and the
             // change between them is not written.
             f.link->Pause(false);
             f.link->Pause(true);
             f.source.SetValue(0.75);
             f.link->Pause(false);
         },
         {},
         false},
        {"a disabled link with a target set writes nothing",
         [](Fixture& f) { f.link->SetTarget(&f.target); },
         {},
         false},
        {"after Disconnect the link stays enabled and works again once reconnected",
         [](Fixture& f)
         {
             f.link->SetEnabled(true);
             f.log.entries.clear();
             // Switches off and on again, the first two entries. SetSource adds the next pair but
             // has no target to write yet; SetTarget then writes 0.75, and the last change writes
             // 1.
             f.link->Disconnect();
             f.source.SetValue(0.75);
             f.link->SetSource(&f.source);
             f.link->SetTarget(&f.target);
             f.source.SetValue(1.0);
         },
         {"disabled", "enabled", "disabled", "enabled", "write 0.75", "write 1"},
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fixture f;
        c.run(f);
        // Compared before the fixture is destroyed, because its Disconnect can add further
        // entries.
        EXPECT_EQ(f.log.entries, c.expected);
        EXPECT_EQ(f.link->IsEnabled(), c.enabledAfter);
    }
}

// The log shows the target's captures; the link starts enabled.
TEST(TBaseCaptureObjectLinkTest, ForwardsCapturesAcrossPauseDisableAndLetGo)
{
    struct CaptureCase
    {
        const char* name;
        std::function<void(Fixture&)> run;
        std::vector<std::string> expected;
        bool targetCapturing;
    };
    // Lives outside the fixtures, so it still exists when a link that was given it as a target
    // disconnects.
    CCaptureParam spare;
    const std::vector<CaptureCase> cases = {
        {"forwarded while active",
         [](Fixture& f)
         {
             f.source.BeginCapture();
             f.source.EndCapture();
         },
         {"begin", "end"},
         false},
        {"a capture the source holds is forwarded on activation",
         [](Fixture& f)
         {
             f.link->SetEnabled(false);
             // Begun while the link is disabled, so nothing is forwarded yet. Enabling looks at
             // the state of the source and passes the capture on before it reports "enabled".
             f.source.BeginCapture();
             f.log.entries.clear();
             f.link->SetEnabled(true);
         },
         {"begin", "enabled"},
         true},
        {"paused: the target keeps capturing and the source's end is ignored",
         [](Fixture& f)
         {
             f.source.BeginCapture();
             f.link->Pause(true);
             // The end is lost for the target, which goes on capturing until the link resumes, is
             // disabled or disconnects.
             f.source.EndCapture();
         },
         {"begin"},
         true},
        {"resuming ends the capture and begins again while the source captures",
         [](Fixture& f)
         {
             f.source.BeginCapture();
             f.link->Pause(true);
             f.source.EndCapture();
             // The source is capturing again by the time the link resumes, yet the target gets
             // "end" and then "begin", so the old gesture and the new one stay separate.
             f.source.BeginCapture();
             f.link->Pause(false);
         },
         {"begin", "end", "begin"},
         true},
        {"disabling ends the capture",
         [](Fixture& f)
         {
             f.source.BeginCapture();
             f.link->SetEnabled(false);
         },
         {"begin", "end", "disabled"},
         false},
        {"a new target: the capture ends on the old one",
         [&spare](Fixture& f)
         {
             f.source.BeginCapture();
             // The log watches the old target alone: its "end" comes from this call, and the
             // source's end that follows must not add a second one.
             f.link->SetTarget(&spare);
             f.source.EndCapture();
         },
         {"begin", "end"},
         false},
        {"Disconnect ends the capture on the target",
         [](Fixture& f)
         {
             f.source.BeginCapture();
             // The capture ends before the enabled events fire, so their listeners find the target
             // at rest.
             f.link->Disconnect();
         },
         {"begin", "end", "disabled", "enabled"},
         false},
    };
    for (const CaptureCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.link->SetEnabled(true);
        // Drops the entries from enabling, "write 0.5" and "enabled", which would otherwise stand
        // at the start of every case.
        f.log.entries.clear();
        c.run(f);
        EXPECT_EQ(f.log.entries, c.expected);
        EXPECT_EQ(f.target.IsCapturing(), c.targetCapturing);
        // Some cases leave captures open. They are closed here so that the shared spare parameter
        // starts the next case without one.
        f.link->Disconnect();
        f.source.EndCapture();
        spare.EndCapture();
    }
}

// The destructor only leaves the source's events: nothing fires, the target
// is not touched.
TEST(TBaseCaptureObjectLinkTest, DestructionLeavesTheSourceAndFiresNothing)
{
    CCaptureParam source, target;
    LinkTests::Configure(source, 0.5);
    LinkTests::Configure(target, 0.0);
    Recorder log;
    LinkTests::WatchTarget(log, target);
    {
        auto link = std::make_unique<ParamLink>(&source, &target);
        link->SetEnabled(true);
        // Opens a capture on the target as well, which a destructor that disconnected would end.
        source.BeginCapture();
        log.Watch(&link->GetEnabledChangedEvent(), [] { return std::string("enabled changed"); });
        // Cleared last before the reset, so whatever is in the log afterwards comes from the
        // destructor.
        log.entries.clear();
        link.reset();
        // The event of the link is gone with it, and the log's destructor would otherwise try to
        // remove its listener from there.
        log.Forget();
    }
    EXPECT_TRUE(log.entries.empty());
    // Still capturing, since nobody ended it: code that wants the target released has to call
    // Disconnect before it destroys the link.
    EXPECT_TRUE(target.IsCapturing());
    EXPECT_FALSE(HasListeners(source.GetValueChangedEvent()));
    EXPECT_FALSE(HasListeners(source.GetBeginCaptureEvent()));
    EXPECT_FALSE(HasListeners(source.GetEndCaptureEvent()));
}

} // namespace
