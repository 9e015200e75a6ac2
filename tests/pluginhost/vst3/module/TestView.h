#pragma once

#include "TestModuleState.h"
#include "pluginhost/vst3/TVST3Object.h"

namespace Morvo::Audio::VST3Host::TestModule
{

// A view that accepts "HWND" parents only and reports the configured size.
class TestView : public TVST3Object<ABI::IPlugView>, private LiveObject
{
public:
    TestView();

    ABI::tresult isPlatformTypeSupported(ABI::FIDString type) override;
    ABI::tresult attached(void* parent, ABI::FIDString type) override;
    ABI::tresult removed() override;
    ABI::tresult onSize(ABI::ViewRect* newSize) override;
    ABI::tresult getSize(ABI::ViewRect* size) override;
    ABI::tresult setFrame(ABI::IPlugFrame* frame) override;

    ABI::tresult RequestResize(const ABI::ViewRect& rect);
    void* GetParent() const { return m_parent; }
    ABI::IPlugFrame* GetFrame() const { return m_frame; }

protected:
    ~TestView() override;

private:
    void* m_parent = nullptr;
    // Borrowed, as views hold their frame.
    ABI::IPlugFrame* m_frame = nullptr;
};

} // namespace Morvo::Audio::VST3Host::TestModule
