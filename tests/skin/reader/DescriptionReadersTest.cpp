/*
 * Checks how the attributes of a PARAM become its description: type, range, default, texts, and
 * the conversion of values to text. Most tests go through Describe, which loads a model with the
 * single parameter p and returns a description that belongs to the model, so the pointer holds
 * only until the next Describe or Clear. The other tests call the reverse reader and the attribute
 * parsers directly with a hand-filled attribute set. FakeReverse stands in for an object whose
 * direction can be reversed.
 */
#include "ReaderTestSupport.h"

#include "core/events/CEventProvider.h"
#include "datamodel/binding/IReverse.h"
#include "dsp/descriptions/CParamValueToText.h"
#include "skin/model/ISkinModelExposure.h"
#include "skin/reader/ParamAttributes.h"

namespace ReaderTest
{
namespace
{

std::string TextOf(const Morvo::DataModel::Objects::IConstParamInfo& info,
                   double value)
{
    char* text = nullptr;
    // The converter allocates the text and leaves it to the caller, who must release it with
    // delete[]. A pointer still null afterwards is read as an empty text.
    info.GetValueToText().ValueToText(value, &text);
    std::string result = text ? text : "";
    delete[] text;
    return result;
}

class FakeReverse : public Morvo::DataModel::IReverse
{
public:
    void SetReversed(bool reversed) override
    {
        // The flag is stored before the event is raised, so a listener that asks IsReversed
        // already gets the new state. The event is raised even when the value stays the same.
        m_reversed = reversed;
        m_changed.Notify();
    }
    bool IsReversed() const override { return m_reversed; }
    Morvo::Core::IEventProvider& GetReversedChangedEvent() override
    {
        return m_changed;
    }

private:
    bool m_reversed = false;
    Morvo::Core::CEventProvider m_changed;
};

class DescriptionReadersTest : public ReaderFixture
{
protected:
    // A published reverse parameter is tied to m_reverse, which goes before the base fixture's
    // model, so the model has to be emptied first.
    ~DescriptionReadersTest() override { m_model.Clear(); }

    // The description of a PARAM with the given attributes (and id "p").
    const Morvo::DataModel::Objects::IConstParamInfo*
    Describe(const std::string& attributes)
    {
        // The id p must be free for the next PARAM, and warnings from an earlier call must not
        // count for this one.
        m_model.Clear();
        m_log.Clear();
        EXPECT_TRUE(Read("<PARAM id=\"p\" " + attributes + "/>")) << attributes;
        auto* param = Param("p");
        return param ? &param->GetInfo() : nullptr;
    }

    // Declared before the model's objects go in the fixture's destructor.
    FakeReverse m_reverse;
};

TEST_F(DescriptionReadersTest, TypeAndRangeFollowTheAttributes)
{
    struct Case
    {
        const char* attributes;
        int type;
        double min;
        double max;
        bool warns;
    };
    // An enumeration's maximum follows from its list: with min 1 and three values it is 1 + 3 - 1
    // = 3. A stated range of 0 to 3 means four values, so it is cut to 2 with a warning. For an
    // integer the list does not touch the range. Type names are case-sensitive, so Boolean is read
    // as the plain type 2. Limits that are not finite give way to the fallback: nan becomes 0, inf
    // becomes 1 for a boolean, and 1e999, too large for a double, becomes 0.
    const Case cases[] = {
        {"type=\"boolean\"", 0, 0, 1, false},
        {"type=\"boolean\" max=\"5\"", 0, 0, 5, false},
        {"type=\"enumeration\" enum_values=\"a;b;c\"", 1, 0, 2, false},
        {"type=\"enumeration\" min=\"1\" enum_values=\"a;b;c\"", 1, 1, 3,
         false},
        {"type=\"enumeration\" min=\"0\" max=\"3\" enum_values=\"a;b;c\"", 1, 0,
         2, true},
        {"type=\"integer\" max=\"7\" enum_values=\"a;b;c\"", 1, 0, 7, false},
        {"min=\"-2\" max=\"4\"", 2, -2, 4, false},
        {"type=\"Boolean\" max=\"1\"", 2, 0, 1, false},
        {"type=\"boolean\" min=\"nan\" max=\"inf\" default=\"-inf\"", 0, 0, 1,
         false},
        {"min=\"-3\" max=\"1e999\" default=\"nan\"", 2, -3, 0, false},
    };
    for (const Case& c : cases)
    {
        const auto* info = Describe(c.attributes);
        ASSERT_NE(info, nullptr) << c.attributes;
        EXPECT_EQ(info->GetType(), c.type) << c.attributes;
        EXPECT_EQ(info->GetMin(), c.min) << c.attributes;
        EXPECT_EQ(info->GetMax(), c.max) << c.attributes;
        // Two rows give -inf and nan as the default, and neither may reach the description.
        EXPECT_TRUE(std::isfinite(info->GetDefault())) << c.attributes;
        const Strings warnings = c.warns
                                     ? Strings{"the number of values in the "
                                               "enumeration list is different "
                                               "from specified min/max range"}
                                     : Strings{};
        EXPECT_EQ(Warnings(), warnings) << c.attributes;
    }
}

TEST_F(DescriptionReadersTest, DefaultUnitNameAndCommentAreRead)
{
    const auto* info =
        Describe("min=\"0\" max=\"10\" default=\"12\" unit=\"dB\" "
                 "name=\"Gain\" comment=\"Input gain\"");
    ASSERT_NE(info, nullptr);
    // The description keeps the default as written, even outside the range; only the parameter's
    // value is held to 10.
    EXPECT_EQ(info->GetDefault(), 12.0);
    EXPECT_EQ(Param("p")->GetValue(), 10.0)
        << "the value is clamped into the range";
    EXPECT_STREQ(info->GetUnit(), "dB");
    EXPECT_STREQ(info->GetName(), "Gain");
    EXPECT_STREQ(info->GetComment(), "Input gain");
}

TEST_F(DescriptionReadersTest, EnumerationNamesTheValues)
{
    const auto* info =
        Describe("type=\"enumeration\" min=\"1\" enum_values=\"low;mid;high\"");
    ASSERT_NE(info, nullptr);
    // The first name belongs to the minimum, not to 0: with min 1, value 1 is low and value 3 is
    // high.
    EXPECT_EQ(TextOf(*info, 1), "low");
    EXPECT_EQ(TextOf(*info, 3), "high");

    // The list's string, published when referenced, renames the values.
    auto* list = m_model.GetObjects().GetString("p.enum_values", false);
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->GetValue(), "low;mid;high");
    EXPECT_STREQ(list->GetInfo().GetName(), "Enum Values");
    list->SetValue("one;two;three");
    // The description fetched before the change gives the new name, so the converter reads the
    // current list when it is asked. Value 2 is the second entry.
    EXPECT_EQ(TextOf(*info, 2), "two");
}

TEST_F(DescriptionReadersTest, EnumerationStringIsPublishedOnlyWhenReferenced)
{
    // As a user-interface element would refer to it.
    m_model.GetReferencedObjects()->AddExposedPath("q.enum_values");
    ASSERT_TRUE(
        Read("<PARAM id=\"p\" type=\"enumeration\" enum_values=\"a;b\" "
             "persistent=\"true\"/>"
             "<PARAM id=\"q\" type=\"enumeration\" enum_values=\"a;b\"/>",
             true));
    EXPECT_FALSE(Has("p.enum_values"));
    EXPECT_TRUE(Has("q.enum_values"));
    EXPECT_EQ(TextOf(Param("p")->GetInfo(), 1), "b")
        << "the unpublished list still names the values";
}

TEST_F(DescriptionReadersTest, ValueFormatReachesTheConverterOnlyWhenPrintfSafe)
{
    struct Case
    {
        const char* value;
        const char* format;
    };
    // The attribute is the part between the percent sign and the f, so .2 gives %.2f and an empty
    // one gives %f. Text that would change the conversion or add another, such as 2l or 1%n, is
    // refused, because printf would then expect arguments that are not passed.
    const Case cases[] = {
        {".2", "%.2f"},  {"", "%f"},     {"x", "%.1f"},
        {"1%n", "%.1f"}, {"2l", "%.1f"}, {"9s%s", "%.1f"},
    };
    for (const Case& c : cases)
    {
        const auto* info =
            Describe(std::string("value_format=\"") + c.value + "\"");
        ASSERT_NE(info, nullptr);
        const auto* converter =
            dynamic_cast<const Morvo::DataModel::Objects::CParamValueToText*>(
                &info->GetValueToText());
        ASSERT_NE(converter, nullptr);
        EXPECT_STREQ(converter->GetValueFormat(), c.format) << c.value;
        // The table marks a refused row by the default format itself, so a row with the valid
        // value .1 would wrongly expect a warning here.
        const Strings warnings =
            std::string(c.format) == "%.1f"
                ? Strings{std::string("PARAM, '") + c.value +
                          "' : Invalid value format. Using default."}
                : Strings{};
        EXPECT_EQ(Warnings(), warnings) << c.value;
    }
}

TEST_F(DescriptionReadersTest, TextFormatAttributesReachTheConverter)
{
    const auto* info =
        Describe("content=\"{value} Hz\" value_suffix=\"true\" "
                 "drop_trailing_zeros=\"true\" "
                 "significant_digits=\"3\" add_space_after_value=\"true\"");
    ASSERT_NE(info, nullptr);
    // The description returns only the converter's interface; the cast reaches the concrete class,
    // whose getters show the stored options.
    const auto* converter =
        dynamic_cast<const Morvo::DataModel::Objects::CParamValueToText*>(
            &info->GetValueToText());
    ASSERT_NE(converter, nullptr);
    EXPECT_STREQ(converter->GetContent(), "{value} Hz");
    EXPECT_TRUE(converter->GetValueSuffix());
    EXPECT_TRUE(converter->GetDropTrailingZeros());
    EXPECT_EQ(converter->GetSignificantDigits(), 3);
    EXPECT_TRUE(converter->GetAddSpaceAfterValue());
}

TEST_F(DescriptionReadersTest,
       StateReadersExposeSubObjectsOnlyWithAnIdAndAReference)
{
    // With this path everything counts as referenced, so only the missing id can keep the
    // sub-object from being published in the first half.
    m_model.GetReferencedObjects()->AddExposedPath("*");
    CNamedAttributes attributes;
    attributes.SetValue("x_reverse", "true");
    // The attribute name is the prefix x_ followed by reverse, and the sub-object takes the same
    // name behind the element's id.
    EXPECT_TRUE(m_reader.ReadReverseAttribute(&m_reverse, attributes, "x_"));
    EXPECT_TRUE(m_reverse.IsReversed());
    EXPECT_FALSE(Has(".x_reverse")) << "no id, no sub-object";
    EXPECT_FALSE(Has("x_reverse"));

    attributes.SetValue("id", "link");
    attributes.SetValue("x_reverse", "True");
    EXPECT_TRUE(m_reader.ReadReverseAttribute(&m_reverse, attributes, "x_"));
    // The first call left the flag set, so this shows that a text other than true actively clears
    // it.
    EXPECT_FALSE(m_reverse.IsReversed()) << "only the exact text reverses";
    auto* reverse = Param("link.x_reverse");
    ASSERT_NE(reverse, nullptr);
    EXPECT_EQ(TextOf(reverse->GetInfo(), 1), "reverse");
    m_reverse.SetReversed(true);
    // The flag was changed on the object and not through the parameter, so the parameter must have
    // followed the changed event.
    EXPECT_EQ(reverse->GetValue(), 1.0);
    // link.x_reverse already exists from the call before, so publishing it again fails and the
    // reader reports that with false.
    EXPECT_FALSE(m_reader.ReadReverseAttribute(&m_reverse, attributes, "x_"))
        << "the name is taken";
}

TEST_F(DescriptionReadersTest, ParseParamTypeAndResponseCurve)
{
    using Morvo::AppEngine::ParseParamTypeAttribute;
    using Morvo::AppEngine::ParseResponseCurveAttribute;
    // Integer and enumeration share code 1. Anything else, including a capitalised name or no
    // attribute, gives 2.
    const std::pair<const char*, int> types[] = {
        {"boolean", 0}, {"integer", 1}, {"enumeration", 1},
        {"Integer", 2}, {"real", 2},    {nullptr, 2}};
    for (const auto& [text, code] : types)
    {
        CNamedAttributes attributes;
        // A null text leaves the attribute out altogether, which is a different case from setting
        // it to an empty string.
        if (text)
            attributes.SetValue("type", text);
        EXPECT_EQ(ParseParamTypeAttribute(attributes, "type"), code)
            << (text ? text : "absent");
    }
    // Unknown, empty and absent names all give 6. Case matters: log is 5, while Log is not
    // recognised and gives 6.
    const std::pair<const char*, int> curves[] = {
        {"log3", 0}, {"log1", 2}, {"square_root", 4},
        {"log", 5},  {"exp", 7},  {"exp3", 12},
        {"Log", 6},  {"", 6},     {nullptr, 6}};
    for (const auto& [text, code] : curves)
    {
        CNamedAttributes attributes;
        if (text)
            attributes.SetValue("response_curve", text);
        EXPECT_EQ(ParseResponseCurveAttribute(attributes, "response_curve"),
                  code)
            << (text ? text : "absent");
    }
}

} // namespace
} // namespace ReaderTest
