#include "skin/reader/CSkinModelFactory.h"

#include "core/log/IMessageLog.h"
#include "core/system/CFilePath.h"
#include "skin/model/IAppScriptEngine.h"
#include "skin/parser/AttributeAccessors.h"
#include "skin/parser/CSkinParser.h"

#include <cstdio>
#include <memory>
#include <string>

namespace Morvo::AppEngine
{

namespace
{

// The bytes of a file, unconverted; logs and gives false when it cannot be
// read whole.
bool LoadTextFile(const char* path, std::string& text, Core::IMessageLog& log)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), &std::fclose);
    if (!file)
    {
        log.Log(Core::IMessageLog::kError, ("Failed to open file '" + std::string(path) + "'").c_str(), 0);
        return false;
    }
    text.clear();
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        text.append(buffer, read);
    if (std::ferror(file.get()))
    {
        log.Log(Core::IMessageLog::kError, ("Failed to load file '" + std::string(path) + "'").c_str(), 0);
        return false;
    }
    return true;
}

} // namespace

bool CSkinModelFactory::OnPreParseScript(const Attributes& attributes)
{
    MarkReferencedList(attributes.GetValue("requires"));
    return true;
}

bool CSkinModelFactory::OnScript(const Attributes& attributes)
{
    const char* source = attributes.GetValue("src");
    if (!source)
    {
        Log(Core::IMessageLog::kError, "SCRIPT: missing mandatory src attribute.");
        return false;
    }
    IScriptLoader* loader = GetScriptLoader();
    if (!loader)
    {
        Log(Core::IMessageLog::kWarning, "SCRIPT: current engine does not supports scripts.");
        return false;
    }
    if (m_target)
    {
        Log(Core::IMessageLog::kError, "cannot use SCRIPT tag inside of a collection - tag is ignored.");
        return false;
    }
    MarkReferencedList(attributes.GetValue("requires"), m_exposed);

    // A backslash in "src" separates components, as everywhere in paths.
    System::CFilePath relative(source);
    relative.ToForwardSlashes();
    System::CFilePath path(m_parser.GetRootFolder());
    path.AppendComponent(relative.GetString());
    // What is no regular file the script readers refuse themselves.
    if (!m_parser.MayReadSkinFile(path.GetString(), false))
        return false;

    if (!AttributeEquals(attributes, "preprocess", "true"))
        return loader->AddScriptFile(path.GetString(), &m_log);

    std::string text;
    if (!LoadTextFile(path.GetString(), text, m_log))
        return true;
    char* substituted = nullptr;
    m_parser.SubstituteText(text.c_str(), &substituted);
    const std::unique_ptr<char[]> code(substituted);

    const Core::CCharString key(path.GetString());
    const int count = ++m_scriptFileCounters[key];
    const std::string name = std::string(path.GetString()) + "#" + std::to_string(count);
    return loader->AddScriptCode(name.c_str(), code ? code.get() : "", &m_log);
}

} // namespace Morvo::AppEngine
