// The registry as the whole program sees it: every persisted class and
// interface identifier, letter for letter, with nothing missing and nothing
// extra.
#include "core/runtime/CObjectsFactory.h"
#include "core/serialization/CDataBuffer.h"
#include "effect/shaping/CAsymWaveShapingFunction.h"
#include "effect/shaping/CTransferFunction.h"
#include "effect/shaping/CWaveShapingFunction.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

using namespace Morvo::Runtime;

// The identifiers are spelled out here and not taken from the classes' own constants, so changing
// a constant makes the lookups fail instead of moving the expectation along with it. Letter case
// differs within and between them and has to be kept, because the comparisons in these tests are
// exact.
constexpr const char* kIFunction = "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}";
constexpr const char* kIBinaryFunction = "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}";
constexpr const char* kIConstant = "{EAD44198-7EE3-4880-BC12-476597EF40AA}";
constexpr const char* kIDynamicPropertyValue = "{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}";
constexpr const char* kIAudioPluginPropertyValue = "{1CB9A905-C305-400d-8779-1D74B17255AB}";
// The class is its own interface.
constexpr const char* kSelf = nullptr;

// One expected pair of class and interface. A class available under two interfaces has two rows
// with the same classId, so classId alone does not identify a row.
struct Registration
{
    // Used only in failure messages. It takes no part in a lookup, so a wrong name here breaks no
    // test but misleads whoever reads the failure.
    const char* name;
    const char* classId;
    const char* interfaceId;

    // Resolves kSelf to the class's own identifier. Comparisons and lookups must go through this
    // and not read interfaceId directly, which is null for the self-registered rows and would be
    // invalid for building a std::string.
    const char* Interface() const { return interfaceId != nullptr ? interfaceId : classId; }
};

// Grouped by interface. Five classes appear twice: the two plug-in property values under both
// kIDynamicPropertyValue and kIAudioPluginPropertyValue, and the three wave shaping and transfer
// functions under both kIFunction and kSelf. A new registration needs a row here and higher totals
// in the tests below, and one that uses kSelf needs an entry in kSelfCreations as well.
const Registration kRegistrations[] = {
    {"CConstantFunction", "{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}", kIFunction},
    {"CFunctionProxy", "{709DCE8B-8C2B-44c4-AF00-EF02D7F53121}", kIFunction},
    {"CFunctionsCombination", "{FA439331-DF20-4e00-8922-1FEEE83F9B39}", kIFunction},
    {"CFunctionsComposition", "{C6B18AB7-10C4-46c3-975E-91255060ECA9}", kIFunction},
    {"CSweptValues", "{852FDB81-5DDA-4440-9598-AF98A8CFBC3D}", kIFunction},
    {"TCircularLUTFunction<TLookupTable<double, TConstrainedSplineInterpolator<double, double>>>",
     "{F659F5AF-E3E2-455d-82B7-F07A47473B31}", kIFunction},
    {"TCircularLUTFunction<TLookupTable<float, TConstrainedSplineInterpolator<float, float>>>",
     "{AAC13163-0B6E-4a60-A1BE-257878A0B336}", kIFunction},
    {"TCircularLUTFunction<TLookupTable<float, TLinearInterpolator<float, float>>>",
     "{1591F27D-516A-4D26-806D-BCAF5444EE31}", kIFunction},
    {"TCircularLUTFunction<TLookupTable<float, TNearestInterpolator<float, float>>>",
     "{C33C6CF6-09E7-47A3-BDEA-D6859969022E}", kIFunction},
    {"TDeprecatedCircularLUTFunction<TLookupTable<float, TConstrainedSplineInterpolator<float, float>>>",
     "{C2D27847-1FD3-461e-9E92-922EAE3D07E2}", kIFunction},
    {"TFunction<&FunctionsLibrary::Abs>", "{7D162F87-5903-4052-9DE6-1A40211A5812}", kIFunction},
    {"TFunction<&FunctionsLibrary::Ceil>", "{BC7532AE-67AC-4498-9173-B49FBADBBCD8}", kIFunction},
    {"TFunction<&FunctionsLibrary::Cos>", "{8D84EA0E-1D78-4169-96A2-A6C37A8ACD46}", kIFunction},
    {"TFunction<&FunctionsLibrary::Cosh>", "{83C7C189-D7BB-4b92-899F-892D82545E44}", kIFunction},
    {"TFunction<&FunctionsLibrary::Exp>", "{40211AEA-B310-4254-BE94-B7E5B99CE707}", kIFunction},
    {"TFunction<&FunctionsLibrary::Floor>", "{D40F8690-718C-4618-8C0F-0557C0DE4093}", kIFunction},
    {"TFunction<&FunctionsLibrary::FromdB>", "{18C4A2D7-BD79-486a-B12E-B21F32FBBF0F}", kIFunction},
    {"TFunction<&FunctionsLibrary::Identity>", "{83A9F6B1-2360-44f2-9EA2-C0A75A47A554}", kIFunction},
    {"TFunction<&FunctionsLibrary::Log>", "{7367BBAB-A156-48b9-A512-4F1912C56839}", kIFunction},
    {"TFunction<&FunctionsLibrary::Negate>", "{69196412-EAD8-45aa-B0F6-BD128B2E5E8E}", kIFunction},
    {"TFunction<&FunctionsLibrary::NormExp1>", "{8D0E0F88-5C79-4f48-AD24-1C6BE1A8904B}", kIFunction},
    {"TFunction<&FunctionsLibrary::NormExp2>", "{47C095AC-4502-4b60-97D3-B3D3F3A7A87A}", kIFunction},
    {"TFunction<&FunctionsLibrary::NormExp3>", "{F9CA1474-22AE-400b-AFC8-D9A077738A81}", kIFunction},
    {"TFunction<&FunctionsLibrary::NormExp>", "{FB1F81BF-F8E7-40ba-8EBE-403988A2E994}", kIFunction},
    {"TFunction<&FunctionsLibrary::NormLog1>", "{10DF14BD-357A-4458-905B-369AD2FD8B21}", kIFunction},
    {"TFunction<&FunctionsLibrary::NormLog2>", "{716AB1B3-FEA8-4dec-B3EA-99B1CCDF852D}", kIFunction},
    {"TFunction<&FunctionsLibrary::NormLog3>", "{7F4CF089-3DF2-40e4-83F3-736603B40160}", kIFunction},
    {"TFunction<&FunctionsLibrary::NormLog>", "{94E073D9-BACD-49be-B08C-A70980F5E84E}", kIFunction},
    {"TFunction<&FunctionsLibrary::Not>", "{F6D3F1CB-9FC7-414e-A0EF-A5D60928AC52}", kIFunction},
    {"TFunction<&FunctionsLibrary::Round>", "{D5FB4F0A-614D-422e-877F-87FB9894ADCB}", kIFunction},
    {"TFunction<&FunctionsLibrary::Sin>", "{50F1B4E0-13CD-42b1-AD49-4D63F0CF2432}", kIFunction},
    {"TFunction<&FunctionsLibrary::Sinh>", "{07429AE8-D018-4df8-B2F3-C9534773818F}", kIFunction},
    {"TFunction<&FunctionsLibrary::Square>", "{F31A0DDB-1670-420a-AA0B-4AED41271DBC}", kIFunction},
    {"TFunction<&FunctionsLibrary::SquareRoot>", "{9BA5267D-D300-4315-8C25-BDF46423F139}", kIFunction},
    {"TFunction<&FunctionsLibrary::Tan>", "{4E0F4888-B561-4e5a-9563-315B667D1E18}", kIFunction},
    {"TFunction<&FunctionsLibrary::Tanh>", "{37350F24-0D6A-43ac-BAF2-EC78838DA237}", kIFunction},
    {"TFunction<&FunctionsLibrary::TodB>", "{9C5BC273-DBD2-4900-B2C7-BAA8A4284487}", kIFunction},
    {"TFunctionsOperation<&FunctionsLibrary::Difference>", "{F95377FF-6828-4a2d-8CB9-2A63C47EA65D}",
     kIFunction},
    {"TFunctionsOperation<&FunctionsLibrary::Division>", "{41B8F3B2-540C-4c85-B874-FFA435C71129}",
     kIFunction},
    {"TFunctionsOperation<&FunctionsLibrary::Product>", "{3D5E106B-C306-476c-8817-24E755168A5C}", kIFunction},
    {"TFunctionsOperation<&FunctionsLibrary::Sum>", "{B8280134-87FF-44ae-809E-1B645160B214}", kIFunction},
    {"TLUTFunction<TLookupTable<double, TConstrainedSplineInterpolator<double, double>>>",
     "{629B2D7F-DC01-4b8f-807A-404F3C396155}", kIFunction},
    {"TLUTFunction<TLookupTable<double, TLinearInterpolator<double, double>>>",
     "{0DC93898-2AE9-4dea-B435-A1E7D2862B8E}", kIFunction},
    {"TLUTFunction<TLookupTable<double, TNearestInterpolator<double, double>>>",
     "{D568469B-FBD0-41d4-AAF7-B66CA0F5B62A}", kIFunction},
    {"TLUTFunction<TLookupTable<float, TConstrainedSplineInterpolator<float, float>>>",
     "{CBE364D9-829B-4dd4-91B0-69DE39D28923}", kIFunction},
    {"TLUTFunction<TLookupTable<float, TLinearInterpolator<float, float>>>",
     "{1AB22102-22F5-45b9-BDAF-54B85C61968F}", kIFunction},
    {"TLUTFunction<TLookupTable<float, TNearestInterpolator<float, float>>>",
     "{231C870E-FE12-41c6-8C0D-922CA68AD4F4}", kIFunction},
    {"Morvo::Audio::DSP::Functions::CBiquadGain", "{F5A5C4CC-51D6-49ec-A269-A3B2B1E8037E}", kIFunction},
    {"Morvo::Audio::DSP::Functions::CBiquadPhaseShift", "{EAC674E4-4C25-46bd-8D83-F9BB83604BA7}", kIFunction},
    {"Morvo::Audio::DSP::Functions::CCombFilterGain", "{79A2BB67-F753-4ab1-AB12-B4F6B41116AD}", kIFunction},
    {"Morvo::Audio::DSP::Functions::CFilterCascadeGainResponse", "{72AD14F5-FAB4-49ca-ADF7-1D4E49DA19FF}",
     kIFunction},
    {"Morvo::Audio::DSP::Functions::CMonoQuadGain", "{6B11EF2E-A2FC-461f-8775-5CAA554B2F35}", kIFunction},
    {"Morvo::Audio::DSP::Functions::CMonoQuadPhaseShift", "{48B0C70A-D795-4688-B588-A030C7283963}",
     kIFunction},
    {"PluginsFilters::CVandrelCore::CAsymWaveShapingFunction", "{F1C8A05E-D89E-4400-85C0-5983F727E7AF}",
     kIFunction},
    {"PluginsFilters::CVandrelCore::CTransferFunction", "{97DFF935-BDCD-4e40-AE60-1457A78D9611}", kIFunction},
    {"PluginsFilters::CVandrelCore::CWaveShapingFunction", "{F85A01EE-14A2-433e-B0B0-1C0D7E087306}",
     kIFunction},
    {"CBinaryFunctionComposition", "{D9BEEC6F-C530-46c7-A19C-FF009E5E2C26}", kIBinaryFunction},
    {"CBinaryFunctionProxy", "{3F409A8F-20F5-4531-80DA-99441215C125}", kIBinaryFunction},
    {"CBinaryFunctionsCombination", "{A8FBFEF4-0FFE-41a6-83AC-D8B94B84AABF}", kIBinaryFunction},
    {"CConstantBinaryFunction", "{D21815E0-885C-4996-B493-90E08E953055}", kIBinaryFunction},
    {"CSweptCurvesFunction", "{D4E5AB2C-72BD-446e-BC18-BA7745DCA94A}", kIBinaryFunction},
    {"TBinaryFunction<&FunctionsLibrary::And>", "{CB069C1A-0CF5-46e2-B43F-E0DDDCDC739F}", kIBinaryFunction},
    {"TBinaryFunction<&FunctionsLibrary::Average>", "{9038848C-7E52-4f6e-AE4A-ED90434DA85A}",
     kIBinaryFunction},
    {"TBinaryFunction<&FunctionsLibrary::Difference>", "{B32E9916-D75D-4a9f-B240-C07B49A87E16}",
     kIBinaryFunction},
    {"TBinaryFunction<&FunctionsLibrary::Distance>", "{9704DD1D-629D-45ea-AB62-D54657D47EC9}",
     kIBinaryFunction},
    {"TBinaryFunction<&FunctionsLibrary::Division>", "{B5669294-5F80-4c67-B405-5D4B61363532}",
     kIBinaryFunction},
    {"TBinaryFunction<&FunctionsLibrary::Equality>", "{63B8D979-D152-438a-87B6-B48231AA2B6E}",
     kIBinaryFunction},
    {"TBinaryFunction<&FunctionsLibrary::GreaterThan>", "{7C4EE5B2-03D0-4d5c-A040-35E565535C0A}",
     kIBinaryFunction},
    {"TBinaryFunction<&FunctionsLibrary::GreaterThanEqual>", "{1840E00F-B2A7-46e7-B48B-79ECC2E61AEA}",
     kIBinaryFunction},
    {"TBinaryFunction<&FunctionsLibrary::LowerThan>", "{A8DC6D2E-36B4-4c13-859A-A79594E40ABA}",
     kIBinaryFunction},
    {"TBinaryFunction<&FunctionsLibrary::LowerThanEqual>", "{AEE0F237-8EEC-43fc-B440-EFA3DC05AA2E}",
     kIBinaryFunction},
    {"TBinaryFunction<&FunctionsLibrary::Max>", "{B48E24EF-CB0D-4bc6-B55E-370474A89CE7}", kIBinaryFunction},
    {"TBinaryFunction<&FunctionsLibrary::Min>", "{95C6E20A-3D3C-4087-AE9E-33900A0BE55C}", kIBinaryFunction},
    {"TBinaryFunction<&FunctionsLibrary::Module>", "{5300A115-1DD0-4694-B21A-6D6E1232AF8A}",
     kIBinaryFunction},
    {"TBinaryFunction<&FunctionsLibrary::Modulo>", "{531FD5C1-F795-41af-8E20-BB3B4C1DAEA4}",
     kIBinaryFunction},
    {"TBinaryFunction<&FunctionsLibrary::NotEqual>", "{BA4B3571-18B4-41af-90BE-C43889CFB186}",
     kIBinaryFunction},
    {"TBinaryFunction<&FunctionsLibrary::Or>", "{31547569-62DE-4f2d-817B-E272ACD7E188}", kIBinaryFunction},
    {"TBinaryFunction<&FunctionsLibrary::Power>", "{F9BD87B6-6B43-4678-BF35-84EB34DC47C2}", kIBinaryFunction},
    {"TBinaryFunction<&FunctionsLibrary::Product>", "{6CD1764A-CCA1-4872-B522-E5D286388A08}",
     kIBinaryFunction},
    {"TBinaryFunction<&FunctionsLibrary::Sum>", "{A5E6BA89-DBC5-4659-BCAB-6CAD11C0FDB3}", kIBinaryFunction},
    {"TBinaryFunction<&FunctionsLibrary::X>", "{665E9CCB-3130-40d1-A010-CF45501EF826}", kIBinaryFunction},
    {"TBinaryFunction<&FunctionsLibrary::Y>", "{5B8476AC-CC3B-4cd5-9F3B-3AB71CE7E2D0}", kIBinaryFunction},
    {"CConstant", "{8794ACBA-1CC8-4ab8-902F-3A2C352E66CE}", kIConstant},
    {"CConstantComposition", "{83F37E7C-0ABF-4083-9F35-DD6310CC0951}", kIConstant},
    {"CConstantsCombination", "{5145420A-1DCF-449e-8AC4-0006CF96D0F2}", kIConstant},
    {"CSubSkinPersistentData", "{C01F507E-1AD7-494C-819F-CD269B04257B}", kIDynamicPropertyValue},
    {"Morvo::Audio::PluginHost::CMIDIRoutingTable", "{8AEA2701-2745-4DF5-A676-A38410DC2723}",
     kIDynamicPropertyValue},
    {"Morvo::Audio::PluginHost::CParamsMappingTable", "{D0A22DA4-83B1-4dd4-A037-7509D066EE26}",
     kIDynamicPropertyValue},
    {"Morvo::Audio::VST3Host::CVST3PluginPropertyValue", "{F3E2022D-A285-4F68-9D9A-9BD01C3C1479}",
     kIDynamicPropertyValue},
    {"Morvo::Audio::VSTHost::CVSTPluginPropertyValue", "{37B3E375-2258-4189-8507-350088B68F4C}",
     kIDynamicPropertyValue},
    {"Morvo::DataModel::Objects::CEmptyDynamicPropertyValue", "{161949FE-1A10-44e5-80F6-0B946CA65F5B}",
     kIDynamicPropertyValue},
    {"Morvo::Audio::VST3Host::CVST3PluginPropertyValue", "{F3E2022D-A285-4F68-9D9A-9BD01C3C1479}",
     kIAudioPluginPropertyValue},
    {"Morvo::Audio::VSTHost::CVSTPluginPropertyValue", "{37B3E375-2258-4189-8507-350088B68F4C}",
     kIAudioPluginPropertyValue},
    {"Morvo::Serialization::CDataBuffer", "{E39EF26D-BED5-40a7-8E3F-F563B4FC5CCE}", kSelf},
    {"char", "{48317915-FFB3-43b3-BE98-21A9441D79C3}", kSelf},
    {"float", "{D7393EC0-18C1-4733-B0B0-26C5E5CBFBE9}", kSelf},
    {"double", "{78341601-E4A6-4c98-88F4-79B2619C9AE1}", kSelf},
    {"PluginsFilters::CVandrelCore::CAsymWaveShapingFunction", "{F1C8A05E-D89E-4400-85C0-5983F727E7AF}",
     kSelf},
    {"PluginsFilters::CVandrelCore::CTransferFunction", "{97DFF935-BDCD-4e40-AE60-1457A78D9611}", kSelf},
    {"PluginsFilters::CVandrelCore::CWaveShapingFunction", "{F85A01EE-14A2-433e-B0B0-1C0D7E087306}", kSelf},
};

// The objects made for the classes registered as themselves, and how they go.
struct SelfCreation
{
    // Repeats the classId of a kSelf row; nothing but the matching text connects the two tables.
    const char* classId;
    // Creation by class id returns a void*, which cannot be deleted without its type. The function
    // pointer keeps that type while all entries share one signature.
    void (*destroy)(void*);
};

template <class T>
void Destroy(void* object)
{
    // Correct only if the object really was created as a T, since a cast from void* is not
    // checked. A wrong T in the table below would run the wrong destructor.
    delete static_cast<T*>(object);
}

// Seven entries, one for each kSelf row. A kSelf row left out here would go unnoticed by the
// creation test, because its second loop skips classes registered as themselves and its first loop
// knows only this table.
const SelfCreation kSelfCreations[] = {
    {"{E39EF26D-BED5-40a7-8E3F-F563B4FC5CCE}", Destroy<Morvo::Serialization::CDataBuffer>},
    {"{48317915-FFB3-43b3-BE98-21A9441D79C3}", Destroy<char>},
    {"{D7393EC0-18C1-4733-B0B0-26C5E5CBFBE9}", Destroy<float>},
    {"{78341601-E4A6-4c98-88F4-79B2619C9AE1}", Destroy<double>},
    {"{F1C8A05E-D89E-4400-85C0-5983F727E7AF}", Destroy<PluginsFilters::CAsymWaveShapingFunction>},
    {"{97DFF935-BDCD-4e40-AE60-1457A78D9611}", Destroy<PluginsFilters::CTransferFunction>},
    {"{F85A01EE-14A2-433e-B0B0-1C0D7E087306}", Destroy<PluginsFilters::CWaveShapingFunction>},
};

std::set<std::string> DistinctInterfaceIds()
{
    // The set folds the many rows that share an interface. Five named interfaces and seven classes
    // that are their own interface give 12 identifiers.
    std::set<std::string> ids;
    for (const Registration& row : kRegistrations)
        ids.insert(row.Interface());
    return ids;
}

bool IsRow(const std::string& classId, const std::string& interfaceId)
{
    // A linear search over all rows, because a class may have more than one. For
    // CVSTPluginPropertyValue it is true with either of its two interfaces and false with the
    // other ten.
    for (const Registration& row : kRegistrations)
    {
        if (classId == row.classId && interfaceId == row.Interface())
            return true;
    }
    return false;
}

} // namespace

TEST(RegistryTableTest, TheTableHoldsOneHundredDistinctPairs)
{
    // Sets drop duplicates, so a row pasted twice or an identifier copied from a neighbouring row
    // makes a size fall short of its total.
    std::set<std::pair<std::string, std::string>> pairs;
    std::set<std::string> classes;
    for (const Registration& row : kRegistrations)
    {
        pairs.emplace(row.classId, row.Interface());
        classes.insert(row.classId);
    }
    // The three totals depend on each other: 100 pairs less the five classes that have a second
    // row leave 95 classes. Adding a class under a known interface raises the first two by one;
    // adding a second interface to a known class raises only the first, unless that interface is
    // new.
    EXPECT_EQ(pairs.size(), 100u);
    EXPECT_EQ(classes.size(), 95u);
    EXPECT_EQ(DistinctInterfaceIds().size(), 12u);
}

TEST(RegistryTableTest, EveryRowIsRegisteredAndNothingElse)
{
    // Looks up both identifiers together, so a class registered under the wrong interface fails
    // here even though its class id is known.
    for (const Registration& row : kRegistrations)
        EXPECT_TRUE(IsObjectFactoryRegistered(row.classId, row.Interface())) << row.name;
    // With all 100 pairs found, an equal count leaves no room for an extra registration. This
    // holds only while the rows are distinct, which the test before this one checks: a duplicated
    // row would be found twice and could hide one unknown entry.
    EXPECT_EQ(GetObjectsFactory().GetCount(), 100);
}

TEST(RegistryTableTest, AClassIsNotRegisteredUnderAnyOtherInterface)
{
    // Built once, before the loops, since it is the same for every row.
    const std::set<std::string> interfaces = DistinctInterfaceIds();
    for (const Registration& row : kRegistrations)
    {
        for (const std::string& interfaceId : interfaces)
        {
            // Leaves out the pairs that are meant to exist. 95 classes times 12 interfaces make
            // 1140 pairs; 100 of them are rows and the other 1040 must be unknown to the registry.
            // Classes with two rows are simply checked twice.
            if (!IsRow(row.classId, interfaceId))
            {
                EXPECT_FALSE(IsObjectFactoryRegistered(row.classId, interfaceId.c_str()))
                    << row.name << " under " << interfaceId;
            }
        }
    }
}

TEST(RegistryTableTest, OnlyTheClassesRegisteredAsThemselvesAreCreatedByClassId)
{
    for (const SelfCreation& creation : kSelfCreations)
    {
        // Only a class id is given here, so this works just for classes that are registered as
        // their own interface.
        void* object = CreateObjectByClassId(creation.classId);
        EXPECT_NE(object, nullptr) << creation.classId;
        // The expectation above does not stop the test, so the remaining classes are still tried
        // after a failure, and a null object must not reach the typed destroy function.
        if (object != nullptr)
            creation.destroy(object);
    }
    // A double has no constructor to set it, so the value shows whether creation initialises it: a
    // plain new double would leave it indeterminate. The pointer is cast to its type here, so an
    // ordinary delete is enough.
    auto* zero = static_cast<double*>(CreateObjectByClassId("{78341601-E4A6-4c98-88F4-79B2619C9AE1}"));
    // Stops the test on null, because the next line reads through the pointer.
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(*zero, 0.0);
    delete zero;

    for (const Registration& row : kRegistrations)
    {
        // Asks whether the class has a self row anywhere, not whether this row is one. The
        // kIFunction rows of the three shaping classes are therefore skipped too, since their
        // class ids do create an object. Seven self rows and these three leave 90 rows to check.
        if (!IsRow(row.classId, row.classId))
        {
            // A class known only under another interface gives null, although its class id is in
            // the registry.
            EXPECT_EQ(CreateObjectByClassId(row.classId), nullptr) << row.name;
        }
    }
}
