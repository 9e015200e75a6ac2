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

std::string Repeated(const std::string& text, int times)
{
    std::string all;
    all.reserve(text.size() * size_t(times));
    for (int i = 0; i < times; ++i)
        all += text;
    return all;
}

// Small skins that make the pre-processor replay as much as its limits let
// it: the time of each is what a downloaded skin can cost.
std::string HostileSkin(int kind)
{
    const std::string wide(60000, 'x');
    switch (kind)
    {
    case 0: // a template that uses itself twice (64 bytes)
        return "<SKIN><TEMPLATE id='T'>CRE<T/><T/></TEMPLATE><T/><GROUP/></SKIN>";
    case 1: // the same with a long attribute on every replayed element
        return "<SKIN><TEMPLATE id='T'><KNOB a='" + wide + "'/><T/><T/></TEMPLATE><T/></SKIN>";
    case 2: // a long attribute with a parameter in it
        return "<SKIN><TEMPLATE id='T' p='y'><KNOB a='$p$" + wide + "'/><T/><T/></TEMPLATE><T/></SKIN>";
    case 3: // REPEAT inside REPEAT
        return "<SKIN><REPEAT count='100000'><REPEAT count='100000'><KNOB i='$index$'/></REPEAT></REPEAT></SKIN>";
    case 5: // variables that double each other
    {
        std::string skin = "<SKIN><VARIABLE id='v0' value='" + std::string(1000, 'x') + "'/>";
        for (int i = 1; i < 22; ++i)
            skin += "<VARIABLE id='v" + std::to_string(i) + "' value='$v" + std::to_string(i - 1) + "$$v" +
                    std::to_string(i - 1) + "$'/>";
        return skin + "<KNOB a='$v21$'/></SKIN>";
    }
    case 6: // an element of many short attributes, replayed
    {
        std::string attributes;
        for (int i = 0; i < 6000; ++i)
            attributes += " a" + std::to_string(i) + "=''";
        return "<SKIN><TEMPLATE id='T'><KNOB" + attributes + "/><T/><T/></TEMPLATE><T/></SKIN>";
    }
    case 7: // a template of many parameters, instantiated
    {
        std::string parameters;
        for (int i = 0; i < 6000; ++i)
            parameters += " a" + std::to_string(i) + "=''";
        return "<SKIN><TEMPLATE id='T'" + parameters + "><T/><T/></TEMPLATE><T/></SKIN>";
    }
    case 8: // plain elements nested 300,000 deep
        return "<SKIN>" + Repeated("<GROUP>", 300000) + Repeated("</GROUP>", 300000) + "</SKIN>";
    case 9: // a template recording 80,000 levels
        return "<SKIN><TEMPLATE id='T'>" + Repeated("<GROUP>", 80000) + Repeated("</GROUP>", 80000) +
               "</TEMPLATE><T/></SKIN>";
    case 10: // a REPEAT inside a REPEAT whose count is a formula
        return "<SKIN><REPEAT count='100000'><REPEAT count='1-0000'><KNOB i='$index$'/></REPEAT></REPEAT></SKIN>";
    case 11: // formulas of 32 KB, different in each play (the costliest shape measured)
    case 13: // sums of 32 KB
    {
        std::string skin =
            std::string("<SKIN><VARIABLE id='m0' value='") + (kind == 11 ? "--------" : "+1+1+1+1") + "'/>";
        for (int i = 1; i < 13; ++i)
            skin += "<VARIABLE id='m" + std::to_string(i) + "' value='$m" + std::to_string(i - 1) + "$$m" +
                    std::to_string(i - 1) + "$'/>";
        return skin + "<REPEAT count='128'><VARIABLE id='v' override='true' formula='" +
               (kind == 11 ? "$m12$$index$" : "$index$$m12$") + "'/></REPEAT></SKIN>";
    }
    case 12: // many short different formulas
        return "<SKIN><REPEAT count='100000'><VARIABLE id='v' override='true' "
               "formula='$index$+1'/></REPEAT></SKIN>";
    default: // a REPEAT of a long element
        return "<SKIN><REPEAT count='100000000'><KNOB a='" + wide + "$index$'/></REPEAT></SKIN>";
    }
}

void ParseHostileSkin(benchmark::State& state)
{
    const std::string skin = HostileSkin(int(state.range(0)));
    Morvo::CoreUtilities::CMemMessageLog log;
    Morvo::AppEngine::CSkinParser parser(log);
    for (const char* name : {"SKIN", "GROUP", "KNOB"})
        parser.RegisterBeginElementHandler(name, new CNullHandler);
    for (auto _ : state)
        benchmark::DoNotOptimize(parser.ParseMemory(skin.c_str()));
    state.counters["bytes"] = double(skin.size());
}
BENCHMARK(ParseHostileSkin)->DenseRange(0, 13)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
