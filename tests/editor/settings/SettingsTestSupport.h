/*
 * Fakes and input helpers for tests of settings panes: in-memory lists of parameters and MIDI CC
 * settings, a search for native child windows, simulated clicks and typing, and a responder that
 * drives modal windows. A test queues functions in StepResponder::steps before a modal window
 * opens; each idle wait takes one from the front, and a wait that finds the queue empty closes the
 * window. ConstParams refers to a FakeParams and StepResponder to its fallback without owning
 * them, so both must outlive the objects that use them.
 */
#pragma once

#include "plugin/midi/MIDIFakes.h"

#include "core/containers/IVector.h"
#include "datamodel/objects/CCaptureParam.h"
#include "dsp/descriptions/CParamInfo.h"
#include "gui/widgets/IWidget.h"
#include "plugin/midi/IMIDICCSetting.h"

#include "ws/codes.h"
#include "ws/controls.h"
#include "ws/dialog.h"
#include "ws/input.h"
#include "ws/queue.h"
#include "ws/responder.h"
#include "ws/test.h"
#include "ws/window.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace SettingsTest
{

using Morvo::DataModel::Objects::CCaptureParam;
using Morvo::DataModel::Objects::CParamInfo;

// Parameters named "P0", "P1", ... over 0..10; every other one in "dB".
class FakeParams : public Morvo::Containers::IVector<Morvo::DataModel::ICaptureParam>
{
public:
    explicit FakeParams(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            auto param = std::make_unique<CCaptureParam>();
            // Only the maximum is set below, so the lower end of the range is whatever
            // CCaptureParam constructs.
            CParamInfo& info = param->GetParamInfo();
            info.SetMax(10.0);
            info.SetName(("P" + std::to_string(i)).c_str());
            // With three parameters, P0 and P2 get "dB" and P1 gets an empty unit.
            info.SetUnit(i % 2 == 0 ? "dB" : "");
            m_params.push_back(std::move(param));
        }
    }
    int GetCount() const override { return int(m_params.size()); }
    // The index must lie in 0..GetCount()-1; nothing checks it.
    const Morvo::DataModel::ICaptureParam& Get(int index) const override { return *m_params[size_t(index)]; }
    Morvo::DataModel::ICaptureParam& Get(int index) override { return *m_params[size_t(index)]; }

private:
    // Held through pointers, so growth of the vector moves the pointers and leaves each
    // CCaptureParam where it was created.
    std::vector<std::unique_ptr<CCaptureParam>> m_params;
};

// The same parameters seen read-only, as the panes take them.
class ConstParams : public Morvo::Containers::IConstVector<Morvo::DataModel::IConstCaptureParam>
{
public:
    explicit ConstParams(const FakeParams& params) : m_params(params) {}
    int GetCount() const override { return m_params.GetCount(); }
    // Hands out the element of the FakeParams itself, so a change made there is visible here at
    // once.
    const Morvo::DataModel::IConstCaptureParam& Get(int index) const override { return m_params.Get(index); }

private:
    const FakeParams& m_params;
};

// Recording settings (channel 0, number 0, curve 6, range 0..1).
class FakeSettings : public Morvo::Containers::IVector<Morvo::Audio::Plugin::IMIDICCSetting>
{
public:
    explicit FakeSettings(int count) : items(size_t(count)) {}
    int GetCount() const override { return int(items.size()); }
    const Morvo::Audio::Plugin::IMIDICCSetting& Get(int index) const override { return items[size_t(index)]; }
    Morvo::Audio::Plugin::IMIDICCSetting& Get(int index) override { return items[size_t(index)]; }
    // True while no element has recorded a call, and so also for an empty list; a single call on
    // one element makes it false.
    bool Untouched() const
    {
        for (const auto& item : items)
            if (!item.calls.empty())
                return false;
        return true;
    }

    std::deque<PluginTests::RecordingMIDICCSetting> items;
};

// The native descendants of a window of one class, in creation order
// (depth first); with `visibleOnly` those shown.
inline std::vector<ws::WindowId> Descendants(ws::WindowId top, const std::string& kind,
                                             bool visibleOnly = false)
{
    std::vector<ws::WindowId> found;
    // A std::function, because the lambda has to call itself by name to descend.
    std::function<void(ws::WindowId)> walk = [&](ws::WindowId parent)
    {
        for (ws::WindowId child = ws::relative(parent, ws::Rel::first_child); child;
             child = ws::relative(child, ws::Rel::next))
        {
            // The test decides only whether this window is listed. Its children are walked either
            // way, so a match nested in a window of another class, or in a hidden one, is still
            // examined. The top window itself is not a candidate.
            if (ws::class_name(child) == kind && (!visibleOnly || ws::is_visible(child)))
                found.push_back(child);
            walk(child);
        }
    };
    walk(top);
    return found;
}

inline bool IsChecked(ws::WindowId box)
{
    // Compares with the checked state alone, so an indeterminate box counts as not checked.
    return ws::send(box, ws::bm::get_check, 0, 0).value == intptr_t(ws::bst::checked);
}

// A click, then time enough that the next one is no double click.
inline void Click(ws::test::Session& session, ws::WindowId window)
{
    ws::test::Pointer(window).move_to({3, 3}).click();
    session.advance(1000);
}

// Clicks into an edit box, replaces its text by typing and commits.
inline void TypeInto(ws::test::Session& session, ws::WindowId edit, const std::string& text)
{
    Click(session, edit);
    // The range 0 to -1 selects the whole text, so the typed characters replace it instead of
    // being inserted at the caret.
    ws::send(edit, ws::em::set_sel, 0, -1);
    ws::test::type(text);
    ws::test::key(ws::key::enter);
}

// Runs one step at each idle wait of a modal window, then answers like the
// session's scripted responder; a run without steps left closes the window.
class StepResponder : public ws::Responder
{
public:
    using Step = std::function<void(const ws::ModalView&, ws::Actions&)>;

    // Takes over as the active responder as soon as it is constructed.
    explicit StepResponder(ws::test::ScriptedResponder& fallback) : m_fallback(fallback)
    {
        ws::set_responder(this);
    }
    // Puts back the fallback, not whichever responder was active before, so two of these must not
    // be nested.
    ~StepResponder() override { ws::set_responder(&m_fallback); }
    // Destroying a copy would bring back the fallback while the original is still in use, hence no
    // copying.
    StepResponder(const StepResponder&) = delete;
    StepResponder& operator=(const StepResponder&) = delete;

    // Only the idle waits of modal windows are handled here; message boxes, file dialogs, drop
    // lists and menus keep the answers scripted in the fallback.
    int message_box(const ws::MessageBoxRequest& request) override { return m_fallback.message_box(request); }
    std::optional<std::string> file_dialog(const ws::FileDialogRecord& record, bool save) override
    {
        return m_fallback.file_dialog(record, save);
    }
    std::optional<int> drop_list(const ws::ListRequest& request) override
    {
        return m_fallback.drop_list(request);
    }
    std::vector<int> popup_menu(const ws::MenuRequest& request) override
    {
        return m_fallback.popup_menu(request);
    }
    bool on_modal_idle(const ws::ModalView& view, ws::Actions& actions) override
    {
        // Noted on each wait, the closing one included: a window that idles through two steps and
        // is then closed leaves three entries.
        titles.push_back(view.title);
        if (steps.empty())
        {
            actions.close();
            return true;
        }
        // The step leaves the queue before it runs. It may therefore append further steps, and if
        // it opens another modal window, the waits of that window go on with the next step instead
        // of repeating this one.
        const Step step = std::move(steps.front());
        steps.pop_front();
        step(view, actions);
        return true;
    }

    // The first shown button of that text.
    static ws::WindowId Button(const ws::ModalView& view, const std::string& text)
    {
        for (const ws::ControlView& c : view.controls)
            if (c.class_name == "Button" && c.text == text && ws::is_visible(c.window))
                return c.window;
        // No match gives null, so a caller has to check the result before using it.
        return nullptr;
    }
    // The shown controls of one class (and text, when given), top to
    // bottom and left to right.
    static std::vector<ws::WindowId> Shown(const ws::ModalView& view, const std::string& kind,
                                           const std::string* text = nullptr)
    {
        std::vector<ws::WindowId> found;
        // A null text accepts any control of the class, while a pointer to an empty string accepts
        // only controls without text.
        for (const ws::ControlView& c : view.controls)
            if (c.class_name == kind && ws::is_visible(c.window) && (!text || c.text == *text))
                found.push_back(c.window);
        std::sort(found.begin(), found.end(),
                  [](ws::WindowId a, ws::WindowId b)
                  {
                      const ws::Rect ra = ws::window_rect(a);
                      const ws::Rect rb = ws::window_rect(b);
                      // The left edge decides only between exactly equal tops: a control at top
                      // 11, left 0 comes after one at top 10, left 200.
                      return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
                  });
        return found;
    }

    // Public so that a test can fill it; steps run in the order they were pushed to the back.
    std::deque<Step> steps;
    std::vector<std::string> titles;

private:
    ws::test::ScriptedResponder& m_fallback;
};

} // namespace SettingsTest
