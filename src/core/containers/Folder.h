#pragma once

#include "core/containers/TDynamicCollection.h"
#include "core/strings/CCharString.h"

namespace Morvo::Containers
{

// Named tree node: sub-folders and items (the preset trees hold preset
// indexes, the skin trees skin files).
template <class TItem>
class IFolder
{
public:
    virtual const char* GetName() const = 0;
    virtual const IVector<IFolder<TItem>>& GetFolders() const = 0;
    virtual IVector<IFolder<TItem>>& GetFolders() = 0;
    virtual const IVector<TItem>& GetItems() const = 0;
    virtual IVector<TItem>& GetItems() = 0;
    virtual ~IFolder() = default;
};

// A folder owns its sub-folders and items; copying a folder copies the whole
// tree below it.
template <class TItem, class TFolderItem>
class Folder : public virtual IFolder<TItem>
{
public:
    using SubFolders = CoreUtilities::TDynamicCollection<Folder, IFolder<TItem>, IVector<IFolder<TItem>>>;
    using Items = CoreUtilities::TDynamicCollection<TFolderItem, TItem, IVector<TItem>>;

    Folder() = default;
    explicit Folder(const char* name) : m_name(name) {}

    const char* GetName() const override { return m_name; }
    void SetName(const char* name) { m_name = name; }

    const IVector<IFolder<TItem>>& GetFolders() const override { return m_folders; }
    IVector<IFolder<TItem>>& GetFolders() override { return m_folders; }
    const IVector<TItem>& GetItems() const override { return m_items; }
    IVector<TItem>& GetItems() override { return m_items; }

    SubFolders& GetSubFolders() { return m_folders; }
    const SubFolders& GetSubFolders() const { return m_folders; }
    Items& GetItemCollection() { return m_items; }
    const Items& GetItemCollection() const { return m_items; }

    // Appends an empty sub-folder named `name` and returns it.
    Folder& AddFolder(const char* name)
    {
        Folder& folder = m_folders.Add();
        folder.SetName(name);
        return folder;
    }

    void AddItem(const TFolderItem& item) { m_items.Add() = item; }

private:
    Core::CCharString m_name;
    SubFolders m_folders;
    Items m_items;
};

} // namespace Morvo::Containers
