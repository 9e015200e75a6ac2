// COLLECTION and FOREACH in both passes of the model reader, and the build
// steps that drop the pre-compilation items and apply the initial counts.
#include "skin/reader/AttributeText.h"
#include "skin/reader/CSkinModelFactory.h"

#include "core/containers/CNamedAttributes.h"
#include "core/log/IMessageLog.h"
#include "core/strings/CStringTokenizer.h"
#include "datamodel/binding/ModelObjectWrappers.h"
#include "datamodel/binding/ModelParamInfos.h"
#include "skin/model/CForEachSkinCollection.h"
#include "skin/model/CSkinCollection.h"
#include "skin/model/CollectionItemLimits.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/ISkinModelExposure.h"
#include "skin/model/TConnectByRefWithIdCommand.h"
#include "skin/parser/AttributeAccessors.h"
#include "skin/parser/CSkinParser.h"
#include "skin/reader/CSkinModelCollectionItemFactory.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace Morvo::AppEngine
{

namespace
{

// The ';'-separated ids of "collection_id", in order.
std::vector<std::string> FollowedCollectionIds(const char* list)
{
    std::vector<std::string> ids;
    if (!list)
        return ids;
    const Core::CCharString text(list);
    CoreUtilities::CStringTokenizer tokens(text, ';');
    for (tokens.First(); !tokens.IsEnd(); tokens.Next())
        ids.emplace_back(tokens.GetToken().GetString());
    return ids;
}

} // namespace

// The heap copy of the attributes travels with the recording: StopRecording hands it back to
// ReplayRecordedContent, which then owns and deletes it. It is needed there because id, item_name
// and collection_id decide what the index variables stand for.
bool CSkinModelFactory::OnPreParseCollectionBegin(const Attributes& attributes)
{
    m_parser.StartRecording(new Containers::CNamedAttributes(attributes));
    const char* id = attributes.GetValue("id");
    // A persistent or exposed collection counts as a user of its own count: for id "tracks",
    // OnCollectionBegin then finds "tracks.count" in m_referenced and builds the count parameter
    // even if no other element names it.
    if (HasText(id) &&
        (AttributeEquals(attributes, "persistent", "true") || AttributeEquals(attributes, "exposed", "true")))
        m_referenced->AddExposedPath((std::string(id) + ".count").c_str());
    return true;
}

bool CSkinModelFactory::OnPreParseCollectionEnd()
{
    return ReplayRecordedContent(false);
}

bool CSkinModelFactory::OnPreParseForEachEnd()
{
    return ReplayRecordedContent(true);
}

// Plays the content once with "[*]" for every index, so that what it refers
// to is noted as a pattern.
bool CSkinModelFactory::ReplayRecordedContent(bool forEach)
{
    void* value = nullptr;
    std::unique_ptr<IParsedTemplate> recorded = m_parser.StopRecording(value);
    // Taken over before the early return, so that the copied attributes are released even when
    // nothing was recorded.
    const std::unique_ptr<Containers::CNamedAttributes> copy(
        static_cast<Containers::CNamedAttributes*>(value));
    if (!recorded || !copy)
        return true;
    const char* itemName = copy->GetValue("item_name");
    const std::string item = itemName ? itemName : "item_id";
    const char* id = copy->GetValue("id");
    Containers::CNamedAttributes variables;
    // Id "tracks" with item_name "t" gives t = "tracks[*]". A FOREACH that follows "a;b" without
    // an item_name also gets a_item_id = "a[*]" and b_item_id = "b[*]", one variable for each
    // followed collection.
    variables.SetValue(item.c_str(), (std::string(id ? id : "") + "[*]").c_str());
    if (forEach)
        for (const std::string& followed : FollowedCollectionIds(copy->GetValue("collection_id")))
            variables.SetValue((followed + "_" + item).c_str(), (followed + "[*]").c_str());
    if (std::unique_ptr<IParsedTemplateInstance> instance = recorded->Instantiate(variables, m_parser))
        instance->Play();
    return true;
}

bool CSkinModelFactory::OnCollectionBegin(const Attributes& attributes)
{
    // Recording starts before the id is checked, so the failing return leaves a recording open
    // too. If the end handler then runs with no current collection, SetCollectionItemFactory
    // deletes the factory made from that recording.
    m_parser.StartRecording(nullptr);
    const char* id = attributes.GetValue("id");
    if (!HasText(id))
    {
        Log(Core::IMessageLog::kError, "Cannot create collection, id field is empty.");
        return false;
    }
    auto* collection = new CSkinCollection(id);
    // At most one of the two current pointers is set. It stays set until the end handler passes
    // the item factory to that object.
    m_currentCollection = collection;
    m_currentForEach = nullptr;
    if (const char* itemName = attributes.GetValue("item_name"))
        collection->SetItemName(itemName);
    // The collection is added whether or not the pre-parse noted its id; only the count parameter
    // below depends on m_referenced.
    m_model.AddObject(id, static_cast<DataModel::ICollection*>(collection), nullptr, 1);

    const std::string countId = std::string(id) + ".count";
    if (AttributeEquals(attributes, "persistent", "true"))
        m_persistentIds.AddExposedPath(id);
    if (AttributeEquals(attributes, "exposed", "true"))
    {
        m_exposed->AddExposedPath(id);
        m_exposed->AddExposedPath(countId.c_str());
    }

    const int count = GetIntAttribute(attributes, "count", 0);
    const int minCount = GetIntAttribute(attributes, "min_count", 0);
    const int maxCount = GetIntAttribute(attributes, "max_count", INT_MAX);
    // The warning tests the count after the element's own range is applied, with max_count winning
    // over min_count. A count of 70000 without max_count stays 70000 and warns, while a max_count
    // of 100 brings it down to 100 and stays quiet.
    if (std::min(maxCount, std::max(count, minCount)) > kMaxCollectionCount)
        Log(Core::IMessageLog::kWarning, (std::string(id) + ": collection count limited to 65536").c_str());
    const int initial = ClampCollectionCount(count, minCount, maxCount);
    // The range is passed on as written; only the initial count goes through ClampCollectionCount.
    collection->SetCountRange(minCount, maxCount);

    bool result = true;
    if (m_referenced->IsExposed(countId.c_str()))
    {
        DataModel::IModelParamWrapper* countObject = DataModel::CreateCountParamWrapper(
            collection, DataModel::MakeCountParamInfo(initial, minCount, maxCount),
            &collection->GetCountChangedEvent());
        // A refused count parameter only changes the return value: the collection is still
        // registered and its initial count still queued.
        result = m_model.AddObject(countId.c_str(), countObject, m_referenced, 1);
    }
    AddCollection(collection);
    // The count is queued rather than set here, because the item factory reaches the collection
    // only in OnCollectionEnd. m_countTargets pairs the command's address with the id, so that
    // RunCountCommand can name the collection in its warning.
    Core::ICommand* setCount = CreateSetCountCommand(collection, initial);
    AddCountCommand(setCount);
    m_countTargets.emplace_back(setCount, id);
    return result;
}

bool CSkinModelFactory::OnForEachBegin(const Attributes& attributes)
{
    m_parser.StartRecording(nullptr);
    const char* followedList = attributes.GetValue("collection_id");
    if (!followedList)
    {
        Log(Core::IMessageLog::kError, "Cannot create \"foreach\" collection, collection_id field is empty.");
        return false;
    }
    const char* id = attributes.GetValue("id");
    auto* forEach = new CForEachSkinCollection(id);
    m_currentForEach = forEach;
    m_currentCollection = nullptr;
    if (const char* itemName = attributes.GetValue("item_name"))
        forEach->SetItemName(itemName);
    // Unlike a COLLECTION, a FOREACH may go without an id. It cannot be added under a name then,
    // so the model only gets it through AddDisconnect.
    if (HasText(id))
        m_model.AddObject(id, static_cast<DataModel::IConstCollection*>(forEach), nullptr, 1);
    else
        m_model.AddDisconnect(forEach, 1);

    const std::string countId = std::string(id ? id : "") + ".count";
    if (AttributeEquals(attributes, "exposed", "true"))
        m_exposed->AddExposedPath(countId.c_str());
    bool result = true;
    if (m_referenced->IsExposed(countId.c_str()))
    {
        // The count of a FOREACH is read-only: it follows from the collections it follows, so the
        // wrapper is a const one and no count command is queued.
        DataModel::IConstModelParamWrapper* countObject = DataModel::CreateConstCountParamWrapper(
            forEach, DataModel::MakeConstCountParamInfo(forEach->GetCount()),
            &forEach->GetCountChangedEvent());
        result = m_model.AddObject(countId.c_str(), countObject, m_referenced, 1);
    }
    using Follow = TConnectByRefWithIdCommand<CForEachSkinCollection, DataModel::IConstCollection>;
    for (const std::string& followed : FollowedCollectionIds(followedList))
        AddPreLinkCommand(new Follow(m_objects, forEach, &CForEachSkinCollection::AddFollowedCollection,
                                     followed.c_str(), nullptr));
    AddCollection(forEach);
    return result;
}

bool CSkinModelFactory::OnCollectionEnd()
{
    return EndCollectionContent(false);
}

bool CSkinModelFactory::OnForEachEnd()
{
    return EndCollectionContent(true);
}

bool CSkinModelFactory::EndCollectionContent(bool forEach)
{
    void* unused = nullptr;
    std::unique_ptr<IParsedTemplate> recorded = m_parser.StopRecording(unused);
    if (!recorded)
        return true;
    // The state is destroyed when this function returns, so the item factory must take what it
    // needs from it in its constructor and keep no reference.
    const std::unique_ptr<Serialization::ISerializable> state = m_parser.CreatePublicState(1);
    auto* factory =
        new CSkinModelCollectionItemFactory(m_target ? *m_target : m_model, std::move(recorded), *state);
    return forEach ? SetForEachItemFactory(factory) : SetCollectionItemFactory(factory);
}

bool CSkinModelFactory::SetCollectionItemFactory(ISkinCollectionItemFactory* factory)
{
    // Takes ownership of the factory: it goes to the current collection or is deleted. Clearing
    // the pointer first means that one begin accepts one factory.
    CSkinCollection* collection = m_currentCollection;
    m_currentCollection = nullptr;
    if (collection)
        collection->SetItemFactory(factory);
    else
        delete factory;
    return true;
}

bool CSkinModelFactory::SetForEachItemFactory(ISkinCollectionItemFactory* factory)
{
    CForEachSkinCollection* forEach = m_currentForEach;
    m_currentForEach = nullptr;
    if (forEach)
        forEach->SetItemFactory(factory);
    else
        delete factory;
    return true;
}

// Every item is disconnected before any is deleted: a FOREACH item may
// refer to an item of the collection it follows.
void CSkinModelFactory::DropPreCompileItems()
{
    std::vector<CSkinCollectionBase*> collections;
    // Entries of m_collections that are not built on CSkinCollectionBase are skipped.
    for (DataModel::IConstCollection* collection : m_collections)
        if (auto* skinCollection = dynamic_cast<CSkinCollectionBase*>(collection))
            collections.push_back(skinCollection);
    for (CSkinCollectionBase* collection : collections)
        collection->DisconnectPreCompileItem();
    for (CSkinCollectionBase* collection : collections)
        collection->DeletePreCompileItem();
}

void CSkinModelFactory::RunCountCommand(Core::ICommand& command)
{
    // A refusal is noticed only by comparing the running total before and after, so whatever is
    // refused during Execute is put down to this command's collection.
    const int64_t refusedBefore = GetRefusedCollectionItems();
    command.Execute();
    if (GetRefusedCollectionItems() == refusedBefore)
        return;
    // The address is the only link back to an id; a command that was never paired in
    // m_countTargets runs without a warning.
    for (const auto& [target, id] : m_countTargets)
        if (target == &command)
        {
            const std::string text =
                id +
                ": collection items not built: limit of 65536 items, 1048576 elements or 16 levels reached";
            Log(Core::IMessageLog::kWarning, text.c_str());
        }
}

} // namespace Morvo::AppEngine
