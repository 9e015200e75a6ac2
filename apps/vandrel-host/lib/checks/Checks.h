#pragma once

// The validator's checks, one function each, grouped in files by family.
#include "CheckContext.h"

namespace VandrelHost::Checks
{

// CheckModule.cpp
void CheckLoad(CCheckContext& context);
void CheckOpenClose(CCheckContext& context);
void CheckModuleReload(CCheckContext& context);

// CheckControls.cpp
void CheckControls(CCheckContext& context);
void CheckPageTable(CCheckContext& context);

// CheckProcess.cpp
void CheckProcess(CCheckContext& context);
void CheckDeterminism(CCheckContext& context);
void CheckSettingsFromFirstSample(CCheckContext& context);
void CheckLatency(CCheckContext& context);
void CheckSampleRateChange(CCheckContext& context);
void CheckBypass(CCheckContext& context);
void CheckNonFiniteInput(CCheckContext& context);

// CheckState.cpp
void CheckStateRoundtrip(CCheckContext& context);
void CheckStateCorrupt(CCheckContext& context);

// CheckAutomation.cpp
void CheckAutomation(CCheckContext& context);

// CheckThreads.cpp
void CheckThreads(CCheckContext& context);
void CheckRateChangeDuringRender(CCheckContext& context);
void CheckInstancesIsolated(CCheckContext& context);

// CheckEvents.cpp
void CheckMIDI(CCheckContext& context);
void CheckTransport(CCheckContext& context);

// CheckEditor.cpp
void CheckEditor(CCheckContext& context);

// CheckRealtime.cpp: judges what the probe saw in process, automation and
// midi.
void JudgeRealtime(CCheckContext& context, const SProbeTally& tally);

} // namespace VandrelHost::Checks
