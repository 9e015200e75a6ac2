/*
 * Records templates directly through CTemplateParser, without a document, then replays them and
 * passes them through data objects. The recorded shape is the same for each test that uses it, and
 * node trees are turned into text so that whole templates compare as strings. A replay takes two
 * steps: Instantiate binds attributes and a handler, and Play sends the events until the template
 * ends or its inner content is reached.
 */
#include "ParserTestSupport.h"

#include "skin/parser/CTemplateParser.h"

#include "core/serialization/CXmlDataObject.h"

#include <set>

using namespace SkinTest;
using Morvo::AppEngine::CTemplateNode;
using Morvo::AppEngine::CTemplateParser;
using Events = std::vector<std::string>;

namespace
{
CNamedAttributes Attributes(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    CNamedAttributes attributes;
    for (const auto& [name, value] : pairs)
        attributes.SetValue(name, value);
    return attributes;
}

// "(name a=1 (child ...) ...)"
std::string Tree(const CTemplateNode& node)
{
    // Children are written in their recorded order, so two texts are equal only if names,
    // attributes, nesting and order all agree.
    std::string text = "(" + Describe(node.GetName(), node.GetAttributes());
    for (size_t i = 0; i < node.GetChildCount(); ++i)
        text += " " + Tree(node.GetChild(i));
    return text + ")";
}

std::set<std::string> Trees(CTemplateParser& recorder, std::initializer_list<const char*> ids)
{
    std::set<std::string> trees;
    for (const char* id : ids)
    {
        // A template that is absent or of another type becomes a "missing" entry, so a comparison
        // fails with a readable text instead of a null access.
        auto* node = dynamic_cast<CTemplateNode*>(recorder.GetTemplates().GetTemplate(id));
        trees.insert(node ? Tree(*node) : std::string("missing ") + id);
    }
    return trees;
}

void Record(CTemplateParser& recorder, const char* id, const char* child, const char* grandChild)
{
    // A failed ASSERT_TRUE leaves only this function; the calling test goes on.
    ASSERT_TRUE(recorder.BeginDefinition(Attributes({{"id", id}, {"w", "1"}})));
    // $w$ is recorded as written. It is replaced at replay, by the instance's w or else by the
    // default 1 from the definition.
    recorder.RecordBeginElement(child, Attributes({{"x", "$w$"}}));
    // The position lies inside child and before grandChild, so a replay that pauses here still has
    // child open.
    recorder.RecordBeginElement("TEMPLATE_INNER_CONTENT", CNamedAttributes());
    recorder.RecordEndElement("TEMPLATE_INNER_CONTENT");
    recorder.RecordBeginElement(grandChild, CNamedAttributes());
    recorder.RecordEndElement(grandChild);
    recorder.RecordEndElement(child);
    recorder.RecordBeginElement("RECT", CNamedAttributes());
    recorder.RecordEndElement("RECT");
    recorder.EndDefinition();
}

// Writes one object from a function.
class CWriter : public Morvo::Serialization::ISerialize
{
public:
    explicit CWriter(std::function<bool(Morvo::Serialization::IWriteDataStream&)> write) : m_write(std::move(write))
    {
    }
    bool SerializeTo(Morvo::Serialization::IWriteDataStream& stream) const override { return m_write(stream); }

private:
    // What a stored lambda captured by reference must still exist when SerializeTo runs.
    std::function<bool(Morvo::Serialization::IWriteDataStream&)> m_write;
};
} // namespace

TEST(CTemplateParserTest, MapRoundTripKeepsTreesAndExistingTemplates)
{
    CTemplateParser source(nullptr, "TEMPLATE", "TEMPLATE_INNER_CONTENT");
    Record(source, "A", "GROUP", "LABEL");
    Record(source, "B", "KNOB", "PARAM");
    Morvo::Serialization::CXmlDataObject stream("Root", 0);
    ASSERT_TRUE(source.GetTemplates().SerializeTo(stream));

    CTemplateParser target(nullptr, "TEMPLATE", "TEMPLATE_INNER_CONTENT");
    // This A has OTHER where the source's A has GROUP, so an overwritten template would change the
    // text kept below.
    Record(target, "A", "OTHER", "LABEL");
    Record(target, "C", "GROUP", "LABEL");
    const std::set<std::string> kept = Trees(target, {"A", "C"});
    ASSERT_TRUE(target.GetTemplates().DeSerializeFrom(stream));
    // A and C were there already and B comes from the stream; the stream's A is dropped in favour
    // of the existing one.
    EXPECT_EQ(target.GetTemplates().GetCount(), 3);
    EXPECT_EQ(Trees(target, {"A", "C"}), kept);
    EXPECT_EQ(Trees(target, {"B"}), Trees(source, {"B"}));
    EXPECT_EQ(*Trees(source, {"B"}).begin(),
              "(B w=1 (KNOB x=$w$ (TEMPLATE_INNER_CONTENT) (PARAM)) (RECT))");

    // The inner content read back is an ordinary element: nothing pauses.
    CEventHandler replay;
    // The instance's w of 5 wins over the default 1 that was read back, hence x=5.
    target.GetTemplates().GetTemplate("B")->Instantiate(Attributes({{"w", "5"}}), replay)->Play();
    EXPECT_EQ(replay.events, (Events{"<KNOB x=5>", "<TEMPLATE_INNER_CONTENT>", "</TEMPLATE_INNER_CONTENT>",
                                     "<PARAM>", "</PARAM>", "</KNOB>", "<RECT>", "</RECT>"}));
}

TEST(CTemplateParserTest, InnerContentPausesTheReplay)
{
    CTemplateParser recorder(nullptr, "TEMPLATE", "TEMPLATE_INNER_CONTENT");
    Record(recorder, "A", "GROUP", "LABEL");
    Morvo::AppEngine::IParsedTemplate* parsed = recorder.GetTemplates().GetTemplate("A");
    CEventHandler replay;
    auto instance = parsed->Instantiate(CNamedAttributes(), replay);
    EXPECT_EQ(parsed->GetInstanceCount(), 1);
    // Play returns false when it stops at the inner content, with GROUP still open. A second call
    // resumes there and returns true at the end.
    EXPECT_FALSE(instance->Play());
    EXPECT_EQ(replay.events, (Events{"<GROUP x=1>"}));
    EXPECT_TRUE(instance->Play());
    // The six are GROUP's begin event from the first call, then LABEL's pair, </GROUP> and RECT's
    // pair.
    EXPECT_EQ(replay.events.size(), 6u);
    instance.reset();
    EXPECT_EQ(parsed->GetInstanceCount(), 0);
    // The detached template goes with the temporary returned here, so parsed must not be used
    // after this line.
    EXPECT_EQ(recorder.GetTemplates().DetachTemplate("A").get(), parsed);
    EXPECT_EQ(recorder.GetTemplates().GetTemplate("A"), nullptr);
}

TEST(CTemplateParserTest, DamagedRecordsAreRefused)
{
    // Writes a node with an empty attribute list and announces childrenCount children without
    // writing one, so only 0 is truthful. The inner lambda copies the count because it runs after
    // node has returned.
    const auto node = [](int childrenCount) {
        return CWriter([=](Morvo::Serialization::IWriteDataStream& stream) {
            stream.WriteString("name", "X");
            stream.WriteObject("attributes", CWriter([](auto& inner) {
                                   return inner.WriteObject("namedValues", CWriter([](auto& list) {
                                                                return list.WriteInt("itemCount", 0);
                                                            }));
                               }));
            return stream.WriteInt("childrenCount", childrenCount);
        });
    };
    // Exactly one item is written, whatever itemsCount says.
    const auto map = [&](int itemsCount, int childrenCount) {
        auto stream = std::make_unique<Morvo::Serialization::CXmlDataObject>("Root", 0);
        stream->WriteInt("itemsCount", itemsCount);
        stream->WriteObject("item0", CWriter([&](auto& item) {
                                item.WriteString("name", "X");
                                return item.WriteObject("value", node(childrenCount));
                            }));
        return stream;
    };

    CTemplateParser target(nullptr, "TEMPLATE", "TEMPLATE_INNER_CONTENT");
    // The truthful counts load, which shows that the refusals below come from the counts and not
    // from the layout of the record.
    EXPECT_TRUE(target.GetTemplates().DeSerializeFrom(*map(1, 0)));
    EXPECT_EQ(target.GetTemplates().GetCount(), 1);
    target.Reset();
    // The announced counts exceed what the stream holds: first the children, then the items at the
    // largest 32-bit int, then the smallest mismatch of 2 items against 1.
    EXPECT_FALSE(target.GetTemplates().DeSerializeFrom(*map(1, 2147483647)));
    EXPECT_FALSE(target.GetTemplates().DeSerializeFrom(*map(2147483647, 0)));
    EXPECT_FALSE(target.GetTemplates().DeSerializeFrom(*map(2, 0)));
    // Without an itemsCount the load is refused instead of being read as an empty map.
    EXPECT_FALSE(target.GetTemplates().DeSerializeFrom(Morvo::Serialization::CXmlDataObject("Root", 0)));
}
