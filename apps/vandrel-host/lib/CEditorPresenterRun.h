#pragma once

#include "rtaskit/RTKABI.h"
#include "ws/types.h"

#include <atomic>
#include <csignal>
#include <functional>
#include <iosfwd>
#include <string>
#include <thread>
#include <vector>

namespace VandrelHost
{

class CPluginInstance;

// The plug-in's editor in a real window under the X11 presenter (installed
// by the caller on this thread): a ws top-level window of the editor's
// size, the view opened through the kit's view calls, and gen:demo
// rendered in a loop on an audio thread paced to real time, its output
// dropped, so that meters move and edits reach the audio thread.
class CEditorPresenterRun
{
public:
    explicit CEditorPresenterRun(CPluginInstance& instance) : m_instance(instance) {}
    ~CEditorPresenterRun();
    CEditorPresenterRun(const CEditorPresenterRun&) = delete;
    CEditorPresenterRun& operator=(const CEditorPresenterRun&) = delete;

    // Opens the window titled `title` and the view, then starts the audio
    // thread. False with a one-line reason.
    bool Open(const std::string& title, std::string& error);
    // Pumps and waits until `done`, the window is closed, or `stop` is set.
    // True when `done` said so.
    bool PumpUntil(const std::function<bool()>& done, const volatile std::sig_atomic_t* stop = nullptr);
    // Stops the audio thread, closes the view and destroys the window.
    void Close();

    ws::WindowId Window() const { return m_window; }
    bool CloseRequested() const { return m_closeRequested; }
    // Audio blocks rendered so far, and the last value of a control the
    // audio thread saw (set with WatchControl before Open).
    uint64_t BlocksRendered() const { return m_blocks.load(); }
    void WatchControl(int control) { m_watched = control; }
    int32_t WatchedValue() const { return m_watchedValue.load(); }
    // Control events the plug-in sent, read on the audio thread.
    std::vector<RTKControlEvent> TakeEvents();

private:
    static intptr_t HostWindowProc(ws::WindowId window, uint32_t code, uintptr_t p1, intptr_t p2);
    void AudioLoop();

    CPluginInstance& m_instance;
    ws::WindowId m_window = nullptr;
    bool m_viewOpen = false;
    bool m_closeRequested = false;
    std::thread m_audio;
    std::atomic<bool> m_stopAudio{false};
    std::atomic<uint64_t> m_blocks{0};
    int m_watched = 0;
    std::atomic<int32_t> m_watchedValue{0};
    // Filled by the audio thread, taken by the main thread.
    std::vector<RTKControlEvent> m_events;
    std::atomic<size_t> m_eventCount{0};
    size_t m_eventsTaken = 0;
};

// `vandrel-host [options] editor [--state F] [--preset P] [--set "Name=value"]...`
// without --png: the whole command. Exit 0 when the window closed or a
// signal asked to stop, 2 without a display or for bad input, 1 when the
// plug-in fails.
int RunEditorPresenterCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace VandrelHost
