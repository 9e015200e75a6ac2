/*
 * Gives the window tests a shared fixture: a headless session, a window class that logs its
 * messages, and helpers to create windows and read the log. The WsTest constructor makes its own
 * recorder the current one and then registers the class, so Recorder::proc finds the log of the
 * running test through a static pointer. Messages pass through proc, which logs them and then
 * answers with a hook or the default handling. The log is guarded by a mutex, since windows may be
 * used from more than one thread.
 */
#pragma once

#include "platform/threads.h"
#include "ws/codes.h"
#include "ws/test.h"
#include "ws/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// A window class whose procedure records every message it gets (window,
// code, p1 and the handling thread) and runs an optional hook per code.
struct Recorder
{
    // proc fills this by position, so the order of the members matters: p2 comes after thread.
    // Parameters are stored as plain numbers, and one that held a pointer may no longer be valid
    // when the log is read.
    struct Entry
    {
        ws::WindowId window;
        uint32_t code;
        uintptr_t p1;
        ws::ThreadId thread;
        intptr_t p2;
    };

    std::mutex mutex;
    std::vector<Entry> entries;
    std::map<uint32_t, std::function<intptr_t(ws::WindowId, uintptr_t, intptr_t)>> hooks;

    // A function-local static lets the header define the pointer without a separate source file.
    // Each new fixture points it at its own recorder.
    static Recorder*& current()
    {
        static Recorder* instance = nullptr;
        return instance;
    }

    // Needs current() to be set, because it is dereferenced without a check. The entry is logged
    // before the hook runs, so messages a hook triggers appear after the one that caused them.
    static intptr_t proc(ws::WindowId w, uint32_t code, uintptr_t p1, intptr_t p2)
    {
        Recorder& r = *current();
        // Copied under the lock and called after it is released. A hook may cause further messages
        // that enter proc on the same thread, and locking this non-recursive mutex again there
        // would deadlock.
        std::function<intptr_t(ws::WindowId, uintptr_t, intptr_t)> hook;
        {
            std::lock_guard lock(r.mutex);
            r.entries.push_back({w, code, p1, platform::threads::current_id(), p2});
            auto found = r.hooks.find(code);
            if (found != r.hooks.end())
                hook = found->second;
        }
        return hook ? hook(w, p1, p2) : ws::default_proc(w, code, p1, p2);
    }

    // Empties the log as it returns it, so two calls in a row give only what arrived in between.
    // CodesOf and Sequence leave the log as it is.
    std::vector<Entry> Take()
    {
        std::lock_guard lock(mutex);
        return std::exchange(entries, {});
    }

    // Codes received by one window, in order.
    std::vector<uint32_t> CodesOf(ws::WindowId w)
    {
        std::lock_guard lock(mutex);
        std::vector<uint32_t> codes;
        for (const Entry& e : entries)
            if (e.window == w)
                codes.push_back(e.code);
        return codes;
    }
};

struct WsTest : testing::Test
{
    static constexpr uint32_t kPing = ws::msg::user_base + 1;

    Recorder recorder; // outlives the session, whose tear-down destroys windows
    ws::test::Session session;

    WsTest()
    {
        // Must come before any window of the class exists, since creation already sends messages
        // to proc.
        Recorder::current() = &recorder;
        ws::ClassDesc desc;
        desc.name = "recorder";
        desc.proc = &Recorder::proc;
        ws::register_class(desc);
    }

    // A window of the recorder class (or another) at a rectangle.
    ws::WindowId MakeAt(ws::WindowId parent_or_owner, ws::Rect r, uint32_t style,
                        const char* class_name = "recorder")
    {
        ws::CreateParams params;
        params.class_name = class_name;
        params.style = style;
        params.parent_or_owner = parent_or_owner;
        // Turns edges into a position and a size, so right and bottom lie just outside the window:
        // {0, 0, 217, 200} gives 217 by 200.
        params.x = r.left;
        params.y = r.top;
        params.w = r.right - r.left;
        params.h = r.bottom - r.top;
        return ws::create_window(params);
    }

    // Codes in arrival order, with the windows they reached, leaving out
    // the given codes.
    std::vector<std::pair<ws::WindowId, uint32_t>> Sequence(std::vector<uint32_t> skip = {
                                                                ws::msg::nc_hit_test})
    {
        std::lock_guard lock(recorder.mutex);
        std::vector<std::pair<ws::WindowId, uint32_t>> out;
        for (const Recorder::Entry& e : recorder.entries)
            if (std::find(skip.begin(), skip.end(), e.code) == skip.end())
                out.emplace_back(e.window, e.code);
        return out;
    }

    // For tests that don't care where the window is: position and size stay at the defaults of
    // CreateParams.
    ws::WindowId Make(ws::WindowId parent_or_owner = nullptr, uint32_t style = 0, std::string title = "")
    {
        ws::CreateParams params;
        params.class_name = "recorder";
        params.style = style;
        params.title = std::move(title);
        params.parent_or_owner = parent_or_owner;
        return ws::create_window(params);
    }
};
