#include "skin/loading/LoadSkinIntoModel.h"

#include "skin/parser/CSkinParser.h"
#include "skin/reader/CSkinModelFactory.h"

#include <memory>

namespace Morvo::AppEngine
{

bool LoadSkinIntoModel(const char* path, ISkinModel& model, Core::IMessageLog& log)
{
    CSkinParser parser(log);
    // The reader goes before the parser that holds its handlers.
    auto reader = std::make_unique<CSkinModelFactory>(log, parser, model, nullptr);
    const bool parsed = reader->ParseFile(path ? path : "", true);
    reader.reset();
    return parsed;
}

} // namespace Morvo::AppEngine
