/* The C interface between a host and a plug-in module built on the kit.
   It is the only thing the two share: no C++ type crosses the module
   boundary. Every entry is safe to call with bad arguments (it answers an
   RTK_ERR_ code) and never lets an exception out. */
#ifndef RTASKIT_RTKABI_H
#define RTASKIT_RTKABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define RTK_ABI_VERSION 1
#define RTK_EXPORT __attribute__((visibility("default")))

/* Results: 0 is success. */
#define RTK_OK 0
#define RTK_ERR_ARG (-1)
#define RTK_ERR_STATE (-2)
#define RTK_ERR_UNKNOWN_CHUNK (-3)
#define RTK_ERR_BAD_CHUNK (-4)
#define RTK_ERR_CHUNK_OVERFLOW (-5)
#define RTK_ERR_NO_VIEW (-6)
#define RTK_ERR_NO_RESOURCE (-7)
#define RTK_ERR_BUFFERS (-8)
#define RTK_ERR_BLOCK (-9)
#define RTK_ERR_NO_MIDI (-10)
#define RTK_ERR_EXCEPTION (-11)
#define RTK_ERR_RANGE (-12)
#define RTK_ERR_NO_TRANSPORT (-13)
#define RTK_ERR_MIDI_FULL (-9145)

/* A chunk starts with this many header bytes; bytes 0-3 hold the total size,
   bytes 20-23 the chunk id, both native-endian, every other byte 0. */
#define RTK_CHUNK_HEADER_SIZE 56
#define RTK_CHUNK_SIZE_OFFSET 0
#define RTK_CHUNK_ID_OFFSET 20
#define RTK_CHUNK_MAX_SIZE (64u * 1024u * 1024u)

#define RTK_MAX_CHANNELS 64
#define RTK_CONTROL_EVENT_QUEUE 4096
#define RTK_MIDI_IN_PACKETS 4096
#define RTK_MIDI_OUT_PACKETS 1024
#define RTK_MIDI_READ_PACKETS 1024
#define RTK_TICKS_PER_QUARTER 960000

typedef uint32_t RTKFourCC;
typedef struct RTKInstance RTKInstance; /* opaque */

typedef struct RTKRect16 { int16_t top, left, bottom, right; } RTKRect16;

#pragma pack(push, 1)
typedef struct RTKMIDIPacket { uint32_t time, length; uint8_t data[4]; uint16_t zero; } RTKMIDIPacket;
#pragma pack(pop)

typedef struct RTKHostServices {
    uint32_t size; /* sizeof(RTKHostServices) */
    void* ctx;
    uintptr_t (*portWindow)(void* ctx, uintptr_t port); /* 0 = no window */
    int32_t (*portOrigin)(void* ctx, uintptr_t port, int16_t* v, int16_t* h);
    int32_t (*dispatchToken)(void* ctx, const uint8_t record[40]);
    void (*log)(void* ctx, int32_t level, const char* text); /* optional */
} RTKHostServices;

typedef struct RTKTypeInfo {
    RTKFourCC typeId, groupTypeCode;
    int32_t category, value, typeValue;
    int32_t inStem, outStem, extraStem, inChannels, outChannels;
    const int32_t* properties;
    int32_t propertyCount;
    const char* names;
} RTKTypeInfo;

enum { RTK_CFG_NO_MIDI = 1, RTK_CFG_REFUSE_MIDI_IN = 2, RTK_CFG_REFUSE_MIDI_OUT = 4, RTK_CFG_NO_MAX_BLOCK = 8 };

typedef struct RTKInstanceConfig {
    uint32_t size; /* sizeof(RTKInstanceConfig) */
    uint32_t hostReference; /* 0: the kit picks one */
    uint32_t flags;
    double sampleRate;
    int32_t maxBlockSize; /* 1..65536 (creation refuses more); render refuses longer blocks */
    int32_t hostInputs, hostOutputs; /* -1: from the stem formats */
    int32_t sideChain; /* 0 none, 1 connected, 2 present but unplugged */
    int32_t sideChainIndex; /* 0: main inputs + 1 (tests may force another) */
    int32_t midiConnected; /* the MIDI connection state; 0: none */
} RTKInstanceConfig;

typedef struct RTKInstanceInfo {
    int32_t hostInputs, hostOutputs, inputBuffers, outputBuffers, sideChainIndex, auxChannels, maxBlockSize;
    double sampleRate;
    int32_t midiIn, midiOut;
    uint64_t droppedEvents, stateChanges;
    /* Render statistics: blocks rendered, and of those the blocks the
       plug-in answered with silence because they met a re-initialisation. */
    uint64_t renderedBlocks, silencedBlocks;
    /* Time spent in the plug-in's render hook over all blocks. */
    uint64_t renderNanoseconds;
} RTKInstanceInfo;

typedef struct RTKControlInfo {
    int32_t number;
    RTKFourCC id;
    int32_t steps;
    uint8_t continuous, automatable, inControlsChunk, masterBypass;
} RTKControlInfo;

enum {
    RTK_TR_TEMPO = 1, RTK_TR_METER = 2, RTK_TR_RUNNING = 4, RTK_TR_LOOP = 8, RTK_TR_RUNNING_POS = 16,
    RTK_TR_STOPPED_POS = 32, RTK_TR_TICKS = 64, RTK_TR_BAR = 128
};

typedef struct RTKTransport {
    uint32_t validMask;
    double tempo;
    int32_t meterNum, meterDen, running, loopOn;
    int64_t loopStartTicks, loopEndTicks, runningSample, stoppedSample, ticks;
} RTKTransport;

/* RTK_EV_LATENCY: the plug-in's latency changed; control 0, value the new
   latency in samples, as latency() now answers. */
enum { RTK_EV_TOUCH = 1, RTK_EV_SET = 2, RTK_EV_RELEASE = 3, RTK_EV_LATENCY = 4 };
enum { RTK_EVF_GESTURED = 1, RTK_EVF_RENDER_THREAD = 2 };

typedef struct RTKControlEvent {
    uint64_t seq;
    int64_t sample; /* the running sample count at the start of the current block */
    uint32_t kind, flags;
    int32_t control, value;
} RTKControlEvent;

typedef struct RTKPlugInAPI {
    uint32_t abiVersion, size;
    int32_t (*moduleOpen)(const RTKHostServices*);
    void (*moduleClose)(void);
    const char* (*makerName)(void);
    RTKFourCC (*makerCode)(void);
    const char* (*productNames)(void);
    int32_t (*typeCount)(void);
    int32_t (*typeInfo)(int32_t index, RTKTypeInfo*);
    RTKInstance* (*create)(int32_t typeIndex, const RTKInstanceConfig*);
    void (*destroy)(RTKInstance*);
    int32_t (*instanceInfo)(RTKInstance*, RTKInstanceInfo*);
    int32_t (*auxOutput)(RTKInstance*, int32_t i, int32_t* stem, int32_t* firstChannel, const char** name);
    int32_t (*setSampleRate)(RTKInstance*, double);
    int32_t (*latency)(RTKInstance*, int32_t*);
    int32_t (*controlCount)(RTKInstance*);
    int32_t (*controlInfo)(RTKInstance*, int32_t n, RTKControlInfo*);
    int32_t (*controlName)(RTKInstance*, int32_t n, int32_t len, char* buf); /* buf: len + 1 bytes */
    int32_t (*controlValueText)(RTKInstance*, int32_t n, int32_t L, int32_t len, char* buf); /* buf: len + 1 */
    int32_t (*controlValueFromText)(RTKInstance*, int32_t n, const char*, int32_t* L); /* 0, ARG or RANGE */
    int32_t (*getControlValue)(RTKInstance*, int32_t n, int32_t* L);
    int32_t (*setControlValue)(RTKInstance*, int32_t n, int32_t L); /* as the host */
    int32_t (*readControlEvents)(RTKInstance*, RTKControlEvent*, int32_t max);
    int32_t (*chunkIds)(RTKInstance*, RTKFourCC*, int32_t max);
    const char* (*chunkName)(RTKInstance*, RTKFourCC);
    int32_t (*chunkSize)(RTKInstance*, RTKFourCC, uint32_t*);
    int32_t (*getChunk)(RTKInstance*, RTKFourCC, uint8_t* buf, uint32_t capacity);
    int32_t (*setChunk)(RTKInstance*, const uint8_t*, uint32_t size);
    int32_t (*compareChunk)(RTKInstance*, const uint8_t*, uint32_t size, int32_t* equal);
    int32_t (*getResource)(RTKInstance*, RTKFourCC type, const void** data, uint32_t* bytes);
    int32_t (*setTransport)(RTKInstance*, const RTKTransport*);
    int32_t (*queueMIDI)(RTKInstance*, const RTKMIDIPacket*, int32_t count);
    int32_t (*readMIDIOut)(RTKInstance*, RTKMIDIPacket*, int32_t max);
    int32_t (*render)(RTKInstance*, const float* const* in, int32_t nIn, float* const* out, int32_t nOut, int32_t n);
    int32_t (*viewRect)(RTKInstance*, RTKRect16*);
    int32_t (*viewCreate)(RTKInstance*);
    int32_t (*viewSetPort)(RTKInstance*, uintptr_t port);
    int32_t (*viewSize)(RTKInstance*, RTKRect16*);
    void (*viewDestroy)(RTKInstance*);
    /* Why the instance's last refused call failed, as one line of text (a
       chunk it could not take names the first problem); "" when it said
       nothing. Valid until the next call on the instance. */
    const char* (*lastError)(RTKInstance*);
} RTKPlugInAPI;

/* Threads. setSampleRate may come from any thread while another renders:
   the plug-in re-initialises under a lock that render only tries, so render
   never waits; a block that meets a re-initialisation in progress comes out
   as silence and counts in silencedBlocks. Chunk and view calls belong to
   the host's main thread, setControlValue to any thread. */

/* The module's one export: the table for that ABI version, or null. */
RTK_EXPORT const RTKPlugInAPI* NewPlugIn(uint32_t abiVersion);

#ifdef __cplusplus
}
#endif

#endif
