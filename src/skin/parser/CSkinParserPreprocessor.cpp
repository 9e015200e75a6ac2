// The pre-processor elements of CSkinParser that compute values: VARIABLE,
// LOCAL_VARIABLE and REPEAT, and the built-in variables.
#include "skin/parser/CSkinParser.h"

#include "skin/formula/FormulaBuilders.h"
#include "skin/parser/AttributeAccessors.h"

#include "core/log/IMessageLog.h"
#include "core/strings/ClassicLocale.h"
#include "core/strings/TextExcerpt.h"
#include "core/system/AppFolders.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <locale>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

namespace Morvo::AppEngine
{

namespace
{
// Rejects NaN, infinities and values outside the int range, for which a cast to int would be
// undefined. Fractions pass: 2.7 is accepted, and the callers check or truncate it themselves.
bool IsIntValue(double value)
{
    return std::isfinite(value) && value >= INT_MIN && value <= INT_MAX;
}

// The getter hands over an array that is released here with delete[], after its text has been
// copied. A null result becomes an empty string.
std::string Folder(void (*get)(char**))
{
    char* folder = nullptr;
    get(&folder);
    const std::string result = folder ? folder : "";
    delete[] folder;
    return result;
}
} // namespace

void CSkinParser::SetBuiltInVariables()
{
    // The skin dialect's names: skins build paths from them.
    m_variables.SetValue("_SYSTEM_TYPE_", "Windows");
    m_variables.SetValue("_PROGRAM_FILES_PATH_", Folder(&System::GetProgramFilesFolder).c_str());
    m_variables.SetValue("_PROGRAM_FILES_PATH_X86_", Folder(&System::GetProgramFilesX86Folder).c_str());
    m_variables.SetValue("_PROGRAM_FILES_PATH_X64_", Folder(&System::GetNativeProgramFilesFolder).c_str());
    m_variables.SetValue("_USER_DOCUMENTS_PATH_", Folder(&System::GetDocumentsFolder).c_str());
    // A fixed text, not a query of the machine.
    m_variables.SetValue("_PROCESSOR_ARCHITECTURE_", "x86");
}

// Whole numbers in the int range are written without a fraction or exponent, so 3.0 gives "3".
// Others go through the stream with up to 20 significant digits: 2.5 stays "2.5", but 0.1 shows
// its binary rounding as "0.10000000000000000555".
Core::CCharString CSkinParser::VariableNumberToText(double value)
{
    if (IsIntValue(value) && value == std::trunc(value))
        return Core::CCharString(std::to_string(static_cast<int>(value)).c_str());
    std::ostringstream stream;
    // Keeps the decimal separator a point whatever the global locale is.
    stream.imbue(std::locale::classic());
    stream.precision(20);
    stream << value;
    return Core::CCharString(stream.str().c_str());
}

// Evaluates each different text at most once and keeps the outcome, failures included, as an empty
// optional. A text that fails to build or is a known failure sets value to 0.0; one refused by a
// limit leaves value untouched, so callers initialise it.
bool CSkinParser::EvaluateFormula(const char* text, double& value)
{
    const auto known = m_formulaValues.find(text);
    if (known != m_formulaValues.end())
    {
        value = known->second.value_or(0.0);
        return known->second.has_value();
    }
    // Only new texts are refused here; formulas already in the map are still answered after the
    // limit is reached.
    if (m_formulaValues.size() >= size_t(kMaxFormulas))
    {
        if (!std::exchange(m_formulasReported, true))
        {
            m_ok = false;
            const std::string message = "Line " + std::to_string(GetCurrentLine()) + ": more than " +
                                        std::to_string(kMaxFormulas) + " different formulas";
            Log(Core::IMessageLog::kError, message.c_str());
        }
        return false;
    }
    // Charged before building, so the cost of a formula is bounded even when it turns out to be
    // invalid. A refused text is not stored in the map.
    if (!ChargeFormula(text))
        return false;
    const std::unique_ptr<Math::IConstant> constant = BuildConstantFormula(text);
    std::optional<double> result;
    if (constant)
        result = constant->GetValue();
    m_formulaValues.emplace(text, result);
    value = result.value_or(0.0);
    return result.has_value();
}

// Takes the length of the text plus a fixed cost per formula from the allowance of this parse.
bool CSkinParser::ChargeFormula(const char* text)
{
    const size_t bytes = (text ? std::strlen(text) : 0) + kFormulaCost;
    // Compared by subtraction so that the sum cannot overflow. This relies on m_formulaBytes never
    // exceeding the maximum: with a limit of 100 and 90 used, 10 more pass and 11 are refused.
    if (bytes <= kMaxFormulaBytes - m_formulaBytes)
    {
        m_formulaBytes += bytes;
        return true;
    }
    // Nothing more is built this parse, so a short formula cannot slip in
    // after a long one was refused.
    m_formulaBytes = kMaxFormulaBytes;
    if (!std::exchange(m_formulaBytesReported, true))
    {
        m_ok = false;
        const std::string message = "Line " + std::to_string(GetCurrentLine()) + ": formulas of more than " +
                                    std::to_string(kMaxFormulaBytes) + " bytes in all";
        Log(Core::IMessageLog::kError, message.c_str());
    }
    return false;
}

// Plain integers are taken directly and cost no formula allowance; anything else goes to
// EvaluateFormula. On failure value is 0, which the REPEAT code relies on.
bool CSkinParser::EvaluateIntAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                                       int& value)
{
    const char* attribute = attributes.GetValue(name);
    const char* text = attribute ? attribute : "";
    char* end = nullptr;
    // Text left over after the digits, as in "2+3", makes *end non-zero and leads to the formula
    // path.
    const long number = Core::ClassicStrToL(text, &end, 10);
    // Integers out of the int range go the formula's way and fail there.
    if (*end == '\0' && number >= INT_MIN && number <= INT_MAX)
    {
        value = static_cast<int>(number);
        return true;
    }
    value = 0;
    double result = 0.0;
    if (EvaluateFormula(text, result) && IsIntValue(result))
    {
        // Fractions are cut toward zero: 3.5 gives 3 and -3.5 gives -3. The range check above
        // makes the cast well defined.
        value = static_cast<int>(std::trunc(result));
        return true;
    }
    const std::string message = "Line " + std::to_string(GetCurrentLine()) + ":'" +
                                CoreUtilities::TextExcerpt(text) + "' is an invalid formula.";
    Log(Core::IMessageLog::kError, message.c_str());
    return false;
}

// A formula attribute takes precedence over value. If the formula fails, the variable keeps what
// it had; if both attributes are missing, it becomes empty text.
bool CSkinParser::OnVariable(const Containers::IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (!id || !*id)
    {
        Log(Core::IMessageLog::kError, "mandatory id for VARIABLE attribute empty or missing");
        return false;
    }
    // override="true" only silences the warning; the old value is replaced either way.
    if (m_variables.GetValue(id) && !AttributeEquals(attributes, "override", "true"))
    {
        const std::string message =
            std::string(id) + " variable already in use. New definition will overwrite previous one.";
        Log(Core::IMessageLog::kWarning, message.c_str());
    }
    if (const char* formula = attributes.GetValue("formula"))
    {
        double result = 0.0;
        if (!EvaluateFormula(formula, result))
        {
            const std::string message = CoreUtilities::TextExcerpt(id) + ":'" +
                                        CoreUtilities::TextExcerpt(formula) + "' is an invalid formula.";
            Log(Core::IMessageLog::kError, message.c_str());
            return false;
        }
        m_variables.SetValue(id, VariableNumberToText(result).GetString());
        return true;
    }
    const char* text = attributes.GetValue("value");
    m_variables.SetValue(id, text ? text : "");
    return true;
}

// Sets the variable through OnVariable and makes it local only if the name was unused before. An
// existing variable is simply overwritten and is not registered for removal.
bool CSkinParser::OnLocalVariable(const Containers::IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    // A copy: the handler may replace the attribute text.
    const Core::CCharString name(id ? id : "");
    const bool existed = id && m_variables.GetValue(id);
    const bool result = OnVariable(attributes);
    // The start tag of this element has already raised the depth, so one is subtracted to tie the
    // variable to the enclosing element: at depth 3 it is stored with 2.
    if (!existed && name.GetLength() > 0)
        m_localVariables.push_back({m_elementDepth - 1, name});
    return result;
}

void CSkinParser::ResetRepeat()
{
    m_repeatRecorder.Reset();
    m_repeatRecording = false;
    m_repeatCount = 0;
    m_repeatStart = 0;
    m_indexList = "";
    m_indexName = "";
}

// Starts recording even when an attribute is invalid, so that the body is still collected and the
// end tag finds a matching definition. An invalid count has become 0 and plays nothing unless
// there is an index_list.
bool CSkinParser::OnRepeatBegin(const Containers::IConstNamedAttributes& attributes)
{
    bool result = true;
    if (!EvaluateIntAttribute(attributes, "count", m_repeatCount))
        result = false;
    if (!EvaluateIntAttribute(attributes, "start", m_repeatStart))
        result = false;
    const char* indexList = attributes.GetValue("index_list");
    m_indexList = indexList ? indexList : "";
    if (indexList && attributes.GetValue("count"))
        Log(Core::IMessageLog::kWarning, "REPEAT: index_list attribute overrides count attribute");
    // From here on BeginElement sends start tags to the recorder and not to the handlers.
    m_repeatRecording = true;
    Containers::CNamedAttributes definition;
    // OnRepeatEnd detaches the body under this same id, so the two must agree.
    definition.SetValue("id", "RepeatTemplate");
    m_repeatRecorder.BeginDefinition(definition);
    const char* indexName = attributes.GetValue("index_name");
    m_indexName = indexName ? indexName : "index";
    return result;
}

// Plays the body once with the index value as its parameter. False tells OnRepeatEnd to stop
// repeating: the nesting limit was reached or the replay budget is used up.
bool CSkinParser::PlayRepeat(IParsedTemplate& body, const char* indexName, const char* value)
{
    if (m_livePlays >= kMaxNestedPlays)
    {
        if (m_recursionReported.insert(Core::CCharString("REPEAT")).second)
            Log(Core::IMessageLog::kWarning,
                "Recursion detected: 'REPEAT' nests more than 256 template and REPEAT plays.");
        return false;
    }
    // Each pass costs one unit, so even an empty body draws on the budget.
    if (!m_replayBudget.Take())
    {
        CheckReplayBudget();
        return false;
    }
    Containers::CNamedAttributes parameters;
    parameters.SetValue(indexName, value);
    // The pass counts as an element of its own, so local variables set in the body belong to it
    // and not to the element around the REPEAT.
    ++m_elementDepth;
    ++m_playsInProgress;
    ++m_livePlays;
    std::unique_ptr<IParsedTemplateInstance> instance = body.Instantiate(parameters, *this, &m_replayBudget);
    // The scope list holds a plain pointer, so the entry must be removed before the instance is
    // destroyed below.
    m_parameterScopes.push_back(instance.get());
    instance->Play();
    m_parameterScopes.pop_back();
    instance.reset();
    --m_livePlays;
    --m_playsInProgress;
    --m_elementDepth;
    PopLocalVariables();
    CheckReplayBudget();
    return !m_replayBudget.IsExhausted();
}

// Plays the recorded body once for each entry of index_list, or else count times with rising
// numbers. A count of zero or less plays nothing.
bool CSkinParser::OnRepeatEnd()
{
    m_repeatRecorder.EndDefinition();
    m_repeatRecording = false;
    // Ownership moves out of the recorder, so the body outlives the reset below.
    std::unique_ptr<IParsedTemplate> body = m_repeatRecorder.GetTemplates().DetachTemplate("RepeatTemplate");
    // Widened to 64 bits so that start + i cannot overflow: a start of 2147483647 with a count of
    // 2 ends at 2147483648.
    const int64_t count = m_repeatCount;
    const int64_t start = m_repeatStart;
    const Core::CCharString indexList = m_indexList;
    const Core::CCharString indexName = m_indexName;
    // The body may hold a REPEAT of its own, which needs the recorder.
    ResetRepeat();
    if (!body)
        return true;

    bool result = true;
    if (indexList.GetLength() > 0)
    {
        const std::string list = indexList.GetString();
        // There is one more entry than separators: "a;b;c" gives 3 plays, and "a;" gives 2, the
        // last with an empty value.
        const int64_t plays = std::count(list.begin(), list.end(), ';') + 1;
        // A list longer than the remaining budget is not played in part; the budget is charged for
        // all of it and none of the body runs.
        if (plays > m_replayBudget.GetRemaining())
        {
            m_replayBudget.TakeAll(plays);
            CheckReplayBudget();
            return true;
        }
        size_t from = 0;
        // For "a;b" the first pass finds the separator at 1 and plays "a", then continues from 2,
        // finds none, plays "b" and stops.
        for (;;)
        {
            const size_t separator = list.find(';', from);
            const std::string value = list.substr(from, separator == std::string::npos ? std::string::npos
                                                                                       : separator - from);
            if (!PlayRepeat(*body, indexName.GetString(), value.c_str()))
            {
                result = false;
                break;
            }
            if (separator == std::string::npos)
                break;
            from = separator + 1;
        }
    }
    else if (count > 0)
    {
        if (count > m_replayBudget.GetRemaining())
        {
            m_replayBudget.TakeAll(count);
            CheckReplayBudget();
            return true;
        }
        // A start of 5 and a count of 3 play the body with 5, 6 and 7.
        for (int64_t i = 0; i < count; ++i)
        {
            if (!PlayRepeat(*body, indexName.GetString(), std::to_string(start + i).c_str()))
            {
                result = false;
                break;
            }
        }
    }
    return result;
}

} // namespace Morvo::AppEngine
