/*
 * Checks how a captured string reaches a program launcher and how an event reaches a command. The
 * URL command takes its text from the connected string and hands it to the spawner, here a
 * recorder whose calls are compared. The connector ties a provider to a command from construction
 * until Disconnect or destruction, whichever comes first.
 */
#include "datamodel/binding/CEventConnector.h"
#include "datamodel/binding/COpenUrlFunctionWrapperCommand.h"

#include "RunTimeFakes.h"
#include "datamodel/objects/CCaptureString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Morvo::Core::CEventProvider;
using Morvo::DataModel::Objects::CConstCaptureString;
using RunTimeTests::RecordingSpawner;

namespace UrlCommandTests
{

using Calls = std::vector<std::vector<std::string>>;

TEST(COpenUrlFunctionWrapperCommandTest, OpensTheTextAsOneArgument)
{
    // Each row must arrive as a single element, with spaces, quotes and semicolons untouched. Only
    // the leading dash is altered: "-x" becomes "./-x", which xdg-open cannot take for an option.
    const struct
    {
        const char* text;
        const char* argument;
    } cases[] = {
        {"https://example.org/a b", "https://example.org/a b"},
        {"x; rm -rf ~", "x; rm -rf ~"},
        {"it's \"here\"", "it's \"here\""},
        {"-x", "./-x"},
    };
    for (const auto& c : cases)
    {
        RecordingSpawner spawner;
        CConstCaptureString text(c.text);
        COpenUrlFunctionWrapperCommand command(&spawner);
        command.Connect(text);
        command.Execute();
        EXPECT_EQ(spawner.calls, Calls({{"xdg-open", c.argument}})) << c.text;
    }
}

TEST(COpenUrlFunctionWrapperCommandTest, WithoutAStringItOpensNothing)
{
    RecordingSpawner spawner;
    CConstCaptureString text("https://example.org");
    COpenUrlFunctionWrapperCommand command(&spawner);
    // Executed once before any Connect and once after Disconnect; both must leave the list of
    // calls empty.
    command.Execute();
    command.Connect(text);
    command.Disconnect();
    command.Execute();
    EXPECT_TRUE(spawner.calls.empty());
}

struct CountingCommand : Morvo::Core::ICommand
{
    void Execute() override { ++runs; }
    int runs = 0;
};

TEST(CEventConnectorTest, ListensUntilDisconnectedAndDisconnectsTwiceHarmlessly)
{
    CEventProvider event;
    CountingCommand command;
    CEventConnector connector(&event, &command);
    event.Notify();
    connector.Disconnect();
    connector.Disconnect();
    event.Notify();
    EXPECT_EQ(command.runs, 1);
    EXPECT_FALSE(event.HasListeners());
}

TEST(CEventConnectorTest, ReleaseDetachesUnlessDisconnected)
{
    CEventProvider event;
    CountingCommand command;
    {
        CEventConnector connector(&event, &command);
    }
    EXPECT_FALSE(event.HasListeners());

    // After Disconnect the command may be listening through another hand.
    {
        // This connector's destructor must not remove the command again, or it would drop the
        // registration that the test makes below.
        CEventConnector connector(&event, &command);
        connector.Disconnect();
        event.AddListener(&command);
    }
    EXPECT_TRUE(event.HasListeners());
    event.RemoveListener(&command);

    // Without a provider, construction, Disconnect and the destructor must all get by.
    CEventConnector empty(nullptr, &command);
    empty.Disconnect();
}

} // namespace UrlCommandTests
