#pragma once

#include "rtaskit/RTKABI.h"
#include "ws/types.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace VandrelHost
{

// The host's side of a module's view services: each port an instance's
// view is given stands for a ws top-level window of the host with an
// origin; the window-size tokens the plug-in sends are checked, recorded
// and make the window follow the view's size. Host's main thread only,
// which is also where the plug-in sends its tokens.
class CHostViewServices
{
public:
    using Token = std::array<uint8_t, 40>;

    // The window's client side never leaves this range.
    static constexpr int kMinSide = 1;
    static constexpr int kMaxSide = 16384;

    CHostViewServices();
    CHostViewServices(const CHostViewServices&) = delete;
    CHostViewServices& operator=(const CHostViewServices&) = delete;

    // The table handed to the module; this object must outlive the open
    // module.
    const RTKHostServices* Table() const { return &m_table; }

    // Maps the instance's port (1 for the first one mapped) to `window` and
    // its origin (vertical first); an instance mapped again keeps its port.
    uintptr_t MapPort(const RTKPlugInAPI* api, RTKInstance* instance, uint32_t hostReference,
                      ws::WindowId window, int16_t originV, int16_t originH);
    void UnmapPort(uintptr_t port);

    // Where the plug-in's errors and warnings go, one line each ("plug-in
    // warning: ..."); standard error when null. The stream must outlive the
    // module; lines from several threads do not interleave.
    void SetLogStream(std::ostream* stream);

    // Well-formed tokens in arrival order, and one line per refused token.
    const std::vector<Token>& Tokens() const { return m_tokens; }
    const std::vector<std::string>& Errors() const { return m_errors; }
    void ClearRecords();

    // Checks the 40 bytes of a window-size token: the host reference at 0
    // and 20, 'SETV', 'WNRS', 'DGDN', 'Proc' at 4 to 16 (32-bit codes in
    // host order), zeros at 24 to 31 and the 16-bit value 38 at 36. Empty
    // when it holds, else the reason.
    static std::string CheckTokenLayout(const uint8_t* record);

private:
    struct SPort
    {
        uintptr_t port = 0;
        const RTKPlugInAPI* api = nullptr;
        RTKInstance* instance = nullptr;
        uint32_t hostReference = 0;
        ws::WindowId window = nullptr;
        int16_t originV = 0;
        int16_t originH = 0;
    };

    const SPort* Find(uintptr_t port) const;
    int32_t OnToken(const uint8_t* record);
    // The window's client area at the view's size, within the limits.
    void FollowViewSize(const SPort& port);

    static uintptr_t PortWindow(void* ctx, uintptr_t port);
    static int32_t PortOrigin(void* ctx, uintptr_t port, int16_t* v, int16_t* h);
    static int32_t DispatchToken(void* ctx, const uint8_t record[40]);
    static void Log(void* ctx, int32_t level, const char* text);

    RTKHostServices m_table;
    std::vector<SPort> m_ports;
    std::vector<Token> m_tokens;
    std::vector<std::string> m_errors;
    std::mutex m_logLock;
    std::ostream* m_log = nullptr;
};

} // namespace VandrelHost
