/*
 * Holds the shipped factory presets to the text recipes they are made from, and checks that the
 * recipes differ in sound. Recipes() reads the recipe files for both tests. The first passes each
 * recipe's lines as --set options to `preset save` and compares the result with data/Presets byte
 * for byte. The second applies the same lines to a processor directly, renders the demo signal in
 * blocks and compares the renders in pairs. A global test environment moves HOME to a temporary
 * folder before the first test runs.
 */
#include "HostTestSupport.h"

#include "CVandrelProcessor.h"
#include "DemoSignal.h"
#include "ParamSetting.h"

#include <algorithm>
#include <cmath>
#include <map>

using HostTests::Host;
using HostTests::HostTest;
using HostTests::ReadBytes;

namespace
{
const std::string kSource = VANDREL_SOURCE_DIR;

// Recipe name -> its "Name=value" lines.
std::map<std::string, std::vector<std::string>> Recipes()
{
    std::map<std::string, std::vector<std::string>> recipes;
    // The directory is read in no particular order; the map sorts by name, so the tests run
    // through the recipes the same way each time.
    for (const auto& entry : std::filesystem::directory_iterator(kSource + "/tools/factory-presets"))
    {
        if (entry.path().extension() != ".txt")
            continue;
        std::ifstream file(entry.path());
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            if (!line.empty() && line[0] != '#')
                lines.push_back(line);
        recipes[entry.path().stem().string()] = lines;
    }
    return recipes;
}

// The plug-in's per-user files go to a folder of this test program.
class CTemporaryHome : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so the pattern holds the real folder name
        // afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "vandrel-host-home-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_home = pattern;
        // The 1 replaces a value that is already set; without it the user's real home would stay
        // in use.
        setenv("HOME", m_home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_home + "/.config").c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(m_home); }

private:
    std::string m_home;
};

// Registered during static initialisation, before the tests start. GoogleTest owns and deletes the
// object; the variable only exists to make the call happen.
const auto* const kHome = ::testing::AddGlobalTestEnvironment(new CTemporaryHome);

// Sums in double to keep precision over long renders. The divisor is at least 1, so an empty
// vector gives 0 instead of a division by zero.
double Rms(const std::vector<float>& samples)
{
    double sum = 0.0;
    for (float v : samples)
        sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(std::max<size_t>(samples.size(), 1)));
}
} // namespace

TEST_F(HostTest, FactoryPresetsAreTheirRecipesOutput)
{
    const auto recipes = Recipes();
    ASSERT_EQ(recipes.size(), 6u);
    size_t shipped = 0;
    // With equal counts and each recipe matched by name below, no preset can be shipped without a
    // recipe.
    for (const auto& entry : std::filesystem::directory_iterator(kSource + "/data/Presets"))
        shipped += entry.path().extension() == ".preset" ? 1 : 0;
    EXPECT_EQ(shipped, recipes.size()) << "run tools/make-factory-presets";
    for (const auto& [name, lines] : recipes)
    {
        SCOPED_TRACE(name);
        std::vector<std::string> args = {"preset", "save", Path(name + ".preset")};
        for (const std::string& line : lines)
        {
            args.push_back("--set");
            args.push_back(line);
        }
        const HostTests::CRun run = Host(args);
        ASSERT_EQ(run.code, 0) << run.err;
        const std::string written = ReadBytes(Path(name + ".preset"));
        // A missing preset reads as an empty string and fails here too.
        EXPECT_EQ(written, ReadBytes(kSource + "/data/Presets/" + name + ".preset"))
            << "data/Presets is out of date: run tools/make-factory-presets";
        // The effect's state: 89 parameters, no internal state, no model yet,
        // no editor.
        EXPECT_NE(written.find("count=\"89\""), std::string::npos);
        // Parameters are numbered from 0, so p88 is the last of the 89.
        EXPECT_NE(written.find(" p88=\""), std::string::npos);
        EXPECT_NE(written.find("<model/>"), std::string::npos);
        EXPECT_EQ(written.find("internalDSPState"), std::string::npos);
        EXPECT_EQ(written.find("<GUI"), std::string::npos);
    }
}

TEST_F(HostTest, EveryRecipeSoundsItsOwnWay)
{
    const std::vector<float> demo = VandrelHost::MakeDemoSignal();
    // Two seconds are enough to tell them apart.
    const size_t frames = 2 * 44100;
    std::map<std::string, std::vector<float>> renders;
    for (const auto& [name, lines] : Recipes())
    {
        SCOPED_TRACE(name);
        VandrelHost::CVandrelProcessor effect;
        for (const std::string& line : lines)
        {
            VandrelHost::CParamSetting setting;
            std::string error;
            ASSERT_TRUE(VandrelHost::ParseParamSetting(effect, line, setting, error)) << error;
            effect.SetParam(setting.index, setting.value);
        }
        // The settings are applied before Prepare(), and its block size of 512 matches the blocks
        // passed to Process() below.
        ASSERT_TRUE(effect.Prepare(44100.0, 2, 512));
        std::vector<float> out;
        std::vector<float> left(512), right(512), outLeft(512), outRight(512);
        // Only whole blocks are rendered. 88200 is not a multiple of 512, so the last block starts
        // at 88064 and ends at 88576; the demo signal must have at least that many frames.
        for (size_t start = 0; start < frames; start += 512)
        {
            for (size_t f = 0; f < 512; ++f)
            {
                // The demo signal is interleaved stereo, while the effect takes one buffer per
                // channel.
                left[f] = demo[2 * (start + f)];
                right[f] = demo[2 * (start + f) + 1];
            }
            const float* in[] = {left.data(), right.data()};
            float* outs[] = {outLeft.data(), outRight.data()};
            effect.Process(in, outs, 512);
            for (size_t f = 0; f < 512; ++f)
            {
                out.push_back(outLeft[f]);
                out.push_back(outRight[f]);
            }
        }
        for (float v : out)
        {
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_LE(std::fabs(v), 1.0f);
        }
        // -40 dB is an RMS of 0.01, so a recipe that renders near silence fails.
        EXPECT_GT(20.0 * std::log10(Rms(out)), -40.0);
        renders[name] = out;
    }
    // Starting b after a compares each pair once: 15 pairs for six recipes.
    for (auto a = renders.begin(); a != renders.end(); ++a)
        for (auto b = std::next(a); b != renders.end(); ++b)
        {
            std::vector<float> difference(a->second.size());
            for (size_t i = 0; i < difference.size(); ++i)
                difference[i] = a->second[i] - b->second[i];
            // The difference must reach 1 % of the louder render: for levels of 0.2 and 0.1, at
            // least 0.002.
            EXPECT_GE(Rms(difference), 0.01 * std::max(Rms(a->second), Rms(b->second)))
                << a->first << " and " << b->first << " sound alike";
        }
}
