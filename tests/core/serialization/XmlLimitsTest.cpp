#include "core/serialization/CXmlDataObject.h"
#include "core/serialization/XmlLimits.h"

#include <gtest/gtest.h>

#include <string>

using namespace Morvo::Serialization;

namespace
{
// Names of `prefix` and a number, which the parser compares byte by byte
// up to the number.
std::string Element(int attributes, const std::string& prefix = "a")
{
    std::string text = "<R";
    for (int a = 0; a < attributes; ++a)
        text += " " + prefix + std::to_string(a) + "=\"x\"";
    return text + "/>";
}

std::string Crowded(int elements, int attributes)
{
    std::string text = "<R>";
    const std::string element = "<e" + Element(attributes).substr(2);
    for (int e = 0; e < elements; ++e)
        text += element;
    return text + "</R>";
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
        // Each crowded element costs the parser's duplicate check time
        // quadratic in its attributes, and the document has a budget for all.
        {"two crowded elements", Crowded(2, kMaxXmlAttributesPerElement), ""},
        {"three crowded elements", Crowded(3, kMaxXmlAttributesPerElement), "crowded"},
        {"many elements of many attributes", Crowded(20, 1024), ""},
        {"long names alike but for their end", Element(kMaxXmlAttributesPerElement, std::string(256, 'n')),
         "crowded"},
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

// Hundreds of elements just under the limit of attributes each, 16 MB: the
// parser would spend most of a minute on them; the pass refuses them at once.
TEST(XmlLimitsTest, ADocumentOfManyCrowdedElementsIsRefusedBeforeParsing)
{
    const std::string text = Crowded(400, kMaxXmlAttributesPerElement - 6);
    ASSERT_GT(text.size(), size_t(15000000));
    CXmlDataObject document("R", kXmlModeAttributes);
    EXPECT_FALSE(document.LoadFromText(text.data(), text.size()));
    EXPECT_EQ(
        document.GetLoadError(),
        "too crowded with attributes: checking them for duplicates would compare more than 134217728 bytes "
        "of names");
    EXPECT_STREQ(document.GetName(), "");
}
