/*
 * Checks parameters, formula parameters and animators as the reader builds them, up to the scripts
 * that run when a parameter changes. Read is the usual way in; some tests drive m_parser or
 * m_reader directly to enter at one stage. Formula names are bound when the model is built, so an
 * element may refer to one declared later. ScriptedParamTest adds a recording script engine, set
 * before the read, whose calls are compared in order.
 */
#include "ReaderTestSupport.h"

#include "datamodel/links/CCaptureParamTimeLink.h"
#include "datamodel/objects/CCaptureParamAnimation.h"
#include "skin/model/ISkinModelExposure.h"

namespace ReaderTest
{
namespace
{

using Morvo::DataModel::Objects::CCaptureParamAnimation;

class ParamElementsTest : public ReaderFixture
{
protected:
    ~ParamElementsTest() override { m_model.Clear(); }

    double Value(const char* id)
    {
        auto* param = m_model.GetObjects().GetConstParam(id, false);
        EXPECT_NE(param, nullptr) << id;
        return param ? param->GetValue() : -1.0;
    }

    CCaptureParamAnimation* Animation(const char* id)
    {
        return dynamic_cast<CCaptureParamAnimation*>(Param(id));
    }
};

TEST_F(ParamElementsTest, MissingIdsAreReported)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<PARAM id=\"\"/>", "Cannot create parameter, id field is empty."},
        {"<FORMULA_PARAM formula=\"1\"/>",
         "Cannot create param, id field is empty."},
        {"<FORMULA_PARAM id=\"f\" formula=\"1+\"/>",
         "Cannot create param, invalid formula."},
        {"<FORMULA_PARAM id=\"f\"/>", "Cannot create param, invalid formula."},
        {"<PARAM_ANIMATOR id=\"a\"/>",
         "Cannot create parameter animator, id or param_id field is empty."},
        {"<PARAM_ANIMATOR param_id=\"p\"/>",
         "Cannot create parameter animator, id or param_id field is empty."},
    };
    for (const auto& [body, message] : cases)
    {
        // Only the log is cleared between rounds, not the model. The second use of f still gets
        // the formula message, so the first one left no clash.
        m_log.Clear();
        EXPECT_FALSE(Read(body)) << body;
        EXPECT_EQ(Errors(),
                  (Strings{message, "Fatal error: model parsing failed"}))
            << body;
    }
}

TEST_F(ParamElementsTest, DuplicateIdFailsTheElement)
{
    EXPECT_FALSE(Read("<PARAM id=\"p\" default=\"1\" max=\"2\"/><PARAM "
                      "id=\"p\" default=\"2\" max=\"2\"/>"));
    // The first element keeps the id, so the value is its default of 1 and not 2.
    EXPECT_EQ(Value("p"), 1.0);

    // A refused value-text string still lets go of its description (ASan).
    m_model.Clear();
    // An enumeration registers a string under its own id plus .enum_values. Here a parameter
    // already holds that id, so the read fails while q itself is still created.
    EXPECT_FALSE(Read("<PARAM id=\"q.enum_values\"/><PARAM id=\"q\" "
                      "type=\"enumeration\" enum_values=\"a;b\"/>"));
    EXPECT_TRUE(Has("q"));
    m_model.Clear();
}

TEST_F(ParamElementsTest, FormulaParamFollowsBothParams)
{
    ASSERT_TRUE(Read("<PARAM id=\"a\" max=\"10\" default=\"2\"/><PARAM "
                     "id=\"b\" max=\"10\" default=\"3\"/>"
                     "<FORMULA_PARAM id=\"f\" formula=\"a*b\" max=\"100\" "
                     "name=\"Product\"/>"));
    // 2 * 3 = 6, then 4 * 3 = 12, then 4 * 5 = 20: a change of either operand is enough to
    // recompute.
    EXPECT_EQ(Value("f"), 6.0);
    Param("a")->SetValue(4.0);
    EXPECT_EQ(Value("f"), 12.0);
    Param("b")->SetValue(5.0);
    EXPECT_EQ(Value("f"), 20.0);
    EXPECT_STREQ(m_model.GetObjects().GetConstParam("f")->GetInfo().GetName(),
                 "Product");
    EXPECT_EQ(Param("f"), nullptr) << "a formula parameter is read-only";
}

TEST_F(ParamElementsTest, UnknownFormulaNameFailsBuildAndTheOtherStillBinds)
{
    // a is declared after the formula that uses it, so binding must wait until the elements are
    // read. An unbound name counts as 0 and does not stop the other: 0 + 3 = 3.
    EXPECT_FALSE(Read("<FORMULA_PARAM id=\"f\" formula=\"nope+a\"/><PARAM "
                      "id=\"a\" max=\"10\" default=\"2\"/>"));
    EXPECT_EQ(Texts(m_lookupLog, 0),
              Strings{"nope: Unknown identifier (object does not exist)."});
    Param("a")->SetValue(3.0);
    EXPECT_EQ(Value("f"), 3.0) << "nope stays 0, a is bound";
    EXPECT_EQ(Errors(), Strings{"Fatal error: model parsing failed"});
}

TEST_F(ParamElementsTest, InvalidFormulaIsReportedEvenWhenUnreferenced)
{
    // The main handlers alone, nothing referenced.
    EXPECT_FALSE(m_parser.ParseMemory(
        "<MODEL><FORMULA_PARAM id=\"f\" formula=\"(\"/></MODEL>"));
    // The closing fatal line seen in other tests is absent, because the parser is called directly
    // and not through Read.
    EXPECT_EQ(Errors(), Strings{"Cannot create param, invalid formula."});
    EXPECT_FALSE(Has("f"));
}

TEST_F(ParamElementsTest, AnimatorDrivesItsTarget)
{
    ASSERT_TRUE(Read(
        "<PARAM id=\"target\" max=\"10\"/>"
        "<PARAM_ANIMATOR id=\"anim\" param_id=\"target\" duration_ms=\"-1\"/>"
        "<PARAM_ANIMATOR id=\"quick\" param_id=\"target\" duration_ms=\"40\" "
        "enabled=\"false\"/>"));
    CCaptureParamAnimation* anim = Animation("anim");
    ASSERT_NE(anim, nullptr);
    // A negative duration is replaced by the default.
    EXPECT_EQ(anim->GetDuration(), CCaptureParamAnimation::kDefaultDurationMs);
    EXPECT_EQ(anim->GetInfo().GetMax(), 10.0)
        << "bound: the target's description";
    // Values also flow back: setting the target moves the animator's own value.
    Param("target")->SetValue(7.0);
    EXPECT_EQ(anim->GetValue(), 7.0);

    CCaptureParamAnimation* quick = Animation("quick");
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(quick->GetDuration(), 40);
    EXPECT_FALSE(quick->IsEnabled());
    // Disabled, the animator moves its target at once.
    quick->SetValue(3.0);
    EXPECT_EQ(Value("target"), 3.0);
}

TEST_F(ParamElementsTest, AnimatorSubObjectsExistOnlyWhenReferenced)
{
    // The formula refers to anim, two of its sub-objects and idle alone, so idle exists without
    // sub-objects.
    ASSERT_TRUE(
        Read("<PARAM id=\"target\" max=\"10\"/><PARAM id=\"other\" max=\"10\"/>"
             "<PARAM_ANIMATOR id=\"anim\" param_id=\"target\" "
             "refresh_time_ms=\"40\" enabled=\"false\"/>"
             "<PARAM_ANIMATOR id=\"idle\" param_id=\"other\" "
             "refresh_time_ms=\"40\"/>"
             "<FORMULA_PARAM id=\"uses\" "
             "formula=\"anim+anim.enabled+anim.refresh_time_ms+idle\""
             " persistent=\"true\"/>",
             true));
    ASSERT_NE(Animation("anim"), nullptr);
    ASSERT_NE(Animation("idle"), nullptr);
    EXPECT_FALSE(Has("idle.enabled"));
    EXPECT_FALSE(Has("idle.refresh_time_ms"));

    auto* enabled = Param("anim.enabled");
    auto* period = Param("anim.refresh_time_ms");
    ASSERT_NE(enabled, nullptr);
    ASSERT_NE(period, nullptr);
    EXPECT_EQ(enabled->GetValue(), 0.0);
    EXPECT_EQ(enabled->GetInfo().GetDefault(), 0.0)
        << "the state after the attribute";
    EXPECT_EQ(period->GetValue(), 40.0);
    EXPECT_EQ(period->GetInfo().GetDefault(),
              Morvo::DataModel::Objects::CCaptureParamTimeLink::
                  kDefaultRefreshTimeMs)
        << "the period before the attribute";
    EXPECT_STREQ(period->GetInfo().GetUnit(), "ms");
    // Writing the sub-object changes the animator itself.
    enabled->SetValue(1.0);
    EXPECT_TRUE(Animation("anim")->IsEnabled());
}

class ScriptedParamTest : public ParamElementsTest
{
protected:
    // The factory must be set before a read that declares scripts. m_engines is declared outside
    // these classes and is still there when ~ParamElementsTest clears the model.
    ScriptedParamTest() { m_model.SetScriptEngineFactory(&m_engines); }
};

TEST_F(ScriptedParamTest, ValueChangedScriptIsDeclaredAndRunsOnEveryChange)
{
    const std::string path = WriteTempFile(
        "model.xml",
        "<MODEL>\n"
        "  <PARAM id=\"other\"/>\n"
        "  <PARAM id=\"gain\" max=\"1\" on_value_changed_script=\"run();\"/>\n"
        "</MODEL>\n");
    ASSERT_TRUE(m_reader.ParseFile(path.c_str(), false));
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    // The engine learns the folder before a script is declared, and the scripts are compiled last,
    // after the build.
    EXPECT_EQ(m_engines.record.calls,
              (Strings{"folder " + folder, "declare run();|gain|" + path + "|2",
                       "pre-compile", "build", "compile"}));

    // Three assignments but two changes: the repeated 0.5 does not run the script.
    Param("gain")->SetValue(0.5);
    Param("gain")->SetValue(0.5);
    Param("gain")->SetValue(1.0);
    EXPECT_EQ(m_engines.record.fragmentRuns, 2);

    // The connector, the command and the engine go with the model.
    m_model.Clear();
}

TEST_F(ScriptedParamTest, NoScriptWhilePreCompiling)
{
    m_model.GetReferencedObjects()->AddExposedPath("*");
    CNamedAttributes attributes;
    // BeginModel and Build are called by hand around the content, since Read is not used. The true
    // marks a pre-compile, during which the engine must see no call.
    m_reader.BeginModel(attributes, true);
    // A collection item's replayed content: no MODEL begin of its own.
    EXPECT_TRUE(m_parser.ParseMemory(
        "<PARAM id=\"gain\" on_value_changed_script=\"run();\"/>"));
    EXPECT_TRUE(Has("gain"));
    EXPECT_TRUE(m_engines.record.calls.empty());
    EXPECT_TRUE(m_reader.Build());
    EXPECT_FALSE(m_model.IsEnabled()) << "a pre-compile item stays disabled";
}

TEST_F(ScriptedParamTest, WithoutAnEngineTheScriptIsSkipped)
{
    // Takes back the factory the constructor set. A script without an engine is no error: the
    // parameter is still created.
    m_model.SetScriptEngineFactory(nullptr);
    ASSERT_TRUE(
        Read("<PARAM id=\"gain\" on_value_changed_script=\"run();\"/>"));
    EXPECT_TRUE(Has("gain"));
    EXPECT_EQ(m_engines.created, 0);
}

} // namespace
} // namespace ReaderTest

namespace ReaderTest
{
namespace
{

// The model's formulas count against the formula text of the parse, as the
// pre-processor's do: past it nothing more is built.
TEST_F(ParamElementsTest, ModelFormulasShareTheParsesFormulaBudget)
{
    // Each formula is 40001 bytes, as the blanks count too. Three make 120003, under the limit of
    // 131072; the fourth would make 160004, so f2 exists and f3 does not.
    const std::string long_ = std::string(40000, ' ') + "1";
    std::string body;
    for (int i = 0; i < 4; ++i)
        body += "<FORMULA_PARAM id=\"f" + std::to_string(i) + "\" formula=\"" + long_ + "\"/>";
    EXPECT_FALSE(Read(body.c_str()));
    const std::vector<std::string> errors = Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], "Line 1: formulas of more than 131072 bytes in all");
    EXPECT_NE(m_model.GetObjects().GetConstParam("f2", false), nullptr);
    EXPECT_EQ(m_model.GetObjects().GetConstParam("f3", false), nullptr);
}

} // namespace
} // namespace ReaderTest
