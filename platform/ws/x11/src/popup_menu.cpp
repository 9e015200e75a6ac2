/*
 * Shows a menu as X windows and blocks until the user picks an item or dismisses it.
 * run_popup_menu() makes one PopupMenuRun, which grabs pointer and keyboard, opens the first level
 * and passes X events to handle() until that yields an answer: the chosen position at each open
 * level, or an empty path. The open levels form a stack with the deepest submenu last, and input
 * handling keeps each level's hot item the parent of the next level. Destruction closes the
 * windows, releases the grabs and gives back events set aside for others.
 */
#include "presenter.h"
#include "ws/text.h"
#include "ws/ui.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <algorithm>
#include <string>

namespace ws::x11::detail
{
namespace
{

constexpr int kRowHeight = 22;
constexpr int kSeparatorHeight = 9;
constexpr int kTextLeft = 24;
constexpr int kArrowSpace = 20;
constexpr double kFontSize = 12.0;

// One open menu window. Items and rows run in parallel, and their index is the item's position in
// the menu, which is what the answer reports. There is no destructor: close_deepest() frees the
// surface and the X window, so a level must leave the stack through it.
struct MenuLevel
{
    MenuId menu = nullptr;
    std::vector<ItemInfo> items;
    std::vector<Rect> rows; // window coordinates
    Rect frame;             // screen coordinates
    ::Window xid = 0;
    cairo_surface_t* surface = nullptr;
    // Index of the highlighted item, -1 for none.
    int hot = -1;
};

bool selectable(const ItemInfo& item)
{
    // Separators and grayed or disabled items can be neither stepped to nor chosen.
    return !(item.type & mft::separator) && !(item.state & (mfs::grayed | mfs::disabled));
}

bool inside(const Rect& r, Point p)
{
    // Right and bottom are exclusive, so rows that touch do not share a pixel: with rows 2 to 24
    // and 24 to 46, y = 24 belongs to the second.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// A modal menu of override-redirect windows with the pointer and keyboard
// grabbed; events for other windows wait until it closes.
class PopupMenuRun
{
public:
    explicit PopupMenuRun(const Connection& c) : m_c(c), m_screen(DefaultScreen(c.display))
    {
        const GdiId gui = stock_gui_font();
        m_face = font_face(gui);
        // The font face is kept until the destructor releases it. A size of 0 or less falls back
        // to kFontSize.
        m_size = font_pixel_size(gui);
        if (m_size <= 0)
            m_size = kFontSize;
    }

    ~PopupMenuRun()
    {
        // Surfaces and windows go while the connection is still in use for them. The ungrabs also
        // cover a run that got the pointer but not the keyboard.
        while (!m_levels.empty())
            close_deepest();
        XUngrabPointer(m_c.display, CurrentTime);
        XUngrabKeyboard(m_c.display, CurrentTime);
        if (m_face)
            cairo_font_face_destroy(m_face);
        // XPutBackEvent puts an event at the head of the queue, so going backwards restores the
        // original order: A and B are put back as B, then A, and A is read first.
        for (auto it = m_others.rbegin(); it != m_others.rend(); ++it)
            XPutBackEvent(m_c.display, &*it);
        XFlush(m_c.display);
    }

    std::vector<int> run(MenuId menu, Point at)
    {
        // Grabbed on the root before the first level shows, so that nothing
        // typed or clicked once it is visible goes elsewhere.
        const ::Window grab = RootWindow(m_c.display, m_screen);
        const unsigned int mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
        // Without both grabs the menu could not tell when to close, so it does not open and the
        // result is the same as a dismissal.
        if (XGrabPointer(m_c.display, grab, False, mask, GrabModeAsync, GrabModeAsync, None, None,
                         CurrentTime) != GrabSuccess ||
            XGrabKeyboard(m_c.display, grab, False, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess)
            return {};
        if (!open(menu, at))
            return {};
        for (;;)
        {
            // Blocks on the X connection, so the caller's own loop stands still until the menu
            // ends.
            XEvent event;
            XNextEvent(m_c.display, &event);
            std::optional<std::vector<int>> answer = handle(event);
            if (answer)
                return *answer;
        }
    }

private:
    bool open(MenuId menu, Point at)
    {
        MenuLevel level;
        level.menu = menu;
        const int count = item_count(menu);
        // An empty menu gets no window; run() then returns an empty path and open_submenu() leaves
        // the stack alone.
        if (count <= 0)
            return false;
        // Text can be measured only through a cairo context, so a 1 by 1 image stands in until the
        // window's size is known.
        cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* cr = cairo_create(scratch);
        font(cr);
        // The width starts at a minimum of 80 and grows to the widest text plus the space for
        // check mark and arrow. Rows start 2 pixels down, inside the border: item, separator, item
        // take 2 to 24, 24 to 33 and 33 to 55, for a height of 57.
        int width = 80;
        int y = 2;
        for (int i = 0; i < count; ++i)
        {
            ItemInfo info;
            info.mask = miim::state | miim::id | miim::submenu | miim::string | miim::type;
            item(menu, i, info);
            cairo_text_extents_t extents;
            cairo_text_extents(cr, info.text.c_str(), &extents);
            width = std::max(width, int(extents.x_advance) + kTextLeft + kArrowSpace);
            const int h = (info.type & mft::separator) ? kSeparatorHeight : kRowHeight;
            level.rows.push_back(Rect{2, y, 0, y + h});
            level.items.push_back(std::move(info));
            y += h;
        }
        cairo_destroy(cr);
        cairo_surface_destroy(scratch);
        // The right edges wait until each item has been measured, since the rows share the final
        // width.
        for (Rect& r : level.rows)
            r.right = width - 2;
        const int height = y + 2;
        // Kept on the screen.
        const int sw = DisplayWidth(m_c.display, m_screen);
        const int sh = DisplayHeight(m_c.display, m_screen);
        // The inner max keeps the upper bound from going below 0 for a menu larger than the
        // screen. On a screen 1024 wide, a menu of width 120 asked for at 1000 moves left to 904.
        const int x = std::clamp(at.x, 0, std::max(0, sw - width));
        const int top = std::clamp(at.y, 0, std::max(0, sh - height));
        level.frame = Rect{x, top, x + width, top + height};

        XSetWindowAttributes attributes{};
        // Override-redirect keeps the window manager from placing or decorating the menu.
        attributes.override_redirect = True;
        attributes.event_mask = ExposureMask;
        attributes.save_under = True;
        level.xid = XCreateWindow(m_c.display, RootWindow(m_c.display, m_screen), x, top, unsigned(width),
                                  unsigned(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                  CWOverrideRedirect | CWEventMask | CWSaveUnder, &attributes);
        level.surface = cairo_xlib_surface_create(m_c.display, level.xid,
                                                  DefaultVisual(m_c.display, m_screen), width, height);
        XMapRaised(m_c.display, level.xid);
        // Pushing may move the stack's storage, so references to levels taken before this call are
        // invalid after it.
        m_levels.push_back(std::move(level));
        draw(m_levels.back());
        XSync(m_c.display, False);
        return true;
    }

    void close_deepest()
    {
        MenuLevel& level = m_levels.back();
        // The surface draws on the X window and so is destroyed before it.
        cairo_surface_destroy(level.surface);
        XDestroyWindow(m_c.display, level.xid);
        m_levels.pop_back();
    }

    void font(cairo_t* cr)
    {
        if (m_face)
            cairo_set_font_face(cr, m_face);
        cairo_set_font_size(cr, m_size);
    }

    void draw(MenuLevel& level)
    {
        const int w = level.frame.right - level.frame.left;
        const int h = level.frame.bottom - level.frame.top;
        // Drawn in memory, then copied: glyphs never enter the X
        // connection's own caches, which live as long as the display.
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cairo_t* cr = cairo_create(image);
        cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
        cairo_set_line_width(cr, 1.0);
        // A one-pixel line is sharp when its centre lies on a half coordinate, hence the 0.5
        // offsets.
        cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
        cairo_stroke(cr);
        font(cr);
        for (size_t i = 0; i < level.items.size(); ++i)
        {
            const ItemInfo& item = level.items[i];
            const Rect& r = level.rows[i];
            if (item.type & mft::separator)
            {
                // The integer division followed by 0.5 puts the line on a pixel centre: a row from
                // 24 to 33 gives 28.5.
                const double mid = (r.top + r.bottom) / 2 + 0.5;
                cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
                cairo_move_to(cr, r.left + 4, mid);
                cairo_line_to(cr, r.right - 4, mid);
                cairo_stroke(cr);
                continue;
            }
            const bool hot = int(i) == level.hot;
            if (hot)
            {
                cairo_set_source_rgb(cr, 0.2, 0.4, 0.8);
                cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
                cairo_fill(cr);
            }
            if (!selectable(item))
                cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
            else if (hot)
                cairo_set_source_rgb(cr, 1, 1, 1);
            else
                cairo_set_source_rgb(cr, 0, 0, 0);
            const double baseline = r.bottom - 7;
            cairo_move_to(cr, r.left + kTextLeft, baseline);
            cairo_show_text(cr, item.text.c_str());
            if (item.state & mfs::checked)
            {
                cairo_move_to(cr, r.left + 7, r.top + 11);
                cairo_line_to(cr, r.left + 10, r.top + 15);
                cairo_line_to(cr, r.left + 16, r.top + 7);
                cairo_set_line_width(cr, 2.0);
                cairo_stroke(cr);
                // The check mark is drawn thicker, and the width goes back to 1 for the separators
                // in later rows.
                cairo_set_line_width(cr, 1.0);
            }
            if (item.submenu)
            {
                const double x = r.right - 12;
                const double y = (r.top + r.bottom) / 2.0;
                cairo_move_to(cr, x, y - 4);
                cairo_line_to(cr, x + 4, y);
                cairo_line_to(cr, x, y + 4);
                cairo_close_path(cr);
                cairo_fill(cr);
            }
        }
        cairo_destroy(cr);
        // One copy of the finished image reaches the window, so half-drawn rows are not seen.
        cairo_t* copy = cairo_create(level.surface);
        cairo_set_source_surface(copy, image, 0, 0);
        cairo_paint(copy);
        cairo_destroy(copy);
        cairo_surface_destroy(image);
        cairo_surface_flush(level.surface);
        XFlush(m_c.display);
    }

    // The level and item under a screen point; level -1 when outside.
    std::pair<int, int> hit(Point p) const
    {
        // The deepest level is tried first because a submenu overlaps its parent by 2 pixels and
        // lies on top there. Inside a frame but between rows, on the border, the item is -1.
        for (int l = int(m_levels.size()) - 1; l >= 0; --l)
        {
            const MenuLevel& level = m_levels[size_t(l)];
            if (!inside(level.frame, p))
                continue;
            const Point local{p.x - level.frame.left, p.y - level.frame.top};
            for (size_t i = 0; i < level.rows.size(); ++i)
                if (inside(level.rows[i], local))
                    return {l, int(i)};
            return {l, -1};
        }
        return {-1, -1};
    }

    void set_hot(size_t l, int index)
    {
        // Deeper levels belong to the item that was hot, so they close before the highlight moves,
        // and even when the index stays the same. Afterwards level l is the deepest.
        while (m_levels.size() > l + 1)
            close_deepest();
        MenuLevel& level = m_levels[l];
        if (level.hot == index)
            return;
        level.hot = index;
        draw(level);
    }

    // Opens the hot item's submenu beside it.
    void open_submenu(size_t l, bool select_first)
    {
        MenuLevel& level = m_levels[l];
        if (level.hot < 0)
            return;
        const ItemInfo& item = level.items[size_t(level.hot)];
        // A disabled item keeps its submenu shut.
        if (!item.submenu || !selectable(item))
            return;
        const Rect& r = level.rows[size_t(level.hot)];
        // Shifted left by 2 to overlap the parent, and up by 2 so that the submenu's first row
        // lines up with this one. After open() the references level, item and r may dangle, which
        // is why the new level is reached through m_levels.back().
        if (!open(item.submenu, Point{level.frame.right - 2, level.frame.top + r.top - 2}))
            return;
        if (select_first)
            step(m_levels.back(), 1);
    }

    void step(MenuLevel& level, int direction)
    {
        const int n = int(level.items.size());
        int at = level.hot;
        // At most n tries, so a menu with no selectable item ends the loop and keeps its highlight
        // unchanged.
        for (int tries = 0; tries < n; ++tries)
        {
            // With nothing hot, down starts at the first item and up at the last. Otherwise it
            // wraps: from 0 going up among 3 items, (0 - 1 + 3) % 3 = 2.
            at = at < 0 ? (direction > 0 ? 0 : n - 1) : (at + direction + n) % n;
            if (selectable(level.items[size_t(at)]))
            {
                level.hot = at;
                draw(level);
                return;
            }
        }
    }

    std::vector<int> path() const
    {
        // Complete once the deepest level has a hot item, since each level above it has the item
        // whose submenu is open.
        std::vector<int> chosen;
        for (const MenuLevel& level : m_levels)
            chosen.push_back(level.hot);
        return chosen;
    }

    // An answer ends the menu.
    std::optional<std::vector<int>> choose_hot()
    {
        const MenuLevel& level = m_levels.back();
        // Nothing hot, or a disabled item, keeps the menu open instead of answering.
        if (level.hot < 0 || !selectable(level.items[size_t(level.hot)]))
            return std::nullopt;
        // An item with a submenu is not an answer; the submenu opens with its first selectable
        // item highlighted.
        if (level.items[size_t(level.hot)].submenu)
        {
            open_submenu(m_levels.size() - 1, true);
            return std::nullopt;
        }
        return path();
    }

    std::optional<std::vector<int>> handle(XEvent& event)
    {
        switch (event.type)
        {
        case Expose:
            // A count above 0 means more expose events follow for the same window, so it is
            // redrawn at the last one. Exposures of windows outside the menu are set aside.
            for (MenuLevel& level : m_levels)
                if (level.xid == event.xexpose.window && event.xexpose.count == 0)
                    draw(level);
            if (std::none_of(m_levels.begin(), m_levels.end(),
                             [&](const MenuLevel& l) { return l.xid == event.xexpose.window; }))
                m_others.push_back(event);
            return std::nullopt;
        case MotionNotify:
        {
            const auto [l, i] = hit(Point{event.xmotion.x_root, event.xmotion.y_root});
            // Leaving the menu keeps the highlight and the open submenus, so the pointer may cross
            // outside on its way to one.
            if (l < 0)
                return std::nullopt;
            // set_hot() comes first because it closes the levels beyond l; the submenu opened next
            // then belongs to the item under the pointer.
            set_hot(size_t(l), i);
            open_submenu(size_t(l), false);
            return std::nullopt;
        }
        case ButtonPress:
        {
            const auto [l, i] = hit(Point{event.xbutton.x_root, event.xbutton.y_root});
            // A press outside dismisses the menu. It is used up here and does not reach the window
            // below.
            if (l < 0)
                return std::vector<int>{};
            m_pressed_inside = true;
            set_hot(size_t(l), i);
            open_submenu(size_t(l), false);
            return std::nullopt;
        }
        case ButtonRelease:
        {
            // The release of the click that opened the menu chooses nothing.
            if (!m_pressed_inside)
                return std::nullopt;
            const auto [l, i] = hit(Point{event.xbutton.x_root, event.xbutton.y_root});
            // Only the deepest level can be chosen from. Pressing an item with a submenu opens
            // that submenu, so its parent is no longer the deepest and the release leaves both
            // open.
            if (l < 0 || i < 0 || size_t(l) + 1 != m_levels.size())
                return std::nullopt;
            set_hot(size_t(l), i);
            return choose_hot();
        }
        case KeyPress:
        {
            MenuLevel& level = m_levels.back();
            // Index 0 is the unshifted symbol, so the keys work the same with Shift held.
            switch (XLookupKeysym(&event.xkey, 0))
            {
            case XK_Escape:
                return std::vector<int>{};
            case XK_Down:
                step(level, 1);
                return std::nullopt;
            case XK_Up:
                step(level, -1);
                return std::nullopt;
            case XK_Right:
                open_submenu(m_levels.size() - 1, true);
                return std::nullopt;
            case XK_Left:
                // The first level stays open; Escape or a press outside closes the whole menu.
                if (m_levels.size() > 1)
                    close_deepest();
                return std::nullopt;
            case XK_Return:
            case XK_KP_Enter:
                return choose_hot();
            default:
                return std::nullopt;
            }
        }
        case KeyRelease:
            // Dropped rather than set aside, so other windows do not see the release of a key
            // pressed in the menu.
            return std::nullopt;
        default:
            m_others.push_back(event);
            return std::nullopt;
        }
    }

    const Connection& m_c;
    const int m_screen;
    cairo_font_face_t* m_face = nullptr;
    double m_size = kFontSize;
    std::vector<MenuLevel> m_levels;
    // Events not meant for the menu, in order of arrival.
    std::vector<XEvent> m_others;
    // Set by the first press inside the menu and kept for the rest of the run.
    bool m_pressed_inside = false;
};

} // namespace

std::vector<int> run_popup_menu(MenuId menu, Point at)
{
    // Without a connection or a menu the answer is the empty path, which callers cannot tell from
    // a dismissal.
    const Connection* c = connection();
    if (!c || !menu)
        return {};
    PopupMenuRun run(*c);
    return run.run(menu, at);
}

} // namespace ws::x11::detail
