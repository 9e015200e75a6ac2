/*
 * Drives popup menus on a real X display the way a user would, with synthetic mouse and key
 * events, and checks which item is chosen. popup_menu keeps the test's thread until the menu
 * closes, so MenuUser acts from a second thread with its own X connection: it waits for the menu
 * window, checks that something is drawn and then runs the action it was given. The answer is a
 * path of item positions, one for each menu level, and is empty if nothing was chosen.
 */
#include "PresenterFixture.h"

#include "ws/responder.h"
#include "ws/ui.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <set>
#include <thread>

namespace
{

// The menu's rows as the presenter lays them out: 22 pixels from y 2.
constexpr int kRowHeight = 22;

// Builds four rows, of which the first is checked, the second disabled and the last opens a
// submenu with one item. The ids, 10 to 13 and 20, differ from the positions, so an answer made of
// ids would not pass for one made of positions.
ws::MenuId MakeMenu()
{
    const ws::MenuId sub = ws::create_menu(true);
    ws::ItemInfo info;
    info.mask = ws::miim::string | ws::miim::id;
    info.text = "Inner";
    info.id = 20;
    // Position -1 appends, so the rows keep the order of insertion.
    ws::insert_item(sub, -1, info);

    const ws::MenuId menu = ws::create_menu(true);
    const char* names[] = {"First", "Disabled", "Third", "More"};
    for (int i = 0; i < 4; ++i)
    {
        ws::ItemInfo item;
        item.mask = ws::miim::string | ws::miim::id | ws::miim::state;
        item.text = names[i];
        item.id = uint32_t(10 + i);
        item.state = i == 1 ? ws::mfs::grayed : (i == 0 ? ws::mfs::checked : ws::mfs::enabled);
        if (i == 3)
        {
            item.mask |= ws::miim::submenu;
            item.submenu = sub;
        }
        ws::insert_item(menu, -1, item);
    }
    return menu;
}

// Acts on the menu from another client while the presenter's thread runs it.
class MenuUser
{
public:
    explicit MenuUser(std::function<void(Display*, ::Window, int, int)> act) : m_act(std::move(act))
    {
        // Started in the constructor body, when all members are already initialised, because the
        // thread uses them at once.
        m_thread = std::thread([this] { Run(); });
    }
    // Waits for the action to finish. Tests put the object in an inner block, so the thread is
    // done before the menu is destroyed.
    ~MenuUser() { m_thread.join(); }

    bool drawn = false;

private:
    void Run()
    {
        // The thread opens a connection of its own and closes it at the end, apart from the one
        // the presenter uses.
        Display* d = XOpenDisplay(nullptr);
        if (!d)
            return;
        // Polls for up to five seconds, since the menu appears some time after this thread has
        // started.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        ::Window menu = 0;
        while (!menu && std::chrono::steady_clock::now() < deadline)
            menu = FindMenu(d);
        if (menu)
        {
            int x = 0, y = 0;
            ::Window child = 0;
            // Turns the menu's origin into root coordinates, which the synthetic pointer events
            // need.
            XTranslateCoordinates(d, menu, DefaultRootWindow(d), 0, 0, &x, &y, &child);
            XWindowAttributes a{};
            XGetWindowAttributes(d, menu, &a);
            std::set<unsigned long> colours;
            if (XImage* image =
                    XGetImage(d, menu, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap))
            {
                // Every second pixel in both directions is enough to collect the colours. A window
                // that is mapped but still blank would give a single one.
                for (int py = 0; py < a.height; py += 2)
                    for (int px = 0; px < a.width; px += 2)
                        colours.insert(XGetPixel(image, px, py));
                XDestroyImage(image);
            }
            drawn = colours.size() > 2;
            // Runs after the sampling, because the action may close the menu and leave nothing to
            // read.
            m_act(d, menu, x, y);
        }
        else
        {
            // Ends the menu so the test fails instead of hanging.
            XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_Escape), True, CurrentTime);
            XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_Escape), False, CurrentTime);
        }
        XSync(d, False);
        XCloseDisplay(d);
    }

    // A mapped override-redirect window that is drawn (its grab is taken
    // once the first level shows).
    static ::Window FindMenu(Display* d)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        ::Window found = 0;
        if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
        {
            for (unsigned int i = 0; i < count && !found; ++i)
            {
                XWindowAttributes a{};
                // The position must equal the point that the tests pass to popup_menu, (400, 300).
                // It tells the menu from other override-redirect windows, so both places have to
                // change together.
                if (XGetWindowAttributes(d, children[i], &a) && a.override_redirect &&
                    a.map_state == IsViewable && a.x == 400 && a.y == 300)
                    found = children[i];
            }
            XFree(children);
        }
        return found;
    }

    std::function<void(Display*, ::Window, int, int)> m_act;
    std::thread m_thread;
};

void Click(Display* d, int x, int y)
{
    // The button events carry no position and act where the pointer is, so the motion has to come
    // first. Screen -1 stands for the one the pointer is on.
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
}

void Keys(Display* d, std::initializer_list<KeySym> keys)
{
    for (KeySym k : keys)
    {
        // Each key is pressed and released before the next, so the menu sees separate strokes and
        // no key stays down for later tests.
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, k), True, CurrentTime);
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, k), False, CurrentTime);
    }
    XSync(d, False);
}

int RowCentre(int top, int row)
{
    // For a menu at y 300, row 2 has its centre at 300 + 2 + 44 + 11 = 357.
    return top + 2 + row * kRowHeight + kRowHeight / 2;
}

using PopupMenuTest = PresenterTest;

TEST_F(PopupMenuTest, TheMenuIsDrawnAndAClickChoosesTheThirdItemButNotADisabledOne)
{
    const ws::WindowId owner = Make({0, 0, 100, 100});
    const ws::MenuId menu = MakeMenu();
    std::vector<int> answer;
    bool drawn = false;
    {
        MenuUser user(
            [](Display* d, ::Window, int x, int y)
            {
                // If this click chose the row or closed the menu, the answer would be {1} or empty
                // instead of {2}.
                Click(d, x + 30, RowCentre(y, 1)); // disabled: the menu stays
                Click(d, x + 30, RowCentre(y, 2));
            });
        answer = ws::popup_menu({owner, {400, 300}, menu});
        // Copied out because the helper ends with this block.
        drawn = user.drawn;
    }
    EXPECT_TRUE(drawn);
    EXPECT_EQ(answer, std::vector<int>{2});
    ws::destroy_menu(menu);
}

TEST_F(PopupMenuTest, KeysAndClicksOutsideAnswerAsTheUserMeant)
{
    struct SCase
    {
        const char* name;
        std::function<void(Display*, int, int)> act;
        std::vector<int> expected;
    } cases[] = {
        {"escape", [](Display* d, int, int) { Keys(d, {XK_Escape}); }, {}},
        {"click outside", [](Display* d, int x, int y) { Click(d, x - 50, y - 50); }, {}},
        // Down skips the disabled item.
        {"arrows and enter",
         [](Display* d, int, int) {
             Keys(d, {XK_Down, XK_Down, XK_Return});
         },
         {2}},
        {"submenu",
         [](Display* d, int, int) {
             // Up with nothing selected goes to the last row, the one with the submenu. Right
             // opens it with its first item selected, so Enter answers {3, 0}.
             Keys(d, {XK_Up, XK_Right, XK_Return});
         },
         {3, 0}},
        {"submenu by pointer",
         [](Display* d, int x, int y)
         {
             Click(d, x + 30, RowCentre(y, 3));
             // After opening by click the test presses Down first to select the inner item, and
             // then Enter.
             Keys(d, {XK_Down, XK_Return});
         },
         {3, 0}},
    };
    const ws::WindowId owner = Make({0, 0, 100, 100});
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh menu, so no state carries over from the one before.
        const ws::MenuId menu = MakeMenu();
        std::vector<int> answer;
        {
            // Adapts the case's action, which needs no window, to the helper's signature.
            // Capturing by reference works because the helper joins its thread before the case
            // goes out of scope.
            MenuUser user([&](Display* d, ::Window, int x, int y) { c.act(d, x, y); });
            answer = ws::popup_menu({owner, {400, 300}, menu});
        }
        EXPECT_EQ(answer, c.expected);
        ws::destroy_menu(menu);
    }
}

} // namespace
