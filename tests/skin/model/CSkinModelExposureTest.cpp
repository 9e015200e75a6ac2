/*
 * Checks a set of dotted paths that answers whether a given name is exposed. Filing a path also
 * files its prefixes, a star at the end covers whatever lies below it, and an export passes the
 * contents to another set with a leading prefix swapped or dropped. Lookups go through the real
 * set, while a recording target captures the raw strings an export delivers. Null, empty and
 * overlong paths are tried as well.
 */
#include "skin/model/CSkinModelExposure.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using Morvo::AppEngine::CSkinModelExposure;
using Morvo::AppEngine::ISkinModelExposure;

namespace
{

struct ExposureCase
{
    std::vector<const char*> added;
    std::vector<const char*> exposed;
    std::vector<const char*> hidden;
};

// Records what an export gives.
class RecordingExposure : public ISkinModelExposure
{
public:
    // Kept as a set, so a path delivered twice counts once and the order of delivery does not
    // matter.
    void AddExposedPath(const char* path) override { paths.insert(path); }
    bool IsExposed(const char*) const override { return false; }
    void Export(ISkinModelExposure&, const char*, const char*) const override {}
    std::set<std::string> paths;
};

} // namespace

TEST(SkinModelExposure, PathsExposeTheirPrefixesAndPatternsMatch)
{
    // "a.b.c" opens "a" and "a.b" but neither the sibling "a.b.d" nor the deeper "a.b.c.d", as it
    // has no star. In "a.*" the dot takes part in the match: "a." passes and "ab.x" does not. A
    // bracket ends a prefix just as a dot does, so "list[2].x" also files "list". Letter case
    // counts.
    const ExposureCase cases[] = {
        {{"a.b.c"}, {"a", "a.b", "a.b.c"}, {"a.b.d", "b", "a.b.c.d", ""}},
        {{"a.*"}, {"a", "a.x", "a.x.y.z", "a."}, {"ab.x", "b.a"}},
        {{"*"}, {"anything", "x.y[3].z", ""}, {}},
        {{"Gain"}, {"Gain"}, {"gain", "GAIN"}},
        {{"list[2].x"}, {"list", "list[2]", "list[2].x"}, {"list[3]", "list[2].y"}},
        // Its first prefix is "*" itself, filed like any prefix.
        {{"*.value_changed"}, {"gain.value_changed", "a.b.value_changed", "gain"}, {}},
        {{nullptr, ""}, {}, {"", "a"}},
    };
    for (const ExposureCase& c : cases)
    {
        // A new set for each row, since paths pile up and a "*" from an earlier row would expose
        // everything after it.
        CSkinModelExposure exposure;
        for (const char* path : c.added)
            exposure.AddExposedPath(path);
        for (const char* path : c.exposed)
            EXPECT_TRUE(exposure.IsExposed(path)) << c.added[0] << " should expose " << path;
        for (const char* path : c.hidden)
            EXPECT_FALSE(exposure.IsExposed(path)) << " should hide " << path;
        // Null is never exposed, even in the "*" row, where the empty string is.
        EXPECT_FALSE(exposure.IsExposed(nullptr));
    }
}

TEST(SkinModelExposure, ExportRewritesThePrefix)
{
    CSkinModelExposure source;
    source.AddExposedPath("host.gain");
    source.AddExposedPath("local.x");
    source.AddExposedPath("host.fx.*");

    // With prefix "host", a null replacement turns "host.gain" into "gain" and "main" turns it
    // into "main.gain"; "local.x" passes through unchanged in both. An empty prefix copies the
    // paths as they are.
    struct
    {
        const char* prefix;
        const char* replacement;
        std::set<std::string> expected;
    } const cases[] = {
        {"host", nullptr, {"gain", "local", "local.x", "host", "fx", "fx.*"}},
        {"host", "main", {"main", "main.gain", "local", "local.x", "main.fx", "main.fx.*"}},
        {"", nullptr, {"host", "host.gain", "local", "local.x", "host.fx", "host.fx.*"}},
    };
    for (const auto& c : cases)
    {
        RecordingExposure target;
        source.Export(target, c.prefix, c.replacement);
        std::set<std::string> expanded;
        CSkinModelExposure filed;
        // The raw strings are filed again in a real set, so a row passes whether the export
        // delivers a parent such as "main" itself or only "main.gain", which implies it.
        for (const std::string& path : target.paths)
            filed.AddExposedPath(path.c_str());
        for (const std::string& path : c.expected)
            EXPECT_TRUE(filed.IsExposed(path.c_str())) << c.prefix << " / " << path;
        // Checked on the raw strings: the old name may survive only when the prefix is empty. A
        // set holds it at most once, hence 1 or 0.
        EXPECT_EQ(target.paths.count("host.gain"), c.prefix[0] == 0 ? 1u : 0u);
    }

    // Into a real set: it files the prefixes too; into itself: no change in
    // what it exposes.
    CSkinModelExposure target;
    source.Export(target, "host", "main");
    EXPECT_TRUE(target.IsExposed("main"));
    EXPECT_TRUE(target.IsExposed("main.fx.anything"));
    EXPECT_FALSE(target.IsExposed("host.gain"));
    // Source and target are the same object, so the export must cope with additions to the very
    // set it is walking.
    source.Export(source, "", nullptr);
    EXPECT_TRUE(source.IsExposed("host.gain"));

    source.Clear();
    // One probe for a filed prefix and one for a star pattern, as Clear has to drop both.
    EXPECT_FALSE(source.IsExposed("host"));
    EXPECT_FALSE(source.IsExposed("host.fx.y"));
}

// A 200 KB path of dots once filed 100,000 prefixes of itself (4 GB
// copied); paths past the limit are refused whole.
TEST(SkinModelExposure, OverlongPathsAreRefused)
{
    // Alternates letters and dots, "b.b.b.", up to exactly the limit, which makes the number of
    // prefixes as large as an accepted path allows.
    std::string longest(CSkinModelExposure::kMaxPathLength, 'b');
    for (size_t i = 1; i < longest.size(); i += 2)
        longest[i] = '.';
    std::string dots;
    for (int i = 0; i < 100000; ++i)
        dots += "a.";
    CSkinModelExposure exposure;
    exposure.AddExposedPath(longest.c_str());
    exposure.AddExposedPath((longest + ".c").c_str());
    exposure.AddExposedPath(dots.c_str());
    EXPECT_TRUE(exposure.IsExposed(longest.c_str()));
    // Two characters over the limit. Its first part is already filed, yet the longer path does not
    // count as exposed.
    EXPECT_FALSE(exposure.IsExposed((longest + ".c").c_str()));
    EXPECT_FALSE(exposure.IsExposed(dots.c_str()));
}
