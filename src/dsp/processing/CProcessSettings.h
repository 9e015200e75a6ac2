#pragma once

namespace Morvo::Audio::DSP
{

// How a filter is initialised. A value of -1 (0 or less for the block size)
// leaves the choice to the filter: its own configuration, its channel
// counts, no known block size.
struct CProcessSettings
{
    // Reset every input value to its description's default and apply it.
    bool resetProperties = true;
    // Largest sample count per block; -1 when the host does not say.
    int maxBlockSize = -1;
    // Variation vectors per kind that the properties variations reserve.
    int variationsCapacity = 2;
    // Index into the process info's configuration list; -1 for its own.
    int ioConfigurationIndex = -1;
    int inputsCount = -1;
    int outputsCount = -1;
};

} // namespace Morvo::Audio::DSP
