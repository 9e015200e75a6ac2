#pragma once

// What the test module "testfx_vst2" exports besides its entry point: the
// tests open the same file with dlopen and set the plug-in up, read the log
// of every call it received and make it call its host. Settings take effect
// at the next entry call unless said otherwise.

#include <cstdint>

extern "C"
{

    // One call the plug-in received.
    enum TestFxCallKind
    {
        kTestFxDispatcher = 0,
        kTestFxSetParameter = 1,
        kTestFxGetParameter = 2,
        kTestFxProcessReplacing = 3,
        kTestFxEntry = 4,
    };

    struct TestFxCall
    {
        int kind;
        int opcode;
        int index;
        intptr_t value;
        intptr_t ptr;
        float opt;
        // Per opcode: effSetSpeakerArrangement input type and channels, output
        // type and channels; effProcessEvents count, first delta, first status.
        int extra[4];
        // effCanDo and effSetProgramName texts.
        char text[64];
    };

    // Every setting back to its default and the log emptied: two parameters
    // "Param 0" and "Param 1" at 0 without labels or displays, two inputs and
    // two outputs of gain 1, effFlagsCanReplacing, no programs, latency 0,
    // category kPlugCategEffect, unique ID 'TFx2', effCanDo
    // "morvoOpaqueParentWindow" answered 1.
    void testfx_reset();
    void testfx_set_io(int inputs, int outputs);
    void testfx_set_flags(int flags);
    // Also the open effect's initialDelay.
    void testfx_set_latency(int frames);
    void testfx_set_unique_id(int id);
    void testfx_set_category(int category);
    void testfx_set_names(const char* effect, const char* vendor, const char* product);
    // At most 64.
    void testfx_set_param_count(int count);
    // which: 0 name, 1 label, 2 display. The plug-in writes the text into the
    // host's buffer without a terminator when it is 256 bytes or longer (at
    // most 256 bytes are written). Live.
    void testfx_set_param_text(int index, int which, const char* text);
    // Live, without a report to the host.
    void testfx_set_param_value(int index, float value);
    float testfx_get_param_value(int index);
    void testfx_set_programs(int count);
    // What effGetChunk hands out.
    void testfx_set_chunk(const void* data, int size);
    // The bytes of the last effSetChunk; returns their count.
    int testfx_get_set_chunk(void* out, int capacity);
    // effCanDo answers (anything else: 0). Live.
    void testfx_set_can_do(const char* text, int answer);
    // A shell of three plug-ins: IDs 'Sh01', 'Sh02', 'Sh03', names "Shell One",
    // "Shell Two", "Shell Three". 2: a shell whose list never ends; 3: one
    // that lists 'Sh01', 'Sh02', then 'Sh01' again and so on.
    void testfx_set_shell(int on);
    // What audioMasterCurrentId answered during the last entry call.
    int testfx_entry_current_id();
    // The rectangle effEditGetRect hands out; null when `valid` is 0. Live.
    void testfx_set_editor_rect(int top, int left, int bottom, int right, int valid);
    // What effEditOpen answers (default 1); the editor never makes a window.
    void testfx_set_edit_open_answer(int answer);
    // Called with the opcode and the pointer after effEditOpen and
    // effEditClose were logged; null for none. Live.
    typedef void (*TestFxEditHook)(int opcode, intptr_t ptr);
    void testfx_set_edit_hook(TestFxEditHook hook);
    void testfx_set_speaker_answer(int answer);
    void testfx_set_bypass_answer(int answer);
    void testfx_set_tail(int answer);
    // processReplacing multiplies input c by the gain into output c (outputs
    // without an input get zeros), then sends the MIDI events of the last
    // effProcessEvents back through audioMasterProcessEvents. Live.
    void testfx_set_gain(int channel, float gain);
    // The next processReplacing ends by changing the plug-in's channel
    // counts, as a plug-in whose arrangement changes while it runs.
    void testfx_change_io_in_next_process(int inputs, int outputs);

    // The log keeps the first 16384 calls since it was last emptied; it never
    // allocates while the plug-in processes.
    int testfx_log_count();
    // False for an index outside the log.
    int testfx_log_get(int index, TestFxCall* call);
    void testfx_log_clear();

    // Calls into the host through the open effect's callback; 0 without one.
    intptr_t testfx_host(int opcode, int index, intptr_t value, void* ptr, float opt);
    // Stores the value as the plug-in's own, then audioMasterAutomate.
    intptr_t testfx_automate(int index, float value);
    intptr_t testfx_begin_edit(int index);
    intptr_t testfx_end_edit(int index);
    intptr_t testfx_size_window(int width, int height);
    intptr_t testfx_host_can_do(const char* text);
    // audioMasterGetTime's answer.
    void* testfx_get_time(int filter);
    // audioMasterProcessEvents with one MIDI event.
    intptr_t testfx_send_midi(int delta, int status, int data1, int data2);
}
