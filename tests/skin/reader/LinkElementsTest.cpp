/*
 * Reads small snippets with link and connection elements and checks how values travel between the
 * objects they join. Reload starts a round from an empty model, and Value, Text and CurveAt then
 * read the targets back. Some rounds check what the links pass on at build, others move a source
 * afterwards to see the target follow. Attribute mistakes are read from Errors(), while ends that
 * name no fitting object are read from m_lookupLog.
 */
#include "ReaderTestSupport.h"

#include "datamodel/links/ParamReductions.h"
#include "math/functions/TFunctionsOperation.h"
#include "skin/reader/LinkAttributes.h"

namespace ReaderTest
{
namespace
{

namespace Objects = Morvo::DataModel::Objects;

class LinkElementsTest : public ReaderFixture
{
protected:
    // Empties the model here because a derived destructor runs before the base fixture's members
    // go, so the objects are dropped while those members still exist.
    ~LinkElementsTest() override { m_model.Clear(); }

    // A fresh model read from `body`, without pre-parse.
    bool Reload(const std::string& body)
    {
        // Clearing first lets each round declare the same ids again. m_lookupLog is not cleared,
        // so a test that reads it should load once.
        m_model.Clear();
        m_log.Clear();
        return Read(body);
    }
    double Value(const char* id)
    {
        auto* param = m_model.GetObjects().GetConstParam(id, false);
        EXPECT_NE(param, nullptr) << id;
        return param ? param->GetValue() : -1.0;
    }
    std::string Text(const char* id)
    {
        auto* string = m_model.GetObjects().GetConstString(id, false);
        EXPECT_NE(string, nullptr) << id;
        return string ? string->GetValue() : "";
    }
    double CurveAt(const char* id, double x)
    {
        auto* curve = m_model.GetObjects().GetConstCurve(id, false);
        EXPECT_NE(curve, nullptr) << id;
        return curve ? curve->GetValue().Evaluate(x) : -1.0;
    }
};

constexpr const char* kLinkEnds = "<PARAM id=\"a\" max=\"1\" default=\"0.25\"/><PARAM id=\"b\" max=\"100\"/>";

TEST_F(LinkElementsTest, ParamLinkMapsBySettings)
{
    // With a at 0.25, a plain link copies 0.25. A normalized one takes the same share of b's
    // range, 0.25 * 100 = 25, and reversed (1 - 0.25) * 100 = 75. Reverse alone mirrors within b's
    // range: 100 - 0.25 = 99.75. A formula gives 2 * 0.25 = 0.5 and wins over response_curve.
    const std::pair<const char*, double> cases[] = {
        {"", 0.25},
        {"normalized=\"true\"", 25.0},
        {"normalized=\"true\" reverse=\"true\"", 75.0},
        {"reverse=\"true\"", 99.75},
        {"formula=\"2*x\" response_curve=\"exp\"", 0.5},
        {"formula=\"2*t\" variable=\"t\"", 0.5},
    };
    for (const auto& [settings, expected] : cases)
    {
        ASSERT_TRUE(Reload(std::string(kLinkEnds) + "<PARAM_LINK from=\"a\" to=\"b\" " + settings + "/>"))
            << settings;
        EXPECT_DOUBLE_EQ(Value("b"), expected) << settings;
    }
}

TEST_F(LinkElementsTest, InvalidFormulaFailsAndKeepsTheDefaultMapping)
{
    // The formula lacks its second operand. The read fails, but the link stays in the model with a
    // straight mapping, and response_curve does not step in.
    EXPECT_FALSE(Reload(std::string(kLinkEnds) +
                        "<PARAM_LINK from=\"a\" to=\"b\" formula=\"2*\" response_curve=\"exp\"/>"));
    EXPECT_EQ(Errors(), (Strings{"Cannot create curve for link, invalid formula.",
                                 "Fatal error: model parsing failed"}));
    EXPECT_DOUBLE_EQ(Value("b"), 0.25) << "registered, linear";
    Param("a")->SetValue(0.5);
    EXPECT_DOUBLE_EQ(Value("b"), 0.5);
}

TEST_F(LinkElementsTest, MissingEndsNameTheFileAndTheAttribute)
{
    const std::string path =
        WriteTempFile("links.xml", "<MODEL>"
                                   "<PARAM_LINK to=\"b\"/><PARAM_LINK/><CURVE_LINK from=\"a\"/>"
                                   "<PARAM_MULTI_LINK from=\"a\"/>"
                                   "<PARAM_CONNECTION id2=\"b\"/><PARAM_CONNECTION id1=\"a\"/>"
                                   "<PARAM_CONNECTION/>"
                                   "</MODEL>");
    EXPECT_FALSE(m_reader.ParseFile(path.c_str(), false));
    // One message for each element, in document order, then the closing line. An element that
    // lacks both attributes is reported once, for the second one: the bare PARAM_LINK names to,
    // the bare PARAM_CONNECTION id2.
    EXPECT_EQ(Errors(), (Strings{path + ": invalid link, missing from attribute.",
                                 path + ": invalid link, missing to attribute.",
                                 path + ": invalid link, missing to attribute.",
                                 path + ": invalid link, missing to attribute.",
                                 path + ": invalid connection, missing id1 attribute.",
                                 path + ": invalid connection, missing id2 attribute.",
                                 path + ": invalid connection, missing id2 attribute.",
                                 "Fatal error: model parsing failed"}));
}

TEST_F(LinkElementsTest, SubObjectsNeedAnIdAndAReference)
{
    ASSERT_TRUE(
        Reload(std::string(kLinkEnds) + "<PARAM_LINK id=\"l\" from=\"a\" to=\"b\" reverse=\"true\"/>"));
    auto* reverse = Param("l.reverse");
    ASSERT_NE(reverse, nullptr);
    EXPECT_EQ(reverse->GetInfo().GetDefault(), 1.0);
    char* text = nullptr;
    // ValueToText hands back a new[] buffer through the pointer, and the caller must release it
    // with delete[].
    reverse->GetInfo().GetValueToText().ValueToText(1.0, &text);
    EXPECT_STREQ(text, "reverse");
    delete[] text;
    EXPECT_TRUE(Has("l.enabled"));

    // Diff mode: b moves by the change of a.
    reverse->SetValue(0.0);
    Param("l.mode")->SetValue(1.0);
    // b is set after the mode and before a moves, so 50 is the base: a goes from 0.25 to 0.5, and
    // 50 + 0.25 = 50.25.
    Param("b")->SetValue(50.0);
    Param("a")->SetValue(0.5);
    EXPECT_DOUBLE_EQ(Value("b"), 50.25);

    ASSERT_TRUE(Reload(std::string(kLinkEnds) + "<PARAM_LINK from=\"a\" to=\"b\"/>"));
    // The names with a leading dot are what an empty id would produce; l.mode belonged to the
    // model that was just cleared.
    for (const char* name : {".mode", ".enabled", ".reverse", "l.mode"})
        EXPECT_FALSE(Has(name)) << name;

    // After a pre-parse only the referenced one exists.
    m_model.Clear();
    // Reload has no pre-parse flag, so Read is called directly with true. The formula names
    // c.mode, and nothing names the other two.
    ASSERT_TRUE(Read(std::string(kLinkEnds) +
                         "<PARAM_CONNECTION id=\"c\" id1=\"a\" id2=\"b\"/>"
                         "<FORMULA_PARAM id=\"f\" formula=\"c.mode\" persistent=\"true\"/>",
                     true));
    EXPECT_TRUE(Has("c.mode"));
    EXPECT_FALSE(Has("c.enabled"));
    EXPECT_FALSE(Has("c.reverse"));
}

TEST_F(LinkElementsTest, MultiLinkReducesItsSources)
{
    const std::string sources = "<PARAM id=\"p1\" min=\"-10\" max=\"10\" default=\"1\"/>"
                                "<PARAM id=\"p2\" min=\"-10\" max=\"10\" default=\"2\"/>"
                                "<PARAM id=\"p3\" min=\"-10\" max=\"10\" default=\"3\"/>"
                                "<PARAM id=\"t\" min=\"-10\" max=\"10\"/>";
    // "<" is written as its XML entity.
    const std::pair<const char*, double> cases[] = {
        {"&lt;", 1.0}, {">", 0.0}, {"&lt;=", 1.0}, {"bogus", 2.0}, {"-max", -3.0}};
    // The sources hold 1, 2 and 3. They rise, so "<" and "<=" give 1 and ">" gives 0. An unknown
    // word falls back to the mean, 6 / 3 = 2, and "-max" negates the largest.
    for (const auto& [word, expected] : cases)
    {
        ASSERT_TRUE(
            Reload(sources + "<PARAM_MULTI_LINK from=\"p1;p2;p3\" to=\"t\" mux_function=\"" + word + "\"/>"))
            << word;
        EXPECT_EQ(Value("t"), expected) << word;
    }

    // An unreadable minimum is 0: a source moving below it triggers nothing.
    ASSERT_TRUE(Reload(sources + "<PARAM id=\"u\" min=\"-10\" max=\"10\"/>"
                                 "<PARAM_MULTI_LINK from=\"p1;p2;p3\" to=\"t\" trigger_min=\"abc\"/>"
                                 "<PARAM_MULTI_LINK from=\"p1;p2;p3\" to=\"u\"/>"));
    Param("p2")->SetValue(5.0);
    EXPECT_EQ(Value("t"), 3.0);
    // The default mean was (1 + 5 + 3) / 3 = 3 and is now (-5 + 5 + 3) / 3 = 1. u takes it, but t
    // keeps 3 because the source that moved lies below its minimum.
    Param("p1")->SetValue(-5.0);
    EXPECT_EQ(Value("t"), 3.0);
    EXPECT_EQ(Value("u"), 1.0);
}

TEST_F(LinkElementsTest, MuxWordsPickTheirOperations)
{
    namespace Lib = Morvo::Math::FunctionsLibrary;
    // Words are matched exactly: "Max" is not "max" and gets the mean, as an absent attribute
    // does.
    const std::pair<const char*, Objects::ParamReduction> reductions[] = {
        {"max", &Objects::ReduceMax},          {"-mean", &Objects::ReduceNegMean},
        {"<=", &Objects::ReduceNonDecreasing}, {"=", &Objects::ReduceAllEqual},
        {"Max", &Objects::ReduceMean},         {nullptr, &Objects::ReduceMean},
    };
    for (const auto& [word, reduction] : reductions)
    {
        CNamedAttributes attributes;
        if (word)
            attributes.SetValue("mux_function", word);
        EXPECT_EQ(Morvo::AppEngine::ParseParamMuxFunction(attributes), reduction) << (word ? word : "absent");
    }
    const std::pair<const char*, const char*> operations[] = {
        {"+", Morvo::Math::TFunctionsOperation<&Lib::Sum>::ClassId},
        {"-", Morvo::Math::TFunctionsOperation<&Lib::Difference>::ClassId},
        {"*", Morvo::Math::TFunctionsOperation<&Lib::Product>::ClassId},
        {"/", Morvo::Math::TFunctionsOperation<&Lib::Division>::ClassId},
        {"max", nullptr},
    };
    for (const auto& [word, classId] : operations)
    {
        CNamedAttributes attributes;
        attributes.SetValue("mux_function", word);
        const auto operation = Morvo::AppEngine::ParseCurveMuxOperation(attributes);
        // There is no curve operation for max, so both sides are null there, and EXPECT_STREQ
        // treats two null pointers as equal.
        EXPECT_STREQ(operation ? operation->GetTypeId() : nullptr, classId) << word;
    }
}

TEST_F(LinkElementsTest, CurveAndStringMultiLinksCombine)
{
    const std::string curves = "<CURVE id=\"c1\" y_max=\"1\" y_default=\"0.25\"/>"
                               "<CURVE id=\"c2\" y_max=\"1\" y_default=\"0.5\"/><CURVE id=\"t\"/>";
    // The order of from matters for the difference: 0.25 - 0.5 = -0.25. An unsupported word ends
    // up as the sum, so max gives 0.75 and not 0.5.
    const std::pair<const char*, double> cases[] = {{"+", 0.75}, {"-", -0.25}, {"max", 0.75}};
    for (const auto& [word, expected] : cases)
    {
        ASSERT_TRUE(
            Reload(curves + "<CURVE_MULTI_LINK from=\"c1;c2\" to=\"t\" mux_function=\"" + word + "\"/>"));
        for (double x : {-3.0, 0.0, 7.0})
            EXPECT_DOUBLE_EQ(CurveAt("t", x), expected) << word << " at " << x;
    }

    ASSERT_TRUE(Reload("<STRING id=\"x\" default=\"a\"/><STRING id=\"y\" default=\"b\"/><STRING id=\"t\"/>"
                       "<STRING_MULTI_LINK from=\"x;y\" to=\"t\" separator=\", \"/>"));
    EXPECT_EQ(Text("t"), "a, b");
}

TEST_F(LinkElementsTest, ConnectionConstraintIsOffOnlyForExactFalse)
{
    // q holds at most 5. With the constraint on, setting p to 8 stops q at 5 and pulls p back to
    // 5; with it off, p keeps 8. "False" does not match, so the constraint stays on.
    const std::pair<const char*, double> cases[] = {{"False", 5.0}, {"false", 8.0}};
    for (const auto& [word, expected] : cases)
    {
        ASSERT_TRUE(Reload(std::string("<PARAM id=\"p\" max=\"10\"/><PARAM id=\"q\" max=\"5\"/>"
                                       "<PARAM_CONNECTION id1=\"p\" id2=\"q\" constraint=\"") +
                           word + "\"/>"));
        Param("p")->SetValue(8.0);
        EXPECT_EQ(Value("q"), 5.0);
        EXPECT_EQ(Value("p"), expected) << word;
    }
}

TEST_F(LinkElementsTest, EveryOneSourceLinkCarriesItsValue)
{
    ASSERT_TRUE(Reload(std::string(kLinkEnds) +
                       "<PARAM id=\"anim\" max=\"1\"/>"
                       "<STRING id=\"s\" default=\"hello\"/><STRING id=\"st\"/><STRING id=\"fmt\"/>"
                       "<CURVE id=\"c\" y_max=\"1\" y_default=\"0.5\"/><CURVE id=\"ct\"/>"
                       "<SURFACE id=\"u\" z_max=\"1\" z_default=\"0.5\"/><SURFACE id=\"ut\"/>"
                       "<PROPERTY id=\"pr\"/><PROPERTY id=\"prt\"/>"
                       "<STRING_LINK from=\"s\" to=\"st\"/><CURVE_LINK from=\"c\" to=\"ct\"/>"
                       "<SURFACE_LINK from=\"u\" to=\"ut\"/><PROPERTY_LINK from=\"pr\" to=\"prt\"/>"
                       "<PARAM_TO_STRING_LINK from=\"a\" to=\"fmt\" value_format=\".2\" content=\"{value}\"/>"
                       "<PARAM_ANIMATED_LINK from=\"a\" to=\"anim\" duration_ms=\"0\"/>"));
    EXPECT_EQ(Text("st"), "hello");
    EXPECT_EQ(CurveAt("ct", 3.0), 0.5);
    EXPECT_EQ(m_model.GetObjects().GetConstSurface("ut")->GetValue().Evaluate(1.0, 2.0), 0.5);
    EXPECT_EQ(Text("fmt"), "0.25");
    // A duration of 0 ms lets the animated link reach its end value at once, so the test need not
    // wait.
    EXPECT_EQ(Value("anim"), 0.25);
    EXPECT_EQ(Texts(m_lookupLog, 0), Strings{});
}

TEST_F(LinkElementsTest, EndsThatNameNothingAreReportedAtBuild)
{
    // a exists but is a parameter, so the string link refuses it with a message of its own. The
    // other end is still checked afterwards, so gone is reported too.
    EXPECT_FALSE(Reload("<PARAM id=\"a\"/><PARAM_LINK from=\"a\" to=\"nope\"/>"
                        "<STRING_MULTI_LINK from=\"a\" to=\"gone\"/>"));
    EXPECT_EQ(Texts(m_lookupLog, 0), (Strings{"nope: Unknown identifier (object does not exist).",
                                              "a: Unknown read only string identifier (wrong object type).",
                                              "gone: Unknown identifier (object does not exist)."}));
}

} // namespace
} // namespace ReaderTest
