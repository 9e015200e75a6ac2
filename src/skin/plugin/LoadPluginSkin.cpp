/*
 * Loads a plug-in's model document by running one reader over the same file twice. The pre-parse
 * collects the ids the document refers to in the model's referenced set, and that set then filters
 * which plug-in objects and which objects of the two further models are put into the model. The
 * main pass comes last because it looks its ids up among objects that must already exist.
 */
#include "skin/plugin/LoadPluginSkin.h"

#include "skin/plugin/DefinePluginSkinConstants.h"
#include "skin/plugin/ExposePluginModelToSkin.h"

#include "core/log/CMemMessageLog.h"
#include "skin/loading/PublishModelObjects.h"
#include "skin/model/ISkinModel.h"
#include "skin/parser/CSkinParser.h"
#include "skin/reader/CSkinModelFactory.h"

#include <memory>

namespace Morvo::Audio::Plugin
{

bool LoadPluginSkin(const char* path, AppEngine::ISkinModel* model, IPluginGUIConnections* connections,
                    Core::IMessageLog* messageLog, Core::ICommand* onValueChanged,
                    Core::ICommand* onStateChanged, AppEngine::ISkinModel* firstModel,
                    AppEngine::ISkinModel* secondModel)
{
    if (!model)
        return false;
    // The reader needs a log; without the caller's its messages are dropped.
    CoreUtilities::CMemMessageLog dropped;
    Core::IMessageLog& log = messageLog ? *messageLog : dropped;
    const char* file = path ? path : "";

    AppEngine::CSkinParser parser(log);
    // The reader goes before the parser that holds its handlers.
    auto reader = std::make_unique<AppEngine::CSkinModelFactory>(log, parser, *model, nullptr);
    // The defines belong to the reader, so they are filled in once, before the first pass that
    // could use them.
    DefinePluginSkinConstants(connections, &reader->GetDefines());
    bool result = reader->PreParseFile(file);
    if (result)
    {
        // The referenced set now holds only what the document declared.
        AppEngine::ISkinModelExposure* exposure = model->GetReferencedObjects();
        ExposePluginModelToSkin(connections, model, exposure, onValueChanged, onStateChanged, nullptr,
                                nullptr, false);
        if (firstModel)
            AppEngine::PublishModelObjects(*model, *firstModel, exposure);
        if (secondModel)
            AppEngine::PublishModelObjects(*model, *secondModel, exposure);
        result = reader->ParseFile(file, true);
    }
    reader.reset();
    return result;
}

} // namespace Morvo::Audio::Plugin
