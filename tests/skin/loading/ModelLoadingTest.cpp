/*
 * Covers two ways of filling a skin model: loading it from a file, and publishing another model's
 * objects into it. Publishing lends the same objects under new names and makes no copies, so the
 * source has to outlive the destination. The published name is formed from the source's current
 * name and the object's id.
 */
#include "../../core/threads/TimerFakes.h"

#include "core/log/CMemMessageLog.h"
#include "datamodel/objects/CCaptureParam.h"
#include "skin/loading/LoadSkinIntoModel.h"
#include "skin/loading/PublishModelObjects.h"
#include "skin/model/CSkinModel.h"
#include "skin/model/CSkinModelExposure.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

using Morvo::AppEngine::CSkinModel;
using Morvo::AppEngine::CSkinModelExposure;
using Morvo::CoreUtilities::CMemMessageLog;

// The source is declared first: the destination borrows its objects and
// goes first.
class ModelLoadingTest : public ::testing::Test
{
protected:
    void AddParam(CSkinModel& model, const char* id, double value)
    {
        // The model is handed the new parameter and the test does not delete it.
        auto* param = new Morvo::DataModel::Objects::CCaptureParam;
        param->SetValue(value);
        ASSERT_TRUE(model.AddObject(id, param, nullptr, 1));
    }
    bool Has(const CSkinModel& model, const char* id) const
    {
        return model.GetObjects().GetObject(id) != nullptr;
    }

    ThreadTest::FakeTimerProvider m_timers;
    ThreadTest::FakeInvoker m_invoker;
    CSkinModel m_source{&m_timers, &m_invoker, nullptr};
    CSkinModel m_destination{&m_timers, &m_invoker, nullptr};
};

TEST_F(ModelLoadingTest, LoadSkinIntoModelReadsAModelFile)
{
    std::string folder = (std::filesystem::temp_directory_path() / "morvo-loading-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer;
    // folder then holds the real name.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/fx.model";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is loaded.
    std::ofstream(path) << "<MODEL id=\"fx\"><PARAM id=\"gain\" exposed=\"true\" max=\"1\" default=\"0.25\"/>"
                           "<PARAM id=\"unused\"/></MODEL>";

    CMemMessageLog log;
    EXPECT_TRUE(Morvo::AppEngine::LoadSkinIntoModel(path.c_str(), m_destination, log));
    EXPECT_STREQ(m_destination.GetName(), "fx");
    ASSERT_NE(m_destination.GetObjects().GetParam("gain", false), nullptr);
    EXPECT_EQ(m_destination.GetObjects().GetParam("gain", false)->GetValue(), 0.25);
    // This parameter is neither exposed nor used by anything else in the file, and the loaded
    // model does not contain it.
    EXPECT_FALSE(Has(m_destination, "unused"));
    // An ASSERT, because entry 0 is read next.
    ASSERT_GT(log.GetEntryCount(), 1);
    EXPECT_STREQ(log.GetEntry(0).text.GetString(), "Pre-Parsing the model...");
    EXPECT_EQ(log.GetMessagesCount(0), 0);

    CMemMessageLog missing;
    EXPECT_FALSE(Morvo::AppEngine::LoadSkinIntoModel((folder + "/none.model").c_str(), m_source, missing));
    // The failure is expected as the last entry, after any progress messages.
    EXPECT_STREQ(missing.GetEntry(missing.GetEntryCount() - 1).text.GetString(),
                 "Fatal error: model parsing failed");
    EXPECT_FALSE(Morvo::AppEngine::LoadSkinIntoModel(nullptr, m_source, missing));
    std::filesystem::remove_all(folder);
}

TEST_F(ModelLoadingTest, PublishedNamesCarryTheSourceName)
{
    EXPECT_EQ(Morvo::AppEngine::GetPublishedName("fx", "gain"), "fx.gain");
    // Without a model name there is no dot either, just the id.
    EXPECT_EQ(Morvo::AppEngine::GetPublishedName("", "gain"), "gain");

    // Publishing from an empty source counts as success.
    EXPECT_TRUE(Morvo::AppEngine::PublishModelObjects(m_destination, m_source, nullptr)) << "nothing to add";
    AddParam(m_source, "gain", 0.5);
    AddParam(m_source, "mix", 0.1);
    // The name may be set after the objects are added, since it is read when they are published.
    m_source.SetName("fx");
    CSkinModelExposure referenced;
    referenced.AddExposedPath("fx.gain");
    EXPECT_TRUE(Morvo::AppEngine::PublishModelObjects(m_destination, m_source, &referenced));
    // The same pointer under both names shows that the object is lent, not copied.
    EXPECT_EQ(m_destination.GetObjects().GetObject("fx.gain"), m_source.GetObjects().GetObject("gain"));
    EXPECT_FALSE(Has(m_destination, "fx.mix"));

    // With the name emptied, the same source is published again under bare ids. "gain" does not
    // clash with "fx.gain", so the destination now holds that object twice.
    m_source.SetName("");
    EXPECT_TRUE(Morvo::AppEngine::PublishModelObjects(m_destination, m_source, nullptr));
    EXPECT_TRUE(Has(m_destination, "gain"));
    EXPECT_TRUE(Has(m_destination, "mix"));
    EXPECT_FALSE(Morvo::AppEngine::PublishModelObjects(m_destination, m_source, nullptr)) << "names taken";

    // Names are worked out from the source's present name, which is empty, so the entry made under
    // "fx" stays.
    Morvo::AppEngine::RemoveModelObjects(m_destination, m_source);
    EXPECT_FALSE(Has(m_destination, "gain"));
    EXPECT_FALSE(Has(m_destination, "mix"));
    EXPECT_TRUE(Has(m_destination, "fx.gain")) << "only bare ids go";
}

TEST_F(ModelLoadingTest, PublishExposedLendsOnlyTheExposedObjects)
{
    AddParam(m_source, "gain", 0.5);
    AddParam(m_source, "mix", 0.1);
    m_source.SetName("fx");
    ASSERT_TRUE(m_source.AddExposedObject("gain", m_source.GetObjects().GetObject("gain")));
    // No filter is given, yet mix stays out because it is not exposed. PublishModelObjects with
    // the same arguments would lend both.
    EXPECT_TRUE(Morvo::AppEngine::PublishExposedModelObjects(m_destination, m_source, nullptr));
    EXPECT_TRUE(Has(m_destination, "fx.gain"));
    EXPECT_FALSE(Has(m_destination, "fx.mix"));
}

} // namespace
