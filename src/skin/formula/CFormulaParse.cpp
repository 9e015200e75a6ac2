/*
 * Runs a formula text through the generated ANTLR lexer and parser and keeps the tree only when
 * the checks pass. The constructor builds input, lexer, token stream and parser in that order,
 * each on the one before, and a failure at any step returns with m_tree still null. The static
 * accessors wrap the runtime's C function tables for code that walks the tree.
 */
#include "skin/formula/CFormulaParse.h"

#include <cstring>
#include <vector>

// Generated from Formula.g; its token macros are plain names, so it comes
// last.
#include "FormulaLexer.h"
#include "FormulaParser.h"

namespace Morvo::AppEngine
{

namespace
{
// The token numbers are those of FormulaVocab.tokens.
static_assert(PARAM == 4 && NEGATE == 5 && STRING == 6);
// The builders recognise a binary operator by the range OR to POW, so these tokens must stay
// contiguous, 7 to 20; a regenerated grammar that renumbers them stops the compilation here.
static_assert(OR == 7 && AND == 8 && EQUALS == 9 && NOTEQUALS == 10);
static_assert(LTH == 11 && LTEQ == 12 && GT == 13 && GTEQ == 14);
static_assert(PLUS == 15 && MINUS == 16 && MULT == 17 && DIV == 18 && MOD == 19 && POW == 20);
static_assert(NOT == 21 && INTEGER == 22 && FLOAT == 23 && DATETIME == 24 && BOOLEAN == 25 && IDENT == 26);
static_assert(EscapeSequence == 27 && UnicodeEscape == 28 && HexDigit == 29 && WS == 30);
static_assert(T__31 == 31 && T__32 == 32 && T__33 == 33);

// A stray ')' leaves the depth at 0 instead of taking it negative: ")))(((" gives 3, where a plain
// running count would climb from -3 back to 0 and report 0.
int ParenthesisDepth(const char* text)
{
    int depth = 0;
    int deepest = 0;
    for (const char* p = text; *p; ++p)
    {
        if (*p == '(')
        {
            ++depth;
            deepest = depth > deepest ? depth : deepest;
        }
        else if (*p == ')' && depth > 0)
            --depth;
    }
    return deepest;
}

// Uses its own stack instead of recursion, because the depth is the very thing in question. The
// root counts as 1, so an operator with two leaves is 2 deep.
bool IsWithinDepth(const FormulaNode* root, int limit)
{
    std::vector<std::pair<const FormulaNode*, int>> pending{{root, 1}};
    while (!pending.empty())
    {
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth > limit)
            return false;
        const size_t count = CFormulaParse::GetChildCount(node);
        for (size_t i = 0; i < count; ++i)
            pending.emplace_back(CFormulaParse::GetChild(node, i), depth + 1);
    }
    return true;
}
} // namespace

CFormulaParse::CFormulaParse(const char* text)
{
    // The order matters: strnlen looks at no more than 65537 characters, and only a text known to
    // end within 65536 is scanned for parentheses.
    if (!text || strnlen(text, kMaxLength + 1) > kMaxLength || ParenthesisDepth(text) > kMaxParenthesisDepth)
        return;
    // The text itself names the stream.
    auto* bytes = reinterpret_cast<pANTLR3_UINT8>(const_cast<char*>(text));
    m_input = antlr3StringStreamNew(bytes, ANTLR3_ENC_8BIT, static_cast<ANTLR3_UINT32>(std::strlen(text)), bytes);
    if (!m_input)
        return;
    m_lexer = FormulaLexerNew(m_input);
    if (!m_lexer)
        return;
    m_tokens = antlr3CommonTokenStreamSourceNew(ANTLR3_SIZE_HINT, TOKENSOURCE(m_lexer));
    if (!m_tokens)
        return;
    m_parser = FormulaParserNew(m_tokens);
    if (!m_parser)
        return;
    FormulaParser_formula_return result = m_parser->formula(m_parser);
    // The parser recovers from syntax errors and may still deliver a tree, so a tree alone does
    // not prove a clean parse.
    if (m_parser->pParser->rec->state->errorCount != 0 || !result.tree)
        return;
    if (IsWithinDepth(result.tree, kMaxTreeDepth))
        m_tree = result.tree;
}

CFormulaParse::~CFormulaParse()
{
    // Freed in reverse order of creation, since each object uses the ones made before it; the null
    // tests cover a constructor that returned early.
    if (m_parser)
        m_parser->free(m_parser);
    if (m_tokens)
        m_tokens->free(m_tokens);
    if (m_lexer)
        m_lexer->free(m_lexer);
    if (m_input)
        m_input->close(m_input);
}

int CFormulaParse::GetType(const FormulaNode* node)
{
    auto* tree = const_cast<pANTLR3_BASE_TREE>(node);
    return static_cast<int>(tree->getType(tree));
}

const char* CFormulaParse::GetText(const FormulaNode* node)
{
    auto* tree = const_cast<pANTLR3_BASE_TREE>(node);
    pANTLR3_STRING text = tree->getText(tree);
    return text && text->chars ? reinterpret_cast<const char*>(text->chars) : nullptr;
}

size_t CFormulaParse::GetChildCount(const FormulaNode* node)
{
    auto* tree = const_cast<pANTLR3_BASE_TREE>(node);
    return tree->getChildCount(tree);
}

const FormulaNode* CFormulaParse::GetChild(const FormulaNode* node, size_t index)
{
    auto* tree = const_cast<pANTLR3_BASE_TREE>(node);
    return static_cast<const FormulaNode*>(tree->getChild(tree, static_cast<ANTLR3_UINT32>(index)));
}

} // namespace Morvo::AppEngine
