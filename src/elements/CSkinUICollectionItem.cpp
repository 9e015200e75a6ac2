#include "elements/CSkinUICollectionItem.h"

#include "core/events/IDisconnect.h"
#include "core/runtime/IDynamicObject.h"
#include "skin/loading/PublishModelObjects.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"

namespace Morvo::AppEngine
{

namespace
{

// What a published property of a widget can be: a parameter, a read-only
// parameter, a string or an action.
Core::IDisconnect* FindDisconnect(const ISkinDynamicObjectsDictionary& objects, const char* id)
{
    if (auto* object = dynamic_cast<Core::IDisconnect*>(objects.GetConstParam(id, false)))
        return object;
    if (auto* object = dynamic_cast<Core::IDisconnect*>(objects.GetConstString(id, false)))
        return object;
    return dynamic_cast<Core::IDisconnect*>(objects.GetAction(id, false));
}

} // namespace

CSkinUICollectionItem::CSkinUICollectionItem(ISkinUI& owner)
    : m_owner(owner), m_data(std::make_unique<CGUISkinData>(owner.GetSkinModel().GetTimerProvider(),
                                                            owner.GetSkinModel().GetThreadInvoker(), nullptr))
{
    m_owner.AddCaptureSource(m_data.get());
}

CSkinUICollectionItem::~CSkinUICollectionItem()
{
    Disconnect();
    m_data->Clear();
    m_data.reset();
}

void CSkinUICollectionItem::Disconnect()
{
    if (!m_connected)
        return;
    m_connected = false;
    m_owner.RemoveCaptureSource(m_data.get());
    ISkinModel& ownerModel = m_owner.GetSkinModel();
    RemoveModelObjects(ownerModel, m_data->GetSkinModel());
    // The owner's model keeps what it owns until it is cleared: those
    // objects must let go of the item's widgets now.
    for (const std::string& id : m_published)
    {
        if (Core::IDisconnect* object = FindDisconnect(ownerModel.GetObjects(), id.c_str()))
            object->Disconnect();
        ownerModel.RemoveObject(id.c_str());
    }
    m_published.clear();
    m_data->Disconnect();
}

} // namespace Morvo::AppEngine
