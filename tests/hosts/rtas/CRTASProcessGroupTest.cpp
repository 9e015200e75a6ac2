/*
 * Checks how a process group turns a product's channel configurations into the effect types
 * offered to the host, and how it builds names, ids and category values. A group is constructed,
 * may have options set, and then makes its types in CreateEffectTypes(), after which they are read
 * by index. Most tests reduce each type to an id and two stems so that whole lists can be
 * compared. Stem 0 is mono and 1 stereo, while four and six channels have two stems each and so
 * yield two types.
 */
#include "RTASFakes.h"

#include "hosts/rtas/CRTASProcessGroup.h"
#include "rtaskit/CEffectTypeRTAS.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace RTASTests;
using MorvoExt::RTASPlugin::CRTASProcessGroup;

namespace
{

struct SType
{
    std::string id;
    int32_t inStem;
    int32_t outStem;
    bool operator==(const SType&) const = default;
};

// Takes the bytes from the highest down, so 0x30303130 reads as "0010".
std::string IdText(RTASKit::FourCC id)
{
    return {char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
}

// A factory is required by the constructor, but these tests only inspect types and never create a
// process.
RTASKit::CEffectProcess* NoProcess()
{
    return nullptr;
}

std::unique_ptr<CRTASProcessGroup> MakeGroup(const std::vector<Morvo::Audio::DSP::CIOConfiguration>& list,
                                             bool typeIdsAsIndices = false, const char* name = "Fake Effect")
{
    Morvo::Audio::Plugin::CAudioPluginOptions options;
    options.adapterOption3 = typeIdsAsIndices;
    const Morvo::Audio::DSP::CFilterProductInfo product("Fake Maker", name, "1.0", "", "", 5, "Fake");
    // An empty list stands for a product described by plain channel counts, two in and two out,
    // instead of listed configurations.
    const auto processInfo =
        list.empty() ? std::make_shared<Morvo::Audio::DSP::CProcessInfo>(2, 2) : MakeProcessInfo(list);
    auto group = std::make_unique<CRTASProcessGroup>(RTASKit::MakeFourCC('f', 'a', 'k', 'e'), &NoProcess, product,
                                                     *processInfo, 1, options);
    // The types are made while options, product and processInfo still exist; all three are locals
    // that end with this function.
    group->CreateEffectTypes();
    return group;
}

// With asIndices the id is read as a number, which fits groups built with typeIdsAsIndices;
// otherwise its four bytes are taken as characters.
std::vector<SType> Types(const CRTASProcessGroup& group, bool asIndices = false)
{
    std::vector<SType> types;
    for (int i = 0; i < group.GetNumEffectTypes(); ++i) {
        const RTASKit::CEffectTypeRTAS& type = *group.GetEffectType(i);
        types.push_back({asIndices ? std::to_string(type.GetTypeID()) : IdText(type.GetTypeID()),
                         type.GetInputStem(), type.GetOutputStem()});
    }
    return types;
}

std::vector<std::string> Lines(const std::string& text)
{
    // Starts with one empty line, so the result has one line more than there are newlines: four
    // newlines make the five lines of the product names.
    std::vector<std::string> lines(1);
    for (const char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(c);
    }
    return lines;
}

} // namespace

TEST(CRTASProcessGroupTest, ProductDefinitionHasAMonoAndAStereoTypeWithSideChain)
{
    std::unique_ptr<RTASKit::CProcessGroup> group(MorvoExt::RTASPlugin::CreateRTASProcessGroup());
    ASSERT_NE(group, nullptr);
    group->CreateEffectTypes();
    EXPECT_EQ(group->GetMakerCode(), RTASKit::MakeFourCC('o', 'm', 'v', 'r'));
    const std::vector<std::string> lines = Lines(group->GetProductNames());
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Ombrel's Vandrel");
    EXPECT_EQ(lines[1], "OM Vandrel");
    EXPECT_EQ(lines[2], "OM Vandrel");
    EXPECT_LE(lines[3].size(), 8u);
    EXPECT_LE(lines[4].size(), 4u);
    ASSERT_EQ(group->GetNumEffectTypes(), 2);
    // The third character is the configuration's index and the fourth its variant, so the second
    // configuration gets "0010".
    const char* ids[] = {"0000", "0010"};
    for (int i = 0; i < 2; ++i) {
        const RTASKit::CEffectTypeRTAS& type = *group->GetEffectType(i);
        EXPECT_EQ(IdText(type.GetTypeID()), ids[i]);
        EXPECT_EQ(type.GetInputStem(), i);
        EXPECT_EQ(type.GetOutputStem(), i);
        EXPECT_EQ(type.GetGroupTypeCode(), RTASKit::MakeFourCC('c', 'l', 'i', 't'));
        EXPECT_EQ(type.GetCategory(), 64);
        EXPECT_EQ(type.GetTypeValue(), 6);
        EXPECT_TRUE(type.HasProperty(5));
        // The product has a side chain but no further output bus, so property 5 is present and 41
        // is not.
        EXPECT_FALSE(type.HasProperty(41));
        for (const int32_t property : {8, 48, 55, 60})
            EXPECT_TRUE(type.HasProperty(property));
        EXPECT_EQ(type.GetProductNames(), group->GetProductNames());
        EXPECT_NE(type.GetProcessFactory(), nullptr);
    }
}

TEST(CRTASProcessGroupTest, TypesFollowTheDistinctConfigurations)
{
    using Morvo::Audio::DSP::CIOConfiguration;
    struct SCase
    {
        const char* what;
        std::vector<CIOConfiguration> list;
        std::vector<SType> types;
    };
    // A list may give fewer or more types than entries. Nine channels fit no stem and yield
    // nothing, while four channels yield variants 0 and 1. A repeated entry is dropped but keeps
    // its index, so stereo after two mono entries is "0020" and not "0010".
    const std::vector<SCase> cases = {
        {"stereo only", {}, {{"0000", 1, 1}}},
        {"stereo listed", {Channels(2, 2)}, {{"0000", 1, 1}}},
        {"four channels", {Channels(4, 4)}, {{"0000", 3, 3}, {"0001", 4, 4}}},
        {"six channels", {Channels(6, 6)}, {{"0000", 6, 6}, {"0001", 7, 7}}},
        {"a nine-channel bus", {Buses({9}, {9})}, {}},
        {"mono and stereo with side chains",
         {Buses({1, 1}, {1}), Buses({2, 1}, {2})},
         {{"0000", 0, 0}, {"0010", 1, 1}}},
        {"a distinct list skipping index 1",
         {Channels(1, 1), Channels(1, 1), Channels(2, 2)},
         {{"0000", 0, 0}, {"0020", 1, 1}}},
        {"a side without channels takes the other's", {Channels(0, 2)}, {{"0000", 1, 1}}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Types(*MakeGroup(c.list)), c.types) << c.what;
}

TEST(CRTASProcessGroupTest, IndexIdsStepByTheConfigurationCount)
{
    // n = 3: stereo k = 0; quad k = 1 in variants 0 and 1; mono k = 2.
    const auto group = MakeGroup({Channels(2, 2), Channels(4, 4), Channels(1, 1)}, true);
    // The id is k + n x variant, so the second quad type is 1 + 3 x 1 = 4 and no two types
    // collide. The order goes from mono to quad, not by position in the list.
    const std::vector<SType> expected = {{"2", 0, 0}, {"0", 1, 1}, {"1", 3, 3}, {"4", 4, 4}};
    EXPECT_EQ(Types(*group, true), expected);
}

TEST(CRTASProcessGroupTest, SideChainAndAuxiliaryOutputsBecomeProperties)
{
    // A second bus on either side adds no type of its own; the one stereo type only gains the
    // properties.
    const auto group = MakeGroup({Buses({2, 2}, {2, 2})});
    ASSERT_EQ(group->GetNumEffectTypes(), 1);
    EXPECT_TRUE(group->GetEffectType(0)->HasProperty(5));
    EXPECT_TRUE(group->GetEffectType(0)->HasProperty(41));
}

TEST(CRTASProcessGroupTest, ExtraMonoTypeFollowsASingleWideLayout)
{
    Morvo::Audio::Plugin::CAudioPluginOptions options;
    const Morvo::Audio::DSP::CFilterProductInfo product("Fake Maker", "Fake", "1.0", "", "", 5, "Fake");
    const auto processInfo = MakeProcessInfo({Channels(2, 2)});
    CRTASProcessGroup group(1, &NoProcess, product, *processInfo, 1, options);
    // Has to come before CreateEffectTypes(), which is why this test builds its group by hand
    // instead of with MakeGroup().
    group.SetExtraMonoType(true);
    group.CreateEffectTypes();
    // The extra type shares configuration 0 and takes variant 1 as its id, and it follows the
    // stereo type although its stem is lower.
    const std::vector<SType> expected = {{"0000", 1, 1}, {"0001", 0, 0}};
    EXPECT_EQ(Types(group), expected);
}

TEST(CRTASProcessGroupTest, LayoutEndingsLeaveTheNames)
{
    using MorvoExt::RTASPlugin::MakeRTASProductNames;
    for (const std::string& line : Lines(MakeRTASProductNames("Vandrel (Stereo)", "")))
        EXPECT_EQ(line.find("Stereo"), std::string::npos) << line;
    const std::vector<std::string> mono = Lines(MakeRTASProductNames("Vandrel (Mono)", "Vandrel (Mono)"));
    EXPECT_EQ(mono[0], "Vandrel M");
    // "Vandrel" has no capital M, so any M in the later lines could only come from the layout
    // ending, which the first line alone keeps in short form.
    for (size_t i = 1; i < mono.size(); ++i)
        EXPECT_EQ(mono[i].find('M'), std::string::npos) << mono[i];
    EXPECT_EQ(Lines(MakeRTASProductNames("Vandrel (Dual)", ""))[0], "Vandrel Dual");
}

TEST(CRTASProcessGroupTest, CategoryValues)
{
    // Several categories share a value, 2 and 4 as well as 10 and 11, so a value cannot be mapped
    // back to its category. Categories 9 and 13 have no counterpart and give 0.
    const std::pair<int, int32_t> cases[] = {{1, 2},  {2, 8192},  {3, 1},    {4, 8192}, {5, 64}, {6, 16},
                                             {7, 8},  {8, 32},    {9, 0},    {10, 2048}, {11, 2048}, {13, 0}};
    for (const auto& [category, value] : cases)
        EXPECT_EQ(MorvoExt::RTASPlugin::RTASCategoryValue(category), value) << category;
}
