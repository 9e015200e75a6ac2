/*
 * Creates strings, custom properties and groups, and reads the id lists that mark objects as
 * referenced, persistent or exposed. The pre-parse handlers fill m_referenced, and the creating
 * handlers consult it: an id that was not referenced is skipped and still counts as success. A
 * group is added to the model empty, and its members are connected by queued commands.
 */
#include "skin/reader/CSkinModelFactory.h"

#include "core/log/IMessageLog.h"
#include "core/strings/CStringTokenizer.h"
#include "datamodel/objects/CCaptureCustomProperty.h"
#include "datamodel/objects/CCaptureString.h"
#include "skin/model/CObjectsGroup.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/TConnectByRefWithIdCommand.h"
#include "skin/reader/AttributeText.h"

namespace Morvo::AppEngine
{

// A refused add (a taken id, which the dictionary reports) does not fail the
// element.
bool CSkinModelFactory::OnString(const Attributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (!HasText(id))
    {
        Log(Core::IMessageLog::kError, "Cannot create string, id field is empty.");
        return false;
    }
    if (!m_referenced->IsExposed(id))
        return true;
    auto* string = new DataModel::Objects::CCaptureString;
    string->GetStringInfo().SetDefault(attributes.GetValue("default"));
    // The outcome is kept and returned last, so a string with a bad description is still created
    // and added.
    const bool described = ReadObjectInfoAttributes(string->GetStringInfo(), attributes, nullptr);
    // Copies the default into the value once the attributes are in, so default="abc" is also the
    // starting text. Done earlier, it would miss what they set.
    string->SetValue(string->GetInfo().GetDefault());
    // The cast selects the interface the object is registered under, which is also the one that
    // later lookups have to ask for.
    m_model.AddObject(id, static_cast<StringKind::Writable*>(string), m_referenced, 1);
    ApplyPersistentAndExposed(id, attributes);
    return described;
}

bool CSkinModelFactory::OnProperty(const Attributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (!HasText(id))
    {
        Log(Core::IMessageLog::kError, "Cannot create property, id field is empty.");
        return false;
    }
    if (!m_referenced->IsExposed(id))
        return true;
    auto* property = new DataModel::Objects::CCaptureCustomProperty;
    // Same course as OnString, except that a property is given no default or starting value here.
    const bool described = ReadObjectInfoAttributes(property->GetCustomPropertyInfo(), attributes, nullptr);
    m_model.AddObject(id, static_cast<CustomPropertyKind::Writable*>(property), m_referenced, 1);
    ApplyPersistentAndExposed(id, attributes);
    return described;
}

// Members arrive when the deferred commands run, each under its alias (the
// alias list's item at its position) or, without one, its id.
bool CSkinModelFactory::OnGroup(const Attributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (!HasText(id))
    {
        Log(Core::IMessageLog::kError, "Cannot create group, id field is empty.");
        return false;
    }
    if (!m_referenced->IsExposed(id))
        return true;
    auto* group = new CObjectsGroup;
    bool result = ReadObjectInfoAttributes(group->GetObjectInfo(), attributes, nullptr);

    using Command = TConnectByRefWithIdCommand<CObjectsGroup, Runtime::IDynamicObject>;
    const char* ids = attributes.GetValue("object_ids");
    const char* aliases = attributes.GetValue("object_aliases");
    const Core::CCharString idList(ids ? ids : "");
    const Core::CCharString aliasList(aliases ? aliases : "");
    CoreUtilities::CStringTokenizer members(idList, ';');
    CoreUtilities::CStringTokenizer names(aliasList, ';');
    names.First();
    for (members.First(); !members.IsEnd(); members.Next())
    {
        // With object_ids="a;b;c" and object_aliases="x;y", a is connected as x and b as y, while
        // c finds the alias list at its end and goes in with a null alias, so under its own id.
        const char* alias = nullptr;
        if (!names.IsEnd())
        {
            alias = names.GetToken().GetString();
            if (!*alias)
            {
                // An empty alias fails the element, but the member is still queued under its id
                // and the loop goes on.
                Log(Core::IMessageLog::kError, "Cannot create group with empty alias.");
                result = false;
                alias = nullptr;
            }
        }
        AddLinkCommand(
            new Command(m_objects, group, &CObjectsGroup::Connect, members.GetToken().GetString(), alias));
        // Advances only after the command has been given the alias, which keeps the two lists in
        // step, and stops at the end when there are fewer aliases than members.
        if (!names.IsEnd())
            names.Next();
    }

    m_model.AddObject(id, static_cast<DataModel::IObjectsGroup*>(group), m_referenced, 1);
    // A member that leaves the model leaves the group with it.
    group->FollowRemovals(m_objects);
    ApplyPersistentAndExposed(id, attributes);
    return result;
}

bool CSkinModelFactory::OnPersistentObjects(const Attributes& attributes)
{
    const char* list = attributes.GetValue("param_ids");
    // An existing param_ids wins even if it is empty; object_ids is read only when param_ids is
    // absent.
    MarkReferencedList(list ? list : attributes.GetValue("object_ids"), &m_persistentIds);
    return true;
}

bool CSkinModelFactory::OnExposedObjects(const Attributes& attributes)
{
    MarkReferencedList(attributes.GetValue("object_ids"), m_exposed);
    return true;
}

bool CSkinModelFactory::OnPreParseIdLists(const Attributes& attributes)
{
    // Marks both lists, so whichever of them OnPersistentObjects picks is covered.
    MarkReferencedList(attributes.GetValue("object_ids"));
    MarkReferencedList(attributes.GetValue("param_ids"));
    return true;
}

bool CSkinModelFactory::OnPreParseGroup(const Attributes& attributes)
{
    // Members are marked whether or not the group itself is referenced. An unmarked member would
    // be skipped by its own handler, leaving the group's command nothing to connect.
    MarkReferencedList(attributes.GetValue("object_ids"));
    MarkPersistent(attributes);
    return true;
}

} // namespace Morvo::AppEngine
