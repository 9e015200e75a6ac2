/*
 * Replaces the surroundings of the skin model with fakes that record what is done to them, so that
 * tests can check the order of calls and the number of deletions. Links and proxies write to one
 * log owned by the test, which puts calls on different objects into a single sequence. Deletion
 * counts are kept outside the counted objects, since they are read after those objects are gone.
 * Logs and counters are borrowed and must outlive the fakes that refer to them.
 */
#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/TArgEventProvider.h"
#include "datamodel/binding/IDisconnectAndPause.h"
#include "datamodel/objects/CCaptureParam.h"
#include "skin/model/IAppScriptEngine.h"
#include "skin/model/ICollection.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/ISkinModelExposure.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace SkinModelTests
{

// One order log shared by the fakes: "pause 1", "update p", ...
using OrderLog = std::vector<std::string>;

// Exposes exactly the paths it holds, prefixes not implied.
class ExactExposure : public Morvo::AppEngine::ISkinModelExposure
{
public:
    explicit ExactExposure(std::set<std::string> paths) : m_paths(std::move(paths)) {}
    void AddExposedPath(const char* path) override { m_paths.insert(path); }
    // Compares whole paths: holding "a/b" exposes neither "a" nor "a/b/c". The null check comes
    // first because the lookup builds a std::string from the path.
    bool IsExposed(const char* path) const override { return path && m_paths.count(path); }
    void Export(ISkinModelExposure&, const char*, const char*) const override {}

private:
    std::set<std::string> m_paths;
};

// Logs each call together with the name of the link, so a link named "1" leaves "pause 1", "resume
// 1" and "disconnect 1". The deletion counter is optional; with null, deletions go uncounted.
class FakeLink : public Morvo::DataModel::IDisconnectAndPause
{
public:
    FakeLink(OrderLog& log, std::string name, int* deletions = nullptr)
        : m_log(log), m_name(std::move(name)), m_deletions(deletions)
    {
    }
    ~FakeLink() override
    {
        if (m_deletions)
            ++*m_deletions;
    }
    void Pause(bool pause) override { m_log.push_back((pause ? "pause " : "resume ") + m_name); }
    void Disconnect() override { m_log.push_back("disconnect " + m_name); }

private:
    OrderLog& m_log;
    std::string m_name;
    int* m_deletions;
};

// A parameter that mirrors nothing but logs its proxy calls.
class FakeProxy : public Morvo::DataModel::Objects::CCaptureParam,
                  public virtual Morvo::AppEngine::ParamKind::TimerProxy
{
public:
    FakeProxy(OrderLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void UpdateValue() override
    {
        m_log.push_back("update " + m_name);
        // The call is logged even if nothing is delivered. While updates are disabled a pending
        // value is kept, and the first update after enabling them sets it. Clearing the pointer
        // makes the delivery happen once, so later updates only log.
        if (m_pending && m_enabled)
        {
            SetValue(*m_pending);
            m_pending = nullptr;
        }
    }
    void EnableUpdates(bool enable) override
    {
        m_enabled = enable;
        m_log.push_back(std::string(enable ? "enable " : "disable ") + m_name);
    }
    void SetRefreshTime(int ms) override { m_refresh = ms; }
    int GetRefreshTime() const override { return m_refresh; }
    // A value from the other side, delivered by the next update.
    void Arrive(const double* value) { m_pending = value; }

private:
    OrderLog& m_log;
    std::string m_name;
    // Points to a double owned by the test and is read only on delivery. The double must live
    // until then, and a change made to it in the meantime is what arrives. A second arrival before
    // the update replaces the first.
    const double* m_pending = nullptr;
    bool m_enabled = true;
    int m_refresh = 0;
};

class FakeCollection : public Morvo::DataModel::ICollection
{
public:
    explicit FakeCollection(int* deletions = nullptr) : m_deletions(deletions) {}
    ~FakeCollection() override
    {
        if (m_deletions)
            ++*m_deletions;
    }
    int GetCount() const override { return m_count; }
    // Stores the count before notifying, so a listener that asks for it gets the new number.
    // Setting the same count again notifies too. The changing event is not raised here.
    void SetCount(int count) override
    {
        m_count = count;
        m_countChanged.Notify();
    }
    void Disconnect() override { ++disconnects; }
    Morvo::Core::TIArgEventProvider<int>& GetCountChangingEvent() override { return m_countChanging; }
    Morvo::Core::IEventProvider& GetCountChangedEvent() override { return m_countChanged; }
    bool PreCompile() override { return true; }
    int disconnects = 0;

private:
    int* m_deletions;
    int m_count = 0;
    Morvo::Core::TArgEventProvider<int> m_countChanging;
    Morvo::Core::CEventProvider m_countChanged;
};

// Reports success for both script steps without looking at the objects, and counts into integers
// it borrows.
class FakeEngine : public Morvo::AppEngine::IAppScriptEngine
{
public:
    FakeEngine(int& disconnects, int& deletions) : m_disconnects(disconnects), m_deletions(deletions) {}
    ~FakeEngine() override { ++m_deletions; }
    void Disconnect() override { ++m_disconnects; }
    bool PreCompileScriptModel(const Morvo::AppEngine::IConstSkinDynamicObjectsDictionary&) override
    {
        return true;
    }
    bool BuildScriptModel(const Morvo::AppEngine::IConstSkinDynamicObjectsDictionary&) override
    {
        return true;
    }

private:
    int& m_disconnects;
    int& m_deletions;
};

// The counters add up over all engines made here. The engines hold references to them, so the
// factory must outlive its engines.
class FakeEngineFactory : public Morvo::AppEngine::IAppScriptEngineFactory
{
public:
    Morvo::AppEngine::IAppScriptEngine* Create() override
    {
        ++created;
        // The factory keeps no pointer to the engine; deleting it is up to the caller.
        return new FakeEngine(disconnects, deletions);
    }
    int created = 0;
    int disconnects = 0;
    int deletions = 0;
};

// Counts the deletions of any object kind.
template <class T>
class Counted : public T
{
public:
    template <class... A>
    explicit Counted(int& deletions, A&&... args) : T(std::forward<A>(args)...), m_deletions(deletions)
    {
    }
    // The override requires T to have a virtual destructor, so a deletion through a base pointer
    // is counted as well.
    ~Counted() override { ++m_deletions; }

private:
    int& m_deletions;
};

} // namespace SkinModelTests
