#pragma once

#include "core/events/IDisconnect.h"

namespace Morvo::Core
{
class ICommand;
class IMessageLog;
} // namespace Morvo::Core

namespace Morvo::AppEngine
{

class IConstSkinDynamicObjectsDictionary;

// The script engine of one skin model: turns the objects of the model's
// dictionary into script globals. Disconnect ends its work; the model owns
// it once created.
class IAppScriptEngine : public virtual Core::IDisconnect
{
public:
    virtual bool PreCompileScriptModel(const IConstSkinDynamicObjectsDictionary& objects) = 0;
    virtual bool BuildScriptModel(const IConstSkinDynamicObjectsDictionary& objects) = 0;
};

// What the model reader hands an engine while the skin is parsed. Reached
// from an engine by dynamic_cast; an engine without it gives null.
class IScriptLoader
{
public:
    virtual bool AddScriptFile(const char* fileName, Core::IMessageLog* log) = 0;
    virtual bool AddScriptCode(const char* sectionName, const char* code, Core::IMessageLog* log) = 0;
    virtual bool RequestLibrary(const char* libraryName) = 0;
    // Records a fragment for the next compile; the caller owns the command
    // that will run it and keeps it alive until then.
    virtual Core::ICommand* DeclareFunction(const char* code, const char* thisName, const char* sectionName,
                                            int lineOffset) = 0;
    virtual bool Compile(Core::IMessageLog* log) = 0;
    virtual ~IScriptLoader() = default;
    // The folder of the skin being read (the parser's root folder), given
    // before the first script of each parse: scripts may write below it.
    virtual void SetSkinFolder(const char* folder) = 0;
};

class IAppScriptEngineFactory
{
public:
    // A new engine set up for use, or null when setting up failed.
    virtual IAppScriptEngine* Create() = 0;
    virtual ~IAppScriptEngineFactory() = default;
};

// The factory the script binding registers while the program loads, or null
// in a program without it.
IAppScriptEngineFactory* GetDefaultScriptEngineFactory();
// Called once by that registration; the factory must live as long as the
// program.
void SetDefaultScriptEngineFactory(IAppScriptEngineFactory* factory);

} // namespace Morvo::AppEngine
