#pragma once

namespace Morvo::Core
{
class IEventProvider;
}

namespace Morvo::AppEngine
{
class CSkinModel;
}

namespace Morvo::Audio::Plugin
{

// The process-wide table of the models that plug-in objects share, keyed by
// the model file's path (compared byte for byte). Each entry owns its model
// and counts its users. Used only on the model thread, so it takes no lock.
class CSharedModelTable
{
public:
    // The model of `path` with one more use (its event fires), or null when
    // the table has none.
    static AppEngine::CSkinModel* Acquire(const char* path);
    // Files a new model, owned, with one use; false (the model deleted) when
    // the path is taken already.
    static bool Insert(const char* path, AppEngine::CSkinModel* model);
    // Gives one use back; the entry's event fires and the last use deletes
    // the model. Nothing for a path the table does not hold.
    static void Release(const char* path);

    // 0 for a path the table does not hold.
    static int GetUseCount(const char* path);
    // Fired on every acquire after the first and on every release; null for a
    // path the table does not hold.
    static Core::IEventProvider* GetEvent(const char* path);
};

} // namespace Morvo::Audio::Plugin
