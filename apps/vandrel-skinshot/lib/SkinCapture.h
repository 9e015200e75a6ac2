#pragma once

#include "ws/responder.h"
#include "ws/types.h"

#include <string>
#include <vector>

namespace VandrelSkinshot
{

// Takes the skin loader's report boxes instead of a user: each is recorded
// and answered with its default button.
class CLoadReportCollector : public ws::Responder
{
public:
    CLoadReportCollector() { ws::set_responder(this); }
    ~CLoadReportCollector() override { ws::set_responder(nullptr); }
    CLoadReportCollector(const CLoadReportCollector&) = delete;
    CLoadReportCollector& operator=(const CLoadReportCollector&) = delete;

    int message_box(const ws::MessageBoxRequest& request) override;
    const std::vector<ws::MessageBoxRequest>& GetReports() const { return m_reports; }
    // The first "error:" line of the reports without its prefix; empty when
    // no error was reported.
    std::string GetFirstError() const;

private:
    std::vector<ws::MessageBoxRequest> m_reports;
};

// A shown top-level window without frame, its client area `width` by
// `height`, to hold a skin widget.
ws::WindowId CreateHostWindow(int width, int height);

// Paints what is pending, then writes the window's client area as it shows
// on screen to a PNG file: written whole under a temporary name, then
// renamed, so `path` holds the whole picture or is left alone. On failure
// returns false with a one-line reason.
bool WriteWindowPng(ws::WindowId window, const std::string& path, std::string& error);

} // namespace VandrelSkinshot
