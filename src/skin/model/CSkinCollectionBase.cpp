/*
 * Keeps the number of built items equal to a stored count. UpdateItems compares that count with
 * the factory's and repeats RunUpdatePass until they agree or the passes run out. Each pass
 * announces the change, creates or removes items at the end and announces the result.
 * Pre-compilation builds one item outside the stored count.
 */
#include "skin/model/CSkinCollectionBase.h"

#include "core/containers/CNamedAttributes.h"
#include "skin/model/CollectionItemLimits.h"

#include <string>

namespace Morvo::AppEngine
{

namespace
{
// A listener or an item's content may change the count while a pass runs;
// passes repeat to catch up, this many at most.
constexpr int kMaxUpdatePasses = 16;
} // namespace

CSkinCollectionBase::CSkinCollectionBase(const char* id)
    : m_id(id ? id : ""), m_itemName("item_id"), m_alive(std::make_shared<const CSkinCollectionBase*>(this))
{
}

CSkinCollectionBase::~CSkinCollectionBase()
{
    // Clearing the flag keeps UpdateItems from returning at once, and the zero count makes it
    // remove the items while the factory still exists.
    m_count = 0;
    m_updating = false;
    UpdateItems();
    m_factory.reset();
}

void CSkinCollectionBase::SetItemName(const char* name)
{
    m_itemName = name ? name : "";
}

void CSkinCollectionBase::SetItemFactory(ISkinCollectionItemFactory* factory)
{
    m_factory.reset(factory);
    UpdateItems();
}

void CSkinCollectionBase::UpdateItems()
{
    if (!m_factory || m_updating)
        return;
    CCollectionWorkScope scope;
    m_updating = true;
    // Factory and counts are read anew before each pass, since a listener may have stored another
    // count during the last one.
    for (int pass = 0; pass < kMaxUpdatePasses && m_factory && m_factory->GetCount() != m_count; ++pass)
        RunUpdatePass();
    m_updating = false;
}

void CSkinCollectionBase::RunUpdatePass()
{
    const int have = m_factory->GetCount();
    // Taken once, so the events and loops of this pass agree even if a listener stores a new
    // count. With 2 items and a count of 5, the pass creates items 2, 3 and 4 and reports +3.
    const int want = m_count;
    m_countChanging.Notify(want);
    m_factory->BeginCountChange(want - have);
    if (want > have)
    {
        for (int index = have; index < want; ++index)
        {
            Containers::CNamedAttributes variables;
            FillVariables(variables, index);
            FillItemVariables(variables, index);
            m_factory->CreateItem(index, variables);
        }
    }
    else
    {
        // The surplus items are all disconnected before the first is deleted, so none is deleted
        // while another is still connected.
        for (int index = want; index < have; ++index)
            if (ISkinCollectionItem* item = m_factory->GetItem(index))
                item->Disconnect();
        for (int index = want; index < have; ++index)
            m_factory->DeleteItem(index);
    }
    m_factory->EndCountChange(want - have);
    m_countChanged.Notify();
}

void CSkinCollectionBase::FillVariables(Containers::CNamedAttributes& variables, int index)
{
    // Item 3 of a collection "list" gets "list[3]"; index -1, used for pre-compilation, gives
    // "list[]".
    const std::string value =
        std::string(m_id.GetString()) + "[" + (index < 0 ? std::string() : std::to_string(index)) + "]";
    variables.SetValue(m_itemName.GetString(), value.c_str());
}

void CSkinCollectionBase::Disconnect()
{
    DisconnectItems(0);
}

void CSkinCollectionBase::DisconnectItems(int from)
{
    if (!m_factory)
        return;
    for (int index = from; index < m_factory->GetCount(); ++index)
        if (ISkinCollectionItem* item = m_factory->GetItem(index))
            item->Disconnect();
}

bool CSkinCollectionBase::PreCompile()
{
    if (m_preCompiled)
        return true;
    // Set before the work, so a nested call returns at once. A failed attempt is not repeated
    // either, until DeletePreCompileItem resets the flag.
    m_preCompiled = true;
    const bool prepared = Prepare();
    // The item takes slot 0, which only an empty collection has free.
    if (!m_factory || m_factory->GetCount() != 0)
        return prepared;
    CCollectionWorkScope scope;
    Containers::CNamedAttributes variables;
    FillVariables(variables, -1);
    FillItemVariables(variables, -1);
    m_factory->BeginCountChange(1);
    const bool built = m_factory->CreatePreCompileItem(0, variables);
    m_factory->EndCountChange(1);
    return prepared && built;
}

void CSkinCollectionBase::DisconnectPreCompileItem()
{
    if (m_preCompiled && m_factory && m_factory->GetCount() >= 1)
        if (ISkinCollectionItem* item = m_factory->GetItem(0))
            item->Disconnect();
}

void CSkinCollectionBase::DeletePreCompileItem()
{
    if (!m_preCompiled)
        return;
    if (m_factory && m_factory->GetCount() >= 1)
    {
        m_factory->BeginCountChange(-1);
        m_factory->DeleteItem(0);
        m_factory->EndCountChange(-1);
    }
    m_preCompiled = false;
}

void CSkinCollectionBase::FillItemVariables(Containers::CNamedAttributes&, int) {}

bool CSkinCollectionBase::Prepare()
{
    return true;
}

} // namespace Morvo::AppEngine
