#pragma once

#include "core/events/TCommand.h"
#include "core/strings/CCharString.h"

namespace Morvo::AppEngine
{
class ISkinModel;
}

namespace Morvo::Audio::Plugin
{

// Keeps a global model's state in a file of the user's: reads it at
// construction and writes it again on every change of the model's state.
// The file's root is "Global" with one child named after the model (or the
// file's name without its extension). The model, borrowed, must outlive the
// utility; it is meant to be adopted by that model.
class CGlobalModelAutoLoadSaveUtility
{
public:
    CGlobalModelAutoLoadSaveUtility(AppEngine::ISkinModel* model, const char* file);
    // Stops listening; writes nothing.
    ~CGlobalModelAutoLoadSaveUtility();
    CGlobalModelAutoLoadSaveUtility(const CGlobalModelAutoLoadSaveUtility&) = delete;
    CGlobalModelAutoLoadSaveUtility& operator=(const CGlobalModelAutoLoadSaveUtility&) = delete;

    const char* GetElementName() const { return m_elementName.GetString(); }

private:
    void OnStateChanged();
    // Written beside the file and renamed over it, so an interrupted write
    // never leaves half a file. A failure is not reported.
    void Save();

    AppEngine::ISkinModel* m_model;
    bool m_dirty = false;
    Core::CCharString m_file;
    Core::CCharString m_elementName;
    Core::TCommand<CGlobalModelAutoLoadSaveUtility> m_onStateChanged;
};

} // namespace Morvo::Audio::Plugin
