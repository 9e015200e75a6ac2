// SKML skins through the skin parser's memory entry, with its pre-processor
// (includes, definitions, templates, REPEAT, variables) and a few element
// handlers. Includes and entities resolve under a root folder of the
// target's own: a file Xerces is asked to open outside it is a fault of the
// parser's include checks, and the target stops there without reading it.
// Xerces reaches no network.
#include "FuzzTempFolder.h"

#include "skin/parser/CSkinParser.h"

#include "core/log/CMemMessageLog.h"
#include "core/serialization/CXmlDataObject.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLNetAccessor.hpp>
#include <xercesc/util/XMLFileMgr.hpp>
#include <xercesc/util/XMLString.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace
{

using Morvo::AppEngine::CSkinParser;
using Morvo::Containers::IConstNamedAttributes;

class CNullHandler : public Morvo::AppEngine::IBeginElementHandler
{
public:
    bool Execute(const IConstNamedAttributes&) override { return true; }
};

class CNullEndHandler : public Morvo::AppEngine::IEndElementHandler
{
public:
    bool Execute() override { return true; }
};

// Resolves IMAGE's file as the skin elements do; a path it hands back must
// name nothing or a file whose real path lies under the root folder.
class CImageProbe : public Morvo::AppEngine::IBeginElementHandler
{
public:
    CImageProbe(CSkinParser& parser, std::string root) : m_parser(parser), m_root(std::move(root)) {}
    bool Execute(const IConstNamedAttributes& attributes) override
    {
        static constexpr const char* kParts[] = {"image", "_mask"};
        const std::unique_ptr<char[]> path(m_parser.FindFilePathAttribute(attributes, kParts));
        std::error_code error;
        if (path && std::filesystem::exists(std::filesystem::symlink_status(path.get(), error)))
        {
            const std::string real = std::filesystem::weakly_canonical(path.get(), error).string();
            if (error || real.compare(0, m_root.size() + 1, m_root + "/") != 0)
            {
                std::fprintf(stderr, "fuzz_skml: the parser handed out \"%s\" to read\n", path.get());
                std::abort();
            }
        }
        return true;
    }

private:
    CSkinParser& m_parser;
    std::string m_root;
};

// Xerces' file access, stopping at any path that does not lie under the
// root folder (after following links and "..") or that would be written.
class CRootedFileMgr : public xercesc::XMLFileMgr
{
public:
    CRootedFileMgr(xercesc::XMLFileMgr* files, std::string root) : m_files(files), m_root(std::move(root)) {}

    xercesc::FileHandle fileOpen(const XMLCh* path, bool toWrite, xercesc::MemoryManager* const manager) override
    {
        char* text = xercesc::XMLString::transcode(path, manager);
        const std::string utf8 = text ? text : "";
        xercesc::XMLString::release(&text, manager);
        return fileOpen(utf8.c_str(), toWrite, manager);
    }
    xercesc::FileHandle fileOpen(const char* path, bool toWrite, xercesc::MemoryManager* const manager) override
    {
        if (toWrite || !path || !IsUnderRoot(path))
        {
            std::fprintf(stderr, "fuzz_skml: the parser let Xerces open \"%s\"%s\n", path ? path : "(null)",
                         toWrite ? " for writing" : "");
            std::abort();
        }
        return m_files->fileOpen(path, toWrite, manager);
    }
    xercesc::FileHandle openStdIn(xercesc::MemoryManager* const) override { std::abort(); }
    void fileClose(xercesc::FileHandle f, xercesc::MemoryManager* const manager) override
    {
        m_files->fileClose(f, manager);
    }
    void fileReset(xercesc::FileHandle f, xercesc::MemoryManager* const manager) override
    {
        m_files->fileReset(f, manager);
    }
    XMLFilePos curPos(xercesc::FileHandle f, xercesc::MemoryManager* const manager) override
    {
        return m_files->curPos(f, manager);
    }
    XMLFilePos fileSize(xercesc::FileHandle f, xercesc::MemoryManager* const manager) override
    {
        return m_files->fileSize(f, manager);
    }
    XMLSize_t fileRead(xercesc::FileHandle f, XMLSize_t count, XMLByte* buffer,
                       xercesc::MemoryManager* const manager) override
    {
        return m_files->fileRead(f, count, buffer, manager);
    }
    void fileWrite(xercesc::FileHandle, XMLSize_t, const XMLByte*, xercesc::MemoryManager* const) override {}
    XMLCh* getFullPath(const XMLCh* const path, xercesc::MemoryManager* const manager) override
    {
        return m_files->getFullPath(path, manager);
    }
    XMLCh* getCurrentDirectory(xercesc::MemoryManager* const manager) override
    {
        return m_files->getCurrentDirectory(manager);
    }
    bool isRelative(const XMLCh* const path, xercesc::MemoryManager* const manager) override
    {
        return m_files->isRelative(path, manager);
    }

private:
    bool IsUnderRoot(const char* path) const
    {
        std::error_code error;
        const std::string canonical = std::filesystem::weakly_canonical(path, error).string();
        return !error && canonical.compare(0, m_root.size() + 1, m_root + "/") == 0;
    }

    // Xerces' own, kept for the life of the process.
    xercesc::XMLFileMgr* m_files;
    std::string m_root;
};

struct SFixture
{
    std::string root;
    // The parser's root folder and current file, as a parent parse hands
    // them on.
    std::unique_ptr<Morvo::Serialization::CXmlDataObject> files;
    // Xerces' network access, taken out of its reach.
    xercesc::XMLNetAccessor* network = nullptr;
};

// Files that seeds include, under the root folder.
void WriteRootFiles(const std::string& root)
{
    std::filesystem::create_directories(root + "/sub");
    const struct
    {
        const char* name;
        const char* text;
    } files[] = {
        {"part.xml", "<GROUP><KNOB id='inner' size='$w$'/></GROUP>"},
        {"sub/part.xml", "<GROUP><INCLUDE file='part.xml'/><LABEL text='$_DIR_$'/></GROUP>"},
        {"self.xml", "<GROUP><INCLUDE file='self.xml'/></GROUP>"},
        {"templates.xml", "<DEFINE><BIG base_type='KNOB' size='40'/></DEFINE>"
                          "<TEMPLATE id='PANEL' w='1'><GROUP w='$w$'><TEMPLATE_INNER_CONTENT/></GROUP></TEMPLATE>"},
        {"entities.dtd", "<!ENTITY knob '<KNOB/>'>"},
        {"../outside.png", "not the skin's"},
        {"own.png", "the skin's"},
    };
    for (const auto& file : files)
    {
        const std::string path = root + "/" + file.name;
        if (!VandrelFuzz::WriteFile(path, file.text, std::char_traits<char>::length(file.text)))
            std::abort();
    }
    std::error_code ignored;
    std::filesystem::create_symlink(root + "/../outside.png", root + "/link.png", ignored);
    std::filesystem::create_symlink(root + "/own.png", root + "/inward.png", ignored);
}

SFixture& Fixture()
{
    static SFixture* fixture = [] {
        auto* made = new SFixture;
        // The parser's built-in variables make the user's documents folder.
        VandrelFuzz::UseTempProfile();
        made->root = std::filesystem::canonical(VandrelFuzz::TempFolder()).string() + "/skin";
        WriteRootFiles(made->root);
        // Initialised once for the process: the parser's own Initialize and
        // Terminate only count, so the guarded file access stays in place.
        xercesc::XMLPlatformUtils::Initialize();
        xercesc::XMLPlatformUtils::fgFileMgr = new CRootedFileMgr(xercesc::XMLPlatformUtils::fgFileMgr, made->root);
        made->network = std::exchange(xercesc::XMLPlatformUtils::fgNetAccessor, nullptr);
        made->files = std::make_unique<Morvo::Serialization::CXmlDataObject>("Root", 0);
        made->files->WriteString("rootFilePath", made->root.c_str());
        made->files->WriteString("currentFile", (made->root + "/skin.xml").c_str());
        return made;
    }();
    return *fixture;
}

} // namespace

// Debian's Xerces-C 3.2.4 leaks the entity declaration it makes for a
// document's external DTD subset; the skin tests name the same sites.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:xercesc_3_2::IGXMLScanner::scanDocTypeDecl\n"
           "leak:xercesc_3_2::XMLScanner::scanProlog\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SFixture& fixture = Fixture();
    const std::string text(reinterpret_cast<const char*>(data), size);

    Morvo::CoreUtilities::CMemMessageLog log;
    CSkinParser parser(log);
    for (const char* name : {"SKIN", "GROUP", "KNOB", "LABEL", "RECT", "PARAM", "BUTTON"})
        parser.RegisterBeginElementHandler(name, new CNullHandler);
    parser.RegisterBeginElementHandler("IMAGE", new CImageProbe(parser, fixture.root));
    for (const char* name : {"GROUP", "KNOB"})
        parser.RegisterEndElementHandler(name, new CNullEndHandler);
    if (!parser.CreatePublicState(1)->DeSerializeFrom(*fixture.files))
        std::abort();
    parser.ParseMemory(text.c_str());
    return 0;
}
