/*
 * Drives a component handler through the hooks of a test module and by direct calls, and checks
 * what reaches the parameter collection behind it. An edit runs from the module's controller to
 * the handler and from there into the collection, where values, capture state and fired events are
 * compared. The handler is built on a plain pointer to the collection, so the teardown detaches it
 * before the collection is destroyed.
 */
#include "pluginhost/vst3/CVST3ComponentHandler.h"
#include "VST3TestModule.h"
#include "pluginhost/vst3/CVST3HostParamsAdapter.h"

namespace Morvo::Audio::VST3Host
{
namespace
{

using Testing::CFiredCounter;
using Testing::VST3ModuleTest;

class CVST3ComponentHandlerTest : public VST3ModuleTest
{
protected:
    // Parameter 2 (index 0) not automatable, parameter 1 (index 1)
    // automatable; the handler set on the controller as the plug-in adapter
    // sets it.
    void SetUp() override
    {
        VST3ModuleTest::SetUp();
        hooks->AddParameter(Param(2, false));
        hooks->AddParameter(Param(1));
        controller = CreateController();
        params = std::make_unique<CVST3HostParamsAdapter>(controller.Get());
        handler = TVST3Ptr<CVST3ComponentHandler>::Adopt(new CVST3ComponentHandler(params.get()));
        controller->setComponentHandler(handler.Get());
    }

    void TearDown() override
    {
        // Detaching comes first: the controller still holds the handler, and an edit raised while
        // it terminates must not reach a collection that is about to go.
        handler->Detach();
        controller->terminate();
        handler.Reset();
        params.reset();
        controller.Reset();
        VST3ModuleTest::TearDown();
    }

    TVST3Ptr<ABI::IEditController> controller;
    std::unique_ptr<CVST3HostParamsAdapter> params;
    TVST3Ptr<CVST3ComponentHandler> handler;
};

TEST_F(CVST3ComponentHandlerTest, AnswersItsThreeInterfacesAndFUnknown)
{
    const struct
    {
        ABI::TUID id;
        void* expected;
    } cases[] = {
        {ABI::IComponentHandler::iid, static_cast<ABI::IComponentHandler*>(handler.Get())},
        {ABI::IComponentHandler2::iid, static_cast<ABI::IComponentHandler2*>(handler.Get())},
        {ABI::IUnitHandler::iid, static_cast<ABI::IUnitHandler*>(handler.Get())},
        {ABI::FUnknown::iid, static_cast<ABI::FUnknown*>(static_cast<VST3FUnknown*>(handler.Get()))},
        {ABI::IPlugFrame::iid, nullptr},
        {ABI::IEditController::iid, nullptr},
    };
    for (const auto& c : cases)
    {
        // Starting from a non-null pointer shows that a refused query sets it to null rather than
        // leaving it alone.
        void* object = reinterpret_cast<void*>(1);
        const ABI::tresult result = handler->queryInterface(c.id, &object);
        EXPECT_EQ(object, c.expected);
        EXPECT_EQ(result, c.expected != nullptr ? ABI::kResultOk : ABI::kNoInterface);
        if (object != nullptr)
        {
            // Fixture and controller hold one reference each and the query added a third, so
            // giving that one back leaves 2.
            EXPECT_EQ(handler->release(), 2u);
        }
    }
}

TEST_F(CVST3ComponentHandlerTest, GesturesReachAutomatableParametersOnly)
{
    CFiredCounter begun(params->Get(1).GetBeginCaptureEvent());
    CFiredCounter ended(params->Get(1).GetEndCaptureEvent());
    CFiredCounter otherBegun(params->Get(0).GetBeginCaptureEvent());

    // Id 2 sits at index 0 and is not automatable: its gesture is answered with kResultOk, but no
    // event fires and the item does not start capturing.
    EXPECT_EQ(hooks->BeginEdit(2), ABI::kResultOk);
    EXPECT_EQ(hooks->BeginEdit(1), ABI::kResultOk);
    EXPECT_TRUE(params->Get(1).IsCapturing());
    EXPECT_EQ(hooks->EndEdit(2), ABI::kResultOk);
    EXPECT_EQ(hooks->EndEdit(1), ABI::kResultOk);

    EXPECT_EQ(begun.count, 1);
    EXPECT_EQ(ended.count, 1);
    EXPECT_EQ(otherBegun.count, 0);
    EXPECT_FALSE(params->Get(0).IsCapturing());
}

TEST_F(CVST3ComponentHandlerTest, PerformEditReachesTheCollectionUntilDetached)
{
    CFiredCounter changed(params->Get(1).GetValueChangedEvent());
    EXPECT_EQ(hooks->PerformEdit(1, 0.4), ABI::kResultOk);
    EXPECT_EQ(changed.count, 1);
    EXPECT_DOUBLE_EQ(params->GetValues()[1].load(), 0.4);

    handler->Detach();
    // A detached handler still answers kResultOk, so the plug-in sees no error, but the value
    // stays at 0.4 and the count at 1.
    EXPECT_EQ(hooks->PerformEdit(1, 0.9), ABI::kResultOk);
    EXPECT_EQ(hooks->BeginEdit(1), ABI::kResultOk);
    EXPECT_EQ(changed.count, 1);
    EXPECT_DOUBLE_EQ(params->GetValues()[1].load(), 0.4);
    EXPECT_FALSE(params->Get(1).IsCapturing());
}

TEST_F(CVST3ComponentHandlerTest, OtherRequestsAreAcceptedButOpeningAnEditor)
{
    // Plain notifications are acknowledged; the request to open an editor is refused, so the
    // plug-in cannot take it as done.
    EXPECT_EQ(handler->restartComponent(1), ABI::kResultOk);
    EXPECT_EQ(handler->setDirty(true), ABI::kResultOk);
    EXPECT_EQ(handler->startGroupEdit(), ABI::kResultOk);
    EXPECT_EQ(handler->finishGroupEdit(), ABI::kResultOk);
    EXPECT_EQ(handler->notifyUnitSelection(0), ABI::kResultOk);
    EXPECT_EQ(handler->notifyProgramListChange(0, 1), ABI::kResultOk);
    EXPECT_EQ(handler->requestOpenEditor("editor"), ABI::kNotImplemented);
}

} // namespace
} // namespace Morvo::Audio::VST3Host
