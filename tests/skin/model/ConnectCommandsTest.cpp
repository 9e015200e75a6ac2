/*
 * Checks commands that look up an object by id and pass it to a member function of a receiver.
 * Building a command only stores what it needs; the lookup happens on each Execute, which returns
 * whether the receiver was called. The variants pass a pointer, a reference, or a name followed by
 * a reference. A failed lookup leaves the receiver alone and logs one message, with different
 * wording for an absent id and for an object of the wrong kind. Dictionary and receiver have to be
 * alive whenever a command runs.
 */
#include "skin/model/TConnectByRefCommand.h"
#include "skin/model/TConnectByRefWithIdCommand.h"
#include "skin/model/TConnectCommand.h"

#include "ModelTestSupport.h"

#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureParam.h"
#include "skin/model/CDynamicObjectsDictionary.h"
#include "skin/model/ModelDynamicObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using Morvo::AppEngine::CDynamicObjectsDictionary;
using Morvo::AppEngine::TConnectByRefCommand;
using Morvo::AppEngine::TConnectByRefWithIdCommand;
using Morvo::AppEngine::TConnectCommand;
using Morvo::CoreUtilities::CMemMessageLog;
namespace DM = Morvo::DataModel;

namespace
{

using ConnectParamKind = Morvo::AppEngine::TModelKind<double, DM::Objects::IConstParamInfo>;
using ConnectCurveKind = Morvo::AppEngine::TModelKind<const Morvo::Math::IFunction&, DM::Objects::IConstCurveInfo>;

// Counts what it is handed, in order.
struct Receiver
{
    void TakeParam(DM::ICaptureParam* param) { Record(nullptr, param); }
    void TakeConstParam(DM::IConstCaptureParam& param) { Record(nullptr, &param); }
    void TakeNamedParam(const char* name, DM::IConstCaptureParam& param) { Record(name, &param); }
    void TakeObject(const char* name, Morvo::Runtime::IDynamicObject& object) { Record(name, &object); }

    void Record(const char* name, const void* object)
    {
        // Null is recorded as an empty string, because a std::string must not be built from a null
        // pointer. Calls without a name add an entry too, which keeps both vectors the same
        // length.
        names.emplace_back(name ? name : "");
        objects.push_back(object);
    }

    std::vector<std::string> names;
    // Untyped addresses: one object can have a different address for each of its interfaces, so
    // expected values are cast to the interface that was passed before they are compared.
    std::vector<const void*> objects;
};

// A dictionary with a log, a writable parameter "gain" and a curve "shape",
// filed as the skin model files them.
struct Fixture
{
    Fixture() : dictionary(&log)
    {
        // The 1 lets the dictionary own the dynamic object made here; the parameter it wraps
        // remains a member of the fixture.
        dictionary.Add("gain", Morvo::AppEngine::MakeCaptureObject<ConnectParamKind>(&gain, &gain), 1);
        dictionary.Add("shape", Morvo::AppEngine::MakeCaptureObject<ConnectCurveKind>(&shape, &shape), 1);
    }

    std::vector<std::string> Messages() const { return SkinModelTests::Texts(log); }

    // The order of these members matters. They are destroyed from the bottom up, so the dictionary
    // goes before the log it writes to and the objects its entries wrap.
    DM::Objects::CCaptureParam gain;
    DM::Objects::CCaptureCurve shape;
    CMemMessageLog log;
    CDynamicObjectsDictionary dictionary;
    Receiver receiver;
};

using ParamCommand = TConnectCommand<Receiver, DM::ICaptureParam>;
using ConstParamCommand = TConnectByRefCommand<Receiver, DM::IConstCaptureParam>;
using NamedParamCommand = TConnectByRefWithIdCommand<Receiver, DM::IConstCaptureParam>;

TEST(ConnectCommandsTest, LooksUpByKindAndReportsFailuresOnce)
{
    struct Case
    {
        const char* id;
        bool found;
        const char* message;
    };
    // "shape" is filed, but as a curve, so a parameter lookup reports the wrong type and not an
    // unknown id. A null id is handled like an empty one, which is why its message starts with the
    // colon.
    const Case cases[] = {
        {"gain", true, nullptr},
        {"missing", false, "missing: Unknown identifier (object does not exist)."},
        {"shape", false, "shape: Unknown parameter identifier (wrong object type)."},
        {nullptr, false, ": Unknown identifier (object does not exist)."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id ? c.id : "null");
        // A new fixture for each row, since the log and the receiver both accumulate.
        Fixture f;
        ParamCommand command(&f.dictionary, &f.receiver, &Receiver::TakeParam, c.id);
        EXPECT_EQ(command.Execute(), c.found);
        EXPECT_EQ(f.receiver.objects,
                  c.found ? std::vector<const void*>{static_cast<DM::ICaptureParam*>(&f.gain)}
                          : std::vector<const void*>{});
        // Comparing the whole list also fails on a second message for the same lookup.
        EXPECT_EQ(f.Messages(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}

TEST(ConnectCommandsTest, WritableParameterIsFoundByTheReadOnlyLookup)
{
    Fixture f;
    ConstParamCommand command(&f.dictionary, &f.receiver, &Receiver::TakeConstParam, "gain");
    EXPECT_TRUE(command.Execute());
    // The writable parameter arrives as its read-only base, so no separate read-only entry has to
    // be filed for it.
    EXPECT_EQ(f.receiver.objects, std::vector<const void*>{static_cast<DM::IConstCaptureParam*>(&f.gain)});
}

TEST(ConnectCommandsTest, WithIdPassesTheAliasOrElseTheIdentifier)
{
    Fixture f;
    std::string id = "gain", alias = "x";
    NamedParamCommand aliased(&f.dictionary, &f.receiver, &Receiver::TakeNamedParam, id.c_str(), alias.c_str());
    NamedParamCommand plain(&f.dictionary, &f.receiver, &Receiver::TakeNamedParam, id.c_str(), nullptr);
    // The commands hold their own copies.
    id = "gone";
    alias = "gone";
    EXPECT_TRUE(aliased.Execute());
    EXPECT_TRUE(plain.Execute());
    // Commands that had kept the caller's pointers would now look for "gone" and fail. The
    // receiver gets "x" where an alias was given and the id "gain" where it was null.
    EXPECT_EQ(f.receiver.names, (std::vector<std::string>{"x", "gain"}));
}

TEST(ConnectCommandsTest, RunsAfterTheObjectArrivesAndRepeatsOnEveryRun)
{
    CMemMessageLog log;
    CDynamicObjectsDictionary dictionary(&log);
    Receiver receiver;
    DM::Objects::CCaptureParam later;
    // Built while the dictionary is still empty, which is allowed: nothing is looked up or logged
    // yet.
    ParamCommand command(&dictionary, &receiver, &Receiver::TakeParam, "later");
    dictionary.Add("later", Morvo::AppEngine::MakeCaptureObject<ConnectParamKind>(&later, &later), 1);
    EXPECT_TRUE(command.Execute());
    // A successful run does not use the command up; a second one delivers the same object again.
    EXPECT_TRUE(command.Execute());
    EXPECT_EQ(receiver.objects.size(), 2u);
    dictionary.Remove("later");
    // No pointer is kept from the earlier runs. The parameter is still alive, but its id is gone,
    // so the lookup fails and the receiver stays at two calls.
    EXPECT_FALSE(command.Execute());
    EXPECT_EQ(receiver.objects.size(), 2u);
    EXPECT_EQ(SkinModelTests::Texts(log),
              std::vector<std::string>{"later: Unknown identifier (object does not exist)."});
}

TEST(ConnectCommandsTest, DynamicObjectOfAnyKindIsAccepted)
{
    Fixture f;
    SkinModelTests::CountingObject plain;
    // Passed with 0 because it lives on the stack. It is destroyed before the fixture, so its
    // entry is removed at the end of the test.
    f.dictionary.Add("plain", &plain, 0);
    using ObjectCommand = TConnectByRefWithIdCommand<Receiver, Morvo::Runtime::IDynamicObject>;
    for (const char* id : {"gain", "shape", "plain"})
    {
        // Asking for the dynamic object itself skips the check of kind, so a parameter, a curve
        // and an object that is neither are all accepted. With a null alias, the id serves as the
        // name.
        ObjectCommand command(&f.dictionary, &f.receiver, &Receiver::TakeObject, id, nullptr);
        EXPECT_TRUE(command.Execute()) << id;
    }
    EXPECT_EQ(f.receiver.objects.back(), static_cast<Morvo::Runtime::IDynamicObject*>(&plain));
    EXPECT_EQ(f.receiver.names, (std::vector<std::string>{"gain", "shape", "plain"}));
    EXPECT_TRUE(f.Messages().empty());
    f.dictionary.Remove("plain");
}

} // namespace

// Every row of the lookup table binds (a Capture without one does not
// compile).
namespace Morvo::AppEngine
{
// An explicit instantiation compiles every member function, even for types no test uses, so a
// missing lookup shows up when building. It has to stand in the template's own namespace, as the
// name is written unqualified.
template class TConnectCommand<Receiver, DM::ICaptureParam>;
template class TConnectCommand<Receiver, DM::ICaptureCurve>;
template class TConnectCommand<Receiver, DM::ICaptureSurface>;
template class TConnectCommand<Receiver, DM::ICaptureString>;
template class TConnectCommand<Receiver, DM::ICaptureCustomProperty>;
template class TConnectCommand<Receiver, DM::IConstCaptureParam>;
template class TConnectCommand<Receiver, DM::IConstCaptureCurve>;
template class TConnectCommand<Receiver, DM::IConstCaptureSurface>;
template class TConnectCommand<Receiver, DM::IConstCaptureString>;
template class TConnectCommand<Receiver, DM::IConstCaptureCustomProperty>;
template class TConnectCommand<Receiver, DM::IConstAction>;
template class TConnectCommand<Receiver, Morvo::Core::IEventProvider>;
template class TConnectCommand<Receiver, DM::IConstCollection>;
template class TConnectCommand<Receiver, DM::Objects::IConstParamInfo>;
template class TConnectCommand<Receiver, Morvo::Runtime::IDynamicObject>;
} // namespace Morvo::AppEngine
