/*
 * Loads the model from its XML file and only then subscribes to its persistent-changed event; from
 * there on each event marks the state dirty and saves at once. The element name is settled before
 * the load and used for reading and writing alike, so a saved state is found again under the same
 * name.
 */
#include "skin/plugin/CGlobalModelAutoLoadSaveUtility.h"

#include "core/serialization/CXmlDataObject.h"
#include "core/system/CFilePath.h"
#include "core/system/FileOperations.h"
#include "skin/model/ISkinModel.h"

#include <cstdio>
#include <memory>
#include <string>

namespace Morvo::Audio::Plugin
{

CGlobalModelAutoLoadSaveUtility::CGlobalModelAutoLoadSaveUtility(AppEngine::ISkinModel* model,
                                                                 const char* file)
    : m_model(model), m_file(file), m_onStateChanged(this, &CGlobalModelAutoLoadSaveUtility::OnStateChanged)
{
    const char* name = m_model ? m_model->GetName() : nullptr;
    // An empty name counts as no name.
    if (name && *name)
        m_elementName = name;
    else
    {
        const std::unique_ptr<char[]> stem(System::CFilePath(m_file).GetNameWithoutExtension());
        m_elementName = stem.get();
    }
    if (!m_model)
        return;
    Serialization::CXmlDataObject xml("Global", Serialization::kXmlModeAttributes);
    if (xml.LoadFromFile(m_file.GetString()))
        xml.ReadObject(m_elementName.GetString(), *m_model);
    // Subscribed after the load, so changes made by reading the file do not write it straight
    // back.
    m_model->GetPersistentChangedEvent().AddListener(m_onStateChanged);
}

CGlobalModelAutoLoadSaveUtility::~CGlobalModelAutoLoadSaveUtility()
{
    if (m_model)
        m_model->GetPersistentChangedEvent().RemoveListener(&m_onStateChanged);
}

void CGlobalModelAutoLoadSaveUtility::OnStateChanged()
{
    m_dirty = true;
    Save();
}

void CGlobalModelAutoLoadSaveUtility::Save()
{
    if (!m_dirty)
        return;
    // Cleared before the write, so a failed save is tried again only on the next change.
    m_dirty = false;
    Serialization::CXmlDataObject xml("Global", Serialization::kXmlModeAttributes);
    if (!xml.WriteObject(m_elementName.GetString(), *m_model))
        return;
    const std::string temporary = std::string(m_file.GetString()) + ".saving";
    if (!xml.SaveToFile(temporary.c_str()) || std::rename(temporary.c_str(), m_file.GetString()) != 0)
        System::RemoveFile(temporary.c_str());
}

} // namespace Morvo::Audio::Plugin
