#pragma once

// The class and interface identifiers of every registered (class, interface)
// pair. They are stored in presets, states and clipboard data as the "type"
// of typed objects, so every text here is part of the file formats and is
// reproduced byte for byte, letter case included.

namespace Morvo::Runtime::InterfaceIds
{
// Morvo::Math::IFunction
inline constexpr char IFunction[] = "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}";
// Morvo::Math::IBinaryFunction
inline constexpr char IBinaryFunction[] = "{C3FE0CFA-7AAC-413b-B803-A9B885B86EE1}";
// Morvo::Math::IConstant
inline constexpr char IConstant[] = "{EAD44198-7EE3-4880-BC12-476597EF40AA}";
// Morvo::DataModel::Objects::IDynamicPropertyValue
inline constexpr char IDynamicPropertyValue[] = "{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}";
// Morvo::Audio::PluginHost::IAudioPluginPropertyValue
inline constexpr char IAudioPluginPropertyValue[] = "{1CB9A905-C305-400d-8779-1D74B17255AB}";
} // namespace Morvo::Runtime::InterfaceIds

namespace Morvo::Runtime::ClassIds
{
inline constexpr char CConstantFunction[] = "{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}";
inline constexpr char CFunctionProxy[] = "{709DCE8B-8C2B-44c4-AF00-EF02D7F53121}";
inline constexpr char CFunctionsCombination[] = "{FA439331-DF20-4e00-8922-1FEEE83F9B39}";
inline constexpr char CFunctionsComposition[] = "{C6B18AB7-10C4-46c3-975E-91255060ECA9}";
inline constexpr char CSweptValues[] = "{852FDB81-5DDA-4440-9598-AF98A8CFBC3D}";
// TCircularLUTFunction<TLookupTable<double, TConstrainedSplineInterpolator<double, double>>>
inline constexpr char CircularLUTFunctionDoubleSpline[] = "{F659F5AF-E3E2-455d-82B7-F07A47473B31}";
// TCircularLUTFunction<TLookupTable<float, TConstrainedSplineInterpolator<float, float>>>
inline constexpr char CircularLUTFunctionFloatSpline[] = "{AAC13163-0B6E-4a60-A1BE-257878A0B336}";
// TCircularLUTFunction<TLookupTable<float, TLinearInterpolator<float, float>>>
inline constexpr char CircularLUTFunctionFloatLinear[] = "{1591F27D-516A-4D26-806D-BCAF5444EE31}";
// TCircularLUTFunction<TLookupTable<float, TNearestInterpolator<float, float>>>
inline constexpr char CircularLUTFunctionFloatNearest[] = "{C33C6CF6-09E7-47A3-BDEA-D6859969022E}";
// TDeprecatedCircularLUTFunction<TLookupTable<float, TConstrainedSplineInterpolator<float, float>>>
inline constexpr char DeprecatedCircularLUTFunctionFloatSpline[] = "{C2D27847-1FD3-461e-9E92-922EAE3D07E2}";
// TFunction<&FunctionsLibrary::Abs>
inline constexpr char FunctionAbs[] = "{7D162F87-5903-4052-9DE6-1A40211A5812}";
// TFunction<&FunctionsLibrary::Ceil>
inline constexpr char FunctionCeil[] = "{BC7532AE-67AC-4498-9173-B49FBADBBCD8}";
// TFunction<&FunctionsLibrary::Cos>
inline constexpr char FunctionCos[] = "{8D84EA0E-1D78-4169-96A2-A6C37A8ACD46}";
// TFunction<&FunctionsLibrary::Cosh>
inline constexpr char FunctionCosh[] = "{83C7C189-D7BB-4b92-899F-892D82545E44}";
// TFunction<&FunctionsLibrary::Exp>
inline constexpr char FunctionExp[] = "{40211AEA-B310-4254-BE94-B7E5B99CE707}";
// TFunction<&FunctionsLibrary::Floor>
inline constexpr char FunctionFloor[] = "{D40F8690-718C-4618-8C0F-0557C0DE4093}";
// TFunction<&FunctionsLibrary::FromdB>
inline constexpr char FunctionFromdB[] = "{18C4A2D7-BD79-486a-B12E-B21F32FBBF0F}";
// TFunction<&FunctionsLibrary::Identity>
inline constexpr char FunctionIdentity[] = "{83A9F6B1-2360-44f2-9EA2-C0A75A47A554}";
// TFunction<&FunctionsLibrary::Log>
inline constexpr char FunctionLog[] = "{7367BBAB-A156-48b9-A512-4F1912C56839}";
// TFunction<&FunctionsLibrary::Negate>
inline constexpr char FunctionNegate[] = "{69196412-EAD8-45aa-B0F6-BD128B2E5E8E}";
// TFunction<&FunctionsLibrary::NormExp1>
inline constexpr char FunctionNormExp1[] = "{8D0E0F88-5C79-4f48-AD24-1C6BE1A8904B}";
// TFunction<&FunctionsLibrary::NormExp2>
inline constexpr char FunctionNormExp2[] = "{47C095AC-4502-4b60-97D3-B3D3F3A7A87A}";
// TFunction<&FunctionsLibrary::NormExp3>
inline constexpr char FunctionNormExp3[] = "{F9CA1474-22AE-400b-AFC8-D9A077738A81}";
// TFunction<&FunctionsLibrary::NormExp>
inline constexpr char FunctionNormExp[] = "{FB1F81BF-F8E7-40ba-8EBE-403988A2E994}";
// TFunction<&FunctionsLibrary::NormLog1>
inline constexpr char FunctionNormLog1[] = "{10DF14BD-357A-4458-905B-369AD2FD8B21}";
// TFunction<&FunctionsLibrary::NormLog2>
inline constexpr char FunctionNormLog2[] = "{716AB1B3-FEA8-4dec-B3EA-99B1CCDF852D}";
// TFunction<&FunctionsLibrary::NormLog3>
inline constexpr char FunctionNormLog3[] = "{7F4CF089-3DF2-40e4-83F3-736603B40160}";
// TFunction<&FunctionsLibrary::NormLog>
inline constexpr char FunctionNormLog[] = "{94E073D9-BACD-49be-B08C-A70980F5E84E}";
// TFunction<&FunctionsLibrary::Not>
inline constexpr char FunctionNot[] = "{F6D3F1CB-9FC7-414e-A0EF-A5D60928AC52}";
// TFunction<&FunctionsLibrary::Round>
inline constexpr char FunctionRound[] = "{D5FB4F0A-614D-422e-877F-87FB9894ADCB}";
// TFunction<&FunctionsLibrary::Sin>
inline constexpr char FunctionSin[] = "{50F1B4E0-13CD-42b1-AD49-4D63F0CF2432}";
// TFunction<&FunctionsLibrary::Sinh>
inline constexpr char FunctionSinh[] = "{07429AE8-D018-4df8-B2F3-C9534773818F}";
// TFunction<&FunctionsLibrary::Square>
inline constexpr char FunctionSquare[] = "{F31A0DDB-1670-420a-AA0B-4AED41271DBC}";
// TFunction<&FunctionsLibrary::SquareRoot>
inline constexpr char FunctionSquareRoot[] = "{9BA5267D-D300-4315-8C25-BDF46423F139}";
// TFunction<&FunctionsLibrary::Tan>
inline constexpr char FunctionTan[] = "{4E0F4888-B561-4e5a-9563-315B667D1E18}";
// TFunction<&FunctionsLibrary::Tanh>
inline constexpr char FunctionTanh[] = "{37350F24-0D6A-43ac-BAF2-EC78838DA237}";
// TFunction<&FunctionsLibrary::TodB>
inline constexpr char FunctionTodB[] = "{9C5BC273-DBD2-4900-B2C7-BAA8A4284487}";
// TFunctionsOperation<&FunctionsLibrary::Difference>
inline constexpr char FunctionsOperationDifference[] = "{F95377FF-6828-4a2d-8CB9-2A63C47EA65D}";
// TFunctionsOperation<&FunctionsLibrary::Division>
inline constexpr char FunctionsOperationDivision[] = "{41B8F3B2-540C-4c85-B874-FFA435C71129}";
// TFunctionsOperation<&FunctionsLibrary::Product>
inline constexpr char FunctionsOperationProduct[] = "{3D5E106B-C306-476c-8817-24E755168A5C}";
// TFunctionsOperation<&FunctionsLibrary::Sum>
inline constexpr char FunctionsOperationSum[] = "{B8280134-87FF-44ae-809E-1B645160B214}";
// TLUTFunction<TLookupTable<double, TConstrainedSplineInterpolator<double, double>>>
inline constexpr char LUTFunctionDoubleSpline[] = "{629B2D7F-DC01-4b8f-807A-404F3C396155}";
// TLUTFunction<TLookupTable<double, TLinearInterpolator<double, double>>>
inline constexpr char LUTFunctionDoubleLinear[] = "{0DC93898-2AE9-4dea-B435-A1E7D2862B8E}";
// TLUTFunction<TLookupTable<double, TNearestInterpolator<double, double>>>
inline constexpr char LUTFunctionDoubleNearest[] = "{D568469B-FBD0-41d4-AAF7-B66CA0F5B62A}";
// TLUTFunction<TLookupTable<float, TConstrainedSplineInterpolator<float, float>>>
inline constexpr char LUTFunctionFloatSpline[] = "{CBE364D9-829B-4dd4-91B0-69DE39D28923}";
// TLUTFunction<TLookupTable<float, TLinearInterpolator<float, float>>>
inline constexpr char LUTFunctionFloatLinear[] = "{1AB22102-22F5-45b9-BDAF-54B85C61968F}";
// TLUTFunction<TLookupTable<float, TNearestInterpolator<float, float>>>
inline constexpr char LUTFunctionFloatNearest[] = "{231C870E-FE12-41c6-8C0D-922CA68AD4F4}";
// Morvo::Audio::DSP::Functions::CBiquadGain
inline constexpr char CBiquadGain[] = "{F5A5C4CC-51D6-49ec-A269-A3B2B1E8037E}";
// Morvo::Audio::DSP::Functions::CBiquadPhaseShift
inline constexpr char CBiquadPhaseShift[] = "{EAC674E4-4C25-46bd-8D83-F9BB83604BA7}";
// Morvo::Audio::DSP::Functions::CCombFilterGain
inline constexpr char CCombFilterGain[] = "{79A2BB67-F753-4ab1-AB12-B4F6B41116AD}";
// Morvo::Audio::DSP::Functions::CFilterCascadeGainResponse
inline constexpr char CFilterCascadeGainResponse[] = "{72AD14F5-FAB4-49ca-ADF7-1D4E49DA19FF}";
// Morvo::Audio::DSP::Functions::CMonoQuadGain
inline constexpr char CMonoQuadGain[] = "{6B11EF2E-A2FC-461f-8775-5CAA554B2F35}";
// Morvo::Audio::DSP::Functions::CMonoQuadPhaseShift
inline constexpr char CMonoQuadPhaseShift[] = "{48B0C70A-D795-4688-B588-A030C7283963}";
// PluginsFilters::CVandrelCore::CAsymWaveShapingFunction
inline constexpr char CAsymWaveShapingFunction[] = "{F1C8A05E-D89E-4400-85C0-5983F727E7AF}";
// PluginsFilters::CVandrelCore::CTransferFunction
inline constexpr char CTransferFunction[] = "{97DFF935-BDCD-4e40-AE60-1457A78D9611}";
// PluginsFilters::CVandrelCore::CWaveShapingFunction
inline constexpr char CWaveShapingFunction[] = "{F85A01EE-14A2-433e-B0B0-1C0D7E087306}";
inline constexpr char CBinaryFunctionComposition[] = "{D9BEEC6F-C530-46c7-A19C-FF009E5E2C26}";
inline constexpr char CBinaryFunctionProxy[] = "{3F409A8F-20F5-4531-80DA-99441215C125}";
inline constexpr char CBinaryFunctionsCombination[] = "{A8FBFEF4-0FFE-41a6-83AC-D8B94B84AABF}";
inline constexpr char CConstantBinaryFunction[] = "{D21815E0-885C-4996-B493-90E08E953055}";
inline constexpr char CSweptCurvesFunction[] = "{D4E5AB2C-72BD-446e-BC18-BA7745DCA94A}";
// TBinaryFunction<&FunctionsLibrary::And>
inline constexpr char BinaryFunctionAnd[] = "{CB069C1A-0CF5-46e2-B43F-E0DDDCDC739F}";
// TBinaryFunction<&FunctionsLibrary::Average>
inline constexpr char BinaryFunctionAverage[] = "{9038848C-7E52-4f6e-AE4A-ED90434DA85A}";
// TBinaryFunction<&FunctionsLibrary::Difference>
inline constexpr char BinaryFunctionDifference[] = "{B32E9916-D75D-4a9f-B240-C07B49A87E16}";
// TBinaryFunction<&FunctionsLibrary::Distance>
inline constexpr char BinaryFunctionDistance[] = "{9704DD1D-629D-45ea-AB62-D54657D47EC9}";
// TBinaryFunction<&FunctionsLibrary::Division>
inline constexpr char BinaryFunctionDivision[] = "{B5669294-5F80-4c67-B405-5D4B61363532}";
// TBinaryFunction<&FunctionsLibrary::Equality>
inline constexpr char BinaryFunctionEquality[] = "{63B8D979-D152-438a-87B6-B48231AA2B6E}";
// TBinaryFunction<&FunctionsLibrary::GreaterThan>
inline constexpr char BinaryFunctionGreaterThan[] = "{7C4EE5B2-03D0-4d5c-A040-35E565535C0A}";
// TBinaryFunction<&FunctionsLibrary::GreaterThanEqual>
inline constexpr char BinaryFunctionGreaterThanEqual[] = "{1840E00F-B2A7-46e7-B48B-79ECC2E61AEA}";
// TBinaryFunction<&FunctionsLibrary::LowerThan>
inline constexpr char BinaryFunctionLowerThan[] = "{A8DC6D2E-36B4-4c13-859A-A79594E40ABA}";
// TBinaryFunction<&FunctionsLibrary::LowerThanEqual>
inline constexpr char BinaryFunctionLowerThanEqual[] = "{AEE0F237-8EEC-43fc-B440-EFA3DC05AA2E}";
// TBinaryFunction<&FunctionsLibrary::Max>
inline constexpr char BinaryFunctionMax[] = "{B48E24EF-CB0D-4bc6-B55E-370474A89CE7}";
// TBinaryFunction<&FunctionsLibrary::Min>
inline constexpr char BinaryFunctionMin[] = "{95C6E20A-3D3C-4087-AE9E-33900A0BE55C}";
// TBinaryFunction<&FunctionsLibrary::Module>
inline constexpr char BinaryFunctionModule[] = "{5300A115-1DD0-4694-B21A-6D6E1232AF8A}";
// TBinaryFunction<&FunctionsLibrary::Modulo>
inline constexpr char BinaryFunctionModulo[] = "{531FD5C1-F795-41af-8E20-BB3B4C1DAEA4}";
// TBinaryFunction<&FunctionsLibrary::NotEqual>
inline constexpr char BinaryFunctionNotEqual[] = "{BA4B3571-18B4-41af-90BE-C43889CFB186}";
// TBinaryFunction<&FunctionsLibrary::Or>
inline constexpr char BinaryFunctionOr[] = "{31547569-62DE-4f2d-817B-E272ACD7E188}";
// TBinaryFunction<&FunctionsLibrary::Power>
inline constexpr char BinaryFunctionPower[] = "{F9BD87B6-6B43-4678-BF35-84EB34DC47C2}";
// TBinaryFunction<&FunctionsLibrary::Product>
inline constexpr char BinaryFunctionProduct[] = "{6CD1764A-CCA1-4872-B522-E5D286388A08}";
// TBinaryFunction<&FunctionsLibrary::Sum>
inline constexpr char BinaryFunctionSum[] = "{A5E6BA89-DBC5-4659-BCAB-6CAD11C0FDB3}";
// TBinaryFunction<&FunctionsLibrary::X>
inline constexpr char BinaryFunctionX[] = "{665E9CCB-3130-40d1-A010-CF45501EF826}";
// TBinaryFunction<&FunctionsLibrary::Y>
inline constexpr char BinaryFunctionY[] = "{5B8476AC-CC3B-4cd5-9F3B-3AB71CE7E2D0}";
inline constexpr char CConstant[] = "{8794ACBA-1CC8-4ab8-902F-3A2C352E66CE}";
inline constexpr char CConstantComposition[] = "{83F37E7C-0ABF-4083-9F35-DD6310CC0951}";
inline constexpr char CConstantsCombination[] = "{5145420A-1DCF-449e-8AC4-0006CF96D0F2}";
inline constexpr char CSubSkinPersistentData[] = "{C01F507E-1AD7-494C-819F-CD269B04257B}";
// Morvo::Audio::PluginHost::CMIDIRoutingTable
inline constexpr char CMIDIRoutingTable[] = "{8AEA2701-2745-4DF5-A676-A38410DC2723}";
// Morvo::Audio::PluginHost::CParamsMappingTable
inline constexpr char CParamsMappingTable[] = "{D0A22DA4-83B1-4dd4-A037-7509D066EE26}";
// Morvo::Audio::VST3Host::CVST3PluginPropertyValue
inline constexpr char CVST3PluginPropertyValue[] = "{F3E2022D-A285-4F68-9D9A-9BD01C3C1479}";
// Morvo::Audio::VSTHost::CVSTPluginPropertyValue
inline constexpr char CVSTPluginPropertyValue[] = "{37B3E375-2258-4189-8507-350088B68F4C}";
// Morvo::DataModel::Objects::CEmptyDynamicPropertyValue
inline constexpr char CEmptyDynamicPropertyValue[] = "{161949FE-1A10-44e5-80F6-0B946CA65F5B}";
// Morvo::Serialization::CDataBuffer
inline constexpr char CDataBuffer[] = "{E39EF26D-BED5-40a7-8E3F-F563B4FC5CCE}";
// char
inline constexpr char Char[] = "{48317915-FFB3-43b3-BE98-21A9441D79C3}";
// float
inline constexpr char Float[] = "{D7393EC0-18C1-4733-B0B0-26C5E5CBFBE9}";
// double
inline constexpr char Double[] = "{78341601-E4A6-4c98-88F4-79B2619C9AE1}";
} // namespace Morvo::Runtime::ClassIds
