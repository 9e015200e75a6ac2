/*
 * Tests an XML document that stores named values in one of three layouts: as attributes, as
 * elements named after the key, or as elements named after the kind with the key in a "name"
 * attribute. Most tests write or load a document, then compare its text or read the values back,
 * often in a loop over the modes. Expected texts are exact, so a change in layout, number format
 * or value order shows up here. Other tests fix what a failing read, write or load leaves
 * untouched, and that repeated lookups stay right while the document changes.
 */
#include "XmlTestObjects.h"
#include "support/CommaLocale.h"
#include "system/TempFolder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>

using namespace XmlTest;

namespace
{

constexpr char kDeclaration[] = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// The nested object of the layout examples, also used where a test just needs some child object to
// write.
struct InputParams : ISerialize
{
    bool SerializeTo(IWriteDataStream& stream) const override
    {
        return stream.WriteInt("count", 1) && stream.WriteDouble("p0", 0.5);
    }
};

// The preset of the layout examples.
void WritePreset(CXmlDataObject& xml)
{
    // These asserts return from this helper only; a caller goes on and then fails on the text it
    // compares. The order of the writes is the order of the values in the expected layouts.
    ASSERT_TRUE(xml.WriteInt("version", 4));
    ASSERT_TRUE(xml.WriteString("progName", "Default Settings"));
    ASSERT_TRUE(xml.WriteObject("inputParams", InputParams()));
}

// One mode with its two expected bodies: compact as TextOf returns it, indented as SaveToFile
// writes it. Both leave out the XML declaration, which the tests put in front.
struct Layout
{
    int mode;
    const char* compact;
    const char* indented;
};

// The same three writes in each mode. Version 4 becomes an attribute of the root, an element named
// version, or an INTEGER element whose name attribute is "version". Even in attribute mode the
// nested object is a child element, since an attribute can hold only text.
const Layout kPresetLayouts[] = {
    {kXmlModeAttributes,
     R"(<Preset version="4" progName="Default Settings"><inputParams count="1" p0="0.5"/></Preset>)",
     "<Preset version=\"4\" progName=\"Default Settings\">\n"
     "    <inputParams count=\"1\" p0=\"0.5\"/>\n"
     "</Preset>\n"},
    {kXmlModeElements,
     "<Preset><version>4</version><progName>Default Settings</progName>"
     "<inputParams><count>1</count><p0>0.5</p0></inputParams></Preset>",
     "<Preset>\n"
     "    <version>4</version>\n"
     "    <progName>Default Settings</progName>\n"
     "    <inputParams>\n"
     "        <count>1</count>\n"
     "        <p0>0.5</p0>\n"
     "    </inputParams>\n"
     "</Preset>\n"},
    {kXmlModeTypedElements,
     R"(<Preset><INTEGER name="version">4</INTEGER><STRING name="progName">Default Settings</STRING>)"
     R"(<OBJECT name="inputParams"><INTEGER name="count">1</INTEGER><DOUBLE name="p0">0.5</DOUBLE></OBJECT>)"
     R"(</Preset>)",
     "<Preset>\n"
     "    <INTEGER name=\"version\">4</INTEGER>\n"
     "    <STRING name=\"progName\">Default Settings</STRING>\n"
     "    <OBJECT name=\"inputParams\">\n"
     "        <INTEGER name=\"count\">1</INTEGER>\n"
     "        <DOUBLE name=\"p0\">0.5</DOUBLE>\n"
     "    </OBJECT>\n"
     "</Preset>\n"},
};

using XmlDataObjectFiles = TempFolderTest;

} // namespace

TEST_F(XmlDataObjectFiles, PresetLayoutsPrintCompactAndSaveIndentedInEveryMode)
{
    for (const Layout& layout : kPresetLayouts)
    {
        SCOPED_TRACE(layout.mode);
        CXmlDataObject xml("Preset", layout.mode);
        WritePreset(xml);
        EXPECT_EQ(TextOf(xml), std::string(kDeclaration) + layout.compact);
        ASSERT_TRUE(xml.SaveToFile(PathOf("preset.xml").c_str()));
        // The saved file has a line break after the declaration, while the text form compared
        // above runs on without one.
        EXPECT_EQ(ReadFile("preset.xml"), std::string(kDeclaration) + "\n" + layout.indented);
    }
}

TEST(CXmlDataObjectTest, PresetLayoutsLoadBackCompactAndIndented)
{
    for (const Layout& layout : kPresetLayouts)
        for (const char* body : {layout.compact, layout.indented})
        {
            SCOPED_TRACE(body);
            // The document starts with the root "Other" but loads one named "Preset": the load
            // takes over the root from the text and does not insist on the name given here.
            CXmlDataObject xml("Other", layout.mode);
            // Puts a line break before the compact body as well, so white space between the
            // declaration and the root must be accepted.
            const std::string text = std::string(kDeclaration) + "\n" + body;
            ASSERT_TRUE(xml.LoadFromText(text.c_str(), text.size()));
            int version = 0;
            EXPECT_TRUE(xml.ReadInt("version", version));
            EXPECT_EQ(version, 4);
            EXPECT_EQ(StringOf(xml, "progName"), "Default Settings");
            struct : IDeSerialize
            {
                int count = 0;
                double p0 = 0;
                bool DeSerializeFrom(const IReadDataStream& stream) override
                {
                    return stream.ReadInt("count", count) && stream.ReadDouble("p0", p0);
                }
            } params;
            EXPECT_TRUE(xml.ReadObject("inputParams", params));
            EXPECT_EQ(params.count, 1);
            EXPECT_EQ(params.p0, 0.5);
        }
}

TEST(CXmlDataObjectTest, FreshDocumentIsTheDeclarationAndAnEmptyRoot)
{
    CXmlDataObject xml("ClipboardData", kXmlModeAttributes);
    // With no values written, the root is printed as a self-closing tag.
    EXPECT_EQ(TextOf(xml), std::string(kDeclaration) + "<ClipboardData/>");
    EXPECT_FALSE(xml.IsIncremental());
    EXPECT_EQ(xml.GetAttributes(), nullptr);
}

TEST(CXmlDataObjectTest, NumbersAreWrittenInTheClassicLocaleWithTheirPrecision)
{
    struct Case
    {
        std::function<bool(CXmlDataObject&)> write;
        const char* text;
    };
    // Floats are written with up to 11 significant digits and doubles with up to 20, without
    // trailing zeros: 0.1 shows the error of its binary form, as 0.10000000149 or
    // 0.10000000000000000555, while 0.5 stays short. A number whose integer part needs more digits
    // than that, such as 1e21, switches to an exponent. Bools are written as 1 and 0.
    const Case cases[] = {
        {[](CXmlDataObject& x) { return x.WriteFloat("v", 0.1f); }, "0.10000000149"},
        {[](CXmlDataObject& x) { return x.WriteDouble("v", 0.1); }, "0.10000000000000000555"},
        {[](CXmlDataObject& x) { return x.WriteDouble("v", 0.5); }, "0.5"},
        {[](CXmlDataObject& x) { return x.WriteDouble("v", 1234567.0); }, "1234567"},
        {[](CXmlDataObject& x) { return x.WriteDouble("v", 1e21); }, "1e+21"},
        {[](CXmlDataObject& x) { return x.WriteDouble("v", -DBL_MAX); }, "-1.7976931348623157081e+308"},
        {[](CXmlDataObject& x) { return x.WriteDouble("v", DBL_TRUE_MIN); }, "4.9406564584124654418e-324"},
        {[](CXmlDataObject& x) { return x.WriteFloat("v", FLT_MAX); }, "3.4028234664e+38"},
        {[](CXmlDataObject& x) { return x.WriteFloat("v", FLT_TRUE_MIN); }, "1.4012984643e-45"},
        {[](CXmlDataObject& x) { return x.WriteInt("v", -1234567); }, "-1234567"},
        {[](CXmlDataObject& x) { return x.WriteInt("v", INT32_MIN); }, "-2147483648"},
        {[](CXmlDataObject& x) { return x.WriteInt64("v", INT64_MIN); }, "-9223372036854775808"},
        {[](CXmlDataObject& x) { return x.WriteInt64("v", INT64_MAX); }, "9223372036854775807"},
        {[](CXmlDataObject& x) { return x.WriteBool("v", true); }, "1"},
        {[](CXmlDataObject& x) { return x.WriteBool("v", false); }, "0"},
    };
    // Has to come before the writes: under a locale with a decimal comma, a writer that followed
    // the process locale would print 0,5 and break the expected texts.
    USE_COMMA_LOCALE_OR_SKIP();
    for (const Case& c : cases)
    {
        CXmlDataObject xml("R", kXmlModeElements);
        ASSERT_TRUE(c.write(xml));
        EXPECT_EQ(TextOf(xml), std::string(kDeclaration) + "<R><v>" + c.text + "</v></R>");
    }
}

TEST(CXmlDataObjectTest, ExtremeNumbersRoundTrip)
{
    USE_COMMA_LOCALE_OR_SKIP();
    CXmlDataObject xml("R", kXmlModeAttributes);
    // Covers the largest and smallest magnitudes, including subnormals, negative zero, and
    // fractions with no exact binary form, which come back equal only if enough digits are
    // written.
    const double doubles[] = {DBL_MAX, -DBL_MAX, DBL_MIN, DBL_TRUE_MIN, -0.0, 0.1, 1.0 / 3.0};
    const float floats[] = {FLT_MAX, FLT_MIN, FLT_TRUE_MIN, 0.1f, -1.0f / 3.0f};
    for (double d : doubles)
    {
        // 42 is not among the tested values, so a read that reports success without storing
        // anything is noticed.
        double read = 42;
        // Writes under the same name in each round, so the value read must be the latest one and
        // not that of the round before.
        ASSERT_TRUE(xml.WriteDouble("d", d) && xml.ReadDouble("d", read));
        EXPECT_EQ(read, d);
        // Needed for -0.0, which compares equal to 0.0 and would pass the check above even if its
        // sign were lost.
        EXPECT_EQ(std::signbit(read), std::signbit(d));
    }
    for (float f : floats)
    {
        float read = 42;
        ASSERT_TRUE(xml.WriteFloat("f", f) && xml.ReadFloat("f", read));
        EXPECT_EQ(read, f);
    }
    for (int64_t i : {INT64_MIN, INT64_MAX, int64_t(-1)})
    {
        int64_t read = 42;
        ASSERT_TRUE(xml.WriteInt64("i", i) && xml.ReadInt64("i", read));
        EXPECT_EQ(read, i);
    }
}

TEST(CXmlDataObjectTest, NumberReadsTakeOnlyWholeFiniteNumbersAndNameTheFirstThatIsNot)
{
    // -1 in a column: the read fails, leaves the destination as it was and
    // becomes the stream's read error.
    struct Case
    {
        const char* text;
        int64_t asInt;
        double asDouble;
        int asBool;
    };
    // Space around a number and a leading plus are accepted, but the rest of the text must be a
    // number in full: "12abc" and "1,5" fail. An int read refuses "1.9" instead of cutting it to
    // 1, and refuses 4294967296, which is 2 to the power of 32 and too large for int, though a
    // double holds it. "1e400" exceeds even a double. A bool takes only the values 1 and 0, so
    // "+2" and "true" fail.
    const Case cases[] = {
        {"1", 1, 1.0, 1},
        {"0", 0, 0.0, 0},
        {" \t-3 ", -3, -3.0, -1},
        {"+2", 2, 2.0, -1},
        {"1.9", -1, 1.9, -1},
        {"true", -1, -1, -1},
        {"12abc", -1, -1, -1},
        {"1,5", -1, -1, -1},
        {"abc", -1, -1, -1},
        {"", -1, -1, -1},
        {"nan", -1, -1, -1},
        {"inf", -1, -1, -1},
        {"4294967296", -1, 4294967296.0, -1},
        {"1e400", -1, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        CXmlDataObject xml("R", kXmlModeAttributes);
        ASSERT_TRUE(xml.WriteString("v", c.text));

        int number = 42;
        EXPECT_EQ(xml.ReadInt("v", number), c.asInt != -1);
        EXPECT_EQ(number, c.asInt == -1 ? 42 : c.asInt);
        // The error text is set exactly when the read failed. It is cleared next, so the double
        // read starts without an error from the int read.
        EXPECT_EQ(xml.GetReadError().empty(), c.asInt != -1);
        xml.ClearReadError();
        double real = 42;
        EXPECT_EQ(xml.ReadDouble("v", real), c.asDouble != -1);
        EXPECT_EQ(real, c.asDouble == -1 ? 42 : c.asDouble);
        // Tries both starting values, since a failed read that set the flag to false would go
        // unnoticed if it had been false before.
        for (bool initial : {false, true})
        {
            bool flag = initial;
            EXPECT_EQ(xml.ReadBool("v", flag), c.asBool != -1);
            EXPECT_EQ(flag, c.asBool == -1 ? initial : c.asBool == 1);
        }
    }
}

TEST(CXmlDataObjectTest, ANestedReadErrorIsTheDocumentsAndTheFirstStays)
{
    CXmlDataObject xml("R", kXmlModeAttributes);
    // A length of size_t(-1) means that the text is read up to its terminator.
    ASSERT_TRUE(xml.LoadFromText("<R><inner a=\"1\" b=\"5abc\" c=\"nan\"/></R>", size_t(-1)));
    struct CReader : IDeSerialize
    {
        bool DeSerializeFrom(const IReadDataStream& stream) override
        {
            int a = 0, b = 0;
            double c = 0;
            // The single & does not skip its right side after a failure, unlike &&, so the bad "c"
            // is read as well as the bad "b". The error expected below is still the one from "b".
            return stream.ReadInt("a", a) & stream.ReadInt("b", b) & stream.ReadDouble("c", c);
        }
    } reader;
    EXPECT_FALSE(xml.ReadObject("inner", reader));
    // The message gives the path from the root of the document, "inner/b", although the reader
    // only used the name "b" on the nested stream.
    EXPECT_EQ(xml.GetReadError(), "\"inner/b\" is not a finite number: \"5abc\"");
}

TEST(CXmlDataObjectTest, NumberReadsIgnoreTheProcessLocale)
{
    USE_COMMA_LOCALE_OR_SKIP();
    CXmlDataObject xml("R", kXmlModeAttributes);
    ASSERT_TRUE(xml.WriteString("v", "1.5"));
    double real = 0;
    ASSERT_TRUE(xml.ReadDouble("v", real));
    EXPECT_EQ(real, 1.5);
}

TEST(CXmlDataObjectTest, AbsentNamesFailEveryRead)
{
    for (int mode : {0, 1, 2})
    {
        CXmlDataObject xml("R", mode);
        int number = 42;
        double real = 42;
        bool flag = true;
        // An address that is easy to recognise and not null. It is never read through or freed;
        // the checks at the end compare it to show that a failed read leaves the caller's pointer
        // alone.
        char* text = reinterpret_cast<char*>(&number);
        char* data = text;
        int count = 42;
        unsigned size = 42;
        Node target;
        EXPECT_FALSE(xml.ReadInt("x", number));
        EXPECT_FALSE(xml.ReadDouble("x", real));
        EXPECT_FALSE(xml.ReadBool("x", flag));
        EXPECT_FALSE(xml.ReadNewString("x", text));
        EXPECT_FALSE(xml.ReadNewData("x", data, count));
        // A null buffer asks for the size only. For an absent name even that fails, and size keeps
        // its 42.
        EXPECT_FALSE(xml.ReadData("x", nullptr, size));
        EXPECT_FALSE(xml.ReadObject("x", target));
        EXPECT_EQ(number, 42);
        EXPECT_EQ(real, 42);
        EXPECT_TRUE(flag);
        EXPECT_EQ(text, reinterpret_cast<char*>(&number));
        EXPECT_EQ(data, text);
        EXPECT_EQ(count, 42);
        EXPECT_EQ(size, 42u);
    }
}

TEST(CXmlDataObjectTest, RewritingANameKeepsOneValueAndMovesItToTheEnd)
{
    // "a" is written first, then "b", then "a" again as a string. The old "a" is removed and the
    // new one added at the end, so "b" comes first in each layout, and in typed mode the tag
    // changes from INTEGER to STRING.
    const std::pair<int, const char*> expected[] = {
        {kXmlModeAttributes, R"(<R b="2" a="string"/>)"},
        {kXmlModeElements, "<R><b>2</b><a>string</a></R>"},
        {kXmlModeTypedElements, R"(<R><INTEGER name="b">2</INTEGER><STRING name="a">string</STRING></R>)"},
    };
    for (const auto& [mode, body] : expected)
    {
        CXmlDataObject xml("R", mode);
        ASSERT_TRUE(xml.WriteInt("a", 1));
        ASSERT_TRUE(xml.WriteInt("b", 2));
        ASSERT_TRUE(xml.WriteString("a", "string"));
        EXPECT_EQ(TextOf(xml), std::string(kDeclaration) + body);
    }
}

TEST(CXmlDataObjectTest, TypedElementsAreFoundByNameWhateverTheirKind)
{
    CXmlDataObject xml("R", kXmlModeTypedElements);
    ASSERT_TRUE(xml.WriteFloat("f", 0.25f));
    ASSERT_TRUE(xml.WriteInt("i", -5));
    double real = 0;
    int64_t wide = 0;
    // The value is stored in a FLOAT element but read as a double: the lookup goes by the name
    // attribute and not by the tag. 0.25 is exact in both types, so the comparison can be exact
    // too.
    EXPECT_TRUE(xml.ReadDouble("f", real));
    EXPECT_EQ(real, 0.25);
    EXPECT_TRUE(xml.ReadInt64("i", wide));
    EXPECT_EQ(wide, -5);
}

TEST(CXmlDataObjectTest, KeysThatAreNotXmlNamesAreRefusedInModesZeroAndOne)
{
    // In these two modes the key itself becomes an attribute or element name, so it must not be
    // empty, begin with a digit, hyphen or dot, or contain spaces, quotes or markup characters.
    const char* const invalid[] = {"", "1st", "a b", "a\"b", "a=b", "<x", "-a", ".a", "a/b", "a&b", "a\tb"};
    for (int mode : {kXmlModeAttributes, kXmlModeElements})
        for (const char* name : invalid)
        {
            SCOPED_TRACE(testing::Message() << mode << " '" << name << "'");
            CXmlDataObject xml("R", mode);
            ASSERT_TRUE(xml.WriteInt("kept", 1));
            // Taken after one good write and compared after the refused ones, so a refusal that
            // left an empty element or attribute behind, or dropped the kept value, would be seen.
            const std::string before = TextOf(xml);
            const unsigned char byte = 1;
            EXPECT_FALSE(xml.WriteInt(name, 1));
            EXPECT_FALSE(xml.WriteBool(name, true));
            EXPECT_FALSE(xml.WriteDouble(name, 1));
            EXPECT_FALSE(xml.WriteString(name, "x"));
            EXPECT_FALSE(xml.WriteData(name, &byte, 1));
            EXPECT_FALSE(xml.WriteObject(name, InputParams()));
            EXPECT_EQ(TextOf(xml), before);
        }
}

TEST(CXmlDataObjectTest, ValidNamesAndAnyTypedKeyRoundTripThroughText)
{
    // A typed key is an attribute value, not a name, so it may be empty or hold spaces, quotes and
    // markup characters, which must survive escaping and parsing. The other modes take names that
    // begin with an underscore, a colon or a letter outside ASCII.
    const std::pair<int, const char*> cases[] = {
        {kXmlModeAttributes, "_a"},       {kXmlModeAttributes, "x:y-z.1"}, {kXmlModeElements, "µs"},
        {kXmlModeElements, ":a"},         {kXmlModeTypedElements, "1 < 2 & \"q\""},
        {kXmlModeTypedElements, ""},      {kXmlModeTypedElements, "a b"},
    };
    for (const auto& [mode, name] : cases)
    {
        SCOPED_TRACE(name);
        CXmlDataObject xml("R", mode);
        ASSERT_TRUE(xml.WriteInt(name, 3));
        const std::string text = TextOf(xml);
        CXmlDataObject loaded("R", mode);
        ASSERT_TRUE(loaded.LoadFromText(text.c_str(), size_t(-1)));
        int number = 0;
        EXPECT_TRUE(loaded.ReadInt(name, number));
        EXPECT_EQ(number, 3);
    }
}

TEST(CXmlDataObjectTest, NestedObjectsRoundTripInEveryModeThroughText)
{
    const Node sample = Node::Sample();
    for (int mode : {0, 1, 2})
    {
        SCOPED_TRACE(mode);
        CXmlDataObject xml("Root", mode);
        ASSERT_TRUE(xml.WriteObject("node", sample));
        const std::string text = TextOf(xml);
        // Given another root name than the writer, since the nested object is found by its own key
        // below whatever root was loaded.
        CXmlDataObject loaded("Other", mode);
        ASSERT_TRUE(loaded.LoadFromText(text.c_str(), text.size()));
        Node read;
        ASSERT_TRUE(loaded.ReadObject("node", read));
        EXPECT_TRUE(read == sample);
    }
}

TEST_F(XmlDataObjectFiles, NestedObjectsRoundTripInEveryModeThroughFiles)
{
    const Node sample = Node::Sample();
    for (int mode : {0, 1, 2})
    {
        SCOPED_TRACE(mode);
        // A separate file per mode, so a failed save cannot be hidden by a file left from the mode
        // before.
        const std::string path = PathOf("state" + std::to_string(mode) + ".xml");
        CXmlDataObject xml("Root", mode);
        ASSERT_TRUE(xml.WriteObject("node", sample));
        ASSERT_TRUE(xml.SaveToFile(path.c_str()));
        CXmlDataObject loaded("Other", mode);
        ASSERT_TRUE(loaded.LoadFromFile(path.c_str()));
        Node read;
        ASSERT_TRUE(loaded.ReadObject("node", read));
        EXPECT_TRUE(read == sample);
    }
}

TEST_F(XmlDataObjectFiles, FailedLoadsLeaveNoElementAndEveryOperationFails)
{
    WriteFile("broken.xml", "<R a=\"1\"><unclosed></R>");
    WriteFile("empty.xml", "");
    const std::string missing = PathOf("missing.xml");
    const std::string broken = PathOf("broken.xml");
    const std::string empty = PathOf("empty.xml");
    // A missing file, unbalanced tags, an empty file and a folder instead of a file, then text
    // cases: an unclosed root, no text, valid text with a length of 0, and a null pointer with a
    // length of 4. The length decides, so the valid text fails as well.
    const std::function<bool(CXmlDataObject&)> loads[] = {
        [&](CXmlDataObject& x) { return x.LoadFromFile(missing.c_str()); },
        [&](CXmlDataObject& x) { return x.LoadFromFile(broken.c_str()); },
        [&](CXmlDataObject& x) { return x.LoadFromFile(empty.c_str()); },
        [&](CXmlDataObject& x) { return x.LoadFromFile(m_root.c_str()); },
        [](CXmlDataObject& x) { return x.LoadFromText("<R>", 3); },
        [](CXmlDataObject& x) { return x.LoadFromText("", 0); },
        [](CXmlDataObject& x) { return x.LoadFromText("<R/>", 0); },
        [](CXmlDataObject& x) { return x.LoadFromText(nullptr, 4); },
    };
    for (const auto& load : loads)
    {
        CXmlDataObject xml("R", kXmlModeAttributes);
        ASSERT_TRUE(xml.WriteInt("a", 1));
        // A failed load does not fall back to the earlier content: the "a" written before it is
        // gone, and with no root element left even writes are refused until another load succeeds.
        EXPECT_FALSE(load(xml));
        int number = 42;
        EXPECT_FALSE(xml.ReadInt("a", number));
        EXPECT_FALSE(xml.HasValue("a"));
        EXPECT_FALSE(xml.RemoveValue("a"));
        EXPECT_FALSE(xml.WriteInt("a", 2));
        EXPECT_FALSE(xml.WriteObject("o", InputParams()));
        // Clear returns nothing to check; it only has to cope with a document that has no root.
        xml.Clear();
        EXPECT_EQ(number, 42);
        // A later load brings it back.
        EXPECT_TRUE(xml.LoadFromText("<Z b=\"5\"/>", size_t(-1)));
        EXPECT_TRUE(xml.ReadInt("b", number));
        EXPECT_EQ(number, 5);
    }
}

TEST_F(XmlDataObjectFiles, SavingIntoAMissingFolderFails)
{
    CXmlDataObject xml("R", kXmlModeAttributes);
    // Saving does not create the folders that are missing from the path.
    EXPECT_FALSE(xml.SaveToFile(PathOf("no/such/folder.xml").c_str()));
}

TEST(CXmlDataObjectTest, LoadFromTextReadsOnlyTheGivenLength)
{
    const char text[] = "<R a=\"1\"/><garbage";
    CXmlDataObject xml("X", kXmlModeAttributes);
    // The first length stops right after the root, so the rest is not looked at. The second covers
    // the whole array except its terminator and fails on the trailing garbage.
    ASSERT_TRUE(xml.LoadFromText(text, std::strlen("<R a=\"1\"/>")));
    EXPECT_FALSE(xml.LoadFromText(text, sizeof(text) - 1));
}

TEST(CXmlDataObjectTest, AChildElementAloneIsAValueWithoutTextInModeZero)
{
    CXmlDataObject xml("R", kXmlModeAttributes);
    ASSERT_TRUE(xml.WriteObject("x", InputParams()));
    // The child counts as a value under its name but has no text. A number cannot be read from it,
    // a string comes back empty, and the raw data reads succeed without data.
    EXPECT_TRUE(xml.HasValue("x"));
    int number = 42;
    EXPECT_FALSE(xml.ReadInt("x", number));
    EXPECT_EQ(StringOf(xml, "x"), "");
    char* data = reinterpret_cast<char*>(&number);
    int count = 42;
    EXPECT_TRUE(xml.ReadNewData("x", data, count));
    // The pointer must have been set to null: it started as a recognisable address, so a read that
    // left it alone would fail here.
    EXPECT_EQ(data, nullptr);
    unsigned size = 42;
    EXPECT_TRUE(xml.ReadData("x", &number, size));
    EXPECT_EQ(size, 42u);

    // An attribute and a child of one name go together.
    ASSERT_TRUE(xml.LoadFromText(R"(<R x="1"><x/><y/></R>)", size_t(-1)));
    EXPECT_TRUE(xml.RemoveValue("x"));
    EXPECT_TRUE(xml.RemoveValue("absent"));
    EXPECT_EQ(TextOf(xml), "<R><y/></R>");
}

TEST(CXmlDataObjectTest, ClearDropsLoadedAttributesOnlyInModeZero)
{
    const char text[] = R"(<R a="1"><b>2</b></R>)";
    CXmlDataObject attributes("R", kXmlModeAttributes);
    ASSERT_TRUE(attributes.LoadFromText(text, size_t(-1)));
    // In attribute mode both attributes and children hold values, so both go. In element mode only
    // children hold values, and the root keeps the attribute it was loaded with.
    attributes.Clear();
    EXPECT_EQ(TextOf(attributes), "<R/>");

    CXmlDataObject elements("R", kXmlModeElements);
    ASSERT_TRUE(elements.LoadFromText(text, size_t(-1)));
    elements.Clear();
    EXPECT_EQ(TextOf(elements), R"(<R a="1"/>)");
}

TEST(CXmlDataObjectTest, RawDataReadsDecodeBase64WithTheirSizeRules)
{
    CXmlDataObject xml("R", kXmlModeAttributes);
    // Four bytes do not fill whole groups of three: "abc" becomes YWJj and the remaining "d"
    // becomes ZA with two padding signs.
    const unsigned char bytes[] = {'a', 'b', 'c', 'd'};
    ASSERT_TRUE(xml.WriteData("d", bytes, 4));
    ASSERT_TRUE(xml.WriteData("empty", nullptr, 0));
    ASSERT_TRUE(xml.WriteString("bad", "Y!=="));
    // A negative count is refused, and the text below shows that no attribute was left for it.
    EXPECT_FALSE(xml.WriteData("neg", bytes, -1));
    EXPECT_EQ(TextOf(xml), std::string(kDeclaration) + R"(<R d="YWJjZA==" empty="" bad="Y!=="/>)");

    char* data = nullptr;
    unsigned count = 42;
    ASSERT_TRUE(xml.ReadNewData("empty", data, count));
    // Data of length zero still comes back as an array that the caller must delete, unlike text
    // that is not valid base64, which gives a null pointer although the read reports success.
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(count, 0u);
    delete[] data;
    ASSERT_TRUE(xml.ReadNewData("bad", data, count));
    EXPECT_EQ(data, nullptr);

    unsigned size = 0;
    // With a null buffer the call only reports the size needed; the size passed in, here 0, does
    // not make it fail.
    EXPECT_TRUE(xml.ReadData("d", nullptr, size));
    EXPECT_EQ(size, 4u);
    unsigned char small[3] = {};
    size = 3;
    // A buffer that is too small makes the read fail, but size is still set to the 4 bytes needed,
    // so a caller can make room and try again.
    EXPECT_FALSE(xml.ReadData("d", small, size));
    EXPECT_EQ(size, 4u);
    unsigned char big[8] = {};
    size = 8;
    // On success size changes from the room offered, 8, to the bytes stored, 4.
    EXPECT_TRUE(xml.ReadData("d", big, size));
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(std::memcmp(big, bytes, 4), 0);
    size = 8;
    // Text that cannot be decoded counts as zero bytes, not as a failed read.
    EXPECT_TRUE(xml.ReadData("bad", big, size));
    EXPECT_EQ(size, 0u);
}

// Streams index names once they serve many lookups: duplicates must still
// resolve to the first in document order, and every change must be seen.
TEST(CXmlDataObjectTest, ManyLookupsFindTheFirstOfEqualNamesAndSeeEveryChange)
{
    std::string elements, typed;
    for (int i = 0; i < 20; ++i)
    {
        const std::string name = "f" + std::to_string(i), value = std::to_string(i);
        elements += "<" + name + ">" + value + "</" + name + ">";
        typed += R"(<INTEGER name=")" + name + R"(">)" + value + "</INTEGER>";
    }
    // "d" stands at both ends with the values 1 and 2, so the first must win. The typed text also
    // has an element whose tag is f19 but which has no name attribute; it must not be taken for
    // the value named f19. Its second "d" is a FLOAT, which shows that equal names count across
    // kinds.
    const std::pair<int, std::string> documents[] = {
        {kXmlModeElements, "<R><d>1</d>" + elements + "<d>2</d></R>"},
        {kXmlModeTypedElements,
         R"(<R><INTEGER name="d">1</INTEGER><f19>-1</f19>)" + typed + R"(<FLOAT name="d">2</FLOAT></R>)"},
    };
    // Reads the same name 20 times, so the answer has to hold both for the early lookups and for
    // those after an index is in use. Returns the last value read, or -1 if none was.
    const auto readOften = [](const CXmlDataObject& xml, const char* name) {
        int value = -1;
        for (int i = 0; i < 20; ++i)
            EXPECT_TRUE(xml.ReadInt(name, value)) << name;
        return value;
    };
    for (const auto& [mode, text] : documents)
    {
        CXmlDataObject xml("R", mode);
        ASSERT_TRUE(xml.LoadFromText(text.c_str(), text.size())) << mode;
        EXPECT_EQ(readOften(xml, "d"), 1) << mode;
        EXPECT_EQ(readOften(xml, "f19"), 19) << mode;
        int absent = 7;
        EXPECT_FALSE(xml.ReadInt("absent", absent));
        EXPECT_EQ(absent, 7);

        // Removes only the first "d", so the second one, 2, becomes visible. The write that
        // follows replaces that one, and the next removal therefore leaves none.
        ASSERT_TRUE(xml.RemoveValue("d"));
        EXPECT_EQ(readOften(xml, "d"), 2) << mode;
        ASSERT_TRUE(xml.WriteInt("d", 3));
        EXPECT_EQ(readOften(xml, "d"), 3) << mode;
        ASSERT_TRUE(xml.RemoveValue("d"));
        EXPECT_FALSE(xml.HasValue("d")) << mode;
        // Emptying and loading again must both reach the index: f0 may no longer be found, and "d"
        // is 1 once more from the new content.
        xml.Clear();
        EXPECT_FALSE(xml.HasValue("f0")) << mode;
        ASSERT_TRUE(xml.LoadFromText(text.c_str(), text.size()));
        EXPECT_EQ(readOften(xml, "d"), 1) << mode;
    }

    // Mode 0: attributes and children of one name, and a nested object read
    // value by value.
    std::string attributes;
    for (int i = 0; i < 20; ++i)
        attributes += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    // The root and its child n carry the same attributes a0 to a19, each holding its own number,
    // and a3 is also the name of an empty child. Names therefore meet both inside one element and
    // across levels.
    const std::string text = "<R" + attributes + "><c/><n" + attributes + "/><a3/></R>";
    CXmlDataObject xml("R", kXmlModeAttributes);
    ASSERT_TRUE(xml.LoadFromText(text.c_str(), text.size()));
    // The attribute answers for a3, as the child of that name has no text to read.
    EXPECT_EQ(readOften(xml, "a3"), 3);
    EXPECT_TRUE(xml.HasValue("c"));
    ASSERT_TRUE(xml.RemoveValue("a3")); // the attribute and the child
    EXPECT_FALSE(xml.HasValue("a3"));
    // A neighbour must still be found after the removal, which an index that kept outdated
    // positions could get wrong.
    EXPECT_EQ(readOften(xml, "a19"), 19);
    ASSERT_TRUE(xml.WriteInt("a19", 190));
    EXPECT_EQ(readOften(xml, "a19"), 190);

    struct Sum : IDeSerialize
    {
        int total = 0;
        bool DeSerializeFrom(const IReadDataStream& stream) override
        {
            for (int i = 0; i < 20; ++i)
            {
                int value = 0;
                if (!stream.ReadInt(("a" + std::to_string(i)).c_str(), value))
                    return false;
                total += value;
            }
            return true;
        }
    } sum;
    ASSERT_TRUE(xml.ReadObject("n", sum));
    // 0 to 19 add up to 190. The nested object still has its own a3 and its own a19 of 19; reading
    // them from the root instead would fail on the removed a3 or add the 190 written there.
    EXPECT_EQ(sum.total, 190);
}
