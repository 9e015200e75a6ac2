#pragma once

#include "core/events/ICommand.h"
#include "core/events/IEventProvider.h"

#include <memory>
#include <string>

namespace DspTests
{

// Counts the notifications of one event provider while it lives.
class NotificationCounter : public Morvo::Core::ICommand
{
public:
    explicit NotificationCounter(Morvo::Core::IEventProvider& provider) : m_provider(provider)
    {
        m_provider.AddListener(this);
    }
    ~NotificationCounter() override { m_provider.RemoveListener(static_cast<ICommand*>(this)); }
    NotificationCounter(const NotificationCounter&) = delete;
    NotificationCounter& operator=(const NotificationCounter&) = delete;

    void Execute() override { ++count; }

    int count = 0;

private:
    Morvo::Core::IEventProvider& m_provider;
};

// Takes over a new[] text handed out by a converter.
inline std::string TakeText(char* text)
{
    std::unique_ptr<char[]> owned(text);
    return owned ? std::string(owned.get()) : std::string("<null>");
}

// The text of `converter` for `value`.
template <class Converter>
std::string TextOf(const Converter& converter, double value)
{
    char* text = nullptr;
    converter.ValueToText(value, &text);
    return TakeText(text);
}

} // namespace DspTests
