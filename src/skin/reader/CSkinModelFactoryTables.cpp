#include "skin/reader/CSkinModelFactory.h"

#include "skin/reader/SkinModelFactoryHandlers.h"

namespace Morvo::AppEngine
{

// The registration order is the element table's; each topic's elements
// take their places in it.
void CSkinModelFactory::RegisterElementHandlers()
{
    auto begin = [this](const char* name, SkinModelFactoryBeginMember member)
    {
        RegisterSkinModelFactoryHandler(m_parser, name, this, member);
    };
    auto end = [this](const char* name, SkinModelFactoryEndMember member)
    {
        RegisterSkinModelFactoryEndHandler(m_parser, name, this, member);
    };

    begin("MODEL", &CSkinModelFactory::OnModelBegin);
    end("MODEL", &CSkinModelFactory::OnModelEnd);
    begin("PARAM", &CSkinModelFactory::OnParam);
    begin("FORMULA_PARAM", &CSkinModelFactory::OnFormulaParam);
    begin("PARAM_ANIMATOR", &CSkinModelFactory::OnParamAnimator);
}

void CSkinModelFactory::RegisterPreParseHandlers()
{
    auto begin = [this](const char* name, SkinModelFactoryBeginMember member)
    {
        RegisterSkinModelFactoryHandler(m_parser, name, this, member);
    };

    begin("MODEL", &CSkinModelFactory::OnPreParseModel);
    begin("PARAM", &CSkinModelFactory::OnPreParseObject);
    begin("PARAM_ANIMATOR", &CSkinModelFactory::OnPreParseParamAnimator);
    begin("FORMULA_PARAM", &CSkinModelFactory::OnPreParseFormulaParam);
}

} // namespace Morvo::AppEngine
