/*
 * Runs the offline renderer on a generated sine with two made-up effects and checks what it
 * reports and writes. The first effect is too loud and emits one NaN, to test the summary's
 * counts. The second delays its output, to test that the renderer removes the latency and still
 * delivers the full length. Both effects keep state from block to block, so each test makes its
 * own.
 */
#include "AudioFiles.h"
#include "COfflineRenderer.h"
#include "HostTestSupport.h"
#include "IEffectProcessor.h"

#include <limits>
#include <numbers>

using HostTests::HostTest;

namespace
{

// Triples the input and spoils one sample, so the summary has something to
// count.
class CLoudEffect : public VandrelHost::IEffectProcessor
{
public:
    int GetParamsCount() const override { return 0; }
    // There are no parameters, so no index is valid and a call here is an error that ends the
    // program.
    const Morvo::DataModel::Objects::IConstParamInfo& GetParamInfo(int) const override { std::abort(); }
    double GetParam(int) const override { return 0.0; }
    void SetParam(int, double) override {}
    bool Prepare(double, int, int) override { return true; }
    void Process(const float* const* inputs, float* const* outputs, int frames) override
    {
        for (int c = 0; c < 2; ++c)
            for (int f = 0; f < frames; ++f)
                outputs[c][f] = 3.0f * inputs[c][f];
        // Spoils frame 1000 of the second channel in whichever block holds it. With blocks of 300
        // that is the fourth, frames 900 to 1199, at index 100.
        if (m_position <= 1000 && 1000 < m_position + frames)
            outputs[1][1000 - m_position] = std::numeric_limits<float>::quiet_NaN();
        m_position += frames;
    }

private:
    int64_t m_position = 0;
};

TEST_F(HostTest, SummaryCountsFramesOverFullScaleAndNonFiniteSamples)
{
    std::string error;
    std::unique_ptr<VandrelHost::IAudioSource> source = VandrelHost::OpenAudioSource("gen:sine:441:0.1", error);
    ASSERT_TRUE(source) << error;
    VandrelHost::CAudioFileWriter writer;
    ASSERT_TRUE(writer.Open(Path("out.wav"), 44100.0, 2, SF_FORMAT_FLOAT, error)) << error;
    CLoudEffect effect;
    VandrelHost::CRenderSummary summary;
    ASSERT_TRUE(VandrelHost::COfflineRenderer(300).Render(*source, effect, writer, {}, summary, error)) << error;
    // The same samples as the source, tripled; the NaN frame's other channel
    // decides for it.
    int64_t over = 0;
    // The sine has a period of 44100 / 441 = 100 frames, so frame 1000 lies on a zero crossing and
    // its intact channel is not over full scale. The spoiled frame therefore adds nothing to this
    // count, and is expected only among the non-finite samples.
    for (int f = 0; f < 4410; ++f)
        if (std::fabs(3.0f * static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 441.0 * f / 44100.0))) >
            1.0f)
            ++over;
    EXPECT_EQ(summary.framesOverFullScale, over);
    EXPECT_GT(over, 1000);
    EXPECT_EQ(summary.nonFiniteSamples, 1);
    // The source peaks at 0.5, and tripling gives 1.5. The NaN must not disturb the peak.
    EXPECT_NEAR(summary.peak, 1.5, 1e-3);
    EXPECT_EQ(summary.frames, 4410);
}

// Delays by its latency, as an oversampling effect does.
class CLateEffect : public VandrelHost::IEffectProcessor
{
public:
    static constexpr int kLatency = 700;
    int GetParamsCount() const override { return 0; }
    const Morvo::DataModel::Objects::IConstParamInfo& GetParamInfo(int) const override { std::abort(); }
    double GetParam(int) const override { return 0.0; }
    void SetParam(int, double) override {}
    bool Prepare(double, int, int) override { return true; }
    int GetLatency() const override { return kLatency; }
    // Keeps the whole input and reads 700 frames back. Frames 0 to 699 give silence; at frame 700
    // the line holds 701 samples, so index 0, the first input, comes out.
    void Process(const float* const* inputs, float* const* outputs, int frames) override
    {
        for (int f = 0; f < frames; ++f)
            for (int c = 0; c < 2; ++c)
            {
                m_line[c].push_back(inputs[c][f]);
                outputs[c][f] = m_line[c].size() > kLatency ? m_line[c][m_line[c].size() - 1 - kLatency] : 0.0f;
            }
    }

private:
    std::vector<float> m_line[2];
};

TEST_F(HostTest, TheOutputIsAlignedWithTheInputWhateverTheLatency)
{
    std::string error;
    std::unique_ptr<VandrelHost::IAudioSource> source = VandrelHost::OpenAudioSource("gen:sine:441:0.1", error);
    ASSERT_TRUE(source) << error;
    VandrelHost::CAudioFileWriter writer;
    ASSERT_TRUE(writer.Open(Path("late.wav"), 44100.0, 2, SF_FORMAT_FLOAT, error)) << error;
    CLateEffect effect;
    VandrelHost::CRenderSummary summary;
    // Blocks shorter than the latency: the skip spans blocks.
    ASSERT_TRUE(VandrelHost::COfflineRenderer(300).Render(*source, effect, writer, {}, summary, error)) << error;
    // To get the last input frame out, the effect must be fed 700 frames beyond the source's 4410,
    // yet those must not lengthen the file.
    EXPECT_EQ(summary.frames, 4410);
    const std::vector<float> out = Samples(Path("late.wav"));
    ASSERT_EQ(out.size(), 2u * 4410u);
    // Exact equality is right here because the delay passes samples on unchanged; one frame of
    // misalignment would fail. The file is interleaved, so 2 * f is the first channel.
    for (int f = 0; f < 4410; ++f)
        ASSERT_EQ(out[size_t(2 * f)], static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 441.0 * f / 44100.0)))
            << f;
}

} // namespace
