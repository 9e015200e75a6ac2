#pragma once

#include <cstddef>

struct ANTLR3_BASE_TREE_struct;
struct ANTLR3_INPUT_STREAM_struct;
struct ANTLR3_COMMON_TOKEN_STREAM_struct;
struct FormulaLexer_Ctx_struct;
struct FormulaParser_Ctx_struct;

namespace Morvo::AppEngine
{

using FormulaNode = ANTLR3_BASE_TREE_struct;

// One parse of a formula text with its own recognizers; the tree lives as
// long as this object. Nothing is displayed: errors only reject the text.
class CFormulaParse
{
public:
    // Texts nesting parentheses deeper are refused before parsing, trees
    // deeper than this after it, so no recursion over them can exhaust the
    // stack.
    static constexpr int kMaxParenthesisDepth = 64;
    static constexpr int kMaxTreeDepth = 256;
    // Longer texts are refused unread: the recognizers' time and memory
    // grow fast with the length, and no real formula comes near it.
    static constexpr size_t kMaxLength = 64 * 1024;

    explicit CFormulaParse(const char* text);
    ~CFormulaParse();
    CFormulaParse(const CFormulaParse&) = delete;
    CFormulaParse& operator=(const CFormulaParse&) = delete;

    // The tree of a text that parsed without error within the limits, else
    // null.
    const FormulaNode* GetTree() const { return m_tree; }

    // Token type of a node (the numbers of FormulaVocab.tokens).
    static int GetType(const FormulaNode* node);
    // The token's text as written; null when the node has none.
    static const char* GetText(const FormulaNode* node);
    static size_t GetChildCount(const FormulaNode* node);
    static const FormulaNode* GetChild(const FormulaNode* node, size_t index);

private:
    ANTLR3_INPUT_STREAM_struct* m_input = nullptr;
    FormulaLexer_Ctx_struct* m_lexer = nullptr;
    ANTLR3_COMMON_TOKEN_STREAM_struct* m_tokens = nullptr;
    FormulaParser_Ctx_struct* m_parser = nullptr;
    const FormulaNode* m_tree = nullptr;
};

} // namespace Morvo::AppEngine
