/*
 * Connects parametrized formulas to live capture objects by name and checks that values and
 * capture notifications reach the formula object. Model stands in for the skin model: its
 * constructor files four objects in a dictionary, Queue makes a connect command for each free name
 * of a formula, and Run executes the commands, which look the names up. Nothing is connected until
 * Run.
 */
#include "datamodel/objects/TParametrizedCaptureObject.h"

#include "core/log/CMemMessageLog.h"
#include "datamodel/DataModelTestSupport.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureSurface.h"
#include "skin/formula/FormulaBuilders.h"
#include "skin/model/CDynamicObjectsDictionary.h"
#include "skin/model/ModelDynamicObjects.h"
#include "skin/model/TConnectByRefWithIdCommand.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace DM = Morvo::DataModel;
using DataModelTests::EventLog;
using Morvo::AppEngine::CDynamicObjectsDictionary;
using Morvo::AppEngine::TConnectByRefWithIdCommand;

namespace FormulaCaptureTests
{

using Bindings =
    std::vector<std::unique_ptr<Morvo::Core::TIReturnCommand<bool>>>;
using Entries = std::vector<std::string>;

// The skin model's objects "a", "b" (0..100), "shape" and "mix", filed as
// the model files them.
struct Model
{
    Model() : dictionary(&log)
    {
        // The range is raised to 100 before any value is set, because the tests use values up to
        // 50.
        for (DM::Objects::CCaptureParam* param : {&a, &b})
            param->GetParamInfo().SetMax(100.0);
        a.SetValue(1.0);
        b.SetValue(2.0);
        using namespace Morvo::AppEngine;
        dictionary.Add("a", MakeCaptureObject<ParamKind>(&a, &a), 1);
        dictionary.Add("b", MakeCaptureObject<ParamKind>(&b, &b), 1);
        dictionary.Add("shape", MakeCaptureObject<CurveKind>(&shape, &shape),
                       1);
        dictionary.Add("mix", MakeCaptureObject<SurfaceKind>(&mix, &mix), 1);
    }

    // What the model factory queues for a formula object: one connect
    // command per variable, parameters, curves then surfaces.
    template <class Object>
    Bindings Queue(Object& object)
    {
        Bindings bindings;
        auto* function = object.GetParametrizedFunction();
        Add<DM::IConstCaptureParam>(bindings, object, function->GetParamNames(),
                                    &Object::ConnectParam);
        Add<DM::IConstCaptureCurve>(bindings, object, function->GetCurveNames(),
                                    &Object::ConnectCurve);
        Add<DM::IConstCaptureSurface>(bindings, object,
                                      function->GetSurfaceNames(),
                                      &Object::ConnectSurface);
        return bindings;
    }

    // Runs them after parsing; the count of those that found their object.
    static int Run(const Bindings& bindings)
    {
        int found = 0;
        for (const auto& binding : bindings)
            found += binding->Execute() ? 1 : 0;
        return found;
    }

    // Capture fixes which kind of object the command looks for, and member is the connect method
    // it calls. The command holds pointers to the dictionary and the formula object, so both must
    // still exist when it is run.
    template <class Capture, class Object>
    void Add(Bindings& bindings, Object& object,
             Morvo::Containers::IConstValueIterator<const char*>* names,
             void (Object::*member)(const char*, Capture&))
    {
        for (names->First(); !names->IsEnd(); names->Next())
            bindings.emplace_back(
                new TConnectByRefWithIdCommand<Object, Capture>(
                    &dictionary, &object, member, names->GetValue(), nullptr));
        // The caller hands the iterator over, and it is freed here once the names are read.
        delete names;
    }

    DM::Objects::CCaptureParam a, b;
    DM::Objects::CCaptureCurve shape;
    DM::Objects::CCaptureSurface mix;
    Morvo::CoreUtilities::CMemMessageLog log;
    // Declared last so that it is destroyed first, while the log and the objects it points to
    // still exist.
    CDynamicObjectsDictionary dictionary;
};

TEST(FormulaCaptureObjectsTest, AFormulaParamFollowsItsVariables)
{
    Model model;
    // The formula object takes over the parametrized function, hence the release.
    DM::Objects::CParametrizedCaptureParam sum(
        BuildParametrizedConstantFormula("a + b").release());
    EventLog log;
    log.Watch(sum.GetValueChangedEvent(), "value");
    log.Watch(sum.GetBeginCaptureEvent(), "begin");
    log.Watch(sum.GetEndCaptureEvent(), "end");
    ASSERT_EQ(Model::Run(model.Queue(sum)), 2);
    EXPECT_DOUBLE_EQ(sum.GetValue(), 3.0);

    // Connecting may raise notifications of its own, so they are dropped before the change under
    // test.
    log.entries.clear();
    model.a.SetValue(10.0);
    EXPECT_EQ(log.entries, Entries({"value"}));
    EXPECT_DOUBLE_EQ(sum.GetValue(), 12.0);

    // Two overlapping captures count as one for the formula: b's begin adds nothing while a is
    // held, and a's end is not passed on while b is still held. Disconnecting in the middle of b's
    // capture closes it with a single "end", so listeners are not left waiting.
    log.entries.clear();
    model.a.BeginCapture();
    model.b.BeginCapture();
    model.a.EndCapture();
    model.b.SetValue(20.0);
    sum.Disconnect();
    model.b.EndCapture();
    model.a.SetValue(50.0);
    EXPECT_EQ(log.entries, Entries({"begin", "value", "end"}));
    // 10 + 20. The later change of a to 50 came after the disconnect and has no effect.
    EXPECT_DOUBLE_EQ(sum.GetValue(), 30.0);
}

TEST(FormulaCaptureObjectsTest, ACurveAndASurfaceFollowTheirObjects)
{
    Model model;
    // With a at 2 and the identity as shape, the curve gives 2*3 = 6. The surface averages 4 and 6
    // and adds b, which is 2, for a total of 7.
    model.a.SetValue(2.0);
    DM::Objects::CParametrizedCaptureCurve curve(
        BuildParametrizedFunctionFormula("a * shape(x)", "x").release());
    DM::Objects::CParametrizedCaptureSurface surface(
        BuildParametrizedBinaryFunctionFormula("mix(x, y) + b", "x", "y")
            .release());
    ASSERT_EQ(Model::Run(model.Queue(curve)), 2);
    ASSERT_EQ(Model::Run(model.Queue(surface)), 2);
    // The objects' own values: the identity and the average (x + y) / 2.
    EXPECT_DOUBLE_EQ(curve.GetValue().Evaluate(3.0), 6.0);
    EXPECT_DOUBLE_EQ(surface.GetValue().Evaluate(4.0, 6.0), 7.0);

    EventLog log;
    log.Watch(curve.GetValueChangedEvent(), "curve");
    model.shape.SetValue(DataModelTests::CountingFunction(5.0));
    EXPECT_EQ(log.entries, Entries({"curve"}));
    // The new shape gives 15 for 3, and a doubles it. Replacing the object's value is enough; the
    // formula needs no new connection.
    EXPECT_DOUBLE_EQ(curve.GetValue().Evaluate(3.0), 30.0);
}

TEST(FormulaCaptureObjectsTest,
     AMissingVariableIsReportedAndKeepsItsInitialValue)
{
    Model model;
    DM::Objects::CParametrizedCaptureParam sum(
        BuildParametrizedConstantFormula("a + missing").release());
    // Only a is found. The other lookup leaves one log entry and does not stop the first from
    // connecting.
    ASSERT_EQ(Model::Run(model.Queue(sum)), 1);
    EXPECT_EQ(model.log.GetEntryCount(), 1);
    // 1 + 0, since the unconnected parameter keeps its zero.
    EXPECT_DOUBLE_EQ(sum.GetValue(), 1.0);
}

} // namespace FormulaCaptureTests
