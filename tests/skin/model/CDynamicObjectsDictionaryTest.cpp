/*
 * Checks a dictionary that stores dynamic objects under string ids, with a flag per entry saying
 * whether the dictionary owns the object. The tests follow entries from Add to Detach, Remove,
 * Clear or the dictionary's own end, and count deletions to see who released what. Listeners on
 * the added and removed events look entries up, or remove them, while the dictionary is in the
 * middle of a change. Refused ids are checked through the message log, and iterators over objects
 * and ids are compared with each other.
 */
#include "skin/model/CDynamicObjectsDictionary.h"

#include "ModelTestSupport.h"

#include "core/events/TCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

using Morvo::AppEngine::CDynamicObjectsDictionary;
using Morvo::CoreUtilities::CMemMessageLog;
using Morvo::Runtime::IDynamicObject;
using SkinModelTests::CountingObject;
using Entry = Morvo::AppEngine::IConstSkinDynamicObjectsDictionary::Entry;

namespace
{

// Runs a callback for each entry an event passes.
class EntryListener : public Morvo::Core::TIArgCommand<Entry&>
{
public:
    // Registers itself for as long as it lives, and the destructor takes it out again. The event
    // must therefore outlive the listener, which also means the dictionary that holds the event
    // must.
    EntryListener(Morvo::AppEngine::IConstSkinDynamicObjectsDictionary::EntryEvent& event,
                  std::function<void(Entry&)> callback)
        : m_event(event), m_callback(std::move(callback))
    {
        m_event.AddListener(*this);
    }
    ~EntryListener() override { m_event.RemoveListener(this); }
    void Execute(Entry& entry) override { m_callback(entry); }

private:
    Morvo::AppEngine::IConstSkinDynamicObjectsDictionary::EntryEvent& m_event;
    std::function<void(Entry&)> m_callback;
};

struct DictionaryFixture : ::testing::Test
{
    // CountingObjects given this address raise it when they are deleted.
    int deletions = 0;
    CMemMessageLog log;
    // Declared after the counters and the log it reports to.
    std::unique_ptr<CDynamicObjectsDictionary> dictionary = std::make_unique<CDynamicObjectsDictionary>(&log);
};

} // namespace

TEST_F(DictionaryFixture, DuplicateIdIsRefusedReportedAndReleasedOnlyWhenOwned)
{
    auto* first = new CountingObject(&deletions);
    ASSERT_TRUE(dictionary->Add("a", first, 1));
    // A refused Add still takes an owned object and deletes it at once, which is the one deletion
    // counted here. The caller must not use or delete the pointer after the call.
    EXPECT_FALSE(dictionary->Add("a", new CountingObject(&deletions), 1));
    EXPECT_EQ(deletions, 1);
    // This object lives on the stack, so deleting it would be an error. The 0 makes the refusal
    // leave it alone and the counter stays at 1.
    CountingObject lent(&deletions);
    EXPECT_FALSE(dictionary->Add("a", &lent, 0));
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(dictionary->GetObject("a"), first);
    // Both refusals so far, owned and lent, give the same text, so it is expected twice.
    const std::string text = "'a' : this object identifier already exists, use another identifier.";
    EXPECT_EQ(SkinModelTests::Texts(log), (std::vector<std::string>{text, text}));

    // Without a log nothing is reported, the rest is the same.
    dictionary->SetMessageLog(nullptr);
    EXPECT_FALSE(dictionary->Add("a", &lent, 0));
    EXPECT_EQ(log.GetEntryCount(), 2);
}

TEST_F(DictionaryFixture, NullAndEmptyIdsAreRefusedAndCaseIsKept)
{
    // A null id is treated like an empty one: both objects are deleted, and both messages show ''
    // in place of the id.
    EXPECT_FALSE(dictionary->Add(nullptr, new CountingObject(&deletions), 1));
    EXPECT_FALSE(dictionary->Add("", new CountingObject(&deletions), 1));
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(SkinModelTests::Texts(log),
              (std::vector<std::string>(2, "'' : this object identifier is empty.")));
    EXPECT_EQ(dictionary->GetSize(), 0u);

    CountingObject upper, lower;
    EXPECT_TRUE(dictionary->Add("Gain", &upper, 0));
    EXPECT_TRUE(dictionary->Add("gain", &lower, 0));
    EXPECT_EQ(dictionary->GetObject("Gain"), &upper);
    EXPECT_EQ(dictionary->GetObject("gain"), &lower);
    EXPECT_EQ(dictionary->GetObject(nullptr), nullptr);
    // Neither "Gain" nor "gain" answers to another spelling.
    EXPECT_EQ(dictionary->GetObject("GAIN"), nullptr);
}

TEST_F(DictionaryFixture, ListenersFindTheObjectOnArrivalAndDeparture)
{
    CountingObject a, b;
    std::vector<std::string> seen;
    // The added event comes when the entry can already be found, and the removed event while it
    // still can, so a listener may look up the id it is told about in both cases.
    EntryListener added(dictionary->GetObjectAddedEvent(),
                        [&](Entry& entry)
                        {
                            EXPECT_EQ(dictionary->GetObject(entry.id), entry.object);
                            seen.push_back(std::string("+") + entry.id);
                        });
    EntryListener removed(dictionary->GetObjectRemovedEvent(),
                          [&](Entry& entry)
                          {
                              EXPECT_EQ(dictionary->GetObject(entry.id), entry.object);
                              seen.push_back(std::string("-") + entry.id);
                          });
    dictionary->Add("a", &a, 0);
    dictionary->Add("b", &b, 0);
    // The -1 shows whether Detach writes the flag. For a lent object it becomes 0, and for an
    // unknown id further down it stays -1.
    int owned = -1;
    EXPECT_EQ(dictionary->Detach("a", owned), &a);
    EXPECT_EQ(owned, 0);
    dictionary->Remove("b");
    // The second removal finds nothing and raises no event, so "-b" appears once in the list.
    dictionary->Remove("b");
    owned = -1;
    EXPECT_EQ(dictionary->Detach("b", owned), nullptr);
    EXPECT_EQ(owned, -1);
    EXPECT_EQ(seen, (std::vector<std::string>{"+a", "+b", "-a", "-b"}));
}

TEST_F(DictionaryFixture, DetachHandsOverOwnershipAndRemoveDeletes)
{
    auto* object = new CountingObject(&deletions);
    dictionary->Add("x", object, 1);
    int owned = 0;
    // Detach deletes nothing and reports 1, so from here the test is responsible for the object.
    EXPECT_EQ(dictionary->Detach("x", owned), object);
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(dictionary->GetObject("x"), nullptr);

    // The id is free again after Detach. Adding the same pointer with 1 gives ownership back, and
    // Remove then makes the single deletion.
    dictionary->Add("x", object, 1);
    dictionary->Remove("x");
    EXPECT_EQ(deletions, 1);
}

TEST_F(DictionaryFixture, RemovedListenerThatRemovesTheSameIdReleasesOnce)
{
    dictionary->Add("x", new CountingObject(&deletions), 1);
    dictionary->Add("y", new CountingObject(&deletions), 1);
    // Keeps the callback from calling itself without end should the nested Remove raise the event
    // again for the same entry.
    bool inside = false;
    EntryListener removed(dictionary->GetObjectRemovedEvent(),
                          [&](Entry& entry)
                          {
                              if (inside)
                                  return;
                              inside = true;
                              dictionary->Remove(entry.id);
                              inside = false;
                          });
    // The listener removes "x" while the outer Remove is still announcing it. The outer call has
    // to notice that the entry has gone, or the object would be deleted twice.
    dictionary->Remove("x");
    EXPECT_EQ(deletions, 1);

    int owned = -1;
    // Here the listener deletes the object during Detach. Returning the pointer would hand the
    // caller a dead object, so the result is null.
    EXPECT_EQ(dictionary->Detach("y", owned), nullptr); // gone with the listener's removal
    EXPECT_EQ(deletions, 2);
}

TEST_F(DictionaryFixture, ClearVisitsEachEntryOnceAndVisitedIdsAreGone)
{
    std::vector<std::string> ids;
    for (int i = 0; i < 20; ++i)
    {
        ids.push_back("id" + std::to_string(i));
        dictionary->Add(ids.back().c_str(), new CountingObject(&deletions), 1);
    }
    std::set<std::string> visited;
    int foundVisited = 0;
    EntryListener removed(dictionary->GetObjectRemovedEvent(),
                          [&](Entry& entry)
                          {
                              EXPECT_EQ(dictionary->GetObject(entry.id), entry.object);
                              // Runs before the current id joins the set, so it looks up just the
                              // entries announced earlier. Those must be gone already, while the
                              // current one can still be found.
                              for (const std::string& id : visited)
                                  if (dictionary->GetObject(id.c_str()))
                                      ++foundVisited;
                              visited.insert(entry.id);
                          });
    dictionary->Clear();
    // With 20 distinct ids visited and 20 deletions, no entry was skipped and no object was
    // released twice.
    EXPECT_EQ(visited.size(), 20u);
    EXPECT_EQ(foundVisited, 0);
    EXPECT_EQ(deletions, 20);
    EXPECT_EQ(dictionary->GetSize(), 0u);
}

TEST_F(DictionaryFixture, TearDownAnnouncesAndDeletesTheRemainingObjects)
{
    CountingObject lent(&deletions);
    dictionary->Add("owned", new CountingObject(&deletions), 1);
    dictionary->Add("lent", &lent, 0);
    int announced = 0;
    {
        // The inner scope ends the listener before dictionary.reset(). Its destructor unregisters
        // from an event that belongs to the dictionary, so it must not run later than that.
        EntryListener removed(dictionary->GetObjectRemovedEvent(), [&](Entry&) { ++announced; });
        dictionary->Clear();
    }
    dictionary->Add("again", new CountingObject(&deletions), 1);
    dictionary.reset();
    // Clear announces both entries but deletes just the owned one. The second deletion is "again",
    // released with the dictionary after the listener has gone, so the count of announcements
    // stays at 2.
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(deletions, 2);
}

TEST_F(DictionaryFixture, IteratorsStartDoneAndWalkInOneOrder)
{
    {
        std::unique_ptr<Morvo::Containers::IConstIterator<IDynamicObject>> it(
            dictionary->CreateConstIterator());
        // On an empty dictionary the iterator is done both before and after First.
        EXPECT_TRUE(it->IsDone());
        it->First();
        EXPECT_TRUE(it->IsDone());
    }
    std::vector<std::unique_ptr<CountingObject>> objects;
    for (int i = 0; i < 50; ++i)
    {
        objects.push_back(std::make_unique<CountingObject>());
        // The id text is a temporary that dies with this statement, so the walk below depends on
        // the dictionary keeping its own copy. The objects are lent and stay with the vector.
        dictionary->Add(("o" + std::to_string(i)).c_str(), objects.back().get(), 0);
    }
    std::unique_ptr<Morvo::Containers::IIterator<IDynamicObject>> objectsIt(dictionary->CreateIterator());
    std::unique_ptr<Morvo::Containers::IConstIterator<IDynamicObject>> constIt(
        dictionary->CreateConstIterator());
    std::unique_ptr<Morvo::Containers::IConstValueIterator<const char*>> idIt(dictionary->CreateIdIterator());
    // A new iterator counts as finished, even over 50 entries, until First is called.
    EXPECT_TRUE(objectsIt->IsDone());
    EXPECT_TRUE(idIt->IsEnd());
    objectsIt->First();
    constIt->First();
    idIt->First();
    std::set<std::string> seen;
    // The id iterator alone ends the loop. The checks inside catch an object iterator that stops
    // early, and those after the loop catch one that runs on. Looking up the object by id shows
    // that both walks stand on the same entry.
    for (; !idIt->IsEnd(); objectsIt->Next(), constIt->Next(), idIt->Next())
    {
        ASSERT_FALSE(objectsIt->IsDone());
        EXPECT_EQ(objectsIt->GetCurrent(), dictionary->GetObject(idIt->GetValue()));
        EXPECT_EQ(constIt->GetCurrent(), objectsIt->GetCurrent());
        seen.insert(idIt->GetValue());
    }
    EXPECT_TRUE(objectsIt->IsDone());
    EXPECT_TRUE(constIt->IsDone());
    // A set drops repeats, so a size of 50 means that each id was met.
    EXPECT_EQ(seen.size(), 50u);

    objectsIt->First();
    // Stop ends a walk that still had entries ahead, and there is no current object from then on.
    objectsIt->Stop();
    EXPECT_TRUE(objectsIt->IsDone());
    EXPECT_EQ(objectsIt->GetCurrent(), nullptr);
}
