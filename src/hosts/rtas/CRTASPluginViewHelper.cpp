/*
 * Ties the plug-in's editor to the window the host provides. Until a port arrives, the editor is
 * opened in a small hidden window so that its size can be asked; SetPort then moves it into the
 * host's window, and a port without a window closes it. While attached, a size change of the
 * editor resizes the kit's view and sends the host a token. The hidden windows share one
 * reference-counted window class.
 */
#include "hosts/rtas/CRTASPluginViewHelper.h"

#include "core/events/IEventProvider.h"
#include "core/system/CModuleFile.h"
#include "hosts/rtas/CRTASEffectProcess.h"
#include "plugin/object/IPluginGUI.h"
#include "plugin/object/PluginEditorFactory.h"
#include "rtaskit/CPlugInView.h"
#include "rtaskit/HostServices.h"
#include "ws/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace MorvoExt::RTASPlugin
{

namespace
{

constexpr int kHiddenWindowSide = 10;

const void* ModuleInstance()
{
    static const void* const module =
        Morvo::System::CModuleFile(static_cast<const void*>(nullptr)).GetHandle();
    return module;
}

// Every helper of the module shares one class: registered with the first
// helper and unregistered with the last, so one helper's tear-down never
// takes the class from under another's window.
struct SHelperClass
{
    std::mutex mutex;
    int uses = 0;
};

SHelperClass& HelperClass()
{
    static SHelperClass helperClass;
    return helperClass;
}

void UseHelperClass()
{
    SHelperClass& shared = HelperClass();
    std::lock_guard lock(shared.mutex);
    // The old count decides: the first helper sees 0 and registers, later ones only add to the
    // count. The lock is held through the registration, so a second helper cannot create its
    // window before the class exists.
    if (shared.uses++ > 0)
        return;
    ws::ClassDesc description;
    description.name = CRTASPluginViewHelper::GetClassName();
    description.module = ModuleInstance();
    description.proc = &ws::default_proc;
    // Refused only when a class of that name is left from before, which
    // serves as well.
    ws::register_class(description);
}

void ReleaseHelperClass()
{
    SHelperClass& shared = HelperClass();
    std::lock_guard lock(shared.mutex);
    if (shared.uses == 0 || --shared.uses > 0)
        return;
    ws::unregister_class(CRTASPluginViewHelper::GetClassName(), ModuleInstance());
}

int16_t ToInt16(int value)
{
    // Clamped because a plain cast would wrap: 40000 becomes 32767, not a negative size.
    return int16_t(std::clamp(value, -32768, 32767));
}

RTASKit::SRect16 SizeRect(const Morvo::Core::C2DSize& size)
{
    // Height comes before width in this rectangle: an editor 800 wide and 600 high gives {0, 0,
    // 600, 800}.
    return RTASKit::SRect16{0, 0, ToInt16(size.height), ToInt16(size.width)};
}

void PutU32(RTASKit::SHostToken& token, size_t offset, uint32_t value)
{
    std::memcpy(token.bytes + offset, &value, sizeof value);
}

constexpr uint32_t FourCC(const char (&code)[5])
{
    // The first character takes the highest byte, so "Proc" gives 0x50726F63. PutU32 then stores
    // that number in the machine's own byte order.
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
           uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3]));
}

} // namespace

RTASKit::SHostToken MakeRTASWindowSizeToken(uint32_t hostReference)
{
    // Zeroed first, so the bytes not written below, such as 24 to 35, go out as zero.
    RTASKit::SHostToken token{};
    PutU32(token, 0, hostReference);
    PutU32(token, 4, FourCC("SETV"));
    PutU32(token, 8, FourCC("WNRS"));
    PutU32(token, 12, FourCC("DGDN"));
    PutU32(token, 16, FourCC("Proc"));
    PutU32(token, 20, hostReference);
    const uint16_t kind = 38;
    std::memcpy(token.bytes + 36, &kind, sizeof kind);
    return token;
}

const char* CRTASPluginViewHelper::GetClassName()
{
    // Built once, so the returned pointer stays good for registering, creating and unregistering
    // alike. The module's handle in the name keeps two loaded modules from sharing a class.
    static const std::string name = []
    {
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "%p", ModuleInstance());
        return std::string(prefix) + "::_DummyRTASPluginViewHelperWindowClass64_";
    }();
    return name.c_str();
}

CRTASPluginViewHelper::CRTASPluginViewHelper(Morvo::Audio::Plugin::IPluginGUI* editor,
                                             CRTASEffectProcess* process)
    : TCommand(this, &CRTASPluginViewHelper::OnSizeChanged), m_editor(editor), m_process(process)
{
    // The class must be in use before the window is created from it; the destructor goes the other
    // way and releases it after the window is gone.
    UseHelperClass();
    ws::CreateParams params;
    params.class_name = GetClassName();
    params.title = "Dummy";
    params.style = 0;
    params.x = 0;
    params.y = 0;
    params.w = kHiddenWindowSide;
    params.h = kHiddenWindowSide;
    params.module = ModuleInstance();
    m_hiddenWindow = ws::create_window(params);
    if (m_editor && m_editor->GetSizeChangedEvent())
        m_editor->GetSizeChangedEvent()->AddListener(this);
    Morvo::Audio::Plugin::SetUseAsyncKeyState(true);
}

CRTASPluginViewHelper::~CRTASPluginViewHelper()
{
    if (m_hiddenWindow)
        ws::destroy_window(m_hiddenWindow);
    m_hiddenWindow = nullptr;
    if (m_editor && m_editor->GetSizeChangedEvent())
        m_editor->GetSizeChangedEvent()->RemoveListener(this);
    ReleaseHelperClass();
}

void CRTASPluginViewHelper::GetRect(RTASKit::SRect16& rect)
{
    // Skipped once attached, as opening the editor here would take it out of the host's window.
    if (!m_attached && m_hiddenWindow && ws::is_window(m_hiddenWindow))
        m_editor->Open(m_hiddenWindow);
    rect = SizeRect(m_editor->GetSize());
}

void CRTASPluginViewHelper::SetPort(RTASKit::Port port)
{
    const uintptr_t window = RTASKit::GetPortWindow(port);
    if (!window)
    {
        m_editor->Close();
        m_attached = false;
        return;
    }
    m_editor->Open(reinterpret_cast<Morvo::Audio::Plugin::IPluginGUI::NativeWindow>(window));
    // Set only after the first Open, so a size change raised while the editor opens is not
    // reported to the host.
    m_attached = true;
    RTASKit::SPoint16 origin{0, 0};
    RTASKit::GetPortOrigin(port, &origin);
    // Only an origin above and left of the window shifts the editor into it.
    int x = 0;
    int y = 0;
    if (origin.v <= 0 && origin.h <= 0)
    {
        // An origin of h = -20, v = -10 puts the editor at x = 20, y = 10. If either part is
        // positive, both stay 0.
        x = -int(origin.h);
        y = -int(origin.v);
    }
    const Morvo::Core::C2DSize size = m_editor->GetSize();
    m_editor->SetPosition(Morvo::Core::C2DRectangle(x, y, size.width, size.height));
    m_editor->Show(true);
}

void CRTASPluginViewHelper::OnSizeChanged()
{
    // Size changes in the hidden window concern nobody, so without an attached port there is no
    // view to resize and no token to send.
    RTASKit::CPlugInView* view = m_attached ? m_process->GetView() : nullptr;
    if (!view)
        return;
    view->SetSize(SizeRect(m_editor->GetSize()));
    const RTASKit::SHostToken token = MakeRTASWindowSizeToken(m_process->GetHostReference());
    RTASKit::DispatchToken(&token);
}

} // namespace MorvoExt::RTASPlugin
