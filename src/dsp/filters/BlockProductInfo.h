#pragma once

namespace Morvo::Audio::DSP::Filters
{

// The maker and rights notice of every building block's product record.
inline constexpr const char* kBlocksManufacturer = "Ombrel Audio";
inline constexpr const char* kBlocksCopyright = "Copyright (c) 2016 Ombrel Audio";

} // namespace Morvo::Audio::DSP::Filters
