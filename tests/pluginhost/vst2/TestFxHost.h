/*
 * Gives tests access to the VST 2 test module and a small host to run it in. CTestFxControl opens
 * the module, looks up its control functions by name and filters its call log. CTestFxHost builds
 * on that: a test sets up the plug-in through fx, Load calls the module's entry point with
 * Callback, and the plug-in's requests are recorded and passed on to the parameter and editor
 * adapters the test has attached. The callback finds its fixture through a static pointer that is
 * valid between SetUp and TearDown.
 */
#pragma once

#include "core/events/ICommand.h"
#include "core/events/IEventProvider.h"
#include "modules/TestFxControl.h"
#include "pluginhost/vst2/CVSTEditorAdapter.h"
#include "pluginhost/vst2/CVSTHostParamsAdapter.h"
#include "pluginhost/vst2/abi/VSTCalls.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

namespace Vst2Tests
{

namespace Abi = Morvo::Audio::VSTHost::Abi;

// Counts how often an event fired.
struct CCountingListener : Morvo::Core::ICommand
{
    void Execute() override { ++count; }
    int count = 0;
};

// The control functions of the test module, resolved from its file.
struct CTestFxControl
{
// The one list of control functions. It is expanded once to declare the pointers and once to
// resolve them, so a new function is added here and must also be declared in TestFxControl.h.
#define VST2_TESTFX_FUNCTIONS(X)                                                                             \
    X(testfx_reset)                                                                                          \
    X(testfx_set_io)                                                                                         \
    X(testfx_set_flags)                                                                                      \
    X(testfx_set_latency)                                                                                    \
    X(testfx_set_unique_id)                                                                                  \
    X(testfx_set_param_count)                                                                                \
    X(testfx_set_param_text)                                                                                 \
    X(testfx_set_param_value)                                                                                \
    X(testfx_get_param_value)                                                                                \
    X(testfx_set_programs)                                                                                   \
    X(testfx_set_can_do)                                                                                     \
    X(testfx_set_editor_rect)                                                                                \
    X(testfx_set_edit_open_answer)                                                                           \
    X(testfx_set_edit_hook)                                                                                  \
    X(testfx_change_io_in_next_process)                                                                      \
    X(testfx_log_count)                                                                                      \
    X(testfx_log_get)                                                                                        \
    X(testfx_log_clear)                                                                                      \
    X(testfx_automate)                                                                                       \
    X(testfx_begin_edit)                                                                                     \
    X(testfx_end_edit)                                                                                       \
    X(testfx_size_window)                                                                                    \
    X(testfx_host_can_do)                                                                                    \
    X(testfx_host)                                                                                           \
    X(testfx_set_category)                                                                                   \
    X(testfx_set_names)                                                                                      \
    X(testfx_set_chunk)                                                                                      \
    X(testfx_get_set_chunk)                                                                                  \
    X(testfx_set_shell)                                                                                      \
    X(testfx_entry_current_id)                                                                               \
    X(testfx_set_speaker_answer)                                                                             \
    X(testfx_set_bypass_answer)                                                                              \
    X(testfx_set_tail)                                                                                       \
    X(testfx_set_gain)                                                                                       \
    X(testfx_get_time)                                                                                       \
    X(testfx_send_midi)
// The member has the name of the function it points to; the leading :: reaches the global
// declaration for its type. Nothing is linked, since decltype does not evaluate its operand.
#define VST2_TESTFX_MEMBER(name) decltype(&::name) name = nullptr;
    VST2_TESTFX_FUNCTIONS(VST2_TESTFX_MEMBER)
#undef VST2_TESTFX_MEMBER

    // Opens the test module for the test's own calls, resolves the control
    // functions and resets the plug-in set-up; the failure, or empty.
    std::string Open()
    {
        // Opening a file that is already loaded gives the same instance with a higher count. The
        // host's own load of this path therefore shares its globals with fx, which is how set-up
        // and log reach across. RTLD_LOCAL keeps the module's symbols out of the global scope.
        module = dlopen(VST2_TESTFX_MODULE, RTLD_NOW | RTLD_LOCAL);
        if (!module)
            return dlerror();
        // On failure the handle stays open and Close releases it; googletest runs TearDown even
        // when SetUp has failed.
        if (!Resolve(module))
            return "the test module lacks a control function";
        testfx_reset();
        return {};
    }
    void Close()
    {
        // Can be called without a successful Open and more than once. The function pointers are
        // not cleared, so they must not be called afterwards.
        if (module)
            dlclose(module);
        module = nullptr;
    }
    void* module = nullptr;

    bool Resolve(void* handle)
    {
        // The lookup goes on after a miss, so all is false if at least one name is lacking, and
        // that pointer is null. The names are looked up as written, which requires C linkage in
        // the module.
        bool all = true;
#define VST2_TESTFX_RESOLVE(name)                                                                            \
    name = reinterpret_cast<decltype(name)>(dlsym(handle, #name));                                           \
    all = all && name != nullptr;
        VST2_TESTFX_FUNCTIONS(VST2_TESTFX_RESOLVE)
#undef VST2_TESTFX_RESOLVE
        return all;
    }

    // The calls of one kind (and opcode, for the dispatcher) in the log.
    std::vector<TestFxCall> Calls(int kind, int opcode = -1) const
    {
        std::vector<TestFxCall> calls;
        TestFxCall call{};
        // The log is read by index until testfx_log_get reports that there is no such entry. The
        // opcode counts just for dispatcher calls; a negative one, the default, lets all of them
        // through, and for other kinds it is ignored.
        for (int i = 0; testfx_log_get(i, &call); ++i)
            if (call.kind == kind && (kind != kTestFxDispatcher || opcode < 0 || call.opcode == opcode))
                calls.push_back(call);
        return calls;
    }
};

// A host for the test module: the plug-in's callback is recorded and its
// parameter and size reports are routed as the host callback routes them.
class CTestFxHost : public ::testing::Test
{
public:
    // The arguments of one callback, without the pointer, whose target may be gone once the call
    // returns.
    struct HostCall
    {
        int opcode;
        int index;
        intptr_t value;
        float opt;
    };

    static intptr_t Callback(Abi::AEffect*, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                             float opt)
    {
        // The callback is a plain function without a context argument, so the running fixture is
        // found through s_current. Outside SetUp and TearDown it answers 0 and records nothing.
        CTestFxHost* host = s_current;
        if (!host)
            return 0;
        // Recorded before the routing, so opcodes that are not handled and reports without an
        // adapter attached show up in HostCalls too.
        host->hostCalls.push_back({opcode, index, value, opt});
        switch (opcode)
        {
        case Abi::audioMasterAutomate:
            if (host->params)
                host->params->OnAutomate(index);
            return 0;
        case Abi::audioMasterBeginEdit:
            if (host->params)
                host->params->OnBeginEdit(index);
            return 0;
        case Abi::audioMasterEndEdit:
            if (host->params)
                host->params->OnEndEdit(index);
            return 0;
        case Abi::audioMasterSizeWindow:
            if (host->editor)
            {
                // The plug-in reports its size by itself here, so polling for it has to stop
                // before the new size is set. Width comes in index and height in value; a call
                // with 640 and 480 sets 640 by 480. The answer is 1 even without an editor.
                host->editor->StopSizePolling();
                host->editor->SetSize(index, static_cast<int>(value));
            }
            return 1;
        case Abi::audioMasterCanDo:
            // A plug-in that asks for sizeWindow is taken to report its size later, so polling
            // ends with the question already. Other capabilities, and a null text, are answered
            // with 0.
            if (ptr && std::strcmp(static_cast<const char*>(ptr), "sizeWindow") == 0)
            {
                if (host->editor)
                    host->editor->StopSizePolling();
                return 1;
            }
            return 0;
        default:
            return 0;
        }
    }

protected:
    void SetUp() override
    {
        // A failed assertion leaves SetUp at once, so s_current is set just when the module is
        // ready.
        ASSERT_EQ(fx.Open(), "");
        s_current = this;
    }

    void TearDown() override
    {
        // The order matters: closing the effect runs code in the module and may call back, so it
        // needs both the loaded module and s_current. The module is released last.
        if (effect)
            Abi::Dispatch(effect, Abi::effClose);
        s_current = nullptr;
        fx.Close();
    }

    // The plug-in as the test set it up.
    Abi::AEffect* Load()
    {
        // Without an entry point the effect is null, and TearDown then has nothing to close. Call
        // this once per test, since TearDown closes just the effect stored last.
        auto entry = reinterpret_cast<Abi::VSTPluginMainProc>(dlsym(fx.module, "VSTPluginMain"));
        effect = entry ? entry(&CTestFxHost::Callback) : nullptr;
        // Drops the module's log of its own creation. Callbacks made during the entry stay in
        // hostCalls, which is not cleared.
        fx.testfx_log_clear();
        return effect;
    }

    std::vector<HostCall> HostCalls(int opcode) const
    {
        std::vector<HostCall> calls;
        for (const HostCall& call : hostCalls)
            if (call.opcode == opcode)
                calls.push_back(call);
        return calls;
    }

    CTestFxControl fx;
    Abi::AEffect* effect = nullptr;
    // The fixture does not own these two. A test attaches its adapters here, and the callback uses
    // them whenever they are set, even during the effClose in TearDown, so they must be reset to
    // null before the adapters go away.
    Morvo::Audio::VSTHost::CVSTHostParamsAdapter* params = nullptr;
    Morvo::Audio::VSTHost::CVSTEditorAdapter* editor = nullptr;
    std::vector<HostCall> hostCalls;

private:
    // Inline, so that the header can define it for several source files. It holds one fixture at a
    // time.
    static inline CTestFxHost* s_current = nullptr;
};

} // namespace Vst2Tests
