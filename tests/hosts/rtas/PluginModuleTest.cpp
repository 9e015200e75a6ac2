/*
 * Loads the built plug-in module as a host would and checks what it exports, what it reports and
 * what it leaves behind. The fixture resolves the module's path, and the tests pass it to a helper
 * that runs one full session from dlopen to dlclose. Around those sessions the tests compare
 * process-wide state: memory mappings, thread count and heap in use. These readings come from
 * /proc and the C library's allocator, so the tests depend on Linux with glibc.
 */
#include "rtaskit/RTKABI.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>
#include <malloc.h>


#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

// The module under test, as the build passes it.
std::string ModulePath()
{
    // An unset and an empty variable both fall back to the path compiled in.
    const char* path = std::getenv("VANDREL_TEST_PLUGIN");
    return path && *path ? path : VANDREL_TEST_PLUGIN_PATH;
}

// The names of the symbols the module's dynamic table defines.
std::set<std::string> DefinedDynamicSymbols(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<char> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    if (image.size() < sizeof(Elf64_Ehdr))
        return names;
    Elf64_Ehdr header;
    std::memcpy(&header, image.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return names;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    // The section table must lie within the bytes read before it is copied out; otherwise the
    // result is an empty set, which fails the comparison in the export test.
    if (header.e_shoff + sections.size() * sizeof(Elf64_Shdr) > image.size())
        return names;
    std::memcpy(sections.data(), image.data() + header.e_shoff, sections.size() * sizeof(Elf64_Shdr));
    for (const Elf64_Shdr& section : sections) {
        // For a dynamic symbol table, sh_link is the index of the section that holds its names, so
        // it is checked before it is used as an index.
        if (section.sh_type != SHT_DYNSYM || section.sh_link >= sections.size())
            continue;
        const Elf64_Shdr& strings = sections[section.sh_link];
        for (size_t offset = section.sh_offset; offset + sizeof(Elf64_Sym) <= section.sh_offset + section.sh_size;
             offset += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, image.data() + offset, sizeof symbol);
            // Undefined entries are the module's imports, and a name offset of 0 means no name;
            // neither is an export.
            if (symbol.st_shndx == SHN_UNDEF || symbol.st_name == 0 || symbol.st_name >= strings.sh_size)
                continue;
            names.insert(image.data() + strings.sh_offset + symbol.st_name);
        }
    }
    return names;
}

bool MappedNow(const std::string& path)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(path) != std::string::npos)
            return true;
    return false;
}

// The kernel keeps one directory per live thread under /proc/self/task, so counting entries counts
// threads, the calling one included.
int ThreadCount()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

std::string IdText(RTKFourCC id)
{
    // The highest byte comes first: 0x30303130 reads "0010".
    return {char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
}

// One host session: open, list, create, use, destroy, close.
void UseModuleOnce(const std::string& path)
{
    // RTLD_NOW resolves the undefined functions at load, so a missing one fails here and not in a
    // later call; RTLD_LOCAL keeps the module's symbols out of the global scope.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    using Entry = const RTKPlugInAPI* (*)(uint32_t);
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, "NewPlugIn"));
    ASSERT_NE(entry, nullptr);
    const RTKPlugInAPI* api = entry(RTK_ABI_VERSION);
    ASSERT_NE(api, nullptr);
    ASSERT_EQ(api->moduleOpen(nullptr), RTK_OK);
    // The four characters pack to 0x6F6D7672, first character in the highest byte, the same order
    // IdText reads.
    EXPECT_EQ(api->makerCode(), ('o' << 24 | 'm' << 16 | 'v' << 8 | 'r'));
    ASSERT_EQ(api->typeCount(), 2);
    const char* ids[] = {"0000", "0010"};
    for (int32_t i = 0; i < 2; ++i) {
        RTKTypeInfo info{};
        ASSERT_EQ(api->typeInfo(i, &info), RTK_OK);
        EXPECT_EQ(IdText(info.typeId), ids[i]);
        EXPECT_EQ(info.inStem, i);
        EXPECT_EQ(info.outStem, i);
        EXPECT_EQ(info.category, 64);
        const std::vector<int32_t> properties(info.properties, info.properties + info.propertyCount);
        EXPECT_NE(std::find(properties.begin(), properties.end(), 5), properties.end());
    }
    RTKInstanceConfig config{};
    config.size = sizeof config;
    config.hostReference = 7;
    config.sampleRate = 48000.0;
    config.maxBlockSize = 256;
    config.hostInputs = -1;
    config.hostOutputs = -1;
    RTKInstance* instance = api->create(1, &config);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(api->controlCount(instance), 89);
    char name[32] = {};
    api->controlName(instance, 1, 31, name);
    EXPECT_STREQ(name, "Bypass");
    uint32_t size = 0;
    EXPECT_EQ(api->chunkSize(instance, 'o' << 24 | 'm' << 16 | 'v' << 8 | 'r', &size), RTK_OK);
    EXPECT_GT(size, 57u);
    // The order matters: the instance goes before the module closes, and both before dlclose,
    // since the api table's functions may no longer be called once the module is unmapped.
    api->destroy(instance);
    api->moduleClose();
    EXPECT_EQ(dlclose(handle), 0);
}

class PluginModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = ModulePath();
        ASSERT_FALSE(path.empty()) << "VANDREL_TEST_PLUGIN names no module";
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        // The maps file lists resolved paths. With a symbolic link left in the path, MappedNow
        // would find no match and the unload check would pass without testing anything.
        path = std::filesystem::canonical(path).string();
    }

    std::string path;
};

} // namespace

TEST_F(PluginModuleTest, ExportsItsEntryAlone)
{
    EXPECT_EQ(DefinedDynamicSymbols(path), std::set<std::string>{"NewPlugIn"});
    EXPECT_EQ(std::filesystem::path(path).filename(), "OM Vandrel RTAS.so");
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(path).parent_path() / "OM Vandrel RTAS data"));
}

TEST_F(PluginModuleTest, UnloadsCompletelyEveryTime)
{
    // A sanitizer runtime starts a helper thread at the process's first
    // thread: let that happen before the count is taken.
    std::thread([] {}).join();
    const int threads = ThreadCount();
    for (int cycle = 0; cycle < 3; ++cycle) {
        UseModuleOnce(path);
        // A failed ASSERT in the helper returns only from the helper, so the loop has to stop by
        // itself.
        if (HasFatalFailure())
            return;
        // A dlclose that returns 0 does not prove the module was unmapped, so the mappings are
        // looked up separately.
        EXPECT_FALSE(MappedNow(path)) << "cycle " << cycle;
        EXPECT_EQ(ThreadCount(), threads) << "cycle " << cycle;
    }
}

// Heap bytes in use, blocks the allocator mapped on their own included.
size_t InUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// What a host session of the module allocates, the module frees by its
// unload (LeakSanitizer checks the sessions above): the heap in use after
// 60 sessions is within 100 kB of that after the first.
TEST_F(PluginModuleTest, SixtySessionsLeaveTheHeapAsTheFirstDid)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator keeps the heap's books";
#endif
    // The first session is left out of the measurement because it may set up process-wide state
    // that stays.
    UseModuleOnce(path);
    ASSERT_FALSE(HasFatalFailure());
    const size_t first = InUse();
    for (int cycle = 1; cycle < 60; ++cycle) {
        UseModuleOnce(path);
        ASSERT_FALSE(HasFatalFailure()) << "cycle " << cycle;
    }
    const size_t last = InUse();
    // The allowance is 102400 bytes over 59 sessions, so a steady leak of about 1.7 kB a session
    // fails. Adding it to the first reading avoids an unsigned underflow when the heap has shrunk.
    EXPECT_LT(last, first + 100 * 1024) << "first " << first << " bytes, after 60 sessions " << last;
}
