/*
 * Builds each item of a model collection by replaying a recorded template into a model of its own,
 * with a parser and reader that exist only for that build. A count change is framed by two calls:
 * BeginCountChange appends empty slots for CreateItem to fill, and EndCountChange drops slots from
 * the end. A slot may therefore be empty, and an item takes its ids out of the parent when it
 * goes.
 */
#include "skin/reader/CSkinModelCollectionItemFactory.h"

#include "core/containers/CNamedAttributes.h"
#include "core/log/CMemMessageLog.h"
#include "skin/loading/PublishModelObjects.h"
#include "skin/model/CSkinModel.h"
#include "skin/model/CollectionItemLimits.h"
#include "skin/parser/CSkinParser.h"
#include "skin/reader/CSkinModelFactory.h"

namespace Morvo::AppEngine
{

CSkinModelCollectionItem::CSkinModelCollectionItem(ISkinModel& parent)
    : m_parent(parent),
      m_model(std::make_unique<CSkinModel>(parent.GetTimerProvider(), parent.GetThreadInvoker(), nullptr))
{
}

CSkinModelCollectionItem::~CSkinModelCollectionItem()
{
    Disconnect();
    m_model.reset();
}

void CSkinModelCollectionItem::Disconnect()
{
    // The ids leave the parent while the item's model still holds its objects, since that model
    // tells which ones to remove.
    RemoveModelObjects(m_parent, *m_model);
    m_model->DisconnectAll();
}

CSkinModelCollectionItemFactory::CSkinModelCollectionItemFactory(ISkinModel& parent,
                                                                 std::unique_ptr<IParsedTemplate> content,
                                                                 const Serialization::ISerialize& parserState)
    : m_parent(parent), m_content(std::move(content))
{
    parserState.SerializeTo(m_parserState);
}

CSkinModelCollectionItemFactory::~CSkinModelCollectionItemFactory()
{
    // One at a time, the slot emptied first: a tear-down may look back.
    for (size_t index = 0; index < m_items.size(); ++index)
        std::unique_ptr<CSkinModelCollectionItem> item = std::move(m_items[index]);
}

void CSkinModelCollectionItemFactory::BeginCountChange(int delta)
{
    if (delta > 0)
        m_items.resize(m_items.size() + static_cast<size_t>(delta));
}

void CSkinModelCollectionItemFactory::EndCountChange(int delta)
{
    if (delta >= 0)
        return;
    // Widened to 64 bits so that negating the smallest int does not overflow, and capped at the
    // current size. With 5 items and a delta of -2, slots 3 and 4 are emptied and 3 slots remain;
    // a delta of -9 empties all five.
    const size_t removed = std::min(m_items.size(), static_cast<size_t>(-static_cast<int64_t>(delta)));
    for (size_t index = m_items.size() - removed; index < m_items.size(); ++index)
        std::unique_ptr<CSkinModelCollectionItem> item = std::move(m_items[index]);
    m_items.resize(m_items.size() - removed);
}

bool CSkinModelCollectionItemFactory::CreateItem(int index,
                                                 const Containers::IConstNamedAttributes& variables)
{
    return BuildItem(index, variables, false);
}

bool CSkinModelCollectionItemFactory::CreatePreCompileItem(int index,
                                                           const Containers::IConstNamedAttributes& variables)
{
    return BuildItem(index, variables, true);
}

void CSkinModelCollectionItemFactory::DeleteItem(int index)
{
    if (index < 0 || index >= GetCount())
        return;
    // Only the item goes; the slot stays, so the count and the indices of the other items do not
    // change.
    std::unique_ptr<CSkinModelCollectionItem> item = std::move(m_items[static_cast<size_t>(index)]);
}

ISkinCollectionItem* CSkinModelCollectionItemFactory::GetItem(int index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_items[static_cast<size_t>(index)].get();
}

bool CSkinModelCollectionItemFactory::BuildItem(int index, const Containers::IConstNamedAttributes& variables,
                                                bool preCompile)
{
    CCollectionItemBuild build;
    if (!build.IsAllowed() || !m_content)
        return false;
    auto item = std::make_unique<CSkinModelCollectionItem>(m_parent);
    CoreUtilities::CMemMessageLog log;
    CSkinParser parser(log);
    // Relative paths resolve as in the parent document.
    parser.CreatePublicState(1)->DeSerializeFrom(m_parserState);
    {
        // The item's model receives the content while the parent is the target, whose object table
        // and id sets the reader uses. The inner scope ends the reader before the item moves to
        // its slot or is dropped.
        CSkinModelFactory reader(log, parser, item->GetModel(), &m_parent);
        const Containers::CNamedAttributes noAttributes;
        reader.BeginModel(noAttributes, preCompile);
        if (std::unique_ptr<IParsedTemplateInstance> instance =
                m_content->Instantiate(variables, parser, build.GetBudget()))
            instance->Play();
        reader.Build();
    }
    // Content that changed this collection's count may have dropped the slot.
    if (index >= 0 && index < GetCount())
        m_items[static_cast<size_t>(index)] = std::move(item);
    // Errors are found by scanning the item's log. A false result does not undo the build: with a
    // valid index the item already sits in its slot.
    for (int entry = 0; entry < log.GetEntryCount(); ++entry)
        if (log.GetEntry(entry).type == Core::IMessageLog::kError)
            return false;
    return true;
}

} // namespace Morvo::AppEngine
