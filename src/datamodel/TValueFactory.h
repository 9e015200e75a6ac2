#pragma once

#include "core/events/TIValueFactory.h"
#include "core/events/TValue.h"

#include <cstring>
#include <type_traits>

namespace Morvo::DataModel
{

// An object value or a text behind the factory interfaces: readers get a
// copy they own (null while nothing is held). The holder itself is open to
// its owner, who may point it at an object it does not own.
template <class T, class TEventProvider>
class TValueFactory : public virtual Core::TIValueFactory<T>
{
public:
    using Copy = typename Core::TIValueFactory<T>::Copy;
    using Holder = Core::TValue<T, TEventProvider>;

    TValueFactory() = default;
    TValueFactory(const TValueFactory&) = delete;
    TValueFactory& operator=(const TValueFactory&) = delete;

    Core::IEventProvider* GetValueChangedEvent() const override { return m_value.GetValueChangedEvent(); }

    Copy CreateValue() const override
    {
        if constexpr (std::is_same_v<T, const char*>)
        {
            const char* text = m_value.GetValue();
            if (!text)
                return nullptr;
            const size_t size = std::strlen(text) + 1;
            char* copy = new char[size];
            std::memcpy(copy, text, size);
            return copy;
        }
        else
        {
            const auto* object = m_value.Get();
            return object ? object->Clone() : nullptr;
        }
    }

    void SetValue(T value) override { m_value.SetValue(value); }

    Holder& GetHolder() { return m_value; }
    const Holder& GetHolder() const { return m_value; }

private:
    Holder m_value;
};

} // namespace Morvo::DataModel
