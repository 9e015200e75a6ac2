#pragma once

#include "core/events/TCommand.h"
#include "datamodel/binding/TICaptureObjectWrapper.h"
#include "datamodel/objects/CCaptureString.h"
#include "dsp/descriptions/CEnumToText.h"

#include <memory>

namespace Morvo::DataModel::Objects
{

class IParamInfo;

// A string whose text is a ";"-separated list of value names for one
// parameter description: each stored text rebuilds the names, the first one
// standing for the description's minimum rounded half away from zero, and
// installs them as the description's value-to-text (a non-empty list), else
// the fallback, else the empty list. Moving the minimum moves the names.
//
// The fallback is owned from construction. The description is borrowed and
// must outlive the builder or be let go with Disconnect; what the builder
// installs stays the builder's, so on letting go, a description still
// showing one of its converters gets a clone of it, owned by the
// description. A null description makes a plain string.
class CParamTextEnumValueBuilderString : public CCaptureString,
                                         public virtual TICaptureObjectWrapper<const char*, IConstStringInfo>
{
public:
    CParamTextEnumValueBuilderString(IParamInfo* info, IParamValueToText* fallback);
    CParamTextEnumValueBuilderString(const CParamTextEnumValueBuilderString&) = delete;
    CParamTextEnumValueBuilderString& operator=(const CParamTextEnumValueBuilderString&) = delete;
    ~CParamTextEnumValueBuilderString() override;

    // Matching typed names; neither rebuilds nor notifies.
    void SetCaseSensitive(bool caseSensitive) { m_enumTexts.SetCaseSensitive(caseSensitive); }
    const CEnumToText& GetEnumTexts() const { return m_enumTexts; }

    // Leaves and forgets the description; it keeps showing the names.
    void Disconnect() override;

protected:
    void StoreValue(const char* text) override;

private:
    int FirstValue() const;
    void OnInfoChanged();
    void LetGoOfInfo();

    CEnumToText m_enumTexts;
    std::unique_ptr<IParamValueToText> m_fallback;
    IParamInfo* m_info;
    Core::TCommand<CParamTextEnumValueBuilderString> m_infoCommand;
};

} // namespace Morvo::DataModel::Objects
