#include "skin/parser/CSkinParser.h"

#include "core/log/CMemMessageLog.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
class CNullHandler : public Morvo::AppEngine::IBeginElementHandler
{
public:
    bool Execute(const Morvo::Containers::IConstNamedAttributes&) override { return true; }
};

// About 20000 elements: definitions, a template with inner content used
// 1000 times, variables with formulas and REPEATs of 100.
std::string Skin()
{
    std::string skin = "<SKIN><DEFINE>";
    for (int i = 0; i < 20; ++i)
        skin += "<KNOB" + std::to_string(i) + " base_type='KNOB' size='" + std::to_string(i) + "'/>";
    skin += "</DEFINE><VARIABLE id='w' value='10'/>"
            "<TEMPLATE id='PANEL' w='1'><GROUP width='$w$'><LABEL text='panel $w$'/>"
            "<TEMPLATE_INNER_CONTENT/></GROUP></TEMPLATE>";
    for (int i = 0; i < 1000; ++i)
        skin += "<PANEL w='" + std::to_string(i) + "'><KNOB" + std::to_string(i % 20) + " id='k" + std::to_string(i) +
                "'/></PANEL>";
    for (int j = 0; j < 150; ++j)
    {
        skin += "<VARIABLE id='v' formula='$w$*" + std::to_string(j) + "+1' override='true'/>";
        skin += "<REPEAT count='100'><KNOB i='$index$' v='$v$'/></REPEAT>";
    }
    return skin + "</SKIN>";
}

void ParseSkin(benchmark::State& state)
{
    const std::string skin = Skin();
    Morvo::CoreUtilities::CMemMessageLog log;
    Morvo::AppEngine::CSkinParser parser(log);
    for (const char* name : {"SKIN", "GROUP", "LABEL", "KNOB"})
        parser.RegisterBeginElementHandler(name, new CNullHandler);
    for (auto _ : state)
    {
        if (!parser.ParseMemory(skin.c_str()))
            state.SkipWithError("the skin does not parse");
    }
}
BENCHMARK(ParseSkin)->Unit(benchmark::kMillisecond);
} // namespace
