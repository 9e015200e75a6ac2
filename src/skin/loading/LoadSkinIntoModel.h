#pragma once

namespace Morvo::Core
{
class IMessageLog;
}

namespace Morvo::AppEngine
{

class ISkinModel;

// Reads a skin or model file into `model`, both passes, with no target
// model. True when the reader parsed it; its messages, errors included, go
// to `log`, and what an error means is the caller's to decide.
bool LoadSkinIntoModel(const char* path, ISkinModel& model, Core::IMessageLog& log);

} // namespace Morvo::AppEngine
