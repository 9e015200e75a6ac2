/*
 * Gives the data model tests an event recorder and three counted value classes. The log puts one
 * listener on each watched event and appends that event's name at every notification, so a test
 * can compare a whole sequence at once. The counted classes raise a static count in both
 * constructors and lower it in the destructor, so a count that returns to zero shows that every
 * clone was deleted. The log reaches its providers again when it is destroyed, so they must
 * outlive it unless Forget is called first.
 */
#pragma once

#include "core/events/ICommand.h"
#include "core/events/IEventProvider.h"
#include "core/serialization/IDynamicPropertyValue.h"
#include "math/functions/IBinaryFunction.h"
#include "math/functions/IFunction.h"

#include <functional>
#include <list>
#include <string>
#include <vector>

namespace DataModelTests
{

// Records the notifications of several events, in order, under their names;
// an optional action runs inside the listener. Listeners are removed when the
// log goes.
class EventLog
{
public:
    EventLog() = default;
    // Copying is off because each listener is registered by address and points back to its own
    // log.
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;
    ~EventLog()
    {
        for (Listener& listener : m_listeners)
            listener.provider->RemoveListener(static_cast<Morvo::Core::ICommand*>(&listener));
    }

    // The provider is used at once without a null check, so it must exist. The action may be left
    // empty.
    void Watch(Morvo::Core::IEventProvider* provider, std::string name, std::function<void()> action = {})
    {
        // The listener is stored first and registered from its final place in the list;
        // registering the temporary would leave the provider with a dead address.
        m_listeners.push_back(Listener(this, provider, std::move(name), std::move(action)));
        provider->AddListener(m_listeners.back());
    }

    // Drops the listeners without removing them, for events that are gone.
    void Forget() { m_listeners.clear(); }

    std::vector<std::string> entries;

private:
    struct Listener : Morvo::Core::ICommand
    {
        Listener(EventLog* log, Morvo::Core::IEventProvider* provider, std::string name,
                 std::function<void()> action)
            : log(log), provider(provider), name(std::move(name)), action(std::move(action))
        {
        }
        // The action runs before the name is recorded. If the action for "a" fires a watched event
        // "b", the entries read b, a.
        void Execute() override
        {
            if (action)
                action();
            log->entries.push_back(name);
        }
        EventLog* log;
        Morvo::Core::IEventProvider* provider;
        std::string name;
        std::function<void()> action;
    };
    // A list keeps its elements in place as it grows. A vector could move them and break the
    // addresses held by the providers.
    std::list<Listener> m_listeners;
};

// A line a * x whose instances are counted, so a test sees every clone and
// every deletion.
class CountingFunction : public virtual Morvo::Math::IFunction
{
public:
    explicit CountingFunction(double slope = 1.0) : slope(slope) { ++live; }
    // Written out because the implicit copy constructor would not raise the count while the
    // destructor still lowers it: one object and one copy would end at -1.
    CountingFunction(const CountingFunction& other) : slope(other.slope) { ++live; }
    ~CountingFunction() override { --live; }

    double Evaluate(double x) const override { return slope * x; }
    // Goes through the copy constructor, so the clone keeps the slope and is counted. The caller
    // must delete it.
    IFunction* Clone() const override { return new CountingFunction(*this); }
    const char* GetTypeId() const override { return "CountingFunction"; }
    // Both serialization methods report success without touching the stream, so a slope does not
    // survive a round trip.
    bool SerializeTo(Morvo::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream&) override { return true; }

    double slope;
    // One count for the whole program: an instance leaked by one test also shifts the count that a
    // later test reads.
    static inline int live = 0;
};

// a * x + y, counted like CountingFunction.
class CountingBinaryFunction : public virtual Morvo::Math::IBinaryFunction
{
public:
    explicit CountingBinaryFunction(double slope = 1.0) : slope(slope) { ++live; }
    CountingBinaryFunction(const CountingBinaryFunction& other) : slope(other.slope) { ++live; }
    ~CountingBinaryFunction() override { --live; }

    // The slope applies to x alone: with slope 2, x = 3 and y = 1 the result is 7.
    double Evaluate(double x, double y) const override { return slope * x + y; }
    IBinaryFunction* Clone() const override { return new CountingBinaryFunction(*this); }
    const char* GetTypeId() const override { return "CountingBinaryFunction"; }
    bool SerializeTo(Morvo::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream&) override { return true; }

    double slope;
    static inline int live = 0;
};

// A custom value holding one number, counted like CountingFunction; Equals
// compares the numbers.
class CountingValue : public virtual Morvo::DataModel::Objects::IDynamicPropertyValue
{
public:
    explicit CountingValue(int content = 0) : content(content) { ++live; }
    CountingValue(const CountingValue& other) : content(other.content) { ++live; }
    ~CountingValue() override { --live; }

    // Both forms return null whatever id is asked for.
    const Morvo::Runtime::IDynamicObject* GetInterface(const char*) const override { return nullptr; }
    Morvo::Runtime::IDynamicObject* GetInterface(const char*) override { return nullptr; }
    const char* GetTypeId() const override { return "CountingValue"; }
    bool SerializeTo(Morvo::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream&) override { return true; }
    IDynamicPropertyValue* Clone() const override { return new CountingValue(*this); }
    bool Equals(const IDynamicPropertyValue& other) const override
    {
        // For a value of another class the cast gives null, and the && then yields false before
        // content is read.
        const auto* value = dynamic_cast<const CountingValue*>(&other);
        return value && value->content == content;
    }

    int content;
    static inline int live = 0;
};

} // namespace DataModelTests
