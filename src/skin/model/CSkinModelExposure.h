#pragma once

#include "core/strings/CCharString.h"
#include "skin/model/CIdSet.h"
#include "skin/model/ISkinModelExposure.h"

#include <set>

namespace Morvo::AppEngine
{

// Exact paths are hashed; paths holding "*" are patterns, tried in byte
// order only when no exact path matches. Matching is case-sensitive.
class CSkinModelExposure : public virtual ISkinModelExposure
{
public:
    CSkinModelExposure() = default;
    CSkinModelExposure(const CSkinModelExposure&) = delete;
    CSkinModelExposure& operator=(const CSkinModelExposure&) = delete;
    ~CSkinModelExposure() override = default;

    // Longer paths are refused: no model path comes near it.
    static constexpr size_t kMaxPathLength = 1024;

    void AddExposedPath(const char* path) override;
    bool IsExposed(const char* path) const override;
    void Export(ISkinModelExposure& target, const char* prefix, const char* replacement) const override;

    void Clear();

private:
    void File(const char* text);

    CIdSet m_exact;
    std::set<Core::CCharString> m_patterns;
};

} // namespace Morvo::AppEngine
