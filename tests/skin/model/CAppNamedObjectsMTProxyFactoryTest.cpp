/*
 * Checks a factory that gives out a skin model's objects by name and interface id, so that a
 * holder reads and writes the model's own values through what it gets. The fixture registers three
 * of its members with a model and builds the factory on that model. The tests request objects
 * under various names and ids, then compare what the returned objects say with the fixture's
 * members. Callers own what CreateObject returns. The invoker handed to the model decides whether
 * commands run, so its flag can make a valid request fail.
 */
#include "skin/model/CAppNamedObjectsMTProxyFactory.h"
#include "core/threads/IThreadInvoker.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureString.h"
#include "plugin/object/CustomValueInterfaces.h"
#include "skin/model/CSkinModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace DataModel = Morvo::DataModel;
namespace Runtime = Morvo::Runtime;
using Morvo::AppEngine::CAppNamedObjectsMTProxyFactory;
using Morvo::AppEngine::CSkinModel;

namespace
{

// The model's thread is the test's: commands run at once. Stopped, it
// refuses them as an invoker whose thread has gone does.
class NamedObjectsInvoker : public Morvo::System::IThreadInvoker
{
public:
    // An owned command is deleted whether it ran or was refused, so the sender must not touch it
    // afterwards. The result tells the two cases apart.
    bool Send(Morvo::Core::ICommand* command, bool owned) override
    {
        if (!stopped)
            command->Execute();
        if (owned)
            delete command;
        return !stopped;
    }
    bool Post(Morvo::Core::ICommand* command, bool owned) override { return Send(command, owned); }
    bool IsOnThread() const override { return true; }
    bool stopped = false;
};

// The same T picks the id and the cast, which is what makes the reinterpret_cast valid. A null
// from GetInterface stays null, so callers can test the result.
template <class T>
T* Face(Runtime::IDynamicObject* object)
{
    return reinterpret_cast<T*>(object->GetInterface(Runtime::TTypeTexts<T>::Id));
}

// A preferences reader as a custom value would be: it knows only the
// dynamic object it is handed.
class PathReader : public Morvo::Audio::Plugin::IPreferencesConnect
{
public:
    void ConnectPreferences(Runtime::IDynamicObject* preferences) override
    {
        auto* factory = Face<Runtime::INamedObjectsFactory>(preferences);
        // The reader takes ownership of the created object. A null result simply leaves path
        // empty.
        if (factory)
            path.reset(factory->CreateObject("path", Runtime::TTypeTexts<DataModel::ICaptureString>::Id));
    }
    void DisconnectPreferences() override { path.reset(); }
    std::unique_ptr<Runtime::IDynamicObject> path;
};

class CAppNamedObjectsMTProxyFactoryTest : public ::testing::Test
{
protected:
    CAppNamedObjectsMTProxyFactoryTest()
    {
        path.SetValue("/plug-ins");
        // The maximum is set before the value. A later test writes 5 and expects to find 2.
        gain.GetParamInfo().SetMax(2.0);
        gain.SetValue(1.0);
        // The cast picks the face the model gets to see: "path" goes in as a writable string,
        // "fixed" as a read-only one, though both are the same class. The closing 0 leaves
        // ownership with the fixture.
        model.AddObject("path", static_cast<DataModel::ICaptureString*>(&path), nullptr, 0);
        model.AddObject("gain", &gain, nullptr, 0);
        model.AddObject("fixed", static_cast<DataModel::IConstCaptureString*>(&fixed), nullptr, 0);
    }

    // Members are destroyed in reverse order, so the factory and the model go before the objects
    // and the invoker they point to.
    NamedObjectsInvoker invoker;
    DataModel::Objects::CCaptureString path;
    DataModel::Objects::CCaptureParam gain;
    DataModel::Objects::CCaptureString fixed;
    CSkinModel model{nullptr, &invoker, nullptr};
    CAppNamedObjectsMTProxyFactory factory{&model, nullptr};
};

} // namespace

TEST_F(CAppNamedObjectsMTProxyFactoryTest, APreferencesReaderGetsAPullModeStringProxy)
{
    PathReader reader;
    reader.ConnectPreferences(&factory);
    ASSERT_TRUE(reader.path);
    auto* text = Face<DataModel::ICaptureString>(reader.path.get());
    ASSERT_TRUE(text);
    EXPECT_STREQ(text->GetValue(), "/plug-ins");
    // Asking for the read-only face leads to the same string, not to a second one.
    EXPECT_EQ(Face<DataModel::IConstCaptureString>(reader.path.get()), text);

    // Neither direction needs a refresh call: a change to the source shows at the next read, and a
    // write through the face lands in the source.
    path.SetValue("/elsewhere");
    EXPECT_STREQ(text->GetValue(), "/elsewhere");
    text->SetValue("/mine");
    EXPECT_STREQ(path.GetValue(), "/mine");
    reader.DisconnectPreferences();
}

TEST_F(CAppNamedObjectsMTProxyFactoryTest, ParametersComeReadWriteOrReadOnly)
{
    std::unique_ptr<Runtime::IDynamicObject> writable(
        factory.CreateObject("gain", Runtime::TTypeTexts<DataModel::ICaptureParam>::Id));
    std::unique_ptr<Runtime::IDynamicObject> readOnly(
        factory.CreateObject("gain", Runtime::TTypeTexts<DataModel::IConstCaptureParam>::Id));
    ASSERT_TRUE(writable && readOnly);
    // 5 is above the maximum of 2, so the source keeps 2 and the read-only object reports 2 as
    // well.
    Face<DataModel::ICaptureParam>(writable.get())->SetValue(5.0);
    EXPECT_EQ(gain.GetValue(), 2.0);
    EXPECT_EQ(Face<DataModel::IConstCaptureParam>(readOnly.get())->GetValue(), 2.0);
    EXPECT_FALSE(Face<DataModel::ICaptureParam>(readOnly.get()));
}

TEST_F(CAppNamedObjectsMTProxyFactoryTest, UnknownNamesOtherTypesAndAStoppedModelGiveNull)
{
    struct Case
    {
        const char* name;
        const char* typeId;
    };
    // The rows cover an unknown name, two wrong kinds of object, a writable request for a
    // read-only entry, a null name and a null type id.
    const Case cases[] = {
        {"missing", Runtime::TTypeTexts<DataModel::ICaptureString>::Id},
        {"path", Runtime::TTypeTexts<DataModel::ICaptureCurve>::Id},
        {"gain", Runtime::TTypeTexts<DataModel::ICaptureString>::Id},
        {"fixed", Runtime::TTypeTexts<DataModel::ICaptureString>::Id},
        {nullptr, Runtime::TTypeTexts<DataModel::ICaptureString>::Id},
        {"path", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(factory.CreateObject(c.name, c.typeId), nullptr) << (c.name ? c.name : "null name");
    EXPECT_EQ(factory.GetInterface(Runtime::TTypeTexts<DataModel::ICaptureString>::Id), nullptr);

    // The name "fixed" failed above because of the writable id. With the read-only id it is found.
    std::unique_ptr<Runtime::IDynamicObject> fixedText(
        factory.CreateObject("fixed", Runtime::TTypeTexts<DataModel::IConstCaptureString>::Id));
    EXPECT_TRUE(fixedText);
    // Send now returns false, so a request that is otherwise valid gives null. The flag goes back
    // before fixedText is destroyed at the end of the body.
    invoker.stopped = true;
    EXPECT_EQ(factory.CreateObject("path", Runtime::TTypeTexts<DataModel::ICaptureString>::Id), nullptr);
    invoker.stopped = false;
}
