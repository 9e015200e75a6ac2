#include "core/serialization/CXmlDataObject.h"
#include "core/serialization/XmlLimits.h"

#include <gtest/gtest.h>

#include <string>

using namespace Morvo::Serialization;

namespace
{
std::string Element(int attributes)
{
    std::string text = "<R";
    for (int a = 0; a < attributes; ++a)
        text += " a" + std::to_string(a) + "=\"x\"";
    return text + "/>";
}

std::string Elements(int count)
{
    std::string text = "<R>";
    for (int e = 1; e < count; ++e)
        text += "<e/>";
    return text + "</R>";
}
} // namespace

TEST(XmlLimitsTest, CountsAttributesAndElementsWhereTheParserWould)
{
    struct SCase
    {
        const char* name;
        std::string text;
        const char* breaks; // empty: within the limits
    };
    const SCase cases[] = {
        {"attributes at the limit", Element(kMaxXmlAttributesPerElement), ""},
        {"one attribute more", Element(kMaxXmlAttributesPerElement + 1), "attributes"},
        {"elements at the limit", Elements(kMaxXmlElements), ""},
        {"one element more", Elements(kMaxXmlElements + 1), "elements"},
        // Signs inside values, comments, CDATA and declarations are no markup.
        {"quoted", "<R a=\"x=y>z\" b='<c d=e>'/>", ""},
        {"hidden", "<?xml version=\"1.0\"?><!-- <a b=c> --><R><![CDATA[<x y=z>]]></R>", ""},
        {"unterminated", "<R a=\"", ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string error = CheckXmlLimits(c.text);
        if (*c.breaks)
            EXPECT_NE(error.find(c.breaks), std::string::npos) << error;
        else
            EXPECT_EQ(error, "");
    }
    // The document refuses what breaks them before parsing it.
    CXmlDataObject document("R", kXmlModeAttributes);
    const std::string crowded = Element(kMaxXmlAttributesPerElement + 1);
    EXPECT_FALSE(document.LoadFromText(crowded.data(), crowded.size()));
    EXPECT_EQ(document.GetLoadError(), "an element with more than 4096 attributes");
}
