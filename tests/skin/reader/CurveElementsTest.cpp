/*
 * Feeds short XML bodies with curve, surface, formula, recorder and value-parameter elements to
 * the reader, then looks the results up in the model and evaluates them. Tests of failing input
 * compare the logged messages and what the failed read leaves behind. The others often write a
 * parameter afterwards, to see that dependent curves and parameters follow without a new read. The
 * last test builds its own model without a timer provider instead of using the fixture.
 */
#include "ReaderTestSupport.h"

#include "datamodel/objects/CCaptureSurfaceFromCurveOverTime.h"
#include "datamodel/objects/CCurveFromParamOverTime.h"

namespace ReaderTest
{
namespace
{

namespace Objects = Morvo::DataModel::Objects;

class CurveElementsTest : public ReaderFixture
{
protected:
    // Empties the model while the derived fixture still exists, before the base class takes its
    // members down.
    ~CurveElementsTest() override { m_model.Clear(); }

    const Morvo::DataModel::IConstCaptureCurve* Curve(const char* id)
    {
        return m_model.GetObjects().GetConstCurve(id, false);
    }
    const Morvo::DataModel::IConstCaptureSurface* Surface(const char* id)
    {
        return m_model.GetObjects().GetConstSurface(id, false);
    }
    double ParamValue(const char* id)
    {
        auto* param = m_model.GetObjects().GetConstParam(id, false);
        EXPECT_NE(param, nullptr) << id;
        // EXPECT_NE does not end the test, so a missing parameter needs a fallback here instead of
        // a null access. No test expects -1.
        return param ? param->GetValue() : -1.0;
    }
};

TEST_F(CurveElementsTest, BadElementsAreReported)
{
    // A missing id and an empty one give the same message. The element's own id is checked first:
    // a value parameter with no attributes at all complains about that, and only one with an id
    // complains about the ids it refers to.
    const std::pair<const char*, const char*> cases[] = {
        {"<CURVE/>", "Cannot create curve, id field is empty."},
        {"<FORMULA_CURVE formula=\"x\"/>", "Cannot create curve, id field is empty."},
        {"<FORMULA_CURVE id=\"f\" formula=\"x+\"/>", "Cannot create curve, invalid formula."},
        {"<CURVE_FROM_PARAM_OVER_TIME id=\"\"/>", "Cannot create curve, id field is empty."},
        {"<CURVE_VALUE_PARAM/>", "Cannot create curve, id field is empty."},
        {"<CURVE_VALUE_PARAM id=\"v\" x_param_id=\"p\"/>", "Cannot create curve, an id field is missing."},
        {"<SURFACE/>", "Cannot create surface, id field is empty."},
        {"<FORMULA_SURFACE formula=\"x\"/>", "Cannot create surface, id field is empty."},
        {"<FORMULA_SURFACE id=\"f\"/>", "Cannot create surface, invalid formula."},
        {"<SURFACE_VALUE_PARAM/>", "Cannot create surface, id field is empty."},
        {"<SURFACE_VALUE_PARAM id=\"v\" surface_id=\"s\" x_param_id=\"p\"/>",
         "Cannot create surface, an id field is missing."},
    };
    for (const auto& [body, message] : cases)
    {
        // Both are cleared for each case, because Errors() would otherwise still begin with the
        // message of the case before.
        m_model.Clear();
        m_log.Clear();
        EXPECT_FALSE(Read(body)) << body;
        // Only the first error is compared, as a failed read also logs a closing fatal error.
        EXPECT_EQ(Errors().front(), message) << body;
    }

    // Its curve twin's message aside, it fails without a word.
    m_model.Clear();
    m_log.Clear();
    EXPECT_FALSE(Read("<SURFACE_FROM_CURVE_OVER_TIME/>"));
    EXPECT_EQ(Errors(), Strings{"Fatal error: model parsing failed"});
}

TEST_F(CurveElementsTest, CurvesStartAsTheirAxisDefault)
{
    ASSERT_TRUE(Read("<CURVE id=\"plain\" y_min=\"-1\" y_max=\"1\" x_max=\"20\" x_name=\"Freq\"/>"
                     "<CURVE id=\"half\" y_max=\"1\" y_default=\"0.5\"/>"
                     "<SURFACE id=\"s\" z_max=\"2\" z_default=\"1.5\" y_unit=\"Hz\"/>"));
    // Without y_default the curve starts at 0, not at its minimum of -1.
    EXPECT_EQ(Curve("plain")->GetValue().Evaluate(3.0), 0.0);
    EXPECT_EQ(Curve("plain")->GetInfo().GetXParamInfo().GetMax(), 20.0);
    EXPECT_STREQ(Curve("plain")->GetInfo().GetXParamInfo().GetName(), "Freq");
    EXPECT_EQ(Curve("plain")->GetInfo().GetYParamInfo().GetMin(), -1.0);
    // A curve that has been given no points returns its default whatever the x, here even for a
    // negative one.
    EXPECT_EQ(Curve("half")->GetValue().Evaluate(-7.0), 0.5);
    EXPECT_EQ(Surface("s")->GetValue().Evaluate(1.0, 2.0), 1.5);
    EXPECT_STREQ(Surface("s")->GetInfo().GetYParamInfo().GetUnit(), "Hz");
    EXPECT_NE(m_model.GetObjects().GetCurve("plain", false), nullptr) << "writable";
}

TEST_F(CurveElementsTest, DuplicateCurveFailsYetFilesItsPersistentId)
{
    EXPECT_FALSE(Read("<PARAM id=\"c\"/><CURVE id=\"c\" persistent=\"true\"/>"));
    // The parameter c was declared without the persistent attribute, so this entry can only come
    // from the curve that was refused.
    EXPECT_NE(m_model.GetPersistentObjects().GetObject("c"), nullptr);
    // The clash of ids is reported to the lookup log, not to the reader's own log.
    EXPECT_EQ(Texts(m_lookupLog, 0),
              Strings{"'c' : this object identifier already exists, use another identifier."});
}

TEST_F(CurveElementsTest, FormulaCurvesAndSurfacesFollowTheirNames)
{
    // In f, x is the axis and a is the parameter, so x = 3 gives 2 * 3 = 6, and 9 once a is 3. The
    // surface named declares u and v as its axes, which hide the parameters of the same names: 2 *
    // 3 = 6. The surface params declares none, so u and v are the parameters and the result is 4 *
    // 5 = 20 at any point.
    ASSERT_TRUE(Read("<PARAM id=\"a\" max=\"10\" default=\"2\"/>"
                     "<PARAM id=\"u\" max=\"10\" default=\"4\"/><PARAM id=\"v\" max=\"10\" default=\"5\"/>"
                     "<FORMULA_CURVE id=\"f\" formula=\"a*x\" y_max=\"100\"/>"
                     "<FORMULA_CURVE id=\"g\" formula=\"t+1\" variable=\"t\"/>"
                     "<FORMULA_SURFACE id=\"named\" formula=\"u*v\" x_variable=\"u\" y_variable=\"v\"/>"
                     "<FORMULA_SURFACE id=\"params\" formula=\"u*v\"/>"));
    EXPECT_EQ(Curve("f")->GetValue().Evaluate(3.0), 6.0);
    Param("a")->SetValue(3.0);
    EXPECT_EQ(Curve("f")->GetValue().Evaluate(3.0), 9.0);
    EXPECT_EQ(Curve("f")->GetInfo().GetYParamInfo().GetMax(), 100.0);
    EXPECT_EQ(Curve("g")->GetValue().Evaluate(3.0), 4.0);
    EXPECT_EQ(Surface("named")->GetValue().Evaluate(2.0, 3.0), 6.0);
    EXPECT_EQ(Surface("params")->GetValue().Evaluate(2.0, 3.0), 20.0) << "u and v as parameters";
    EXPECT_EQ(m_model.GetObjects().GetCurve("f", false), nullptr) << "read-only";
}

TEST_F(CurveElementsTest, ParamRecorderReadsItsAttributes)
{
    ASSERT_TRUE(Read("<PARAM id=\"p\" max=\"7\"/>"
                     "<CURVE_FROM_PARAM_OVER_TIME id=\"r\" param_id=\"p\" paused=\"true\" name=\"History\" "
                     "comment=\"Of p\" refresh_time_ms=\"20\"/>"
                     "<CURVE_FROM_PARAM_OVER_TIME id=\"long\" param_id=\"p\" duration_ms=\"800\"/>"));
    auto* recorder = dynamic_cast<const Objects::CCurveFromParamOverTime*>(Curve("r"));
    ASSERT_NE(recorder, nullptr);
    // No duration is given for r, so this is the default; the other recorder shows that
    // duration_ms replaces it.
    EXPECT_EQ(recorder->GetDuration(), 5000);
    EXPECT_EQ(recorder->GetRefreshTime(), 20);
    EXPECT_STREQ(recorder->GetInfo().GetName(), "History");
    EXPECT_STREQ(recorder->GetInfo().GetComment(), "Of p");
    // The recorder takes its y range from the parameter it records.
    EXPECT_EQ(recorder->GetInfo().GetYParamInfo().GetMax(), 7.0) << "bound to p";
    EXPECT_EQ(dynamic_cast<const Objects::CCurveFromParamOverTime*>(Curve("long"))->GetDuration(), 800);

    auto* paused = Param("r.paused");
    ASSERT_NE(paused, nullptr);
    EXPECT_EQ(paused->GetValue(), 1.0);
    // The attribute sets the default of the paused parameter as well as its value, so a reset to
    // default would pause the recorder again.
    EXPECT_EQ(paused->GetInfo().GetDefault(), 1.0);
    paused->SetValue(0.0);
    EXPECT_FALSE(recorder->IsPaused());
    EXPECT_TRUE(Has("r.refresh_time_ms"));
}

TEST_F(CurveElementsTest, SurfaceRecorderBindsItsCurve)
{
    // Passing true to Read leaves out what nothing refers to. The curve c is kept because the
    // recorder names it, while the parameter other and the recorder's own paused parameter are
    // dropped.
    ASSERT_TRUE(Read("<CURVE id=\"c\" y_max=\"3\"/>"
                     "<SURFACE_FROM_CURVE_OVER_TIME id=\"h\" curve_id=\"c\" name=\"Waterfall\" "
                     "persistent=\"true\"/>"
                     "<PARAM id=\"other\"/>",
                     true));
    auto* recorder = dynamic_cast<const Objects::CCaptureSurfaceFromCurveOverTime*>(Surface("h"));
    ASSERT_NE(recorder, nullptr);
    EXPECT_FALSE(Has("other")) << "referenced by nothing";
    EXPECT_EQ(recorder->GetDuration(), 5000);
    EXPECT_STREQ(recorder->GetInfo().GetName(), "Waterfall");
    EXPECT_EQ(recorder->GetInfo().GetZParamInfo().GetMax(), 3.0) << "bound to c";
    EXPECT_FALSE(Has("h.paused")) << "not referenced";
}

TEST_F(CurveElementsTest, ValueParamsReadTheirSources)
{
    // With x = 2 and y = 3, cv is 2 * 2 = 4 and sv is 2 + 3 = 5. Writing 5 to x alone must update
    // both, to 10 and 8.
    ASSERT_TRUE(Read("<PARAM id=\"x\" max=\"10\" default=\"2\"/><PARAM id=\"y\" max=\"10\" default=\"3\"/>"
                     "<FORMULA_CURVE id=\"c\" formula=\"2*x\" y_max=\"50\"/>"
                     "<FORMULA_SURFACE id=\"s\" formula=\"x+y\" z_max=\"20\"/>"
                     "<CURVE_VALUE_PARAM id=\"cv\" curve_id=\"c\" x_param_id=\"x\"/>"
                     "<SURFACE_VALUE_PARAM id=\"sv\" surface_id=\"s\" x_param_id=\"x\" y_param_id=\"y\"/>"));
    EXPECT_EQ(ParamValue("cv"), 4.0);
    EXPECT_EQ(ParamValue("sv"), 5.0);
    Param("x")->SetValue(5.0);
    EXPECT_EQ(ParamValue("cv"), 10.0);
    EXPECT_EQ(ParamValue("sv"), 8.0);
    // The value parameter takes its range from the y axis of the curve, not from the x parameter.
    EXPECT_EQ(m_model.GetObjects().GetConstParam("cv")->GetInfo().GetMax(), 50.0);
}

TEST_F(CurveElementsTest, ValueParamWithoutItsParameterKeepsTheCurve)
{
    EXPECT_FALSE(
        Read("<CURVE id=\"c\" y_max=\"4\" y_default=\"0.5\"/><CURVE_VALUE_PARAM id=\"v\" curve_id=\"c\"/>"));
    EXPECT_EQ(Errors().front(), "Cannot create curve, an id field is missing.");
    // The failed element still leaves v in the model, already bound to the curve: it shows the
    // curve's maximum of 4 and its default value of 0.5.
    EXPECT_EQ(m_model.GetObjects().GetConstParam("v")->GetInfo().GetMax(), 4.0);
    EXPECT_EQ(ParamValue("v"), 0.5);
}

TEST(CurveElementsWithoutTimers, TimeBasedObjectsNeedATimerProvider)
{
    CMemMessageLog log;
    // The model gets null for its services, so the elements that need a timer must be refused by
    // the reader rather than fail later.
    CSkinModel model(nullptr, nullptr, &log);
    CSkinParser parser(log);
    CSkinModelFactory reader(log, parser, model, nullptr);
    EXPECT_FALSE(reader.ParseMemory("<MODEL><PARAM id=\"a\"/><PARAM id=\"b\"/>"
                                    "<CURVE_FROM_PARAM_OVER_TIME id=\"r\" param_id=\"a\"/>"
                                    "<SURFACE_FROM_CURVE_OVER_TIME id=\"h\"/>"
                                    "<PARAM_ANIMATED_LINK from=\"a\" to=\"b\"/></MODEL>",
                                    false));
    // The two recorders and the animated link are refused one by one, so the first refusal does
    // not end the read.
    EXPECT_EQ(log.GetMessagesCount(0), 4) << "three refusals and the fatal error";
    EXPECT_EQ(model.GetObjects().GetObject("r"), nullptr);
    model.Clear();
}

} // namespace
} // namespace ReaderTest
