#pragma once

#include "elements/CSkinUICollectionItem.h"
#include "elements/CSkinUIElementsHandler.h"

#include "core/serialization/CMemDataObject.h"
#include "gui/skin/ISkinWidgetOpenList.h"
#include "skin/model/ISkinCollectionItem.h"

#include <memory>
#include <vector>

namespace Morvo::Serialization
{
class ISerialize;
}

namespace Morvo::AppEngine
{

class IParsedTemplate;

// Builds the items of a user-interface collection: each item replays the
// recorded content through an element handler of its own, starting from
// the defaults record the item before it ended with, and opens its widgets
// through the open list it is given (at once without one). An item whose
// content logs an error shows one report; warnings are shown once, by the
// pre-compile item. The owner and resources are borrowed and must outlive
// the factory. GUI thread only.
class CSkinUICollectionItemFactory : public virtual ISkinCollectionItemFactory,
                                     public virtual ISkinWidgetOpenListHolder
{
public:
    // The content is owned; the defaults and the parser state (the root
    // folder and current file) are copied.
    CSkinUICollectionItemFactory(ISkinUI& owner, std::unique_ptr<IParsedTemplate> content,
                                 const CSkinUIElementsHandler::CHandlerState& defaults,
                                 const Serialization::ISerialize& parserState,
                                 GUI::CResourcesManager& resources);
    CSkinUICollectionItemFactory(const CSkinUICollectionItemFactory&) = delete;
    CSkinUICollectionItemFactory& operator=(const CSkinUICollectionItemFactory&) = delete;
    ~CSkinUICollectionItemFactory() override;

    int GetCount() const override { return static_cast<int>(m_items.size()); }
    // Around a count change the first item's model is disabled, so its
    // links catch up once afterwards.
    void BeginCountChange(int delta) override;
    bool CreateItem(int index, const Containers::IConstNamedAttributes& variables) override;
    bool CreatePreCompileItem(int index, const Containers::IConstNamedAttributes& variables) override;
    void DeleteItem(int index) override;
    ISkinCollectionItem* GetItem(int index) override;
    void EndCountChange(int delta) override;

    ISkinWidgetOpenList* GetOpenList() const override { return m_openList; }
    void SetOpenList(ISkinWidgetOpenList* list) override { m_openList = list; }
    // Set true by the tear-down: how a handler learns that a hand-over
    // released the factory. Borrowed; null clears it.
    void SetReleasedFlag(bool* flag) { m_released = flag; }

private:
    bool BuildItem(int index, const Containers::IConstNamedAttributes& variables, bool preCompile);

    ISkinUI& m_owner;
    std::unique_ptr<IParsedTemplate> m_content;
    Serialization::CMemDataObject m_parserState;
    GUI::CResourcesManager& m_resources;
    // One record more than items: record i + 1 is where item i ended.
    std::vector<CSkinUIElementsHandler::CHandlerState> m_defaults;
    std::vector<std::unique_ptr<CSkinUICollectionItem>> m_items;
    ISkinWidgetOpenList* m_openList = nullptr;
    bool m_firstWasEnabled = true;
    bool* m_released = nullptr;
};

} // namespace Morvo::AppEngine
