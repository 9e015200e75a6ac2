/*
 * Writes selected parts of the parser's state to a data stream and reads them back into the
 * parser. A bit mask given at creation chooses among the file paths, definitions, templates and
 * variables. Reading uses the same stream names as writing, so a name changed on one side must be
 * changed on the other.
 */
#include "skin/parser/CNamedAttributesSerializer.h"
#include "skin/parser/CSkinParser.h"

#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"

namespace Morvo::AppEngine
{

namespace
{
// Single bits that can be combined: a mask of 5 selects the files and the templates.
constexpr int kFiles = 1;
constexpr int kVariables = 2;
constexpr int kTemplates = 4;
constexpr int kDefinitions = 8;
} // namespace

std::unique_ptr<Serialization::ISerializable> CSkinParser::CreatePublicState(int mask)
{
    return std::make_unique<CPublicState>(*this, mask);
}

bool CSkinParser::CPublicState::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    bool result = true;
    if (m_mask & kFiles)
    {
        const bool rootWritten = stream.WriteString("rootFilePath", m_parser.m_rootFolder.GetString());
        const bool fileWritten = stream.WriteString("currentFile", m_parser.m_currentFile.GetString());
        result = rootWritten && fileWritten;
    }
    // The write stands before "&& result", so this part is written even if an earlier one failed.
    // The order is the same for the parts below.
    if (m_mask & kDefinitions)
        result = stream.WriteObject("defines", m_parser.m_definitions) && result;
    if (m_mask & kTemplates)
        result = stream.WriteObject("templates", m_parser.m_templateRecorder.GetTemplates()) && result;
    if (m_mask & kVariables)
        result = stream.WriteObject("variables", CNamedAttributesSerializer(m_parser.m_variables)) && result;
    return result;
}

bool CSkinParser::CPublicState::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    bool result = true;
    if (m_mask & kFiles)
    {
        char* text = nullptr;
        // The path is replaced only if the read succeeds; otherwise the parser keeps its old one.
        if (stream.ReadNewString("rootFilePath", text))
            m_parser.m_rootFolder.Attach(text);
        else
            result = false;
        text = nullptr;
        if (stream.ReadNewString("currentFile", text))
            m_parser.m_currentFile.Attach(text);
        else
            result = false;
    }
    if (m_mask & kDefinitions)
        result = stream.ReadObject("defines", m_parser.m_definitions) && result;
    if (m_mask & kTemplates)
        result = stream.ReadObject("templates", m_parser.m_templateRecorder.GetTemplates()) && result;
    if (m_mask & kVariables)
    {
        CNamedAttributesDeSerializer variables(m_parser.m_variables);
        const bool variablesRead = stream.ReadObject("variables", variables);
        // The variables are replaced also when the stream has none.
        if (!variablesRead)
            m_parser.m_variables.Clear();
        result = variablesRead && result;
    }
    // An incremental stream may lack some parts, so a failed read does not count as an error
    // there.
    return result || stream.IsIncremental();
}

} // namespace Morvo::AppEngine
