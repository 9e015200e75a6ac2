#pragma once

#include "core/serialization/CMemDataObject.h"
#include "skin/model/ISkinCollectionItem.h"

#include <memory>
#include <vector>

namespace Morvo::Serialization
{
class ISerialize;
}

namespace Morvo::AppEngine
{

class CSkinModel;
class ISkinModel;
class IParsedTemplate;

// One item of a model collection: a model of its own, on the parent's timer
// provider and invoker, whose objects are published in the parent model.
class CSkinModelCollectionItem : public virtual ISkinCollectionItem
{
public:
    // The parent is borrowed and must outlive the item.
    explicit CSkinModelCollectionItem(ISkinModel& parent);
    CSkinModelCollectionItem(const CSkinModelCollectionItem&) = delete;
    CSkinModelCollectionItem& operator=(const CSkinModelCollectionItem&) = delete;
    // Unpublishes and disconnects, then releases the item's model.
    ~CSkinModelCollectionItem() override;

    // Removes the item's ids from the parent and disconnects its model.
    void Disconnect() override;
    CSkinModel& GetModel() { return *m_model; }

private:
    ISkinModel& m_parent;
    std::unique_ptr<CSkinModel> m_model;
};

// Builds the items of a MODEL collection by replaying the recorded content,
// with the item's variables, into each item's own model. Messages of an
// item stay in its own log.
class CSkinModelCollectionItemFactory : public virtual ISkinCollectionItemFactory
{
public:
    // The parent is borrowed; the content is owned; the parser state (the
    // root folder and current file) is copied.
    CSkinModelCollectionItemFactory(ISkinModel& parent, std::unique_ptr<IParsedTemplate> content,
                                    const Serialization::ISerialize& parserState);
    CSkinModelCollectionItemFactory(const CSkinModelCollectionItemFactory&) = delete;
    CSkinModelCollectionItemFactory& operator=(const CSkinModelCollectionItemFactory&) = delete;
    ~CSkinModelCollectionItemFactory() override;

    int GetCount() const override { return static_cast<int>(m_items.size()); }
    void BeginCountChange(int delta) override;
    bool CreateItem(int index, const Containers::IConstNamedAttributes& variables) override;
    bool CreatePreCompileItem(int index, const Containers::IConstNamedAttributes& variables) override;
    void DeleteItem(int index) override;
    ISkinCollectionItem* GetItem(int index) override;
    void EndCountChange(int delta) override;

private:
    // Past the limits of CollectionItemLimits the slot stays empty.
    bool BuildItem(int index, const Containers::IConstNamedAttributes& variables, bool preCompile);

    std::vector<std::unique_ptr<CSkinModelCollectionItem>> m_items;
    ISkinModel& m_parent;
    std::unique_ptr<IParsedTemplate> m_content;
    Serialization::CMemDataObject m_parserState;
};

} // namespace Morvo::AppEngine
