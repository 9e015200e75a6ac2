/*
 * Creates and removes the items of a collection, building each by replaying the same recorded
 * template with its own variables. Slots are added in BeginCountChange and taken away in
 * EndCountChange, and a build is refused for an index that has no slot. Each build starts from the
 * defaults record at its index and writes the one after it, so items are to be built in ascending
 * order: item 2 continues from where item 1 stopped.
 */
#include "elements/CSkinUICollectionItemFactory.h"

#include "core/containers/CNamedAttributes.h"
#include "core/log/CMemMessageLog.h"
#include "core/log/IMessageLog.h"
#include "gui/skin/ShowSkinLoadingReport.h"
#include "skin/model/CollectionItemLimits.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/IParsedTemplate.h"
#include "skin/parser/IParsedTemplateInstance.h"

#include <string>

namespace Morvo::AppEngine
{

namespace
{

// Notes the ids added to a dictionary while it is listening.
class CAddedIds : public Core::TIArgCommand<IConstSkinDynamicObjectsDictionary::Entry&>
{
public:
    explicit CAddedIds(const IConstSkinDynamicObjectsDictionary& objects) : m_objects(objects)
    {
        m_objects.GetObjectAddedEvent().AddListener(*this);
    }
    ~CAddedIds() override { m_objects.GetObjectAddedEvent().RemoveListener(this); }
    CAddedIds(const CAddedIds&) = delete;
    CAddedIds& operator=(const CAddedIds&) = delete;

    void Execute(IConstSkinDynamicObjectsDictionary::Entry& entry) override { ids.emplace_back(entry.id); }
    std::vector<std::string> ids;

private:
    const IConstSkinDynamicObjectsDictionary& m_objects;
};

bool HoldsType(const CoreUtilities::CMemMessageLog& log, int type)
{
    for (int entry = 0; entry < log.GetEntryCount(); ++entry)
        if (log.GetEntry(entry).type == type)
            return true;
    return false;
}

} // namespace

CSkinUICollectionItemFactory::CSkinUICollectionItemFactory(
    ISkinUI& owner, std::unique_ptr<IParsedTemplate> content,
    const CSkinUIElementsHandler::CHandlerState& defaults, const Serialization::ISerialize& parserState,
    GUI::CResourcesManager& resources)
    : m_owner(owner), m_content(std::move(content)), m_resources(resources), m_defaults{defaults}
{
    parserState.SerializeTo(m_parserState);
}

CSkinUICollectionItemFactory::~CSkinUICollectionItemFactory()
{
    // One at a time, the slot emptied first: a tear-down may look back.
    for (size_t index = 0; index < m_items.size(); ++index)
        std::unique_ptr<CSkinUICollectionItem> item = std::move(m_items[index]);
    if (m_released)
        *m_released = true;
}

void CSkinUICollectionItemFactory::BeginCountChange(int delta)
{
    // Only a filled first slot has a model to disable. Its earlier state is kept, so that
    // EndCountChange restores it and does not enable a model that was off before.
    if (!m_items.empty() && m_items[0])
    {
        ISkinModel& model = m_items[0]->GetSkinData().GetSkinModel();
        m_firstWasEnabled = model.IsEnabled();
        model.SetEnabled(false);
    }
    if (delta > 0)
    {
        m_items.resize(m_items.size() + static_cast<size_t>(delta));
        m_defaults.resize(m_defaults.size() + static_cast<size_t>(delta));
    }
}

void CSkinUICollectionItemFactory::EndCountChange(int delta)
{
    if (!m_items.empty() && m_items[0])
        m_items[0]->GetSkinData().GetSkinModel().SetEnabled(m_firstWasEnabled);
    if (delta >= 0)
        return;
    // Widening before the negation keeps the smallest int from overflowing, and the minimum caps
    // the removal: a delta of -5 with 3 items removes 3.
    const size_t removed = std::min(m_items.size(), static_cast<size_t>(-static_cast<int64_t>(delta)));
    for (size_t index = m_items.size() - removed; index < m_items.size(); ++index)
        std::unique_ptr<CSkinUICollectionItem> item = std::move(m_items[index]);
    m_items.resize(m_items.size() - removed);
    // The items have shrunk already, so this restores the one extra record: 5 items and a delta of
    // -2 leave 3 items and 4 records.
    m_defaults.resize(m_items.size() + 1);
}

bool CSkinUICollectionItemFactory::CreateItem(int index, const Containers::IConstNamedAttributes& variables)
{
    return BuildItem(index, variables, false);
}

bool CSkinUICollectionItemFactory::CreatePreCompileItem(int index,
                                                        const Containers::IConstNamedAttributes& variables)
{
    return BuildItem(index, variables, true);
}

void CSkinUICollectionItemFactory::DeleteItem(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    // The slot stays and becomes null, so the count and the indexes of the other items do not
    // change. The item itself is destroyed when the function returns.
    std::unique_ptr<CSkinUICollectionItem> item = std::move(m_items[static_cast<size_t>(index)]);
}

ISkinCollectionItem* CSkinUICollectionItemFactory::GetItem(int index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_items[static_cast<size_t>(index)].get();
}

bool CSkinUICollectionItemFactory::BuildItem(int index, const Containers::IConstNamedAttributes& variables,
                                             bool preCompile)
{
    CCollectionItemBuild build;
    if (!build.IsAllowed() || !m_content || index < 0 || index >= GetCount())
        return false;
    auto item = std::make_unique<CSkinUICollectionItem>(m_owner);
    CoreUtilities::CMemMessageLog log;
    CSkinParser parser(log);
    // Relative paths resolve as in the enclosing document.
    parser.CreatePublicState(1)->DeSerializeFrom(m_parserState);
    {
        // Declared ahead of the handler, so that it also hears ids added to the owner's model
        // while the handler is being constructed.
        CAddedIds added(m_owner.GetSkinModel().GetObjects());
        CSkinUIElementsHandler handler(log, parser, item->GetSkinData(), m_resources, &m_owner);
        // Works on a copy, which keeps the open list chosen for this build out of the stored
        // record.
        CSkinUIElementsHandler::CHandlerState defaults = m_defaults[static_cast<size_t>(index)];
        defaults.openList = preCompile ? nullptr : m_openList;
        handler.SetDefaultSettings(defaults);
        handler.SetMainSkin(false);
        const Containers::CNamedAttributes noAttributes;
        handler.OpenModelRoot(noAttributes, preCompile);
        if (std::unique_ptr<IParsedTemplateInstance> instance =
                m_content->Instantiate(variables, parser, build.GetBudget()))
            instance->Play();
        // Runs even if the template gave no instance. The next item's record is read only
        // afterwards, once the build has finished moving the insertion point.
        handler.Build();
        if (static_cast<size_t>(index) + 1 < m_defaults.size())
            handler.GetDefaultSettings(m_defaults[static_cast<size_t>(index) + 1]);
        const ISkinDynamicObjectsDictionary& own = item->GetSkinData().GetSkinModel().GetObjects();
        // Ids that the item's own model holds are left out, since the item's Disconnect withdraws
        // those through RemoveModelObjects. The rest have to be noted one by one.
        for (const std::string& id : added.ids)
            if (!own.GetDynamicObject(id.c_str(), false))
                item->AddPublishedId(id.c_str());
    }
    const bool failed = HoldsType(log, Core::IMessageLog::kError);
    if (failed || (preCompile && HoldsType(log, Core::IMessageLog::kWarning)))
        ShowSkinLoadingReport(log, nullptr, true, false, nullptr);
    // Content that changed this collection's count may have dropped the slot.
    if (index < GetCount())
        m_items[static_cast<size_t>(index)] = std::move(item);
    // An item with errors still takes its slot; the caller learns of them from this result. If the
    // slot has gone, the item is destroyed on return.
    return !failed;
}

} // namespace Morvo::AppEngine
