// The editor view of the real module, through the host library: the host
// maps its port to a ws top-level window, as a real host gives its window.
#include "CHostViewServices.h"
#include "CPluginInstance.h"
#include "support/HostTestEnvironment.h"

#include "ws/codes.h"
#include "ws/host.h"
#include "ws/window.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

using HostTests::Plugin;
using VandrelHost::CHostViewServices;
using VandrelHost::CPluginInstance;

namespace
{

namespace fs = std::filesystem;

// The two sizes differ in both directions, so a change of skin shows in the width and in the
// height.
constexpr int kSmallWidth = 240;
constexpr int kSmallHeight = 120;
constexpr int kLargeWidth = 320;
constexpr int kLargeHeight = 180;

// One cell without margin or spacing, so the editor's size is the cell's own: 240 by 120 for the
// small skin.
std::string SkinOfSize(int width, int height)
{
    return "<SKIN margin=\"0\" spacing=\"0\"><CELL width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\"/></SKIN>";
}

fs::path TestFolder()
{
    return fs::path(HostTests::ProfileFolder()) / "editor-skins";
}

fs::path GlobalSettingsFile()
{
    return fs::path(HostTests::ProfileFolder()) / ".config" / "Ombrel Audio" / "OM Vandrel RTAS" /
           "global.pref";
}

// The folders are made first because ofstream does not create them. An existing file is replaced.
void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

ws::WindowId MakeHostWindow(int width, int height)
{
    ws::ClassDesc frame;
    frame.name = "test host frame";
    frame.proc = &ws::default_proc;
    ws::register_class(frame); // 0 when an earlier test registered it
    ws::CreateParams params;
    params.class_name = frame.name;
    params.title = "host";
    params.style = ws::styles::popup | ws::styles::visible | ws::styles::clip_children;
    params.w = width;
    params.h = height;
    return ws::create_window(params);
}

// The editor is taken to be the host's first child. Its window rectangle is mapped into the host's
// client area, so an editor in the port's top left corner answers 0, 0.
ws::Point EditorOrigin(ws::WindowId host)
{
    const ws::WindowId editor = ws::relative(host, ws::Rel::first_child);
    const ws::Rect r = ws::window_rect(editor);
    return ws::to_client(host, ws::Point{r.left, r.top});
}

int ClientWidth(ws::WindowId w)
{
    return ws::client_rect(w).right;
}

int ClientHeight(ws::WindowId w)
{
    return ws::client_rect(w).bottom;
}

// The global settings name a small skin, so these tests do not depend on
// the default skin's content; the module is loaded afresh to read them.
class ModuleEditorTest : public ::testing::Test
{
protected:
    // Both skins and the settings must be on disk before Reload; a reload done first would run the
    // tests with whatever skin was set earlier.
    static void SetUpTestSuite()
    {
        WriteFile(TestFolder() / "small.xml", SkinOfSize(kSmallWidth, kSmallHeight));
        WriteFile(TestFolder() / "large.xml", SkinOfSize(kLargeWidth, kLargeHeight));
        WriteFile(GlobalSettingsFile(), "<?xml version=\"1.0\"?>\n<GlobalSettings version=\"1\" skinFile=\"" +
                                            (TestFolder() / "small.xml").string() + "\"/>\n");
        std::string error;
        ASSERT_TRUE(Plugin().Reload(&error)) << error;
    }

    // The settings go before the reload, so that the module the later tests share is not left with
    // the small skin. The skin files stay in the profile folder.
    static void TearDownTestSuite()
    {
        fs::remove(GlobalSettingsFile());
        Plugin().Reload(nullptr);
    }

    // ClearRecords drops what creating the instance may have recorded, so the tokens and errors a
    // test counts are its own.
    void SetUp() override
    {
        instance = HostTests::NewStereoInstance();
        ASSERT_NE(instance, nullptr);
        instance->ViewServices().ClearRecords();
    }

    // The instance goes before the window that may still hold its editor. The host is null when a
    // test never attached or has destroyed the window itself. Moving the clock on at the end lets
    // timed work come due here and not in the next test.
    void TearDown() override
    {
        instance.reset();
        if (host)
            ws::destroy_window(host);
        ws::advance_clock(20, 10);
    }

    // Opens the editor in the host window, as a host does after asking
    // for the rectangle.
    void Attach(int16_t originV = 0, int16_t originH = 0)
    {
        // The window gets the size ViewRect answers, so a skin loaded before this call decides how
        // large the port is. CreateView comes before SetViewPort. A failed ASSERT in here returns
        // from Attach alone; the test that called it goes on.
        RTKRect16 rect{};
        ASSERT_EQ(instance->ViewRect(rect), RTK_OK);
        host = MakeHostWindow(rect.right, rect.bottom);
        ASSERT_NE(host, nullptr);
        ASSERT_EQ(instance->CreateView(), RTK_OK);
        ASSERT_EQ(instance->SetViewPort(host, originV, originH), RTK_OK);
        ws::advance_clock(50, 10);
    }

    // A state whose editor part names the large skin.
    std::vector<uint8_t> LargeSkinChunk()
    {
        // A chunk is a header, the XML text and a closing NUL. The - 1 leaves the NUL out of the
        // text, and it is put back after the edit.
        std::vector<uint8_t> chunk = instance->Chunk(instance->PluginChunkId());
        std::string text(chunk.begin() + RTK_CHUNK_HEADER_SIZE, chunk.end() - 1);
        const std::string from = "useDefault=\"1\"";
        const size_t at = text.find(from);
        // ASSERT cannot be used in a function that returns a value, so a missing attribute is
        // reported by EXPECT and an empty chunk.
        EXPECT_NE(at, std::string::npos) << text;
        if (at == std::string::npos)
            return {};
        text.replace(at, from.size(),
                     "useDefault=\"0\" skinFile=\"" + (TestFolder() / "large.xml").string() + "\"");
        std::vector<uint8_t> changed(chunk.begin(), chunk.begin() + RTK_CHUNK_HEADER_SIZE);
        changed.insert(changed.end(), text.begin(), text.end());
        changed.push_back(0);
        // The size counts the whole chunk, its closing NUL included.
        const uint32_t size = uint32_t(changed.size());
        // The header's first four bytes hold the size. Without this they would still give the
        // length from before the skin path went in.
        std::memcpy(changed.data(), &size, sizeof size);
        return changed;
    }

    std::unique_ptr<CPluginInstance> instance;
    ws::WindowId host = nullptr;
};

TEST_F(ModuleEditorTest, TheRectangleBeforeAnyPortIsTheSkinSizeWithTheEditorOpenInTheHiddenWindow)
{
    const void* module = Plugin().CodeBase();
    ASSERT_NE(module, nullptr);
    // Counted before ViewRect, so the growth checked below comes from that call.
    const size_t windowsBefore = ws::module_window_count(module);
    RTKRect16 rect{};
    ASSERT_EQ(instance->ViewRect(rect), RTK_OK);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.bottom, kSmallHeight);
    EXPECT_EQ(rect.right, kSmallWidth);
    // The hidden window, and the editor's window inside it.
    EXPECT_GE(ws::module_window_count(module), windowsBefore + 1);
    EXPECT_EQ(instance->ViewPort(), 0u);
    // A second request must answer the same rectangle, compared byte for byte with the first.
    RTKRect16 again{};
    ASSERT_EQ(instance->ViewRect(again), RTK_OK);
    EXPECT_EQ(std::memcmp(&again, &rect, sizeof rect), 0);
}

TEST_F(ModuleEditorTest, TheOriginDecidesWhereTheEditorSits)
{
    // The origin is written v then h, the expected point x then y. With both negative the editor
    // moves by their opposites: v -20 and h -10 put it at x 10, y 20. Once one of them is positive
    // it sits at 0, 0, even for 5, -10, where h alone would have given x 10.
    struct Row
    {
        int16_t v, h;
        ws::Point expected;
    } rows[] = {
        {-20, -10, {10, 20}}, {0, 0, {0, 0}}, {5, -10, {0, 0}}, {-5, 10, {0, 0}}, {32767, -32768, {0, 0}}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "origin " << row.v << ", " << row.h);
        Attach(row.v, row.h);
        EXPECT_EQ(instance->ViewPort(), 1u);
        const ws::Point at = EditorOrigin(host);
        EXPECT_EQ(at.x, row.expected.x);
        EXPECT_EQ(at.y, row.expected.y);
        EXPECT_TRUE(ws::is_visible(ws::relative(host, ws::Rel::first_child)));
        // Undone within the loop so that the next row starts without a port, a view or a window.
        // Setting host to null also keeps TearDown from destroying the window a second time.
        ASSERT_EQ(instance->ClearViewPort(), RTK_OK);
        instance->DestroyView();
        ws::destroy_window(host);
        host = nullptr;
    }
}

TEST_F(ModuleEditorTest, ASizeChangeReachesTheHostOnlyWhileAttached)
{
    // Taken while the small skin is in use, to switch back to it once the host is attached.
    const std::vector<uint8_t> small = instance->Chunk(instance->PluginChunkId());
    const std::vector<uint8_t> large = LargeSkinChunk();
    ASSERT_FALSE(large.empty());
    RTKRect16 rect{};
    ASSERT_EQ(instance->ViewRect(rect), RTK_OK);
    // The view exists but has no port yet, so it is the missing port, not a missing view, that
    // must keep the size change from the host.
    ASSERT_EQ(instance->CreateView(), RTK_OK);
    std::string why;
    ASSERT_TRUE(instance->SetChunk(large, &why)) << why;
    ws::advance_clock(50, 10);
    EXPECT_TRUE(instance->ViewServices().Tokens().empty()) << "detached: nothing for the host";

    Attach();
    // Attach asked for the rectangle after the large state went in, so the window opens 320 wide
    // and the return to the small skin is a real change of size.
    EXPECT_EQ(ClientWidth(host), kLargeWidth);
    instance->ViewServices().ClearRecords();
    ASSERT_TRUE(instance->SetChunk(small));
    ws::advance_clock(50, 10);

    const CHostViewServices& services = instance->ViewServices();
    // One change gives one token, with a valid layout and this instance's reference in its first
    // four bytes. The view's size and the host window must then both have followed to 240 by 120.
    ASSERT_EQ(services.Tokens().size(), 1u) << (services.Errors().empty() ? "" : services.Errors().front());
    EXPECT_EQ(CHostViewServices::CheckTokenLayout(services.Tokens()[0].data()), "");
    uint32_t reference = 0;
    std::memcpy(&reference, services.Tokens()[0].data(), sizeof reference);
    EXPECT_EQ(reference, instance->HostReference());
    EXPECT_TRUE(services.Errors().empty());
    RTKRect16 size{};
    ASSERT_EQ(instance->ViewSize(size), RTK_OK);
    EXPECT_EQ(size.right, kSmallWidth);
    EXPECT_EQ(size.bottom, kSmallHeight);
    EXPECT_EQ(ClientWidth(host), kSmallWidth);
    EXPECT_EQ(ClientHeight(host), kSmallHeight);
}

TEST_F(ModuleEditorTest, ANullPortClosesTheEditor)
{
    Attach();
    // The host window has no other children, so its first child tells an open editor from a closed
    // one.
    EXPECT_NE(ws::relative(host, ws::Rel::first_child), nullptr);
    ASSERT_EQ(instance->ClearViewPort(), RTK_OK);
    EXPECT_EQ(ws::relative(host, ws::Rel::first_child), nullptr);
    // A second clear and a port given again are harmless.
    EXPECT_EQ(instance->ClearViewPort(), RTK_OK);
    ASSERT_EQ(instance->SetViewPort(host), RTK_OK);
    EXPECT_NE(ws::relative(host, ws::Rel::first_child), nullptr);
}

TEST_F(ModuleEditorTest, ViewCallsBeforeCreateAndAfterDestroyAnswerWithoutAView)
{
    RTKRect16 size{};
    // ViewRect and SetViewPort do not stand in for CreateView: the size is refused until a view
    // exists, and again after DestroyView.
    EXPECT_EQ(instance->ViewSize(size), RTK_ERR_NO_VIEW);
    Attach();
    instance->DestroyView();
    EXPECT_EQ(instance->ViewSize(size), RTK_ERR_NO_VIEW);
    // The editor stays in the port, but with no view the host hears nothing.
    instance->ViewServices().ClearRecords();
    ASSERT_TRUE(instance->SetChunk(LargeSkinChunk()));
    ws::advance_clock(50, 10);
    EXPECT_TRUE(instance->ViewServices().Tokens().empty());
    EXPECT_EQ(instance->ClearViewPort(), RTK_OK);
}

TEST_F(ModuleEditorTest, MalformedTokensAreRecordedAsErrorsAndChangeNothing)
{
    Attach();
    const int width = ClientWidth(host);
    CHostViewServices& services = instance->ViewServices();
    const RTKHostServices* table = services.Table();
    // Writes in the machine's own byte order; memcpy does not ask for an aligned offset.
    const auto put32 = [](uint8_t* token, size_t at, uint32_t value)
    {
        std::memcpy(token + at, &value, 4);
    };
    // The host reference stands at offset 0 and again at 20, with four-character codes between
    // them, the first character in the highest byte. CheckTokenLayout answers an empty text for a
    // good layout, which shows that a refusal below is due to the spoiled field.
    uint8_t good[40] = {};
    put32(good, 0, instance->HostReference());
    put32(good, 20, instance->HostReference());
    put32(good, 4, 'S' << 24 | 'E' << 16 | 'T' << 8 | 'V');
    put32(good, 8, 'W' << 24 | 'N' << 16 | 'R' << 8 | 'S');
    put32(good, 12, 'D' << 24 | 'G' << 16 | 'D' << 8 | 'N');
    put32(good, 16, 'P' << 24 | 'r' << 16 | 'o' << 8 | 'c');
    good[36] = 38;
    ASSERT_EQ(CHostViewServices::CheckTokenLayout(good), "");
    // Each entry damages a fresh copy of the good token: zeroed as a whole, two references that
    // differ, one letter of a code changed, byte 27 set, byte 36 changed.
    const std::function<void(uint8_t*)> spoil[] = {
        [&](uint8_t* t) { std::memset(t, 0, 40); },
        [&](uint8_t* t) { put32(t, 20, instance->HostReference() + 1); },
        [&](uint8_t* t) { put32(t, 12, 'D' << 24 | 'G' << 16 | 'D' << 8 | 'X'); },
        [&](uint8_t* t) { t[27] = 1; },
        [&](uint8_t* t) { t[36] = 39; },
        // Well laid out, for an instance without a port.
        [&](uint8_t* t) { put32(t, 0, 999), put32(t, 20, 999); },
    };
    services.ClearRecords();
    for (size_t i = 0; i < std::size(spoil); ++i)
    {
        uint8_t token[40];
        std::memcpy(token, good, sizeof token);
        spoil[i](token);
        EXPECT_EQ(table->dispatchToken(table->ctx, token), RTK_ERR_ARG) << "case " << i;
        // The errors add up over the loop: 1 after case 0, 6 after case 5.
        EXPECT_EQ(services.Errors().size(), i + 1) << "case " << i;
    }
    EXPECT_TRUE(services.Tokens().empty());
    EXPECT_EQ(ClientWidth(host), width);
}

TEST_F(ModuleEditorTest, UnloadingWithTheEditorOpenedEachTimeLeavesNothingOfTheModule)
{
    // The fixture's own instance goes first, so that its windows are not part of the count the
    // cycles must come back to.
    instance.reset();
    const size_t windows = ws::window_count();
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        SCOPED_TRACE(testing::Message() << "cycle " << cycle);
        instance = HostTests::NewStereoInstance();
        ASSERT_NE(instance, nullptr);
        Attach();
        EXPECT_NE(ws::relative(host, ws::Rel::first_child), nullptr);
        // Read before the reload, because the counts below are asked for the module that was
        // unloaded.
        const void* module = Plugin().CodeBase();
        // Instance, then window, then reload: the test lets go of its editor and port before the
        // module is exchanged.
        instance.reset();
        ws::destroy_window(host);
        host = nullptr;
        std::string error;
        ASSERT_TRUE(Plugin().Reload(&error)) << error;
        // Whatever the unloaded module left would run unmapped code here.
        ws::advance_clock(200, 10);
        EXPECT_EQ(ws::module_window_count(module), 0u);
        EXPECT_EQ(ws::module_class_count(module), 0u);
        // The total catches windows left behind that do not count as the module's.
        EXPECT_EQ(ws::window_count(), windows);
    }
}

} // namespace
