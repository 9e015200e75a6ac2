/*
 * Common ground for tests of custom actions: a skin model with known objects, a connection that
 * lets actions look them up, and a process spawner that only records. A test passes a factory and
 * attributes to Make, which creates the action, attaches the log and connects it to the model. The
 * test then executes the action and reads the results from the model's objects or from the log.
 */
#pragma once

#include "../ElementsTestSupport.h"

#include "core/containers/CNamedAttributes.h"
#include "core/system/IProcessSpawner.h"
#include "datamodel/CaptureInterfaces.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"
#include "skin/reader/IAppModelConnect.h"
#include "skin/reader/ICustomAction.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ActionsTest
{

using Morvo::AppEngine::ICustomAction;
using Morvo::AppEngine::ICustomActionFactory;
using Morvo::DataModel::ICaptureCurve;
using Morvo::DataModel::ICaptureParam;
using Morvo::DataModel::ICaptureString;
using Attributes = std::vector<std::pair<std::string, std::string>>;

// The model's objects as custom actions see them, with the skin's timers.
class TestModelConnect : public Morvo::AppEngine::IAppModelConnect
{
public:
    // Holds the dictionary and the timers without owning them, so both must outlive this object.
    TestModelConnect(Morvo::AppEngine::ISkinDynamicObjectsDictionary& objects,
                     Morvo::System::ITimerProvider* timers)
        : m_objects(objects), m_timers(timers)
    {
    }
    Morvo::Runtime::IDynamicObject* GetObject(const char* id) override { return m_objects.GetObject(id); }
    // Actions connected through this class get no thread invoker.
    Morvo::System::IThreadInvoker* GetThreadInvoker() override { return nullptr; }
    Morvo::System::ITimerProvider* GetTimerProvider() override { return m_timers; }

private:
    Morvo::AppEngine::ISkinDynamicObjectsDictionary& m_objects;
    Morvo::System::ITimerProvider* m_timers;
};

// Keeps every argument vector instead of starting anything.
class RecordingSpawner : public Morvo::System::IProcessSpawner
{
public:
    bool Spawn(const char* const* argv) override
    {
        std::vector<std::string> call;
        // argv must end with a null pointer. The strings are copied, so a record stays valid after
        // the caller's array is gone.
        for (; *argv; ++argv)
            call.emplace_back(*argv);
        calls.push_back(std::move(call));
        // Success is reported every time, so the caller goes on as if the process had started.
        return true;
    }
    std::vector<std::vector<std::string>> calls;
};

// A skin model with parameters "p" (0..10, default 2), "index" (-5..5),
// "result" (-5..5) and "paste.enabled", strings "s",
// "path", "name" and "other", curves "c" and "c2", and "alive"; actions
// are made by their factories and connected to it.
struct ActionsFixture : ElementsTest::ElementsFixture
{
    ActionsFixture()
    {
        // The path is exposed before the parse. In the skin, result starts at 3 so that a written
        // 0, 1 or -1 differs from no write at all, and the negative minimum lets -1 be stored.
        skin.data.GetSkinModel().GetReferencedObjects()->AddExposedPath("*");
        EXPECT_TRUE(skin.Parse("<SKIN>"
                               "<PARAM id=\"p\" max=\"10\" default=\"2\"/>"
                               "<PARAM id=\"index\" min=\"-5\" max=\"5\" default=\"0\"/>"
                               "<PARAM id=\"result\" min=\"-5\" max=\"5\" default=\"3\"/>"
                               "<PARAM id=\"paste.enabled\" max=\"1\"/>"
                               "<STRING id=\"s\" default=\"text\"/><STRING id=\"path\"/>"
                               "<STRING id=\"name\"/><STRING id=\"other\"/>"
                               "<CURVE id=\"c\" y_max=\"1\"/><CURVE id=\"c2\" y_max=\"1\"/>"
                               "</SKIN>"));
        // The skin text does not declare alive, yet it must exist by now because the pointer is
        // used unchecked. It starts at 1 so that tests can check that it is still 1 after a paste.
        Param("alive")->SetValue(1.0);
    }

    Morvo::AppEngine::ISkinDynamicObjectsDictionary& Objects()
    {
        return skin.data.GetSkinModel().GetObjects();
    }
    ICaptureParam* Param(const char* id) { return Objects().GetParam(id, false); }
    ICaptureString* String(const char* id) { return Objects().GetString(id, false); }
    ICaptureCurve* Curve(const char* id) { return Objects().GetCurve(id, false); }

    // Made by `factory`, reporting to `actionLog`, connected to the model.
    std::unique_ptr<ICustomAction> Make(ICustomActionFactory& factory, const Attributes& attributes,
                                        bool* connected = nullptr)
    {
        // The map lives only for this call, so an action must not rely on it after Make returns.
        Morvo::Containers::CNamedAttributes map;
        for (const auto& [name, value] : attributes)
            map.SetValue(name.c_str(), value.c_str());
        // The log is set on the factory before Create and on the action before Connect, so
        // messages from both steps reach actionLog.
        factory.SetMessageLog(&actionLog);
        std::unique_ptr<ICustomAction> action(factory.Create(map));
        EXPECT_NE(action, nullptr);
        action->SetMessageLog(&actionLog);
        // A false result does not discard the action; a test can still execute or disconnect it.
        const bool result = action->Connect(connect);
        if (connected)
            *connected = result;
        return action;
    }

    // Texts keep the order of the log, and the list is empty when no entry has this type.
    ElementsTest::Texts Logged(int type) const
    {
        ElementsTest::Texts texts;
        for (int i = 0; i < actionLog.GetEntryCount(); ++i)
            if (actionLog.GetEntry(i).type == type)
                texts.emplace_back(actionLog.GetEntry(i).text.GetString());
        return texts;
    }

    // Must stay ahead of connect, whose initialiser calls Objects() and takes the address of
    // skin.timers.
    ElementsTest::SkinHarness skin;
    Morvo::CoreUtilities::CMemMessageLog actionLog;
    TestModelConnect connect{Objects(), &skin.timers};
    ElementsTest::TempFolder folder;
};

} // namespace ActionsTest
