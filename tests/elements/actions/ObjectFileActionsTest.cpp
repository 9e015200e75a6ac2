/*
 * Saves model objects to XML files, loads them back, and runs the two dialog actions that do the
 * same through a file chooser. Each test puts values into the fixture's model, builds an action
 * from an attribute list, runs it, and then checks the model value, the file on disk, the log or
 * the recorded message boxes. Refused loads must leave the object as it was, and failed saves must
 * leave the old file with nothing beside it. Expected dialogs are queued on the session's
 * responder before the action runs, because they are answered while Execute is running.
 */
#include "ActionsTestSupport.h"

#include "elements/actions/CLaunchObjectDialogActions.h"
#include "elements/actions/CObjectFileActions.h"

#include "core/events/IEventProvider.h"
#include "core/serialization/CXmlDataObject.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ActionsTest
{
namespace
{

using namespace Morvo::AppEngine;

// Returns an empty string when the file cannot be opened, so comparing the result with known
// content also detects a file that has vanished.
std::string ReadWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Notes "alive" whenever the watched value changes.
class AliveProbe : public Morvo::Core::ICommand
{
public:
    explicit AliveProbe(ICaptureParam* alive) : m_alive(alive) {}
    void Execute() override { seen.push_back(m_alive->GetValue()); }
    std::vector<double> seen;

private:
    // Not owned: the parameter must outlive the probe.
    ICaptureParam* m_alive;
};

struct ObjectFileActionsTest : ActionsFixture
{
    // Builds a document whose root is not named "Export". A null type leaves the data_type
    // attribute out altogether, and content is inserted without escaping, so it must already be
    // valid inside an XML attribute.
    std::string ExportOf(const char* type, const char* content)
    {
        return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Other") +
               (type ? std::string(" data_type=\"") + type + "\"" : std::string()) + " content=\"" + content +
               "\"/>\n";
    }
    // Looks at the newest box only. The assertion guards back() against an empty list, but it
    // returns from this helper alone, so the calling test carries on.
    void ExpectLoadError()
    {
        const auto boxes = session.responder().message_boxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().caption, "Load File Error");
        EXPECT_EQ(boxes.back().text, "Could not load data from file.");
    }

    CSaveObjectActionFactory saveFactory;
    CLoadObjectActionFactory loadFactory;
};

TEST_F(ObjectFileActionsTest, SaveWritesExportWithItsThreeMembersInOrder)
{
    Param("p")->SetValue(7.5);
    bool connected = false;
    auto save = Make(
        saveFactory,
        {{"object_id", "p"}, {"file_path", "p.xml"}, {"root_path", folder.path}, {"applicative_type", "Vx"}},
        &connected);
    EXPECT_TRUE(connected);
    save->Execute();
    // Reads the file through the serializer directly rather than through the load action, so a
    // mistake shared by save and load cannot hide itself.
    Morvo::Serialization::CXmlDataObject document("Root", 0);
    ASSERT_TRUE(document.LoadFromFile((folder.path + "/p.xml").c_str()));
    EXPECT_STREQ(document.GetName(), "Export");
    EXPECT_EQ(document.GetValueNames(),
              (std::vector<std::string>{"applicative_type", "data_type", "content"}));
    // ReadNewString hands over a newly allocated array, which the caller releases with delete[].
    char* type = nullptr;
    ASSERT_TRUE(document.ReadNewString("data_type", type));
    EXPECT_STREQ(type, "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}");
    delete[] type;

    // Moves the value away from 7.5 first, so that finding 7.5 again proves it came from the file.
    // The save joined root_path and a relative name, while this load is given the full path.
    Param("p")->SetValue(1.0);
    auto load = Make(loadFactory,
                     {{"object_id", "p"}, {"file_path", folder.path + "/p.xml"}, {"applicative_type", "Vx"}});
    load->Execute();
    EXPECT_EQ(Param("p")->GetValue(), 7.5);
}

TEST_F(ObjectFileActionsTest, LoadAcceptsOtherRootsAndMissingTypes)
{
    // The cast gives both list elements the type const char*; a bare nullptr beside a string
    // literal would not let the loop deduce one.
    for (const char* type : {static_cast<const char*>(nullptr), "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}"})
    {
        // Resetting in each pass keeps the 4 loaded by the first pass from satisfying the check in
        // the second.
        Param("p")->SetValue(0.0);
        const std::string path = folder.Write("in.xml", ExportOf(type, "4"));
        auto load = Make(loadFactory, {{"object_id", "p"}, {"file_path", path}, {"applicative_type", "Vx"}});
        load->Execute();
        EXPECT_EQ(Param("p")->GetValue(), 4.0) << (type ? type : "no data_type");
    }
    EXPECT_TRUE(session.responder().message_boxes().empty());
}

TEST_F(ObjectFileActionsTest, LoadRefusesOtherTypesAndBadFilesLeavingTheObject)
{
    const std::string curveType = "{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}";
    const std::string otherApp = "<?xml version=\"1.0\"?><Export applicative_type=\"Other\" content=\"4\"/>";
    const std::string noContent = "<?xml version=\"1.0\"?><Export applicative_type=\"Vx\"/>";
    // The five texts are a foreign data_type, a foreign applicative_type, a missing content, an
    // unclosed tag and an empty file. Each one has to end in the same message box with the value
    // still at 6.
    for (const std::string& text : {ExportOf(curveType.c_str(), "4"), otherApp, noContent,
                                    std::string("<Export content=\"4\""), std::string()})
    {
        Param("p")->SetValue(6.0);
        const std::string path = folder.Write("bad.xml", text);
        auto load = Make(loadFactory, {{"object_id", "p"}, {"file_path", path}, {"applicative_type", "Vx"}});
        session.responder().expect_message_box().caption("Load File Error");
        load->Execute();
        EXPECT_EQ(Param("p")->GetValue(), 6.0) << text;
        ExpectLoadError();
        EXPECT_EQ(Param("alive")->GetValue(), 1.0);
    }
}

TEST_F(ObjectFileActionsTest, LoadRefusesAFileOverTheSizeLimit)
{
    const std::string path = folder.path + "/big.xml";
    {
        // The inner scope closes the stream, so its buffered text is on disk before the file is
        // resized.
        std::ofstream file(path, std::ios::binary);
        file << ExportOf(nullptr, "4");
    }
    // Growing the file pads it with zero bytes to exactly one byte past the limit, without having
    // to write that much text.
    std::filesystem::resize_file(path, CLoadObjectAction::kMaxFileSize + 1);
    Param("p")->SetValue(6.0);
    auto load = Make(loadFactory, {{"object_id", "p"}, {"file_path", path}});
    session.responder().expect_message_box().caption("Load File Error");
    load->Execute();
    EXPECT_EQ(Param("p")->GetValue(), 6.0);
}

TEST_F(ObjectFileActionsTest, AliveIsZeroDuringTheReadAndRestored)
{
    const std::string path = folder.Write("in.xml", ExportOf(nullptr, "4"));
    // The probe listens to p but records alive, so it captures alive at the very moment the loaded
    // value arrives.
    AliveProbe probe(Param("alive"));
    Param("p")->GetValueChangedEvent()->AddListener(probe);
    auto load = Make(loadFactory, {{"object_id", "p"}, {"file_path", path}});
    load->Execute();
    EXPECT_EQ(probe.seen, (std::vector<double>{0.0}));
    EXPECT_EQ(Param("alive")->GetValue(), 1.0);

    // Second round with alive already 0: the load must put back the earlier value, not simply set
    // 1.
    Param("alive")->SetValue(0.0);
    // Setting p to 1 makes the next load of 4 a real change that fires the event. This assignment
    // fires it too, which is why the record is cleared afterwards.
    Param("p")->SetValue(1.0);
    probe.seen.clear();
    load->Execute();
    EXPECT_EQ(probe.seen, (std::vector<double>{0.0}));
    EXPECT_EQ(Param("alive")->GetValue(), 0.0);
    // The probe is a local object, so it has to be unregistered before it goes out of scope and
    // leaves p with a dangling listener.
    Param("p")->GetValueChangedEvent()->RemoveListener(&probe);
}

TEST_F(ObjectFileActionsTest, AFailedSaveKeepsTheOldFileAndLogs)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    const std::string path = folder.Write("keep.xml", "old content");
    // A directory without write permission refuses new entries, yet keep.xml itself stays
    // writable. A save that overwrote the file in place would therefore succeed and fail this
    // test.
    chmod(folder.path.c_str(), 0555);
    auto save = Make(saveFactory, {{"object_id", "p"}, {"file_path", path}});
    save->Execute();
    // Write permission returns before the checks, so the folder's entries can be removed again
    // whatever the checks find.
    chmod(folder.path.c_str(), 0755);
    EXPECT_EQ(ReadWhole(path), "old content");
    EXPECT_EQ(Logged(0).size(), 1u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1) << "no temporary left";
}

// A write cut short (here by the file size limit) must not reach the target.
TEST_F(ObjectFileActionsTest, ATruncatedSaveKeepsTheOldFileAndLogs)
{
    const std::string path = folder.Write("keep.xml", "old content");
    // 400 characters make the document certain to exceed the 128 bytes allowed below.
    String("s")->SetValue(std::string(400, 'x').c_str());
    auto save = Make(saveFactory, {{"object_id", "s"}, {"file_path", path}});
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Only the soft limit is lowered. The hard limit stays, so an unprivileged process can raise
    // the soft one again afterwards.
    rlimit small = old;
    small.rlim_cur = 128;
    // By default SIGXFSZ ends the process. With the signal ignored, a write past the limit fails
    // with an error that the save can handle, so this has to come before the limit is lowered.
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    save->Execute();
    // The limit applies to the whole process, including files the test runner may write, so it is
    // lifted before anything is checked.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(ReadWhole(path), "old content");
    EXPECT_EQ(Logged(0).size(), 1u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1) << "no temporary left";
}

TEST_F(ObjectFileActionsTest, ASaveReplacesTheFileAndKeepsItsPermissions)
{
    const std::string path = folder.Write("keep.xml", "old content");
    // A save that puts a new file in place of the old one would otherwise give it default
    // permissions; 0640 must survive the replacement.
    chmod(path.c_str(), 0640);
    auto save = Make(saveFactory, {{"object_id", "s"}, {"file_path", path}});
    save->Execute();
    EXPECT_NE(ReadWhole(path).find("content=\"text\""), std::string::npos);
    struct stat info
    {
    };
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_TRUE(Logged(0).empty());
}

TEST_F(ObjectFileActionsTest, AModelWithoutAliveLogsButLoadStillConnects)
{
    ElementsTest::SkinHarness other;
    other.data.GetSkinModel().GetReferencedObjects()->AddExposedPath("q");
    ASSERT_TRUE(other.Parse("<SKIN><PARAM id=\"q\"/></SKIN>"));
    TestModelConnect otherConnect(other.data.GetSkinModel().GetObjects(), &other.timers);
    Morvo::Containers::CNamedAttributes map;
    map.SetValue("object_id", "q");
    std::unique_ptr<ICustomAction> load(loadFactory.Create(map));
    // The log is attached before Connect because the message about the missing alive object is
    // expected from connecting. Connect still returns true.
    load->SetMessageLog(&actionLog);
    EXPECT_TRUE(load->Connect(otherConnect));
    EXPECT_EQ(Logged(0), (ElementsTest::Texts{"alive: Unknown identifier (object does not exist)."}));
}

TEST_F(ObjectFileActionsTest, ObjectDialogsRunTheirHeldActions)
{
    Param("p")->SetValue(9.0);
    CLaunchObjectSaveDialogActionFactory saveDialogFactory;
    CLaunchObjectLoadDialogActionFactory loadDialogFactory;
    auto saveDialog = Make(saveDialogFactory, {{"object_id", "p"},
                                               {"result_param_id", "result"},
                                               {"file_types", "*.vxp"},
                                               {"default_path", folder.path}});
    session.responder().expect_file_save().answer(folder.path + "/one.vxp");
    saveDialog->Execute();
    EXPECT_EQ(Param("result")->GetValue(), 1.0);
    // The default extension is derived from the "*.vxp" filter, without the star and the dot.
    EXPECT_EQ(session.responder().file_requests().back().record.default_ext, "vxp");

    Param("p")->SetValue(0.0);
    auto loadDialog = Make(loadDialogFactory, {{"object_id", "p"}, {"result_param_id", "result"}});
    session.responder().expect_file_open().answer(folder.path + "/one.vxp");
    loadDialog->Execute();
    EXPECT_EQ(Param("p")->GetValue(), 9.0);

    // Cancelling reports 0 through the result parameter, whereas the completed save above reported
    // 1.
    session.responder().expect_file_open().cancel();
    loadDialog->Execute();
    EXPECT_EQ(Param("result")->GetValue(), 0.0);
}

} // namespace
} // namespace ActionsTest
