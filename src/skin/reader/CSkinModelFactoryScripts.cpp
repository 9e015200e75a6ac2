#include "skin/reader/CSkinModelFactory.h"

#include "core/log/IMessageLog.h"
#include "core/system/CFilePath.h"
#include "skin/model/IAppScriptEngine.h"
#include "skin/parser/AttributeAccessors.h"
#include "skin/parser/CSkinParser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <memory>
#include <string>

namespace Morvo::AppEngine
{

namespace
{

// The longest script file read for pre-processing, as the script engine
// reads its own files.
constexpr std::size_t kMaxScriptFileSize = std::size_t(16) << 20;

// The bytes of a regular file of at most kMaxScriptFileSize, unconverted;
// logs and gives false when it cannot be read whole. Opened without
// blocking, so a FIFO or a device is refused rather than waited on.
bool LoadTextFile(const char* path, std::string& text, Core::IMessageLog& log)
{
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
    {
        log.Log(Core::IMessageLog::kError, ("Failed to open file '" + std::string(path) + "'").c_str(), 0);
        return false;
    }
    struct stat status = {};
    bool ok = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    bool tooLong = false;
    text.clear();
    char buffer[65536];
    while (ok)
    {
        const ssize_t read = ::read(descriptor, buffer, sizeof buffer);
        if (read <= 0)
        {
            ok = read == 0;
            break;
        }
        tooLong = text.size() + static_cast<std::size_t>(read) > kMaxScriptFileSize;
        if (tooLong)
            break;
        text.append(buffer, static_cast<std::size_t>(read));
    }
    close(descriptor);
    if (ok && !tooLong)
        return true;
    std::string message = "Failed to load file '" + std::string(path) + "'";
    if (tooLong)
        message += ": longer than 16 MiB";
    log.Log(Core::IMessageLog::kError, message.c_str(), 0);
    return false;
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
