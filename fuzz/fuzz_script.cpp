// Skin scripts: the text is compiled as a module and, when it builds, its
// main() runs; the same text also goes through the engine's exec and eval
// entries. Every way ends in a compile error, a script error or a clean
// run, within the engine's time and memory budgets. File writes go to the
// target's temporary profile, the only folder the write policy allows.
#include "FuzzTempFolder.h"

#include "core/log/CMemMessageLog.h"
#include "script/CASEngine.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{

using Morvo::AngelScriptEngine::CASEngine;

struct CFixture
{
    CFixture()
    {
        VandrelFuzz::UseTempProfile();
        engine.SetMessageLog(&log);
        if (!engine.RegisterBaseAPI(nullptr))
            std::abort();
        // Short and small, so that many inputs run; the limits are what
        // the fuzzer checks, not their size.
        engine.SetRunTimeLimit(std::chrono::milliseconds(200));
        engine.SetMemoryLimit(std::size_t(64) << 20);
    }
    Morvo::CoreUtilities::CMemMessageLog log;
    CASEngine engine;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CFixture* fixture = new CFixture;
    CASEngine& engine = fixture->engine;
    const std::string code(reinterpret_cast<const char*>(data), size);

    if (engine.StartNewModule("fuzz", nullptr) && engine.AddScriptCode("skin", code.c_str(), nullptr) &&
        engine.BuildModule(nullptr))
        engine.ExecuteString("main();", nullptr);
    engine.ExecuteString(code.c_str(), nullptr);
    int result = 0;
    engine.EvaluateString(code.c_str(), &result, AngelScript::asTYPEID_INT32, nullptr);
    engine.CollectGarbage();
    fixture->log.Clear();
    return 0;
}
