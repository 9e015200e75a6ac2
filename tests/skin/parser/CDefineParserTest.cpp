/*
 * Checks how definitions of new elements in terms of existing ones are stored, chained, expanded
 * and serialized. Some tests feed whole documents to the parser fixture and compare the recorded
 * handler events and log messages, so they see a definition only through the element it finally
 * becomes. The others drive CDefineParser directly through Define, GetBaseType and the
 * serialization calls. Both kinds lean on one rule: following base_type from name to name must end
 * within 64 steps. The rule is tested when a definition is added, when it is used and when it is
 * loaded.
 */
#include "ParserTestSupport.h"

#include "skin/parser/CDefineParser.h"

#include "core/serialization/CXmlDataObject.h"

#include <set>

using namespace SkinTest;
using Morvo::AppEngine::CDefineParser;
using Events = std::vector<std::string>;
using Texts = std::vector<std::string>;

TEST_F(ParserTest, DefinitionsInDocuments)
{
    // Cases that start with this get MY_KNOB, a KNOB whose size defaults to 40; an attribute on
    // the element itself wins, so size='50' in the first case replaces the 40.
    const std::string define = "<DEFINE><MY_KNOB base_type='KNOB' size='40'/></DEFINE>";
    struct Case
    {
        std::string body;
        bool result;
        Events events;
        Texts messages;
    } cases[] = {
        {define + "<MY_KNOB size='50' id='k'/>", true, {"<KNOB base_type=KNOB id=k size=50>", "</KNOB>"}, {}},
        // A definition on a definition: the inner defaults fill what is left
        // (the outer base_type, added first, stays).
        {define + "<DEFINE><BIG base_type='MY_KNOB' id='big'/></DEFINE><BIG/>",
         true,
         {"<KNOB base_type=MY_KNOB id=big size=40>", "</KNOB>"},
         {}},
        {define + "<DEFINE><MY_KNOB base_type='KNOB' size='60'/></DEFINE><MY_KNOB/>",
         true,
         {"<KNOB base_type=KNOB size=60>", "</KNOB>"},
         {"W: MY_KNOB: this element has already been defined. The new definition overrides the previous "
          "one."}},
        {define + "<DEFINE><MY_KNOB size='60'/></DEFINE><MY_KNOB/>",
         true,
         {},
         {"E: MY_KNOB: invalid definition, the mandatory 'base_type' attribute is not defined",
          "W: MY_KNOB: this element has already been defined. The new definition overrides the previous one.",
          "I: Skipping 'MY_KNOB': unknown tag"}},
        {"<DEFINE><SELF base_type='SELF'/></DEFINE>",
         true,
         {},
         {"E: SELF: base_type cannot be the same as the defined element name."}},
        {define + "<UNDEFINE><MY_KNOB/></UNDEFINE><MY_KNOB/>",
         true,
         {},
         {"I: Skipping 'MY_KNOB': unknown tag"}},
        // The refused child's end tag still reaches the end handler.
        {"<DEFINE><KNOB base_type='PARAM'/></DEFINE><KNOB/>",
         false,
         {"</KNOB>", "<KNOB>", "</KNOB>"},
         {"E: KNOB: you cannot redefine reserved elements. Please choose another name for your definition"}},
        {"<DEFINE><A base_type='B'/><B base_type='A'/></DEFINE><A/>",
         true,
         {},
         {"E: B: invalid definition, the base_type chain loops or is deeper than 64 levels",
          "I: Skipping 'B': unknown tag"}},
    };
    // One parser serves every case. Most cases define MY_KNOB afresh and expect no warning about
    // it, so a definition surviving from the previous parse would show up here as an extra
    // message.
    for (const Case& c : cases)
    {
        m_recorder.events.clear();
        m_log.Clear();
        const std::string document = "<SKIN>" + c.body + "</SKIN>";
        EXPECT_EQ(m_parser.ParseMemory(document.c_str()), c.result) << c.body;
        // The first and last events are the SKIN tags wrapped around each body. Both must have
        // been recorded, or the range would be inverted.
        Events events(m_recorder.events.begin() + 1, m_recorder.events.end() - 1);
        EXPECT_EQ(events, c.events) << c.body;
        EXPECT_EQ(Messages(), c.messages) << c.body;
    }
}

// A definition stores the value that $w$ has when the DEFINE is read, not when the element is
// used. SETW changes w from 10 to 20 between the two, so MINE still gets 10 while the plain KNOB
// after it gets 20.
TEST_F(ParserTest, DefinitionsFreezeVariablesWhenRead)
{
    m_parser.SetVariable("w", "10");
    m_parser.RegisterBeginElementHandler("SETW", new CCall([&] { m_parser.SetVariable("w", "20"); }));
    EXPECT_TRUE(m_parser.ParseMemory("<SKIN><DEFINE><MINE base_type='KNOB' w='$w$'/></DEFINE><SETW/>"
                                     "<MINE/><KNOB w='$w$'/></SKIN>"));
    EXPECT_EQ(m_recorder.events, (Events{"<SKIN>", "<KNOB base_type=KNOB w=10>", "</KNOB>", "<KNOB w=20>",
                                         "</KNOB>", "</SKIN>"}));
}

TEST(CDefineParserTest, ChainsAreBounded)
{
    Morvo::CoreUtilities::CMemMessageLog log;
    CDefineParser definitions(&log);
    CNamedAttributes attributes;
    attributes.SetValue("base_type", "KNOB");
    definitions.Define("D1", attributes);
    // Each pass builds on the name before it, so Dn reaches KNOB in n steps and D64 takes exactly
    // the 64 that are allowed.
    for (int i = 2; i <= 64; ++i)
    {
        attributes.SetValue("base_type", ("D" + std::to_string(i - 1)).c_str());
        definitions.Define(("D" + std::to_string(i)).c_str(), attributes);
    }
    EXPECT_EQ(definitions.GetCount(), 64);
    attributes.SetValue("base_type", "D64");
    // D65 would need 65 steps, so it is not stored and the count stays at 64.
    definitions.Define("D65", attributes);
    EXPECT_EQ(definitions.GetCount(), 64);
    EXPECT_EQ(log.GetMessagesCount(0), 1);

    // A loop through a redefinition keeps the earlier definition.
    attributes.SetValue("base_type", "D10");
    // D10 already leads down through D9 and D6 to D5, so basing D5 on D10 would close a circle.
    // The check has to come before the old entry is replaced: D5 keeps D4, and no message about
    // overriding is logged.
    definitions.Define("D5", attributes);
    EXPECT_STREQ(definitions.GetBaseType("D5"), "D4");
    EXPECT_EQ(log.GetMessagesCount(0), 2);
    EXPECT_EQ(log.GetMessagesCount(1), 0);

    // The attributes still carry a usable base_type, so it is the null or empty name alone that
    // makes both calls store nothing.
    definitions.Define(nullptr, attributes);
    definitions.AddDefinition("", attributes);
    EXPECT_EQ(definitions.GetCount(), 64);
}

TEST_F(ParserTest, LongChainsAreRefusedWhenUsed)
{
    // Each definition is added at the far end of the chain, where its own
    // chain is short.
    std::string document = "<SKIN><DEFINE>";
    // D1 names D2 before D2 exists, and so on up the row. Each new definition is therefore one
    // step long when checked, and the limit at definition time cannot catch the finished chain of
    // 201 steps.
    for (int i = 1; i <= 200; ++i)
        document += "<D" + std::to_string(i) + " base_type='D" + std::to_string(i + 1) + "'/>";
    document += "<D201 base_type='KNOB'/></DEFINE><D138/><D1/><D137/></SKIN>";
    // A chain refused at use makes the parse fail, unlike the A and B loop above, which is refused
    // at definition and leaves the result true.
    EXPECT_FALSE(m_parser.ParseMemory(document.c_str()));
    // D138 reaches KNOB in 64 steps; D1 and D137 would need more, and the
    // name where the expansion stops is reported.
    EXPECT_EQ(Messages(),
              (Texts{"E: D65: invalid definition, the base_type chain loops or is deeper than 64 levels",
                     "E: D201: invalid definition, the base_type chain loops or is deeper than 64 levels"}));
    EXPECT_EQ(std::count(m_recorder.events.begin(), m_recorder.events.end(), "</KNOB>"), 1);
}

namespace
{
// Expands each name into an empty attribute list and renders the outcome as text, so two parsers
// can be compared by what their definitions produce. A name that does not expand adds nothing,
// which makes a lost definition visible as a smaller set.
std::set<std::string> Contents(const CDefineParser& definitions, const std::set<std::string>& names)
{
    std::set<std::string> contents;
    for (const std::string& name : names)
    {
        CNamedAttributes element;
        if (const char* base =
                const_cast<CDefineParser&>(definitions).ExpandDefinedElement(name.c_str(), element))
            contents.insert(Describe(name.c_str(), element) + " -> " + base);
    }
    return contents;
}
} // namespace

TEST(CDefineParserTest, RoundTripKeepsExistingDefinitions)
{
    CDefineParser source(nullptr);
    CNamedAttributes attributes;
    attributes.SetValue("base_type", "KNOB");
    attributes.SetValue("size", "40");
    source.Define("MY_KNOB", attributes);
    // The attribute list is reused, so BIG also carries its own size of 40.
    attributes.SetValue("base_type", "MY_KNOB");
    source.Define("BIG", attributes);

    Morvo::Serialization::CXmlDataObject stream("Root", 0);
    ASSERT_TRUE(source.SerializeTo(stream));

    CDefineParser target(nullptr);
    // BIG now exists on both sides with different bases, while OTHER exists only in the target.
    // Loading must merge: MY_KNOB is added, BIG stays on PARAM and OTHER survives, which gives 3.
    attributes.SetValue("base_type", "PARAM");
    target.Define("BIG", attributes);
    target.Define("OTHER", attributes);
    ASSERT_TRUE(target.DeSerializeFrom(stream));
    EXPECT_EQ(target.GetCount(), 3);
    EXPECT_STREQ(target.GetBaseType("BIG"), "PARAM");
    EXPECT_STREQ(target.GetBaseType("MY_KNOB"), "KNOB");

    // The same stream is read a second time, now into an empty parser, so nothing stands in the
    // way of a full copy.
    CDefineParser copy(nullptr);
    ASSERT_TRUE(copy.DeSerializeFrom(stream));
    const std::set<std::string> names = {"MY_KNOB", "BIG"};
    EXPECT_EQ(Contents(copy, names), Contents(source, names));
}

TEST(CDefineParserTest, DamagedStateIsRefused)
{
    Morvo::Serialization::CXmlDataObject missing("Root", 0);
    CDefineParser target(nullptr);
    EXPECT_FALSE(target.DeSerializeFrom(missing));

    Morvo::Serialization::CXmlDataObject absurd("Root", 0);
    // The count claims 1073741824 items and no item follows; the load has to fail rather than act
    // on the number.
    absurd.WriteInt("itemsCount", 1 << 30);
    EXPECT_FALSE(target.DeSerializeFrom(absurd));

    // A stored loop is not brought in.
    CDefineParser a(nullptr);
    // A on B and B on A are each harmless in a parser that knows only one of them, so both can be
    // stored. Only loading both into one target closes the loop.
    CNamedAttributes attributes;
    attributes.SetValue("base_type", "B");
    a.Define("A", attributes);
    CDefineParser b(nullptr);
    attributes.SetValue("base_type", "A");
    b.Define("B", attributes);
    Morvo::Serialization::CXmlDataObject first("Root", 0), second("Root", 0);
    ASSERT_TRUE(a.SerializeTo(first));
    ASSERT_TRUE(b.SerializeTo(second));
    EXPECT_TRUE(target.DeSerializeFrom(first));
    // Dropping the looping entry does not count as a failed load. The count of 1 is A alone, which
    // also shows that the two refused loads above left nothing behind.
    EXPECT_TRUE(target.DeSerializeFrom(second));
    EXPECT_EQ(target.GetCount(), 1);
}
