#pragma once

#include "gui/skin/CGUISkinData.h"
#include "skin/model/ISkinCollectionItem.h"

#include <memory>
#include <string>
#include <vector>

namespace Morvo::AppEngine
{

// One item of a user-interface collection: a skin data object of its own,
// on the owner's timing, whose gestures count as the owner's. Everything
// the item's build published in the owner's model is withdrawn again by
// Disconnect. The owner is borrowed and must outlive the item. GUI thread.
class CSkinUICollectionItem : public virtual ISkinCollectionItem
{
public:
    explicit CSkinUICollectionItem(ISkinUI& owner);
    CSkinUICollectionItem(const CSkinUICollectionItem&) = delete;
    CSkinUICollectionItem& operator=(const CSkinUICollectionItem&) = delete;
    // Disconnects, then unloads the item's skin.
    ~CSkinUICollectionItem() override;

    void Disconnect() override;
    CGUISkinData& GetSkinData() { return *m_data; }
    // Ids the item's build added to the owner's model beyond its own model's
    // objects (the published properties of its widgets).
    void AddPublishedId(const char* id) { m_published.emplace_back(id); }

private:
    ISkinUI& m_owner;
    std::unique_ptr<CGUISkinData> m_data;
    std::vector<std::string> m_published;
    bool m_connected = true;
};

} // namespace Morvo::AppEngine
