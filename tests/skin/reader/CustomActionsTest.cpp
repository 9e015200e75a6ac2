/*
 * Registers a factory that counts its work under the action type Count and checks how the reader
 * and the model handle the actions it makes. For an ACTION element the reader has the factory
 * create an action, connects it, and adds it to the model in a wrapper that passes on Execute and
 * Disconnect. A read that keeps only referenced objects first runs a pre-parse with a temporary
 * action, so one element may create two. Factory and actions write to one CustomRecord, which must
 * outlive them both.
 */
#include "ReaderTestSupport.h"

#include "core/strings/CStringTokenizer.h"
#include "datamodel/binding/IConstAction.h"
#include "skin/reader/CCustomActionWrapper.h"
#include "skin/reader/IAppModelConnect.h"
#include "skin/reader/ICustomAction.h"

namespace ReaderTest
{
namespace
{

using Morvo::AppEngine::IAppModelConnect;
using Morvo::AppEngine::ICustomAction;
using Morvo::AppEngine::ICustomActionFactory;

// What the counting actions and factories of one test did.
struct CustomRecord
{
    int created = 0;
    int deleted = 0;
    int executed = 0;
    int disconnected = 0;
    int factoriesDeleted = 0;
    // Per Connect: the log the action had and how many of its ids were found.
    std::vector<Morvo::Core::IMessageLog*> connectLogs;
    std::vector<int> found;
    // Returned by Connect for every action of the record, so a test can make all connections fail.
    bool connectResult = true;
    // Makes the factory return null, as one that cannot build the action would.
    bool createNothing = false;
    Morvo::Core::IMessageLog* factoryLog = nullptr;
};

// Asks the model for every id of its "uses" attribute.
class CountingCustomAction : public ICustomAction
{
public:
    CountingCustomAction(CustomRecord& record, std::string uses) : m_record(record), m_uses(std::move(uses))
    {
        ++m_record.created;
    }
    ~CountingCustomAction() override { ++m_record.deleted; }

    Morvo::Core::IMessageLog* SetMessageLog(Morvo::Core::IMessageLog* log) override
    {
        // Returns the log set before, so that a caller can put it back after a silenced stretch.
        return std::exchange(m_log, log);
    }
    bool Connect(IAppModelConnect& model) override
    {
        // These hold for every Connect, so the pre-parse has to offer both services too, although
        // its lookups find nothing.
        EXPECT_NE(model.GetThreadInvoker(), nullptr);
        EXPECT_NE(model.GetTimerProvider(), nullptr);
        int found = 0;
        const Morvo::Core::CCharString list(m_uses.c_str());
        Morvo::CoreUtilities::CStringTokenizer ids(list, ';');
        for (ids.First(); !ids.IsEnd(); ids.Next())
            found += model.GetObject(ids.GetToken().GetString()) != nullptr;
        // Notes the log in force at this moment, which tells a silenced connection from a
        // reporting one.
        m_record.connectLogs.push_back(m_log);
        m_record.found.push_back(found);
        return m_record.connectResult;
    }
    void Disconnect() override { ++m_record.disconnected; }
    void Execute() override { ++m_record.executed; }

private:
    CustomRecord& m_record;
    std::string m_uses;
    Morvo::Core::IMessageLog* m_log = nullptr;
};

class CountingCustomActionFactory : public ICustomActionFactory
{
public:
    explicit CountingCustomActionFactory(CustomRecord& record) : m_record(record) {}
    ~CountingCustomActionFactory() override { ++m_record.factoriesDeleted; }

    void SetMessageLog(Morvo::Core::IMessageLog* log) override { m_record.factoryLog = log; }
    ICustomAction* Create(const Morvo::Containers::IConstNamedAttributes& attributes) override
    {
        if (m_record.createNothing)
            return nullptr;
        const char* uses = attributes.GetValue("uses");
        // A missing attribute comes back as null, which a std::string must not be built from. The
        // new action passes to the caller, and the deleted counter shows when it is released.
        return new CountingCustomAction(m_record, uses ? uses : "");
    }

private:
    CustomRecord& m_record;
};

class CustomActionsTest : public ReaderFixture
{
protected:
    // The false marks the factory as borrowed: it is a member here and must not be deleted by the
    // reader.
    CustomActionsTest() { EXPECT_TRUE(m_reader.RegisterCustomActionFactory("Count", &m_factory, false)); }
    // The model's actions write to m_record when they are disconnected and deleted. Members of
    // this class go before those of the base, so the model has to be emptied here.
    ~CustomActionsTest() override { m_model.Clear(); }

    CustomRecord m_record;
    CountingCustomActionFactory m_factory{m_record};
};

TEST_F(CustomActionsTest, PreParseNotesWhatASilencedActionAsksFor)
{
    EXPECT_EQ(m_record.factoryLog, &m_log);
    // Only the action knows that its uses attribute names p. The pre-parse learns it by connecting
    // a temporary action and noting the ids it asks for, which is why p is kept and unused is
    // dropped.
    ASSERT_TRUE(Read("<PARAM id=\"p\"/><PARAM id=\"unused\"/>"
                     "<ACTION type=\"Count\" id=\"c\" uses=\"p\" name=\"Counted\"/>"
                     "<EXPOSED_OBJECTS object_ids=\"c\"/>",
                     true));
    EXPECT_TRUE(Has("p"));
    EXPECT_FALSE(Has("unused"));
    // The temporary action of the pre-parse, silenced and finding nothing,
    // then the model's, reporting to the reader's log.
    EXPECT_EQ(m_record.connectLogs, (std::vector<Morvo::Core::IMessageLog*>{nullptr, &m_log}));
    EXPECT_EQ(m_record.found, (std::vector<int>{0, 1}));
    // Two actions for one element: the temporary one is already disconnected and deleted, while
    // the model's is still alive.
    EXPECT_EQ(m_record.created, 2);
    EXPECT_EQ(m_record.deleted, 1);
    EXPECT_EQ(m_record.disconnected, 1);

    auto* action = m_model.GetObjects().GetAction("c", false);
    ASSERT_NE(action, nullptr);
    EXPECT_STREQ(action->GetInfo().GetName(), "Counted");
    action->Execute();
    EXPECT_EQ(m_record.executed, 1);
}

TEST_F(CustomActionsTest, ActionsNotAddedAreReleasedAtOnce)
{
    // Nothing refers to c, so the temporary action and the one made for the model are both
    // released before the read returns.
    EXPECT_TRUE(Read("<ACTION type=\"Count\" id=\"c\"/>", true));
    EXPECT_FALSE(Has("c"));
    EXPECT_EQ(m_record.created, 2);
    EXPECT_EQ(m_record.deleted, 2);

    EXPECT_FALSE(Read("<ACTION type=\"Count\" id=\"\"/>"));
    EXPECT_EQ(Errors().front(), "Cannot create action of type Count: id field is empty.");
    // A read without the pre-parse creates just one more action, taking the count from 2 to 3. It
    // is made before the empty id is noticed and so has to be deleted again.
    EXPECT_EQ(m_record.created, 3);
    EXPECT_EQ(m_record.deleted, 3);
}

TEST_F(CustomActionsTest, FailedCreationOrConnectionFailsTheLoad)
{
    m_record.connectResult = false;
    EXPECT_FALSE(Read("<ACTION type=\"Count\" id=\"c\"/>"));
    EXPECT_TRUE(Has("c")) << "the action stays in the model";
    // The reader adds no message of its own about the failed connection; saying why is left to the
    // action.
    EXPECT_EQ(Errors(), Strings{"Fatal error: model parsing failed"});

    m_record.createNothing = true;
    // With no action to be had, both kinds of read must fail, whether or not a pre-parse comes
    // first.
    EXPECT_FALSE(Read("<ACTION type=\"Count\" id=\"d\"/>", true));
    EXPECT_FALSE(Read("<ACTION type=\"Count\" id=\"d\"/>"));
    EXPECT_FALSE(Has("d"));
}

TEST_F(CustomActionsTest, ModelRunsDisconnectsAndDeletesTheWrappedActionOnce)
{
    ASSERT_TRUE(Read("<ACTION type=\"Count\" id=\"c\" enabled=\"false\"/>"));
    auto* action = m_model.GetObjects().GetAction("c", false);
    ASSERT_NE(action, nullptr);
    action->Execute();
    EXPECT_EQ(m_record.executed, 0) << "disabled";
    // The wrapper publishes its enabled state as a parameter, and writing 1 lets the same action
    // run without a new read.
    Param("c.enabled")->SetValue(1.0);
    action->Execute();
    EXPECT_EQ(m_record.executed, 1);
    m_model.Clear();
    EXPECT_EQ(m_record.disconnected, 1);
    // Exactly one deletion matters: none would leak the wrapped action, and a second would free it
    // twice.
    EXPECT_EQ(m_record.deleted, 1);
}

TEST_F(CustomActionsTest, DisconnectedWrapperStillRunsItsAction)
{
    Morvo::AppEngine::CCustomActionWrapper wrapper(new CountingCustomAction(m_record, ""));
    wrapper.Disconnect();
    wrapper.Execute();
    EXPECT_EQ(m_record.disconnected, 1);
    EXPECT_EQ(m_record.executed, 1);
    // A wrapper may hold no action, and both calls must then do nothing.
    Morvo::AppEngine::CCustomActionWrapper empty(nullptr);
    empty.Execute();
    empty.Disconnect();
}

TEST_F(CustomActionsTest, ANameIsRegisteredOnce)
{
    CustomRecord other;
    // An owned factory that is refused is deleted at once, so the caller must not use it again.
    // The borrowed one refused below is left alone.
    EXPECT_FALSE(m_reader.RegisterCustomActionFactory("Count", new CountingCustomActionFactory(other), true));
    EXPECT_EQ(other.factoriesDeleted, 1);
    EXPECT_FALSE(m_reader.RegisterCustomActionFactory("Count", &m_factory, false));
    EXPECT_EQ(m_record.factoriesDeleted, 0);
    EXPECT_TRUE(Read("<ACTION type=\"Count\" id=\"c\"/>"));
    EXPECT_EQ(m_record.created, 1) << "the first registration stays";

    EXPECT_FALSE(m_reader.UnregisterCustomActionFactory(nullptr));
    EXPECT_FALSE(m_reader.UnregisterCustomActionFactory("Other"));
    EXPECT_TRUE(m_reader.UnregisterCustomActionFactory("Count"));
    EXPECT_FALSE(m_reader.UnregisterCustomActionFactory("Count"));
    EXPECT_EQ(m_record.factoriesDeleted, 0) << "borrowed";
    // Once the name is unregistered, the element's type is unknown again and the read fails.
    EXPECT_FALSE(Read("<ACTION type=\"Count\" id=\"d\"/>"));
    EXPECT_EQ(Errors(), (Strings{"Count: unkown action type", "Fatal error: model parsing failed"}));

    // An owned factory goes with its record, and the records with the reader.
    {
        CSkinModelFactory reader(m_log, m_parser, m_model, nullptr);
        EXPECT_TRUE(reader.RegisterCustomActionFactory("Own", new CountingCustomActionFactory(other), true));
        EXPECT_TRUE(reader.UnregisterCustomActionFactory("Own"));
        // One deletion comes from the refusal further up and one from unregistering Own; the third
        // follows when the inner reader is destroyed with a factory still registered.
        EXPECT_EQ(other.factoriesDeleted, 2);
        EXPECT_TRUE(reader.RegisterCustomActionFactory("Own", new CountingCustomActionFactory(other), true));
    }
    EXPECT_EQ(other.factoriesDeleted, 3);
    // The inner reader was built on the same m_parser, so m_reader registers its own element
    // handlers again now that the other is gone.
    m_reader.RegisterElementHandlers();
}

} // namespace
} // namespace ReaderTest
