/*
 * Checks which program and argument the URL and directory actions hand to the process spawner. A
 * recording spawner stands in for the real one, so nothing is started and each test compares the
 * whole list of calls. Attributes supply the defaults, model strings can replace them, and root
 * paths turn relative names into full ones.
 */
#include "ActionsTestSupport.h"

#include "elements/actions/COpenURLAction.h"

#include <filesystem>

namespace ActionsTest
{
namespace
{

using namespace Morvo::AppEngine;
using Calls = std::vector<std::vector<std::string>>;

struct OpenActionsTest : ActionsFixture
{
    // Declared ahead of the factories because both receive its address, and members are
    // initialised in declaration order.
    RecordingSpawner spawner;
    COpenURLActionFactory urlFactory{&spawner};
    COpenDirectoryActionFactory directoryFactory{&spawner};
};

TEST_F(OpenActionsTest, WithoutRootsTheAddressIsPassedUntouched)
{
    auto action = Make(urlFactory, {{"url", "https://example.invalid/a/b"}});
    action->Execute();
    EXPECT_EQ(spawner.calls, (Calls{{"xdg-open", "https://example.invalid/a/b"}}));
}

TEST_F(OpenActionsTest, WithRootsARelativePathOpensUnderThePreferredRoot)
{
    // Both roots hold a doc.pdf, so existence alone cannot decide. The index value 1 selects the
    // second entry of the semicolon-separated list, counting from zero.
    std::filesystem::create_directories(folder.path + "/r0");
    std::filesystem::create_directories(folder.path + "/r1");
    folder.Write("r0/doc.pdf", "0");
    folder.Write("r1/doc.pdf", "1");
    Param("index")->SetValue(1.0);
    auto action = Make(urlFactory, {{"url", "doc.pdf"},
                                    {"root_path", folder.path + "/r0;" + folder.path + "/r1"},
                                    {"root_path_index_param_id", "index"}});
    action->Execute();
    EXPECT_EQ(spawner.calls, (Calls{{"xdg-open", folder.path + "/r1/doc.pdf"}}));
}

TEST_F(OpenActionsTest, AStringValueReplacesTheUrl)
{
    String("other")->SetValue("https://example.invalid/from-model");
    auto action =
        Make(urlFactory, {{"url", "https://example.invalid/attribute"}, {"url_string_id", "other"}});
    action->Execute();
    EXPECT_EQ(spawner.calls, (Calls{{"xdg-open", "https://example.invalid/from-model"}}));
}

TEST_F(OpenActionsTest, AProgramFromTheModelMustBeTheElementsOwn)
{
    // The model names a program other than the element's application attribute, so it is not run:
    // the file goes to xdg-open and one entry is logged.
    String("other")->SetValue("/usr/bin/evil");
    auto action =
        Make(urlFactory,
             {{"url", "/tmp/x.txt"}, {"application", "/usr/bin/viewer"}, {"application_string_id", "other"}});
    action->Execute();
    EXPECT_EQ(spawner.calls, (Calls{{"xdg-open", "/tmp/x.txt"}}));
    EXPECT_EQ(Logged(1).size(), 1u);

    spawner.calls.clear();
    // Once the string equals the attribute, the same action starts that program, which shows the
    // string is read at each Execute and not only when connecting.
    String("other")->SetValue("/usr/bin/viewer");
    action->Execute();
    EXPECT_EQ(spawner.calls, (Calls{{"/usr/bin/viewer", "/tmp/x.txt"}}));
}

TEST_F(OpenActionsTest, OpenDirectoryShowsTheFolderHoldingAFile)
{
    const std::string file = folder.Write("notes.txt", "x");
    auto action = Make(directoryFactory, {{"url", file}});
    action->Execute();
    EXPECT_EQ(spawner.calls, (Calls{{"xdg-open", folder.path}}));

    spawner.calls.clear();
    // The "." resolves to the root itself and leaves a trailing slash, unlike the parent folder of
    // a file above.
    auto folderAction = Make(directoryFactory, {{"url", "."}, {"root_path", folder.path}});
    folderAction->Execute();
    EXPECT_EQ(spawner.calls, (Calls{{"xdg-open", folder.path + "/"}})) << "a relative folder under a root";
}

// Covers an element with no url at all and one whose url comes only from a model string.
TEST_F(OpenActionsTest, NothingToOpenStartsNothing)
{
    auto action = Make(urlFactory, {});
    action->Execute();
    auto directory = Make(directoryFactory, {{"url_string_id", "path"}});
    directory->Execute();
    EXPECT_TRUE(spawner.calls.empty());
}

} // namespace
} // namespace ActionsTest
