/*
 * Turns ACTION elements of a registered custom type into model actions over two passes.
 * PreParseAction connects a throwaway action just to learn which ids it asks for; CreateAction
 * later builds the lasting one, puts it into the model and queues a CCustomActionConnect. The
 * connection is deferred because the action may refer to objects created after it.
 */
#include "skin/reader/CCustomActionType.h"

#include "core/log/IMessageLog.h"
#include "datamodel/binding/IConstActionWrapper.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/ISkinModelExposure.h"
#include "skin/reader/CAppModelConnects.h"
#include "skin/reader/CCustomActionWrapper.h"
#include "skin/reader/CSkinModelFactory.h"

#include <memory>
#include <string>

namespace Morvo::AppEngine
{

CCustomActionType::CCustomActionType(const char* name, ICustomActionFactory* factory,
                                     CSkinModelFactory& reader, bool owned)
    : m_name(name), m_factory(factory, owned), m_reader(reader)
{
}

bool CCustomActionType::PreParseAction(const Containers::IConstNamedAttributes& attributes)
{
    const std::unique_ptr<ICustomAction> action(m_factory.Get()->Create(attributes));
    if (!action)
        return false;
    // Lookups in this pass return null, so complaints about missing objects would be false alarms;
    // the log is detached before Connect and put back afterwards.
    Core::IMessageLog* previous = action->SetMessageLog(nullptr);
    CPreProAppModel model(m_reader);
    action->Connect(model);
    action->Disconnect();
    action->SetMessageLog(previous);
    return true;
}

// The wrapper owns the action from the start: every early return releases
// both.
bool CCustomActionType::CreateAction(const Containers::IConstNamedAttributes& attributes)
{
    ICustomAction* action = m_factory.Get()->Create(attributes);
    if (!action)
        return false;
    auto wrapper = std::make_unique<CCustomActionWrapper>(action);

    const char* id = attributes.GetValue("id");
    if (!id || !*id)
    {
        const std::string text =
            std::string("Cannot create action of type ") + GetName() + ": id field is empty.";
        m_reader.GetMessageLog().Log(Core::IMessageLog::kError, text.c_str(), 0);
        return false;
    }
    // An unreferenced id counts as success: the wrapper goes out of scope here and deletes the
    // action with it.
    if (!m_reader.GetReferencedObjects()->IsExposed(id))
        return true;

    m_reader.AddLinkCommand(new CCustomActionConnect(m_reader, action));
    m_reader.ReadEnabledAttribute(wrapper.get(), attributes, nullptr);
    m_reader.ReadObjectInfoAttributes(wrapper->GetWritableInfo(), attributes, nullptr);
    m_reader.GetModel().AddObject(id, static_cast<DataModel::IConstActionWrapper*>(wrapper.release()),
                                  m_reader.GetReferencedObjects(), 1);
    return true;
}

} // namespace Morvo::AppEngine

bool CCustomActionConnect::Execute()
{
    // The reader's log is lent just for Connect and then swapped back, so the action is not left
    // with a log it may outlive.
    Morvo::Core::IMessageLog* previous = m_action->SetMessageLog(&m_reader.GetMessageLog());
    Morvo::AppEngine::CLinkAppModel model(m_reader);
    const bool connected = m_action->Connect(model);
    m_action->SetMessageLog(previous);
    return connected;
}
