#pragma once

#include "core/log/CMemMessageLog.h"
#include "core/runtime/CDynamicObject.h"

#include <string>
#include <vector>

namespace SkinModelTests
{

// A dynamic object that counts its deletions and answers the interfaces
// filed with Offer (borrowed, as the skin model files them).
class CountingObject : public Morvo::Runtime::CDynamicObject
{
public:
    explicit CountingObject(int* deletions = nullptr) : m_deletions(deletions) {}
    ~CountingObject() override
    {
        if (m_deletions)
            ++*m_deletions;
    }

    template <class T>
    void Offer(T* object)
    {
        AddInterface(Morvo::Runtime::TTypeTexts<T>::Id,
                     new Holder(reinterpret_cast<Morvo::Runtime::IDynamicObject*>(object), false));
    }

private:
    int* m_deletions;
};

// The texts of a memory log, with their types, in order.
inline std::vector<std::string> Texts(const Morvo::CoreUtilities::CMemMessageLog& log, int type = 0)
{
    std::vector<std::string> texts;
    for (int i = 0; i < log.GetEntryCount(); ++i)
        if (log.GetEntry(i).type == type)
            texts.emplace_back(log.GetEntry(i).text.GetString());
    return texts;
}

} // namespace SkinModelTests
