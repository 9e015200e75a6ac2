/*
 * Checks how a skin's data object takes apart what was registered with it, merges capture gestures
 * and looks after private fonts. Spy cells, widgets, connections and windows write a line to one
 * shared log when they are detached, disconnected or deleted, so a test can compare the whole
 * sequence with the expected one. Disconnect only undoes links, while Clear also deletes the
 * objects. Fake timers and a fake invoker stand behind the data object. The font tests work on a
 * copied font file and ask the window system which family it really picks.
 */
#include "../../core/threads/TimerFakes.h"

#include "gui/layout/CGroupLayoutCell.h"
#include "gui/layout/CTableLayoutCell.h"
#include "gui/lightwidgets/CGraphicsLightWidget.h"
#include "gui/skin/CGUISkinData.h"
#include "gui/skin/CRunOnceDisconnect.h"
#include "gui/skin/PrivateFonts.h"
#include "gui/widgets/IWindow.h"

#include "core/log/CMemMessageLog.h"
#include "datamodel/objects/CCaptureParam.h"
#include "gui/windows/CDefaultButtonManager.h"

#include "ws/test.h"
#include "ws/text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using Morvo::AppEngine::CGUISkinData;
using Strings = std::vector<std::string>;

namespace
{

// Keeps a reference to the log, so the log must outlive the command.
class LoggingCommand : public Morvo::Core::ICommand
{
public:
    LoggingCommand(Strings& log, std::string text) : m_log(log), m_text(std::move(text)) {}
    void Execute() override { m_log.push_back(m_text); }

private:
    Strings& m_log;
    std::string m_text;
};

class SpyCell : public Morvo::Layout::CGroupLayoutCell
{
public:
    SpyCell(Strings& log, std::string name)
        : CGroupLayoutCell(0, 0, 0, 0, 0, Morvo::Layout::kLayoutVertical), m_log(log), m_name(std::move(name))
    {
    }
    ~SpyCell() override { m_log.push_back("delete " + m_name); }
    // Logs first and then forwards, so the cell still behaves as a real one and HasParent can be
    // checked afterwards.
    void SetLayoutEnabled(bool enabled) override
    {
        m_log.push_back(std::string(enabled ? "layout on " : "layout off ") + m_name);
        CGroupLayoutCell::SetLayoutEnabled(enabled);
    }
    void Detach() override
    {
        m_log.push_back("detach " + m_name);
        CGroupLayoutCell::Detach();
    }

private:
    Strings& m_log;
    std::string m_name;
};

class SpyWidget : public Morvo::GUI::LightWidgets::CGraphicsLightWidget
{
public:
    SpyWidget(Strings& log, std::string name) : CGraphicsLightWidget(nullptr, false), m_log(log), m_name(name)
    {
    }
    ~SpyWidget() override { m_log.push_back("delete " + m_name); }
    void SetParent(Morvo::GUI::ILightWidget* parent, bool owned) override
    {
        // The old parent's removal calls back here.
        if (!parent && !m_inside)
            m_log.push_back("unparent " + m_name);
        m_inside = true;
        CGraphicsLightWidget::SetParent(parent, owned);
        m_inside = false;
    }

private:
    Strings& m_log;
    std::string m_name;
    bool m_inside = false;
};

// Writes separate lines for disconnecting and deleting, so the log shows that the first comes
// before the second.
class SpyConnection : public Morvo::Core::IDisconnect
{
public:
    SpyConnection(Strings& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    ~SpyConnection() override { m_log.push_back("delete " + m_name); }
    void Disconnect() override { m_log.push_back("disconnect " + m_name); }

private:
    Strings& m_log;
    std::string m_name;
};

// A window that only records its deletion.
class SpyWindow : public Morvo::GUI::IWindow
{
public:
    SpyWindow(Strings& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    ~SpyWindow() override { m_log.push_back("delete " + m_name); }
    ws::WindowId GetHandle() const override { return nullptr; }
    void SetTopMost() override {}
    // Both events share one provider; a listener on either would hear the same source.
    Morvo::Core::IEventProvider& GetUserClosedEvent() override { return m_event; }
    Morvo::Core::IEventProvider& GetPositionChangedEvent() override { return m_event; }
    void SetTitle(const char*) override {}
    Morvo::Core::CCharString GetTitle() override { return {}; }
    Morvo::GUI::IWidget* GetContent() const override { return nullptr; }
    void SetContent(Morvo::GUI::IWidget*, int) override {}
    Morvo::GUI::CDefaultButtonManager& GetDefaultButtonManager() override { return m_buttons; }
    void SetCloseOnEscape(bool) override {}
    void SetOwnerHandle(ws::WindowId) override {}
    void RunModal(bool) override {}
    void EndModal() override {}
    void SetModal(bool) override {}

private:
    Strings& m_log;
    std::string m_name;
    Morvo::Core::CEventProvider m_event;
    Morvo::GUI::CDefaultButtonManager m_buttons;
};

struct SkinDataTest : testing::Test
{
    ws::test::Session session;
    Strings log;
    Morvo::CoreUtilities::CMemMessageLog messages;
    ThreadTest::FakeTimerProvider timers;
    ThreadTest::FakeInvoker invoker;
    // Declared last and therefore destroyed first: objects it still owns can write to log, and the
    // timers, invoker and message log it points to are still there.
    CGUISkinData data{&timers, &invoker, &messages};
};

TEST_F(SkinDataTest, DisconnectUndoesLayoutThenWidgetsThenConnections)
{
    Morvo::Layout::CGroupLayoutCell holder(0, 0, 0, 0, 0, Morvo::Layout::kLayoutVertical);
    auto* a = new SpyCell(log, "A");
    auto* b = new SpyCell(log, "B");
    // With false the holder does not own the cells, and the same goes for the widget under parent
    // below; they are left to data. Both holders are locals that go away before data does.
    holder.AddCell(a, false);
    holder.AddCell(b, false);
    Morvo::GUI::LightWidgets::CGraphicsLightWidget parent(nullptr, false);
    auto* widget = new SpyWidget(log, "W");
    parent.AddChild(widget, false);
    data.AddRootCell(a);
    data.AddRootCell(b);
    data.AddLightWidget(widget);
    data.AddConnection(new SpyConnection(log, "C1"));
    data.AddConnection(new Morvo::AppEngine::CRunOnceDisconnect(new LoggingCommand(log, "unload")));

    data.Disconnect();
    // The steps run kind by kind, not object by object: layout is switched off in both cells
    // before either is detached, the widget follows, and the connections come last in the order
    // they were added.
    EXPECT_EQ(log, (Strings{"layout off A", "layout off B", "detach A", "detach B", "unparent W",
                            "disconnect C1", "delete C1", "unload"}));
    EXPECT_FALSE(a->HasParent());
    EXPECT_EQ(widget->GetParent(), nullptr);

    log.clear();
    data.Disconnect();
    // Counts only "unload", because the cells and the widget are still registered and may log
    // again in a second round.
    EXPECT_EQ(std::count(log.begin(), log.end(), "unload"), 0) << "connections are gone after one round";
}

TEST_F(SkinDataTest, ClearReleasesEveryObjectOnce)
{
    Morvo::Layout::CTableLayoutCell table(0, 0, 0, 0, 0, 0);
    // The row belongs to a table that data does not own; its release must also take it out of that
    // table, as the row count shows at the end.
    data.AddReleasable(table.AddRow({}));
    data.AddOwnedObject(new SpyWindow(log, "window"));
    data.AddLightWidget(new SpyWidget(log, "W"));
    data.AddRootCell(new SpyCell(log, "A"));
    data.AddConnection(new SpyConnection(log, "C"));

    data.SetRefreshPriority(2);
    data.Clear();
    EXPECT_EQ(data.GetRefreshPriority(), 0);
    // Sorting drops the order, so this comparison only shows that each entry occurs exactly once.
    // The order between the kinds is checked in the test above.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (Strings{"delete A", "delete C", "delete W", "delete window", "detach A", "disconnect C",
                            "layout off A", "unparent W"}));
    EXPECT_EQ(table.GetRowCount(), 0);
    log.clear();
    data.Clear();
    // A second clear finds nothing left, so no object is deleted twice.
    EXPECT_TRUE(log.empty());
}

// Two captures that overlap count as one. The first begin raises "begin", the second raises
// nothing, the first end leaves one capture open, and only the last end raises "end".
TEST_F(SkinDataTest, OverlappingGesturesOfTwoSourcesMakeOne)
{
    Strings events;
    LoggingCommand onBegin(events, "begin");
    LoggingCommand onEnd(events, "end");
    data.GetBeginCaptureEvent()->AddListener(onBegin);
    data.GetEndCaptureEvent()->AddListener(onEnd);
    Morvo::DataModel::Objects::CCaptureParam first;
    Morvo::DataModel::Objects::CCaptureParam second;
    data.AddCaptureSource(&first);
    data.AddCaptureSource(&second);

    first.BeginCapture();
    second.BeginCapture();
    first.EndCapture();
    EXPECT_EQ(events, Strings{"begin"});
    EXPECT_TRUE(data.IsCapturing());
    second.EndCapture();
    EXPECT_EQ(events, (Strings{"begin", "end"}));

    data.RemoveCaptureSource(&second);
    second.BeginCapture();
    second.EndCapture();
    // Still the two earlier entries: a removed source no longer reaches the data object.
    EXPECT_EQ(events.size(), 2u);
    // first is a local and data outlives it, so it has to be removed before this body ends.
    data.RemoveCaptureSource(&first);
}

// A font file the test session does not know by itself.
struct PrivateFontTest : SkinDataTest
{
    void SetUp() override
    {
        // An array rather than a pointer to a literal, because mkdtemp writes the real name into
        // it.
        char pattern[] = "/tmp/morvo-fonts-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        path = folder + "/serif.ttf";
        // This needs the font to be installed at that path; copy_file throws if it is not, and the
        // test fails.
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", path);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Asking for an unknown face still yields a font, just of another family. Comparing the family
    // that comes back with the face asked for therefore tells whether the face is available.
    static std::string FamilyOf(const char* face)
    {
        ws::FontSpec request;
        // A negative height asks for a character height of 12, not a cell height.
        request.height = -12;
        request.weight = 400;
        std::snprintf(request.face, sizeof request.face, "%s", face);
        const ws::GdiId font = ws::create_font(request);
        std::string family = ws::font_family(font);
        ws::delete_object(font);
        return family;
    }

    std::string folder;
    std::string path;
};

TEST_F(PrivateFontTest, AFontFileServesUntilTheSkinIsCleared)
{
    // Precondition: if the session already knew this face, the checks below would prove nothing.
    ASSERT_NE(FamilyOf("DejaVu Serif"), "DejaVu Serif");
    ASSERT_TRUE(Morvo::AppEngine::AddPrivateFont(path.c_str()));
    // The call above registers the file; this one hands it to the skin, whose Clear then takes the
    // registration back.
    data.AddPrivateFont(path.c_str());
    EXPECT_EQ(FamilyOf("DejaVu Serif"), "DejaVu Serif");
    data.Clear();
    EXPECT_NE(FamilyOf("DejaVu Serif"), "DejaVu Serif");
}

TEST_F(PrivateFontTest, RegisteringAgainAfterARemovalKeepsOneRegistration)
{
    using namespace Morvo::AppEngine;
    ASSERT_TRUE(AddPrivateFont(path.c_str()));
    EXPECT_TRUE(RemovePrivateFont(path.c_str()));
    ASSERT_TRUE(AddPrivateFont(path.c_str()));
    EXPECT_TRUE(RemovePrivateFont(path.c_str()));
    // The second add left a single registration, which the removal above used up, so there is
    // nothing left to remove.
    EXPECT_FALSE(RemovePrivateFont(path.c_str()));
    EXPECT_NE(FamilyOf("DejaVu Serif"), "DejaVu Serif");
    // A file that cannot be found is reported by the return value.
    EXPECT_FALSE(AddPrivateFont((folder + "/missing.ttf").c_str()));
}

} // namespace
