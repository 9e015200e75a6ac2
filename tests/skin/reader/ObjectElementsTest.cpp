/*
 * Checks the elements that create strings, properties and groups, the lists that fill the
 * persistent and exposed sets, and the references noted by the pre-parse. Reload clears the model
 * and both logs before each read, so a table of snippets can run in one test. Element mistakes are
 * read from Errors(); lookup mistakes, such as an unknown or taken id, are read from m_lookupLog.
 * Groups are compared through Members, which yields the names in use inside the group.
 */
#include "ReaderTestSupport.h"

#include "skin/model/IObjectsGroup.h"

#include <set>

namespace ReaderTest
{
namespace
{

class ObjectElementsTest : public ReaderFixture
{
protected:
    ~ObjectElementsTest() override { m_model.Clear(); }

    bool Reload(const std::string& body, bool preParse = false)
    {
        m_model.Clear();
        m_log.Clear();
        m_lookupLog.Clear();
        return Read(body, preParse);
    }
    // Returns null for a missing string, which keeps it apart from an empty one and makes
    // EXPECT_STREQ fail instead of crashing.
    const char* Text(const char* id)
    {
        auto* string = m_model.GetObjects().GetConstString(id, false);
        return string ? string->GetValue() : nullptr;
    }
    // The names of the group's members.
    std::set<std::string> Members(const char* id)
    {
        std::set<std::string> names;
        auto* group = m_model.GetObjects().GetGroup(id, false);
        EXPECT_NE(group, nullptr) << id;
        if (!group)
            return names;
        // The iterator is created for the caller, so unique_ptr deletes it. A name is the alias
        // where one was given, otherwise the object's id.
        std::unique_ptr<Morvo::Containers::IConstValueIterator<const char*>> it(
            group->GetContent().CreateIdIterator());
        for (it->First(); !it->IsEnd(); it->Next())
            names.insert(it->GetValue());
        return names;
    }
};

using Names = std::set<std::string>;

TEST_F(ObjectElementsTest, MissingIdsAreReported)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<STRING/>", "Cannot create string, id field is empty."},
        {"<PROPERTY id=\"\"/>", "Cannot create property, id field is empty."},
        {"<GROUP object_ids=\"a\"/>", "Cannot create group, id field is empty."},
    };
    for (const auto& [body, message] : cases)
    {
        EXPECT_FALSE(Reload(body)) << body;
        EXPECT_EQ(Errors(), (Strings{message, "Fatal error: model parsing failed"})) << body;
    }
}

TEST_F(ObjectElementsTest, StringsStartAsTheirDefault)
{
    // A taken id is the dictionary's to report; the element succeeds.
    ASSERT_TRUE(Reload("<STRING id=\"empty\"/><STRING id=\"hello\" default=\"hi there\" name=\"Greeting\"/>"
                       "<PARAM id=\"taken\"/><STRING id=\"taken\"/><PROPERTY id=\"taken\"/>"
                       "<PROPERTY id=\"prop\" name=\"Colour\" comment=\"Any\"/>"));
    EXPECT_STREQ(Text("empty"), "");
    EXPECT_STREQ(Text("hello"), "hi there");
    auto* hello = m_model.GetObjects().GetString("hello", false);
    EXPECT_STREQ(hello->GetInfo().GetDefault(), "hi there");
    EXPECT_STREQ(hello->GetInfo().GetName(), "Greeting");
    EXPECT_NE(Param("taken"), nullptr);
    // One message each for the refused STRING and PROPERTY; the PARAM came first and keeps the id.
    EXPECT_EQ(Texts(m_lookupLog, 0).size(), 2u);
    auto* prop = m_model.GetObjects().GetCustomProperty("prop", false);
    ASSERT_NE(prop, nullptr);
    EXPECT_STREQ(prop->GetInfo().GetName(), "Colour");
    EXPECT_STREQ(prop->GetInfo().GetComment(), "Any");
}

TEST_F(ObjectElementsTest, GroupMembersTakeTheirAliases)
{
    const std::string params = "<PARAM id=\"a\"/><PARAM id=\"b\"/><PARAM id=\"c\"/>";
    struct Case
    {
        const char* aliases;
        Names members;
        bool fails;
    };
    // Aliases pair with ids by position. In "x;;z" the gap leaves b under its own id and fails the
    // read, though the group is still filled. Ids past the end of a shorter list keep their names
    // without an error.
    const Case cases[] = {
        {"x;;z", {"x", "b", "z"}, true},
        {"x", {"x", "b", "c"}, false},
        {"", {"a", "b", "c"}, false},
    };
    for (const Case& test : cases)
    {
        const bool read = Reload(params + "<GROUP id=\"g\" object_ids=\"a;b;c\" object_aliases=\"" +
                                 test.aliases + "\" name=\"All\"/>");
        EXPECT_EQ(read, !test.fails) << test.aliases;
        EXPECT_EQ(Members("g"), test.members) << test.aliases;
        const Strings expected =
            test.fails ? Strings{"Cannot create group with empty alias.", "Fatal error: model parsing failed"}
                       : Strings{};
        EXPECT_EQ(Errors(), expected) << test.aliases;
    }
    EXPECT_STREQ(m_model.GetObjects().GetGroup("g")->GetInfo().GetName(), "All");
}

TEST_F(ObjectElementsTest, GroupsFollowTheModel)
{
    // g lists a missing id and itself. Both are left out, but only nope reaches the lookup log. g
    // is still a valid member of h.
    EXPECT_FALSE(Reload("<PARAM id=\"a\"/><PARAM id=\"b\"/>"
                        "<GROUP id=\"g\" object_ids=\"a;nope;b;g\"/><GROUP id=\"h\" object_ids=\"g;h\"/>"));
    EXPECT_EQ(Texts(m_lookupLog, 0), Strings{"nope: Unknown identifier (object does not exist)."});
    EXPECT_EQ(Members("g"), (Names{"a", "b"})) << "itself refused";
    EXPECT_EQ(Members("h"), (Names{"g"}));

    // Members leave a group when they are removed from the model, so h is empty once g is gone. b
    // outlives the group that held it and must still accept a value.
    m_model.RemoveObject("a");
    m_model.RemoveObject("g");
    EXPECT_EQ(Members("h"), Names{});
    Param("b")->SetValue(1.0);
}

TEST_F(ObjectElementsTest, ListsFillThePersistentAndExposedSets)
{
    ASSERT_TRUE(Reload("<PARAM id=\"a\"/><PARAM id=\"b\"/><PARAM id=\"c\"/><PARAM id=\"d\"/>"
                       "<PERSISTENT_PARAMS param_ids=\"a\" object_ids=\"b\"/>"
                       "<PERSISTENT_OBJECTS object_ids=\"c\"/><EXPOSED_OBJECTS object_ids=\"d;a\"/>"));
    const auto& persistent = m_model.GetPersistentObjects();
    EXPECT_NE(persistent.GetObject("a"), nullptr);
    EXPECT_EQ(persistent.GetObject("b"), nullptr) << "\"param_ids\" wins";
    EXPECT_NE(persistent.GetObject("c"), nullptr);
    // The two sets are separate: a is in both, while c is persistent but not exposed.
    const auto& exposed = m_model.GetExposedObjectsDictionary();
    EXPECT_NE(exposed.GetObject("d"), nullptr);
    EXPECT_NE(exposed.GetObject("a"), nullptr);
    EXPECT_EQ(exposed.GetObject("c"), nullptr);
}

// What the pre-parse pass notes, shown by what the main pass then creates.
TEST_F(ObjectElementsTest, PreParseNotesWhatElementsReferTo)
{
    const std::string params = "<PARAM id=\"p1\"/><PARAM id=\"p2\"/><PARAM id=\"p3\"/><PARAM id=\"spare\"/>"
                               "<CURVE id=\"c\"/><SURFACE id=\"s\"/>";
    struct Case
    {
        const char* body;
        Names created;
    };
    // An object is created when an element refers to it; spare is named in no case and must not
    // appear. A link without to notes neither end. PERSISTENT_PARAMS notes both its lists,
    // although the main pass fills the set from param_ids alone.
    const Case cases[] = {
        {"<PARAM_LINK from=\"p1\" to=\"p2\"/>", {"p1", "p2"}},
        {"<PARAM_LINK from=\"p1\"/>", {}},
        {"<PARAM_MULTI_LINK from=\"p1;p2\" to=\"p3\"/>", {"p1", "p2", "p3"}},
        {"<PARAM_CONNECTION id1=\"p1\" id2=\"p3\"/>", {"p1", "p3"}},
        {"<CURVE_VALUE_PARAM id=\"v\" curve_id=\"c\" x_param_id=\"p1\"/>", {"c", "p1"}},
        {"<SURFACE_VALUE_PARAM id=\"v\" surface_id=\"s\" x_param_id=\"p1\" y_param_id=\"p2\"/>",
         {"s", "p1", "p2"}},
        {"<CURVE_FROM_PARAM_OVER_TIME id=\"r\" param_id=\"p2\"/>", {"p2"}},
        {"<SURFACE_FROM_CURVE_OVER_TIME id=\"r\" curve_id=\"c\"/>", {"c"}},
        {"<FORMULA_CURVE id=\"f\" formula=\"p1*x+c(x)\" variable=\"t\"/>", {"p1", "c"}},
        {"<FORMULA_SURFACE id=\"f\" formula=\"p3+s(x,y)\"/>", {"p3", "s"}},
        {"<GROUP id=\"g\" object_ids=\"p1;p2\"/>", {"p1", "p2"}},
        {"<PERSISTENT_PARAMS param_ids=\"p1\" object_ids=\"p2\"/>", {"p1", "p2"}},
        {"<EXPOSED_OBJECTS object_ids=\"p3\"/>", {"p3"}},
    };
    for (const Case& test : cases)
    {
        // The result is ignored because a case such as the link without to does not read cleanly,
        // and what was created is still compared.
        Reload(params + test.body, true);
        Names created;
        for (const char* id : {"p1", "p2", "p3", "spare", "c", "s"})
            if (Has(id))
                created.insert(id);
        EXPECT_EQ(created, test.created) << test.body;
    }
}

} // namespace
} // namespace ReaderTest
