/*
 * Walks a script's text once, without parsing it, and counts how deep its constructs stack up.
 * Words and punctuation raise or lower counters on a stack with one entry per open bracket, above
 * a bottom entry for the text itself, and one running depth sums them. Because an "else" may still
 * follow a finished statement, its end is only marked and the next token settles it, so Token must
 * run before that token's own counting. The scan stops at the first place past the limit.
 */
#include "script/ScriptNesting.h"

#include <cctype>
#include <vector>

namespace Morvo::AngelScriptEngine
{

namespace
{
// One open bracket (or the text itself, at the bottom).
struct SLevel
{
    int statements = 0;  // statement keywords still waiting for their statement's end
    int expressions = 0; // assignments and conditions chained in the current expression
    bool statementEnded = false;
};

bool IsWordCharacter(char c)
{
    // The cast matters: isalnum is undefined for the negative values a plain char may hold. Bytes
    // from 0x80 up count as letters, so a UTF-8 name stays one word.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

bool IsStatementKeyword(std::string_view word)
{
    return word == "if" || word == "else" || word == "while" || word == "for" || word == "do" || word == "switch";
}

class CScanner
{
public:
    explicit CScanner(std::string_view text) : m_text(text) { m_levels.emplace_back(); }

    SScriptPosition Scan()
    {
        while (m_position < m_text.size() && !m_found.line)
        {
            const char c = m_text[m_position];
            if (c == '\n')
            {
                ++m_line;
                m_lineStart = ++m_position;
            }
            else if (std::isspace(static_cast<unsigned char>(c)))
                ++m_position;
            else if (StartsWith("//"))
                SkipPast("\n", false);
            else if (StartsWith("/*"))
                SkipPast("*/", false);
            else if (StartsWith("\"\"\""))
            {
                Token();
                // Steps over all three opening quotes, or they would be taken for the closing
                // ones. Backslashes escape nothing in this form.
                m_position += 3;
                SkipPast("\"\"\"", false);
            }
            else if (c == '"' || c == '\'')
            {
                Token();
                ++m_position;
                SkipPast(std::string_view(&m_text[m_position - 1], 1), true);
            }
            else if (IsWordCharacter(c))
                Word();
            else
                Punctuation(c);
        }
        return m_found;
    }

private:
    bool StartsWith(std::string_view prefix) const { return m_text.substr(m_position, prefix.size()) == prefix; }

    // Past the end marker (or to the end of the text), counting lines.
    void SkipPast(std::string_view end, bool escapes)
    {
        while (m_position < m_text.size())
        {
            // A backslash at the very end of the text leaves the position one past the size, which
            // both scanning loops take as the end.
            if (escapes && m_text[m_position] == '\\')
            {
                if (++m_position < m_text.size() && m_text[m_position] == '\n')
                    NewLine();
                ++m_position;
                continue;
            }
            if (StartsWith(end))
            {
                m_position += end.size();
                return;
            }
            if (m_text[m_position] == '\n')
                NewLine();
            ++m_position;
        }
    }

    void NewLine()
    {
        ++m_line;
        m_lineStart = m_position + 1;
    }

    // Any token but "else" ends the statements that a finished statement
    // closed.
    void Token(bool isElse = false)
    {
        SLevel& level = m_levels.back();
        // In "if (a) b; if (c) d;" the second "if" first drops the count left by the first, so a
        // row of statements does not add up; "if (a) b; else c;" keeps it and stands at 2 at c.
        if (level.statementEnded && !isElse)
        {
            m_depth -= level.statements;
            level.statements = 0;
        }
        level.statementEnded = false;
    }

    void Word()
    {
        const std::size_t start = m_position;
        while (m_position < m_text.size() && IsWordCharacter(m_text[m_position]))
            ++m_position;
        const std::string_view word = m_text.substr(start, m_position - start);
        Token(word == "else");
        if (!IsStatementKeyword(word))
        {
            m_previousWasElse = false;
            return;
        }
        // "else if" is one link of a chain.
        if (!(word == "if" && m_previousWasElse))
            Deeper(m_levels.back().statements, start);
        m_previousWasElse = word == "else";
    }

    void Punctuation(char c)
    {
        const std::size_t start = m_position++;
        Token();
        m_previousWasElse = false;
        SLevel& level = m_levels.back();
        switch (c)
        {
        case '(':
        case '[':
        case '{':
            // The push may move the levels, so `level` must not be used after it.
            m_levels.emplace_back();
            Deeper(m_depthOfBrackets, start);
            return;
        case ')':
        case ']':
        case '}':
            // A closing bracket without an opener is ignored: the bottom level must stay, as
            // m_levels.back() is read with each token.
            if (m_levels.size() == 1)
                return;
            // Whatever was unfinished inside the bracket goes with it, as does the bracket's own
            // level, so the depth is again what it was before the opener.
            m_depth -= level.statements + level.expressions;
            m_levels.pop_back();
            --m_depthOfBrackets;
            --m_depth;
            // A block completes the statement it belongs to, in the level now on top; a ')' does
            // not, as "if (a)" still waits for its body.
            if (c == '}')
                EndStatement();
            return;
        case ';':
            EndStatement();
            return;
        case ',':
            m_depth -= level.expressions;
            level.expressions = 0;
            return;
        case '?':
            // A ':' lowers nothing, so "a ? b : c ? d : e" counts 2 until a comma, the statement's
            // end or the enclosing bracket's.
            Deeper(level.expressions, start);
            return;
        case '=':
            if (IsAssignment(start))
                Deeper(level.expressions, start);
            else if (m_position < m_text.size() && m_text[m_position] == '=')
                ++m_position;
            return;
        default:
            return;
        }
    }

    // '=' alone or ending a compound assignment ("+=", "<<=", ">>>="), not a
    // comparison ("==", "!=", "<=", ">=").
    bool IsAssignment(std::size_t at) const
    {
        if (at + 1 < m_text.size() && m_text[at + 1] == '=')
            return false;
        if (at == 0)
            return true;
        const char before = m_text[at - 1];
        if (before == '=' || before == '!')
            return false;
        if (before == '<' || before == '>')
            return at >= 2 && m_text[at - 2] == before;
        return true;
    }

    void EndStatement()
    {
        SLevel& level = m_levels.back();
        m_depth -= level.expressions;
        level.expressions = 0;
        level.statementEnded = true;
    }

    void Deeper(int& counter, std::size_t at)
    {
        ++counter;
        // Depth 256 still passes; the 257th level is recorded.
        if (++m_depth > kMaxScriptNesting && !m_found.line)
            m_found = {m_line, static_cast<int>(at - m_lineStart) + 1};
    }

    std::string_view m_text;
    std::size_t m_position = 0;
    std::size_t m_lineStart = 0;
    int m_line = 1;
    std::vector<SLevel> m_levels;
    // Equals the statements and expressions of all levels plus the open brackets; a change to one
    // of those counters must change this by as much.
    int m_depth = 0;
    int m_depthOfBrackets = 0;
    bool m_previousWasElse = false;
    SScriptPosition m_found;
};
} // namespace

SScriptPosition FindExcessiveNesting(std::string_view text)
{
    return CScanner(text).Scan();
}

} // namespace Morvo::AngelScriptEngine
