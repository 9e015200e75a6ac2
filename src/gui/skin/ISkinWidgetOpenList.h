#pragma once

namespace Morvo::Core
{
class ICommand;
}

namespace Morvo::AppEngine
{

// Native widgets and windows of a skin waiting to be opened: each entry is
// the command that opens one of them, keyed by what it opens. The list owns
// its commands. GUI thread only.
class ISkinWidgetOpenList
{
public:
    virtual void Add(const void* key, Core::ICommand* command) = 0;
    // Deletes the command of the first entry of the key; nothing without one.
    virtual void Remove(const void* key) = 0;
    // True for a list that is emptied once the skin is built: whoever keeps
    // it must let go of it then.
    virtual bool IsTransient() const = 0;
    virtual ~ISkinWidgetOpenList() = default;
};

// What keeps an open list for later use (a collection building its items
// after the skin).
class ISkinWidgetOpenListHolder
{
public:
    virtual ISkinWidgetOpenList* GetOpenList() const = 0;
    virtual void SetOpenList(ISkinWidgetOpenList* list) = 0;
    virtual ~ISkinWidgetOpenListHolder() = default;
};

} // namespace Morvo::AppEngine
