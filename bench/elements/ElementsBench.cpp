/*
 * Times how the skin parser and the elements handler get through a long flat document held in
 * memory. Skin builds the text once, then Read parses it again in each iteration with a new log,
 * data object, parser and handler. The flag given at registration selects the handler's own
 * pre-parse callbacks or a plain pair that opens and closes a text style. Handlers have to be
 * registered after the parser's reset and before the parse.
 */
#include "elements/CSkinUIElementsHandler.h"

#include "core/events/TCommand.h"
#include "core/log/CMemMessageLog.h"
#include "gui/resources/CResourcesManager.h"
#include "gui/skin/CGUISkinData.h"
#include "skin/parser/CSkinParser.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

using Morvo::AppEngine::CSkinUIElementsHandler;
using Morvo::Containers::IConstNamedAttributes;

// Both the length of the generated text and the item count reported at the end come from this, so
// the rate stays per element.
constexpr int kElements = 5000;

// A text-style scope per element, as every layout and widget element opens.
class TextScope : public Morvo::Core::TIArgReturnCommand<bool, const IConstNamedAttributes&>
{
public:
    explicit TextScope(CSkinUIElementsHandler& handler) : m_handler(handler) {}
    bool Execute(const IConstNamedAttributes& attributes) override
    {
        return m_handler.PushTextStyle(attributes, false);
    }

private:
    // A reference, not a copy: the handler has to outlive the parse that executes this command.
    CSkinUIElementsHandler& m_handler;
};

std::string Skin(const char* element)
{
    std::string text = "<SKIN>";
    // Elements close themselves, so scopes follow one another and do not nest. For i = 7 and P
    // this gives an element with param_id='p7'.
    for (int i = 0; i < kElements; ++i)
        text += std::string("<") + element + " param_id='p" + std::to_string(i) +
                "' font_size='+1' font_weight='bold' text_color='#102030'/>";
    return text + "</SKIN>";
}

// One handler reads the document in the pass asked for.
void Read(benchmark::State& state, bool preParse)
{
    // The element name must fit the pass: the second branch below registers callbacks for P alone.
    const std::string text = Skin(preParse ? "IMAGE_PARAM_KNOB" : "P");
    Morvo::GUI::CResourcesManager resources;
    for (auto _ : state)
    {
        Morvo::CoreUtilities::CMemMessageLog log;
        Morvo::AppEngine::CGUISkinData data(nullptr, nullptr, &log);
        Morvo::AppEngine::CSkinParser parser(log);
        CSkinUIElementsHandler handler(log, parser, data, resources, nullptr);
        // Comes before either registration, as a reset afterwards would drop the callbacks just
        // added.
        parser.ResetElementHandlers();
        if (preParse)
        {
            handler.RegisterPreParseHandlers();
        }
        else
        {
            parser.RegisterBeginElementHandler("P", new TextScope(handler));
            // Pairs with the begin command: each style pushed at an opening P is closed at its
            // end.
            parser.RegisterEndElementHandler("P",
                                             new Morvo::Core::TReturnCommand<CSkinUIElementsHandler, bool>(
                                                 &handler, &CSkinUIElementsHandler::OnScopeClose));
        }
        if (!parser.ParseMemory(text.c_str()))
            state.SkipWithError("the skin does not read");
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

// Registration happens while this variable is initialised, before main runs. The last argument is
// passed on to Read as preParse.
[[maybe_unused]] auto* const g_preParse =
    benchmark::RegisterBenchmark("elements/pre-parse", Read, true) -> Unit(benchmark::kMillisecond);
[[maybe_unused]] auto* const g_textStyles =
    benchmark::RegisterBenchmark("elements/text-style scopes", Read, false) -> Unit(benchmark::kMillisecond);

} // namespace
