/*
 * Loads a test module from disk and checks the life of a plug-in adapter: scanning, creation,
 * product information, presets, saved state and teardown. The factory setup is written before the
 * module is used, and counters with an ordered list of events tell afterwards which calls it got.
 * Creation goes through the module's factory to component and controller, which are then connected
 * and set up; teardown undoes this. Tests that loop over cases reset the hooks first, so that a
 * case does not inherit the setup of the one before.
 */
#include "pluginhost/vst3/CVST3PluginAdapter.h"

#include "VST3HostingTest.h"
#include "core/serialization/CMemDataObject.h"
#include "dsp/descriptions/IConstFilterProductInfo.h"
#include "pluginhost/vst3/CVST3AudioProcessor.h"
#include "pluginhost/vst3/CVST3HostApplication.h"
#include "pluginhost/vst3/CVST3HostParamsAdapter.h"
#include "pluginhost/vst3/TVST3Ptr.h"
#include "pluginhost/vst3/VST3Modules.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Morvo::Audio::VST3Host::Testing
{

namespace
{

using TestModule::TestClassKind;
using AdapterPtr = std::unique_ptr<CVST3PluginAdapter>;

AdapterPtr Create(const FUID& classId)
{
    return AdapterPtr(CreateVST3PluginAdapter(VANDREL_VST3_TEST_MODULE, classId));
}

} // namespace

using CVST3ModuleLoadingTest = VST3HostingTest;

TEST_F(CVST3ModuleLoadingTest, ScanListsTheAudioClassesInOrderAndUnloads)
{
    // The scan reads the class records and creates nothing: the controller is left out, while the
    // class of kind None is listed like the components.
    Factory().classes = {
        Class(1, "First", TestClassKind::Component), Class(2, "Controller", TestClassKind::Controller),
        Class(3, "Second", TestClassKind::Component), Class(4, "Third", TestClassKind::None)};

    const std::vector<VST3ClassEntry> entries = ScanVST3Module(VANDREL_VST3_TEST_MODULE);

    ASSERT_EQ(entries.size(), 3u);
    EXPECT_STREQ(entries[0].name, "First");
    EXPECT_STREQ(entries[1].name, "Second");
    EXPECT_STREQ(entries[2].name, "Third");
    EXPECT_EQ(entries[1].classId.GetTUID(), Factory().classes[2].cid);
    EXPECT_EQ(Counters().initDll, 1);
    EXPECT_EQ(Counters().exitDll, 1);
    EXPECT_EQ(Counters().components, 0);
}

TEST_F(CVST3ModuleLoadingTest, ScanSkipsFailingEntriesAndReadsNamesWithinTheirField)
{
    TestModule::TestClass failing = Class(1, "Failing", TestClassKind::Component);
    // An entry whose information cannot be read is passed over and the scan goes on with the next.
    failing.infoFails = true;
    TestModule::TestClass unterminated = Class(2, "", TestClassKind::Component);
    unterminated.unterminated = true;
    Factory().classes = {failing, unterminated};

    const std::vector<VST3ClassEntry> entries = ScanVST3Module(VANDREL_VST3_TEST_MODULE);

    ASSERT_EQ(entries.size(), 1u);
    // The name fills its 64 characters without a terminator, so the read has to stop at the
    // field's end.
    EXPECT_EQ(std::string(entries[0].name), std::string(64, 'x'));
}

TEST_F(CVST3ModuleLoadingTest, FailuresGiveNothingAndUnloadTheModule)
{
    const std::string notAModule = testing::TempDir() + "/not-a-module.vst3";
    std::FILE* file = std::fopen(notAModule.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("no ELF here", file);
    std::fclose(file);

    struct Case
    {
        const char* name;
        std::string path;
        void (*configure)(TestModule::FactorySetup&);
        FUID classId;
        int initialize;
        int terminate;
        // The module itself cannot be used, so a scan lists nothing either.
        bool moduleFails = true;
    };
    const FUID component = ComponentId();
    const FUID unknown(ABI::MakeTUID(1, 2, 3, 4));
    // The rows go through the steps of creation in order, from opening the file to initialising
    // the component, and break one step each. A component whose initialize fails is still
    // terminated once, hence 1 and 1 in the last row.
    const Case cases[] = {
        {"no file", "/nonexistent/Missing.vst3", [](TestModule::FactorySetup&) {}, component, 0, 0},
        {"not a module", notAModule, [](TestModule::FactorySetup&) {}, component, 0, 0},
        {"InitDll false", VANDREL_VST3_TEST_MODULE,
         [](TestModule::FactorySetup& f) { f.initDllResult = false; }, component, 0, 0},
        {"null factory", VANDREL_VST3_TEST_MODULE, [](TestModule::FactorySetup& f) { f.nullFactory = true; },
         component, 0, 0},
        {"class not created", VANDREL_VST3_TEST_MODULE, [](TestModule::FactorySetup&) {}, unknown, 0, 0,
         false},
        {"no audio processor", VANDREL_VST3_TEST_MODULE,
         [](TestModule::FactorySetup& f) { f.componentOffersProcessor = false; }, component, 0, 0, false},
        {"initialize fails", VANDREL_VST3_TEST_MODULE,
         [](TestModule::FactorySetup& f) { f.componentInitializeFails = true; }, component, 1, 1, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        hooks->Reset();
        test.configure(Factory());

        EXPECT_EQ(CreateVST3PluginAdapter(test.path.c_str(), test.classId), nullptr);
        // A scan of the same path succeeds when just the class fails, because it creates no
        // object; for the same reason the counts below come from the creation alone.
        EXPECT_EQ(ScanVST3Module(test.path.c_str()).empty(), test.moduleFails);

        EXPECT_EQ(Counters().initialize, test.initialize);
        EXPECT_EQ(Counters().terminate, test.terminate);
        EXPECT_EQ(Counters().controllers, 0);
        EXPECT_EQ(hooks->GetLiveObjects(), 0);
        // ExitDll must answer each InitDll that returned true, which makes 2 for the creation and
        // the scan of a module that loads, and must not run after an InitDll that returned false.
        EXPECT_EQ(Counters().exitDll, Factory().initDllResult ? Counters().initDll : 0);
    }
    std::remove(notAModule.c_str());
}

TEST_F(CVST3ModuleLoadingTest, AModuleWithoutFactoryIsExitedAndUnloaded)
{
    void* bare = dlopen(VANDREL_VST3_BARE_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(bare, nullptr);
    // The counts lie in the module itself. The handle opened above keeps it mapped through the two
    // loads below, so they add up and stay readable until dlclose.
    auto counts = reinterpret_cast<int* (*)()>(dlsym(bare, "BareModuleCounts"))();

    EXPECT_EQ(CreateVST3PluginAdapter(VANDREL_VST3_BARE_MODULE, ComponentId()), nullptr);
    EXPECT_TRUE(ScanVST3Module(VANDREL_VST3_BARE_MODULE).empty());

    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[1], 2);
    dlclose(bare);
    // With the test's handle closed, a module that is still mapped would mean that the creation or
    // the scan kept a handle.
    EXPECT_FALSE(IsMapped(VANDREL_VST3_BARE_MODULE));
}

TEST_F(CVST3ModuleLoadingTest, ProductInformationComesFromTheClass)
{
    struct Case
    {
        const char* subCategories;
        int category;
    };
    // Words beyond the first are looked at: "Fx|Reverb|Spatial" gives 7 like a reverb, while
    // "Spatial|Fx" gives 14, the same as an empty text.
    const Case cases[] = {{"Fx|Reverb|Spatial", 7}, {"Fx|Mastering", 2},      {"Spatial|Fx", 14},
                          {"Fx|Distortion", 5},     {"Instrument|Synth", 10}, {"", 14}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.subCategories);
        hooks->Reset();
        Factory().classes[1].subCategories = test.subCategories;
        AdapterPtr adapter = Create(ComponentId());
        ASSERT_NE(adapter, nullptr);
        EXPECT_EQ(adapter->GetInfo().GetCategory(), test.category);
    }

    hooks->Reset();
    AdapterPtr adapter = Create(ComponentId());
    ASSERT_NE(adapter, nullptr);
    EXPECT_STREQ(adapter->GetInfo().GetName(), "Test Component");
    EXPECT_STREQ(adapter->GetInfo().GetManufacturer(), "Test Vendor");
    EXPECT_STREQ(adapter->GetInfo().GetCopyright(), "Test Vendor");
    EXPECT_STREQ(adapter->GetInfo().GetVersion(), "1.2.3");
}

TEST_F(CVST3ModuleLoadingTest, WithoutExtendedInformationTheCategoryIsUnclassified)
{
    // Without the second factory interface there are no subcategories and no version, and the
    // vendor comes from the factory's own record. The resulting 13 is kept apart from 14, which a
    // class gets when its subcategories are readable but match nothing.
    Factory().offerFactory2 = false;
    Factory().vendor = "Plain Vendor";

    AdapterPtr adapter = Create(ComponentId());

    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->GetInfo().GetCategory(), 13);
    EXPECT_STREQ(adapter->GetInfo().GetName(), "Test Component");
    EXPECT_STREQ(adapter->GetInfo().GetManufacturer(), "Plain Vendor");
    EXPECT_STREQ(adapter->GetInfo().GetVersion(), "");
}

TEST_F(CVST3ModuleLoadingTest, UnterminatedClassTextsAreReadWithinTheirFields)
{
    Factory().classes[1].unterminated = true;

    AdapterPtr adapter = Create(ComponentId());

    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(std::string(adapter->GetInfo().GetName()), std::string(64, 'x'));
    EXPECT_EQ(std::string(adapter->GetInfo().GetManufacturer()), std::string(64, 'x'));
    EXPECT_EQ(std::string(adapter->GetInfo().GetVersion()), std::string(64, 'x'));
    EXPECT_EQ(adapter->GetInfo().GetCategory(), 14);
}

TEST_F(CVST3ModuleLoadingTest, BuildingConnectsInitialisesAndTearingDownUndoesIt)
{
    AdapterPtr adapter = Create(ComponentId());
    ASSERT_NE(adapter, nullptr);

    EXPECT_EQ(Counters().initDll, 1);
    EXPECT_EQ(Counters().initialize, 2);
    EXPECT_EQ(Counters().controllers, 1);
    EXPECT_EQ(Counters().events,
              (std::vector<std::string>{"controller->component", "component->controller"}));
    // The controller gets the component's state while the adapter is built, so both start from the
    // same settings.
    EXPECT_EQ(Counters().componentStateToController, "component-state");
    EXPECT_EQ(hooks->CountCalls("setComponentHandler"), 1);
    EXPECT_EQ(hooks->CountCalls("setKnobMode"), 1);
    EXPECT_NE(adapter->GetEditor(), nullptr);
    EXPECT_NE(adapter->GetProcessor(), nullptr);
    EXPECT_EQ(adapter->GetPresets().GetCount(), 0);

    adapter.reset();

    EXPECT_EQ(Counters().terminate, 2);
    EXPECT_EQ(Counters().exitDll, 1);
    // The list still begins with the two connects. After them the order is fixed: both
    // disconnects, the controller's terminate, the component's, and ExitDll last, since the
    // objects' code lives in the module.
    EXPECT_EQ(Counters().events,
              (std::vector<std::string>{"controller->component", "component->controller",
                                        "-controller->component", "-component->controller",
                                        "controller.terminate", "component.terminate", "ExitDll"}));
}

TEST_F(CVST3ModuleLoadingTest, OnlyTheFirstControllerClassThatCreatesIsMade)
{
    // With no controller class named by the component, the factory's classes are searched for one
    // instead.
    Factory().controllerClassId.reset();
    Factory().classes = {
        Class(1, "Component", TestClassKind::Component), Class(2, "Refused", TestClassKind::None),
        Class(3, "First", TestClassKind::Controller), Class(4, "Second", TestClassKind::Controller)};
    // This class claims to be a controller but cannot be created, so the search has to go on to
    // class 3 and stop there; class 4 is not made.
    Factory().classes[1].category = ABI::kComponentControllerClass;

    AdapterPtr adapter = Create(FUID(Factory().classes[0].cid));

    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(Counters().controllers, 1);
    EXPECT_EQ(Counters().initialize, 2);
    adapter.reset();
    EXPECT_EQ(Counters().terminate, 2);
}

TEST_F(CVST3ModuleLoadingTest, AComponentThatIsItsOwnControllerIsSetUpOnce)
{
    Factory().classes = {Class(1, "Single", TestClassKind::SelfController)};

    AdapterPtr adapter = Create(FUID(Factory().classes[0].cid));

    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(Counters().components, 1);
    EXPECT_EQ(Counters().controllers, 0);
    // One object plays both roles. Treating it as two would initialise and terminate it twice and
    // connect it to itself.
    EXPECT_EQ(Counters().initialize, 1);
    EXPECT_TRUE(Counters().events.empty());
    adapter.reset();
    EXPECT_EQ(Counters().terminate, 1);
    EXPECT_EQ(Counters().events, (std::vector<std::string>{"component.terminate", "ExitDll"}));
}

TEST_F(CVST3ModuleLoadingTest, APluginWithoutControllerStillLoads)
{
    Factory().controllerClassId.reset();
    Factory().classes = {Class(1, "Alone", TestClassKind::Component)};

    AdapterPtr adapter = Create(FUID(Factory().classes[0].cid));

    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->GetEditor(), nullptr);
    EXPECT_EQ(adapter->GetPresets().GetCount(), 0);
    Serialization::CMemDataObject state;
    // The controller chunk is left out without making the save a failure, unlike a component state
    // that cannot be read.
    EXPECT_TRUE(adapter->SerializeTo(state));
    EXPECT_FALSE(state.HasValue("controllerChunk"));
}

class CVST3PresetsTest : public VST3HostingTest
{
protected:
    void AddProgramChange(ABI::ParamID id)
    {
        TestModule::TestParameter parameter;
        parameter.id = id;
        parameter.flags = ABI::ParameterInfo::kCanAutomate | ABI::ParameterInfo::kIsProgramChange;
        hooks->AddParameter(parameter);
    }

    static std::vector<double> Values(CVST3PluginAdapter& adapter)
    {
        std::vector<double> values;
        for (const CVST3Preset& preset : adapter.GetPresetItems())
            values.push_back(preset.GetValue());
        return values;
    }
};

TEST_F(CVST3PresetsTest, ProgramsSpreadOverTheProgramChangeRange)
{
    struct Case
    {
        int programs;
        bool changeFirst;
        std::vector<double> values;
    };
    // Program i of n gets i / (n - 1), so 5 programs lie 0.25 apart. One program gets 0, where the
    // formula would divide by zero.
    const Case cases[] = {
        {5, false, {0.0, 0.25, 0.5, 0.75, 1.0}},
        {1, false, {0.0}},
        {3, true, {0.0, 0.5, 1.0}},
        {0, false, {}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.programs);
        hooks->Reset();
        // The plain parameter in front moves the program change to index 1, so it has to be found
        // by its flag and its id kept apart from its index.
        if (!test.changeFirst)
            hooks->AddParameter(TestModule::TestParameter{});
        AddProgramChange(9);
        Factory().programCount = test.programs;

        AdapterPtr adapter = Create(ComponentId());

        ASSERT_NE(adapter, nullptr);
        EXPECT_EQ(Values(*adapter), test.values);
        if (!test.values.empty())
        {
            EXPECT_EQ(adapter->GetPresetItems()[0].GetParamId(), 9);
            EXPECT_STREQ(adapter->GetPresets().Get(static_cast<int>(test.values.size()) - 1).GetName(),
                         ("Program " + std::to_string(test.values.size() - 1)).c_str());
        }
    }
}

TEST_F(CVST3PresetsTest, NoPresetsWithoutAProgramListOnTheRootUnit)
{
    struct Case
    {
        const char* name;
        bool programChange;
        int programCount;
        ABI::ProgramListID listId;
    };
    // Each row takes away one of the three things presets need: the flagged parameter, the unit
    // information, or a program list on the root unit.
    const Case cases[] = {{"no program-change parameter", false, 4, 7},
                          {"no unit information", true, -1, 7},
                          {"root unit without a list", true, 4, ABI::kNoProgramListId}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        hooks->Reset();
        if (test.programChange)
            AddProgramChange(3);
        else
            hooks->AddParameter(TestModule::TestParameter{});
        Factory().programCount = test.programCount;
        Factory().programListId = test.listId;

        AdapterPtr adapter = Create(ComponentId());

        ASSERT_NE(adapter, nullptr);
        EXPECT_EQ(adapter->GetPresets().GetCount(), 0);
    }
}

TEST_F(CVST3PresetsTest, ApplyingSetsTheControllerAndTheProcessor)
{
    hooks->AddParameter(TestModule::TestParameter{});
    AddProgramChange(9);
    Factory().programCount = 5;
    AdapterPtr adapter = Create(ComponentId());
    ASSERT_NE(adapter, nullptr);
    hooks->ClearCalls();

    const_cast<Plugin::IPreset&>(adapter->GetPresets().Get(3)).Apply();

    EXPECT_EQ(hooks->CountCalls("setParamNormalized"), 1);
    CVST3HostParamsAdapter& params = adapter->GetAudioProcessor().GetParamsAdapter();
    // Preset 3 of 5 has the value 3 / 4 = 0.75, which must arrive in the stored values as well as
    // in the controller.
    EXPECT_DOUBLE_EQ(params.GetValues()[params.FindIndex(9)].load(), 0.75);

    hooks->ClearCalls();
    // A default preset and one with two null pointers have nothing to act on, so applying them
    // makes no call.
    CVST3Preset none;
    none.Apply();
    CVST3Preset unset(static_cast<ABI::ParamID>(-1), 0.5, nullptr, nullptr, "unset");
    unset.Apply();
    EXPECT_EQ(hooks->GetCallCount(), 0);
}

using CVST3PluginStateTest = VST3HostingTest;

TEST_F(CVST3PluginStateTest, WritesVersionBypassAndBothChunks)
{
    AdapterPtr adapter = Create(ComponentId());
    ASSERT_NE(adapter, nullptr);
    Serialization::CMemDataObject state;

    EXPECT_TRUE(adapter->SerializeTo(state));

    int version = 0;
    EXPECT_TRUE(state.ReadInt("version", version));
    EXPECT_EQ(version, 1);
    // Starts as true, so the false checked below must have come from the state.
    bool bypassed = true;
    EXPECT_TRUE(state.ReadBool("bypassed", bypassed));
    EXPECT_FALSE(bypassed);
    EXPECT_EQ(ReadBytes(state, "chunk"), "component-state");
    EXPECT_EQ(ReadBytes(state, "controllerChunk"), "controller-state");
}

TEST_F(CVST3PluginStateTest, AFailingComponentStateIsLeftOutAndReportedAsFailure)
{
    Factory().componentGetStateFails = true;
    AdapterPtr adapter = Create(ComponentId());
    ASSERT_NE(adapter, nullptr);
    Serialization::CMemDataObject state;

    // The failure is reported, but the controller's part is still written; the state without a
    // component chunk is then refused on reading too.
    EXPECT_FALSE(adapter->SerializeTo(state));

    EXPECT_FALSE(state.HasValue("chunk"));
    EXPECT_EQ(ReadBytes(state, "controllerChunk"), "controller-state");
    EXPECT_FALSE(adapter->DeSerializeFrom(state));
}

TEST_F(CVST3PluginStateTest, ReadingHandsTheChunksToComponentAndController)
{
    AdapterPtr adapter = Create(ComponentId());
    ASSERT_NE(adapter, nullptr);
    Serialization::CMemDataObject state;
    state.WriteInt("version", 1);
    state.WriteBool("bypassed", true);
    state.WriteData("chunk", "abc", 3);
    state.WriteData("controllerChunk", "xyz", 3);

    EXPECT_TRUE(adapter->DeSerializeFrom(state));

    EXPECT_TRUE(adapter->GetProcessor()->IsBypassed());
    EXPECT_EQ(Counters().componentStateSet, "abc");
    // The controller gets the component's chunk as well as its own; "abc" replaces the state it
    // was given while the adapter was built.
    EXPECT_EQ(Counters().componentStateToController, "abc");
    EXPECT_EQ(Counters().controllerStateSet, "xyz");
}

TEST_F(CVST3PluginStateTest, EmptyOrMistypedChunksAreIgnored)
{
    AdapterPtr adapter = Create(ComponentId());
    ASSERT_NE(adapter, nullptr);
    // A marker that a call to the component's setState would overwrite, even one with no data.
    Counters().componentStateSet = "before";
    Serialization::CMemDataObject empty;
    empty.WriteInt("version", 1);
    empty.WriteBool("bypassed", false);
    empty.WriteData("chunk", "", 0);
    empty.WriteData("controllerChunk", "", 0);

    EXPECT_TRUE(adapter->DeSerializeFrom(empty));
    EXPECT_EQ(Counters().componentStateSet, "before");
    EXPECT_EQ(Counters().controllerStateSet, "");

    Serialization::CMemDataObject mistyped;
    // The keys exist but hold other types. That counts as failure, while a chunk of length 0 is
    // passed over and reading succeeds.
    mistyped.WriteString("version", "one");
    mistyped.WriteInt("bypassed", 3);
    mistyped.WriteInt("chunk", 5);
    EXPECT_FALSE(adapter->DeSerializeFrom(mistyped));
    EXPECT_EQ(Counters().componentStateSet, "before");
}

TEST(CVST3HostApplicationTest, NamesTheHostWithinTheCallersString)
{
    auto host = TVST3Ptr<CVST3HostApplication>::Adopt(new CVST3HostApplication);
    ABI::String128 name;
    // Filled without a zero, so the comparison below holds just if getName writes the terminator
    // itself.
    std::fill_n(name, ABI::kString128Units, u'?');

    EXPECT_EQ(host->getName(name), ABI::kResultOk);

    EXPECT_EQ(std::u16string(name), u"Ombrel's VST3 Host");
}

} // namespace Morvo::Audio::VST3Host::Testing
