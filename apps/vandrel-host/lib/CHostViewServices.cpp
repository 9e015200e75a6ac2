/*
 * Implements the callbacks through which a plug-in's view reaches its host window. MapPort ties a
 * port number to an instance, a window and an origin, and the static callbacks get back to the
 * object through the context pointer and look the port up. A window-size token goes through a
 * layout check and a search by host reference before it is recorded, and then the window is
 * resized to what the plug-in reports as its view size. A refused token leaves a line in the error
 * list instead.
 */
#include "CHostViewServices.h"

#include "ws/codes.h"
#include "ws/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace VandrelHost
{

namespace
{

// Copies the bytes because the record need not be aligned for 32-bit reads; the value is in host
// byte order.
uint32_t ReadU32(const uint8_t* bytes)
{
    uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Puts the first character in the top byte: "SETV" gives 0x53455456. The uint8_t casts keep a
// negative char from spreading its sign over the other bytes.
constexpr uint32_t FourCC(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
           uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3]));
}

} // namespace

// `this` is the context that the callbacks below cast back, which is why the object can be neither
// copied nor moved.
CHostViewServices::CHostViewServices()
    : m_table{sizeof(RTKHostServices), this, &PortWindow, &PortOrigin, &DispatchToken, &Log}
{
}

uintptr_t CHostViewServices::MapPort(const RTKPlugInAPI* api, RTKInstance* instance, uint32_t hostReference,
                                     ws::WindowId window, int16_t originV, int16_t originH)
{
    auto found =
        std::find_if(m_ports.begin(), m_ports.end(), [&](const SPort& p) { return p.instance == instance; });
    if (found == m_ports.end())
    {
        // Takes the lowest free number: with 1 and 3 in use, the next instance gets 2. Counting
        // starts at 1, so 0 can mean no port.
        uintptr_t number = 1;
        while (Find(number))
            ++number;
        // Growing the vector may move its entries, so a pointer from Find must not be kept across
        // a MapPort or UnmapPort.
        m_ports.push_back(SPort{number});
        found = m_ports.end() - 1;
    }
    found->api = api;
    found->instance = instance;
    found->hostReference = hostReference;
    found->window = window;
    found->originV = originV;
    found->originH = originH;
    return found->port;
}

void CHostViewServices::UnmapPort(uintptr_t port)
{
    std::erase_if(m_ports, [&](const SPort& p) { return p.port == port; });
}

void CHostViewServices::ClearRecords()
{
    m_tokens.clear();
    m_errors.clear();
}

const CHostViewServices::SPort* CHostViewServices::Find(uintptr_t port) const
{
    auto found = std::find_if(m_ports.begin(), m_ports.end(), [&](const SPort& p) { return p.port == port; });
    return found == m_ports.end() ? nullptr : &*found;
}

std::string CHostViewServices::CheckTokenLayout(const uint8_t* record)
{
    if (!record)
        return "no token";
    if (ReadU32(record) != ReadU32(record + 20))
        return "the host references at bytes 0 and 20 differ";
    const uint32_t codes[] = {FourCC("SETV"), FourCC("WNRS"), FourCC("DGDN"), FourCC("Proc")};
    // The codes sit at bytes 4, 8, 12 and 16; for i = 2, byte 12 must hold "DGDN".
    for (size_t i = 0; i < 4; ++i)
        if (ReadU32(record + 4 + 4 * i) != codes[i])
            return "byte " + std::to_string(4 + 4 * i) + " does not hold the expected code";
    for (size_t i = 24; i < 32; ++i)
        if (record[i] != 0)
            return "bytes 24 to 31 are not zero";
    // Bytes 32 to 35 and 38 to 39 are not looked at.
    uint16_t kind;
    std::memcpy(&kind, record + 36, sizeof kind);
    if (kind != 38)
        return "the 16-bit value at byte 36 is " + std::to_string(kind) + ", not 38";
    return {};
}

int32_t CHostViewServices::OnToken(const uint8_t* record)
{
    if (const std::string problem = CheckTokenLayout(record); !problem.empty())
    {
        m_errors.push_back("malformed window-size token: " + problem);
        return RTK_ERR_ARG;
    }
    const uint32_t reference = ReadU32(record);
    auto port = std::find_if(m_ports.begin(), m_ports.end(),
                             [&](const SPort& p) { return p.hostReference == reference; });
    if (port == m_ports.end())
    {
        m_errors.push_back("window-size token for host reference " + std::to_string(reference) +
                           ", which has no port");
        return RTK_ERR_ARG;
    }
    Token token;
    std::memcpy(token.data(), record, token.size());
    // Recorded before the window follows, so the token stays in the list and is answered with
    // RTK_OK even when the resize cannot be done.
    m_tokens.push_back(token);
    FollowViewSize(*port);
    return RTK_OK;
}

void CHostViewServices::FollowViewSize(const SPort& port)
{
    RTKRect16 size{};
    // The size comes from the plug-in's view, not from the token, which only tells that it is time
    // to ask.
    if (port.api->viewSize(port.instance, &size) != RTK_OK)
    {
        m_errors.push_back("the plug-in sent a window-size token without a view");
        return;
    }
    const int width = std::clamp(int(size.right) - int(size.left), kMinSide, kMaxSide);
    const int height = std::clamp(int(size.bottom) - int(size.top), kMinSide, kMaxSide);
    if (!ws::is_window(port.window))
        return;
    // The outer rectangle keeps the window's frame around the new client.
    const ws::Rect outer = ws::window_rect(port.window);
    const ws::Rect client = ws::client_rect(port.window);
    // With an outer size of 816 x 639 around a client of 800 x 600, the frame takes 16 and 39, so
    // a view of 1000 x 700 needs an outer size of 1016 x 739.
    const int frameWidth = (outer.right - outer.left) - (client.right - client.left);
    const int frameHeight = (outer.bottom - outer.top) - (client.bottom - client.top);
    ws::set_pos(
        port.window, nullptr,
        ws::Rect{outer.left, outer.top, outer.left + width + frameWidth, outer.top + height + frameHeight},
        ws::pos::no_move | ws::pos::no_zorder | ws::pos::no_activate);
}

uintptr_t CHostViewServices::PortWindow(void* ctx, uintptr_t port)
{
    const SPort* mapped = static_cast<CHostViewServices*>(ctx)->Find(port);
    // An unknown port and a window that has since been destroyed both give 0.
    return mapped && ws::is_window(mapped->window) ? reinterpret_cast<uintptr_t>(mapped->window) : 0;
}

int32_t CHostViewServices::PortOrigin(void* ctx, uintptr_t port, int16_t* v, int16_t* h)
{
    const SPort* mapped = static_cast<CHostViewServices*>(ctx)->Find(port);
    // Either pointer may be null. An unknown port still writes zeros, so the outputs are set even
    // when the call fails.
    if (v)
        *v = mapped ? mapped->originV : 0;
    if (h)
        *h = mapped ? mapped->originH : 0;
    return mapped ? RTK_OK : RTK_ERR_ARG;
}

int32_t CHostViewServices::DispatchToken(void* ctx, const uint8_t record[40])
{
    return static_cast<CHostViewServices*>(ctx)->OnToken(record);
}

void CHostViewServices::SetLogStream(std::ostream* stream)
{
    std::lock_guard<std::mutex> lock(m_logLock);
    m_log = stream;
}

void CHostViewServices::Log(void* ctx, int32_t level, const char* text)
{
    if (!text || level > 1)
        return;
    auto* self = static_cast<CHostViewServices*>(ctx);
    const char* kind = level == 0 ? "error" : "warning";
    // The same lock guards SetLogStream, so the stream cannot be swapped in the middle of a line.
    std::lock_guard<std::mutex> lock(self->m_logLock);
    if (self->m_log)
        *self->m_log << "plug-in " << kind << ": " << text << '\n' << std::flush;
    else
        std::fprintf(stderr, "plug-in %s: %s\n", kind, text);
}

} // namespace VandrelHost
