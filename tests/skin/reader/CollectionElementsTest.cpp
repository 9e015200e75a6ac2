/*
 * Reads small XML models through the shared fixture and checks what COLLECTION and FOREACH
 * elements leave in the object model: item counts, ids built from item variables, followed
 * collections and logged messages. The CollectionUpdateTest cases skip XML and drive the two
 * collection classes with a hand-written item factory, whose items append their calls to a string
 * list so that the order of a shrink can be compared. The limit tests lower global item limits and
 * must put the earlier ones back, or later tests would run with them.
 */
#include "ReaderTestSupport.h"

#include "core/runtime/IDynamicObject.h"
#include "skin/model/CForEachSkinCollection.h"
#include "skin/model/CModelState.h"
#include "skin/model/CSkinCollection.h"
#include "skin/model/CollectionItemLimits.h"
#include "skin/model/ICollection.h"
#include "skin/model/IObjectsGroup.h"

#include <memory>
#include <string>
#include <vector>

namespace ReaderTest
{
namespace
{

namespace M = Morvo;
using M::AppEngine::CForEachSkinCollection;
using M::AppEngine::CSkinCollection;
using M::AppEngine::ISkinCollectionItem;

class CollectionElementsTest : public ReaderFixture
{
protected:
    M::DataModel::ICollection* Collection(const char* id)
    {
        return m_model.GetObjects().GetCollection(id, false);
    }
    // Ids that end with `suffix`, or hold it anywhere.
    int CountIds(const std::string& suffix, bool anywhere = false) const
    {
        int count = 0;
        // CreateIdIterator hands over a new iterator, which the unique_ptr deletes on return.
        std::unique_ptr<M::Containers::IConstValueIterator<const char*>> ids(
            m_model.GetObjects().CreateIdIterator());
        for (ids->First(); !ids->IsEnd(); ids->Next())
        {
            const std::string id = ids->GetValue();
            const size_t at = id.rfind(suffix);
            // The last occurrence is enough to test for an ending: in list[0].gain the suffix
            // .gain starts at 7, and 7 + 5 is the length 12. The npos test is needed because npos
            // plus the suffix length wraps: for the id list it would give 4, the length of that
            // id, and count a match that is not there.
            count += at != std::string::npos && (anywhere || at + suffix.size() == id.size()) ? 1 : 0;
        }
        return count;
    }
};

TEST_F(CollectionElementsTest, InitialCountsKeepWithinTheirBounds)
{
    struct SCase
    {
        const char* attributes;
        int count;
    };
    // The maximum wins over both the count and the minimum: 5 is cut to 3, and a minimum of 4 is
    // cut to 2. Negative numbers end at 0.
    const SCase cases[] = {
        {R"(count="5" max_count="3")", 3},
        {R"(count="-2")", 0},
        {R"(min_count="4" max_count="2")", 2},
        {R"(min_count="-2")", 0},
    };
    for (const SCase& test : cases)
    {
        // The cases reuse the id list, so the model must be empty before the next one is read.
        m_model.Clear();
        ASSERT_TRUE(Read(std::string(R"(<COLLECTION id="list" )") + test.attributes +
                         R"(><PARAM id="$item_id$.gain"/></COLLECTION>)"))
            << test.attributes;
        ASSERT_NE(Collection("list"), nullptr);
        EXPECT_EQ(Collection("list")->GetCount(), test.count) << test.attributes;
        // Each item holds one gain parameter, so the number of these ids shows that items were
        // really built and the count is not just a stored number.
        EXPECT_EQ(CountIds(".gain"), test.count) << test.attributes;
    }
    // The bounds of the element hold for later counts too.
    Collection("list")->SetCount(-1);
    // The list left by the last case was declared with a minimum of -2, and even that does not let
    // the count fall below 0.
    EXPECT_EQ(Collection("list")->GetCount(), 0);
    m_model.Clear();
    // With no bounds in the element, a negative count still ends at 0 and takes both gain
    // parameters with it.
    ASSERT_TRUE(Read(R"(<COLLECTION id="list" count="2"><PARAM id="$item_id$.gain"/></COLLECTION>)"));
    Collection("list")->SetCount(-1);
    EXPECT_EQ(Collection("list")->GetCount(), 0);
    EXPECT_EQ(CountIds(".gain"), 0);
}

TEST_F(CollectionElementsTest, ItemsPublishInTheParentAndNoPreCompileIdRemains)
{
    ASSERT_TRUE(Read(R"(<COLLECTION id="list" count="2">)"
                     R"(<PARAM id="$item_id$.gain" persistent="true"/></COLLECTION>)"
                     R"(<FOREACH id="fe" collection_id="list"><PARAM id="$item_id$.x"/></FOREACH>)"));
    EXPECT_TRUE(Has("list[0].gain"));
    EXPECT_TRUE(Has("list[1].gain"));
    // The persistent attribute stands in the item template, so it has to reach the parameter of
    // each item, not only the first.
    EXPECT_NE(m_model.GetPersistentObjects().GetObject("list[1].gain"), nullptr);
    EXPECT_TRUE(Has("fe[1].x"));
    // The search must accept the brackets anywhere, since an id with an empty index, such as
    // list[].gain, has more text after them.
    EXPECT_EQ(CountIds("[]", true), 0);
    EXPECT_TRUE(Has("list.count"));
    EXPECT_TRUE(Has("fe.count"));
    EXPECT_EQ(Param("list.count")->GetValue(), 2.0);
    // The count parameter works in both directions: writing 3 to it resizes the list, the FOREACH
    // grows from 2 to 3 items, and its own count parameter then reads 3.
    Param("list.count")->SetValue(3.0);
    EXPECT_TRUE(Has("fe[2].x"));
    EXPECT_EQ(m_model.GetObjects().GetConstParam("fe.count", false)->GetValue(), 3.0);
}

TEST_F(CollectionElementsTest, ForEachFollowsTheSmallestAndSeesEachItem)
{
    // The FOREACH has min(3, 5) = 3 items. Its template sees its own item id and one variable per
    // followed collection, named after that collection's id, so item 1 expands to fe[1], a[1] and
    // b[1].
    ASSERT_TRUE(Read(R"(<COLLECTION id="a" count="3"><PARAM id="$item_id$.p"/></COLLECTION>)"
                     R"(<COLLECTION id="b" count="5"><PARAM id="$item_id$.p"/></COLLECTION>)"
                     R"(<FOREACH id="fe" collection_id="a;b">)"
                     R"(<STRING id="$item_id$.s" default="$item_id$|$a_item_id$|$b_item_id$"/></FOREACH>)"));
    EXPECT_EQ(m_model.GetObjects().GetConstCollection("fe", false)->GetCount(), 3);
    ASSERT_NE(m_model.GetObjects().GetString("fe[1].s", false), nullptr);
    EXPECT_STREQ(m_model.GetObjects().GetString("fe[1].s", false)->GetValue(), "fe[1]|a[1]|b[1]");
    EXPECT_FALSE(Has("fe[3].s"));
    // The smallest count is now 1, so fe[1] goes although b still has five items.
    Collection("a")->SetCount(1);
    EXPECT_FALSE(Has("fe[1].s"));
}

TEST_F(CollectionElementsTest, BadElementsGiveTheirErrors)
{
    EXPECT_FALSE(Read(R"(<COLLECTION count="2"><PARAM id="$item_id$.g"/></COLLECTION>)"
                      R"(<FOREACH id="f"><PARAM id="$item_id$.x"/></FOREACH>)"));
    // Both element errors appear in one read, so the reader goes on after the first bad element
    // and adds the fatal line at the end.
    EXPECT_EQ(Errors(), (Strings{"Cannot create collection, id field is empty.",
                                 "Cannot create \"foreach\" collection, collection_id field is empty.",
                                 "Fatal error: model parsing failed"}));

    m_model.Clear();
    m_log.Clear();
    EXPECT_FALSE(
        Read(R"(<COLLECTION id="c" count="1"><PARAM id="$item_id$.p"/></COLLECTION>)"
             R"(<PARAM id="notlist"/>)"
             R"(<FOREACH id="f" collection_id="missing;notlist;c"><PARAM id="$item_id$.x"/></FOREACH>)"));
    // Failed lookups are reported to the lookup log, not to the reader's own log, and c adds no
    // entry because it was found.
    EXPECT_EQ(Texts(m_lookupLog, 0),
              (Strings{"missing: Unknown identifier (object does not exist).",
                       "notlist: Unknown read only collection identifier (wrong object type)."}));
    // The failed build applies no count; the FOREACH still follows "c".
    Collection("c")->SetCount(1);
    EXPECT_TRUE(Has("f[0].x"));
}

TEST_F(CollectionElementsTest, GroupLosesRemovedItemsAndOrderOfDeclarationDoesNotMatter)
{
    // The FOREACH and its link refer to a collection that is declared after them, and the read
    // must still succeed.
    ASSERT_TRUE(Read(R"(<FOREACH id="fe" collection_id="list"><PARAM id="$item_id$.x"/>)"
                     R"(<PARAM_LINK from="$list_item_id$.gain" to="$item_id$.x"/></FOREACH>)"
                     R"(<COLLECTION id="list" count="2"><PARAM id="$item_id$.gain" persistent="true"/>)"
                     R"(</COLLECTION><GROUP id="all" object_ids="list[1].gain" persistent="true"/>)"));
    M::DataModel::IObjectsGroup* group = m_model.GetObjects().GetGroup("all", false);
    ASSERT_NE(group, nullptr);
    EXPECT_NE(group->GetContent().GetObject("list[1].gain"), nullptr);
    Collection("list")->SetCount(1);
    // The group has to drop the parameter along with its item, or it would go on offering an
    // object that no longer exists.
    EXPECT_EQ(group->GetContent().GetObject("list[1].gain"), nullptr);
    M::AppEngine::CModelState state;
    // The state is saved while the gain is still 0, so loading it must undo the 0.5 written in
    // between.
    m_model.SaveState(state);
    Param("list[0].gain")->SetValue(0.5);
    m_model.LoadState(state, false);
    EXPECT_EQ(Param("list[0].gain")->GetValue(), 0.0);
    m_model.Clear();
    EXPECT_FALSE(Has("list[0].gain"));
}

// Records what the collection asks of its items, in order.
class RecordingItem : public ISkinCollectionItem
{
public:
    RecordingItem(std::string name, Strings& calls) : m_name(std::move(name)), m_calls(calls) {}
    void Disconnect() override { m_calls.push_back("disconnect " + m_name); }

private:
    std::string m_name;
    Strings& m_calls;
};

// Keeps its items in a vector of slots. Growth adds empty slots first and fills them by index; a
// shrink empties slots first and cuts the vector last. Going from 3 to 1, indexes 1 and 2 stay
// valid until EndCountChange(-2). Only disconnects and deletes are recorded, so creating items
// leaves no trace in the list.
class RecordingFactory : public M::AppEngine::ISkinCollectionItemFactory
{
public:
    RecordingFactory(std::string name, Strings& calls) : m_name(std::move(name)), m_calls(calls) {}
    int GetCount() const override { return static_cast<int>(m_items.size()); }
    void BeginCountChange(int delta) override
    {
        // CreateItem writes by index without growing the vector, so the slots must exist before it
        // is called.
        if (delta > 0)
            m_items.resize(m_items.size() + static_cast<size_t>(delta));
    }
    bool CreateItem(int index, const M::Containers::IConstNamedAttributes&) override
    {
        m_items[static_cast<size_t>(index)] =
            std::make_unique<RecordingItem>(m_name + std::to_string(index), m_calls);
        return true;
    }
    bool CreatePreCompileItem(int index, const M::Containers::IConstNamedAttributes& variables) override
    {
        return CreateItem(index, variables);
    }
    void DeleteItem(int index) override
    {
        m_calls.push_back("delete " + m_name + std::to_string(index));
        m_items[static_cast<size_t>(index)].reset();
    }
    // Gives null for a slot that is not yet filled or already emptied; the factory keeps
    // ownership.
    ISkinCollectionItem* GetItem(int index) override { return m_items[static_cast<size_t>(index)].get(); }
    void EndCountChange(int delta) override
    {
        // The sign is turned before the cast, because the size is unsigned: 3 slots and a delta of
        // -2 leave 1.
        if (delta < 0)
            m_items.resize(m_items.size() - static_cast<size_t>(-delta));
    }

private:
    std::string m_name;
    Strings& m_calls;
    std::vector<std::unique_ptr<RecordingItem>> m_items;
};

class EventRecorder : public M::Core::TIArgCommand<int>, public M::Core::ICommand
{
public:
    explicit EventRecorder(Strings& calls) : m_calls(calls) {}
    void Execute(int count) override { m_calls.push_back("changing " + std::to_string(count)); }
    void Execute() override { m_calls.push_back("changed"); }

private:
    Strings& m_calls;
};

TEST(CollectionUpdateTest, ShrinkDisconnectsThenDeletesAndForEachFollows)
{
    // Declared before the collections so that it outlives them and anything their items still
    // record on the way out.
    Strings calls;
    CSkinCollection list("list");
    list.SetItemFactory(new RecordingFactory("c", calls));
    CForEachSkinCollection forEach("fe");
    forEach.SetItemFactory(new RecordingFactory("f", calls));
    list.SetCount(3);
    forEach.AddFollowedCollection("list", list);
    // Following a list of three items brings the FOREACH to three at once, without a SetCount of
    // its own.
    EXPECT_EQ(forEach.GetCount(), 3);
    EventRecorder recorder(calls);
    // The recorder has two command bases, and the cast picks the one this event takes.
    list.GetCountChangingEvent().AddListener(static_cast<M::Core::TIArgCommand<int>&>(recorder));
    list.GetCountChangedEvent().AddListener(static_cast<M::Core::ICommand&>(recorder));
    calls.clear();
    list.SetCount(3);
    // Setting the count it already has must raise no event and touch no item.
    EXPECT_TRUE(calls.empty());
    list.SetCount(1);
    // Going from 3 to 1, the FOREACH items let go before the list deletes c1 and c2, so they never
    // hold on to a deleted item. They are disconnected again just before their own deletion, so an
    // item's Disconnect must bear a second call. The changed event comes after both collections
    // have finished.
    EXPECT_EQ(calls, (Strings{"disconnect f1", "disconnect f2", "changing 1", "disconnect c1",
                              "disconnect c2", "delete c1", "delete c2", "disconnect f1", "disconnect f2",
                              "delete f1", "delete f2", "changed"}));
    // The recorder is destroyed before the list, so it has to leave both events first.
    list.GetCountChangingEvent().RemoveListener(static_cast<M::Core::TIArgCommand<int>*>(&recorder));
    list.GetCountChangedEvent().RemoveListener(static_cast<M::Core::ICommand*>(&recorder));
}

TEST(CollectionUpdateTest, CountSetDuringAChangeIsCaughtUp)
{
    Strings calls;
    CSkinCollection list("list");
    list.SetItemFactory(new RecordingFactory("c", calls));
    struct SRaise : M::Core::TIArgCommand<int>
    {
        CSkinCollection* list;
        void Execute(int count) override
        {
            // The test for 2 keeps the listener from reacting to the change to 5 that it causes
            // itself.
            if (count == 2)
                list->SetCount(5);
        }
    } raise;
    raise.list = &list;
    list.GetCountChangingEvent().AddListener(raise);
    list.SetCount(2);
    EXPECT_EQ(list.GetCount(), 5);
    // The factory is asked as well, since the collection could report 5 while the items of the
    // inner request were still missing.
    EXPECT_EQ(list.GetItemFactory()->GetCount(), 5);
    list.GetCountChangingEvent().RemoveListener(&raise);
}

// Lowers the limits for one test.
class CollectionLimitsTest : public CollectionElementsTest
{
protected:
    // Setting the limits returns the earlier ones, which the destructor puts back. Here 100 bounds
    // the items built and 16 the nesting depth.
    CollectionLimitsTest() : m_previous(M::AppEngine::SetCollectionItemLimits({100, 100000, 16})) {}
    ~CollectionLimitsTest() override { M::AppEngine::SetCollectionItemLimits(m_previous); }

    M::AppEngine::SCollectionItemLimits m_previous;
};

TEST_F(CollectionLimitsTest, HugeCountIsLimitedWithAWarning)
{
    ASSERT_TRUE(Read(R"(<COLLECTION id="big" count="100000"/>)"));
    // The cap on the count is separate from the lowered item limit: 100000 becomes 65536, not 100.
    EXPECT_EQ(Collection("big")->GetCount(), 65536);
    ASSERT_FALSE(Warnings().empty());
    EXPECT_EQ(Warnings().front(), "big: collection count limited to 65536");
    const M::Runtime::IDynamicObject* countObject = m_model.GetObjects().GetObject("big.count");
    ASSERT_NE(countObject, nullptr);
    // The parameter's range still reaches the largest 32-bit int; the cap is not part of its
    // description.
    EXPECT_EQ(Param("big.count")->GetInfo().GetMax(), 2147483647.0);
}

TEST_F(CollectionLimitsTest, NestedCollectionsStopAtTheItemLimit)
{
    // Built in full, this would give 20 outer and 20 * 20 inner parameters, 420 in all. The inner
    // collection names its variable sub, so that item_id still means the outer item.
    ASSERT_TRUE(Read(
        R"(<COLLECTION id="outer" count="20"><PARAM id="$item_id$.p"/>)"
        R"(<COLLECTION id="$item_id$.inner" item_name="sub" count="20"><PARAM id="$sub$.p"/></COLLECTION>)"
        R"(</COLLECTION>)"));
    EXPECT_LE(CountIds(".p"), 100);
    EXPECT_GT(CountIds(".p"), 50);
    // One warning under the outermost id stands for all the items left out.
    EXPECT_EQ(Warnings(), Strings{"outer: collection items not built: limit of 65536 items, 1048576 elements "
                                  "or 16 levels reached"});
    // The limit stops the building of items but leaves the declared count alone.
    EXPECT_EQ(Collection("outer")->GetCount(), 20);
}

TEST_F(CollectionLimitsTest, NestingStopsAtSixteenLevels)
{
    // Each level names its item variable after itself: an inner level's
    // content is replayed with the outer ones' variables too.
    std::string body;
    // The text is built from the inside out, so level 20 is made first and each pass wraps what is
    // there. Level 1 is top; level 2 takes its id from i1 and becomes top[0].c, with the parameter
    // top[0].c[0].p.
    for (int level = 20; level > 0; --level)
    {
        const std::string item = "i" + std::to_string(level);
        const std::string outer = level == 1 ? "top" : "$i" + std::to_string(level - 1) + "$.c";
        body = R"(<COLLECTION id=")" + outer + R"(" item_name=")" + item + R"(" count="1"><PARAM id="$)" +
               item + R"($.p"/>)" + body + "</COLLECTION>";
    }
    ASSERT_TRUE(Read(body));
    // Each level adds one parameter, so 16 of them mean that levels 17 to 20 were left out.
    EXPECT_EQ(CountIds(".p"), 16);
    EXPECT_EQ(Warnings().size(), 1u);
    m_model.Clear();
}

} // namespace
} // namespace ReaderTest
