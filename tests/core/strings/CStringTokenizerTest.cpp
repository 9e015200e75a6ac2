/*
 * Checks how CStringTokenizer splits a text at one separator when walked from either end, and how
 * ForEachToken hands tokens to a collector. A walk starts with First or Last, then alternates
 * between IsEnd, reading the token and a step. The tokenizer reports empty tokens, whereas
 * ForEachToken passes over them.
 */
#include "core/strings/CStringTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Morvo::Core::CCharString;
using Morvo::CoreUtilities::CStringTokenizer;
using Morvo::CoreUtilities::ForEachToken;

namespace
{
std::vector<std::string> WalkForward(const char* text, char separator)
{
    const CCharString source(text);
    CStringTokenizer tokens(source, separator);
    std::vector<std::string> result;
    for (tokens.First(); !tokens.IsEnd(); tokens.Next())
        result.emplace_back(tokens.GetToken().GetString());
    return result;
}

std::vector<std::string> WalkBackward(const char* text, char separator)
{
    const CCharString source(text);
    CStringTokenizer tokens(source, separator);
    std::vector<std::string> result;
    for (tokens.Last(); !tokens.IsEnd(); tokens.Previous())
        result.emplace_back(tokens.GetToken().GetString());
    return result;
}

using Tokens = std::vector<std::string>;

// Receives the tokens from ForEachToken through Execute and copies each one, so the pointer need
// not stay valid after the call.
struct CCollector
{
    void Execute(const char* token) { tokens.emplace_back(token); }
    Tokens tokens;
};
} // namespace

TEST(CStringTokenizerTest, EmptyTokensBothWays)
{
    // Two separators next to each other, or one at an edge, enclose an empty token, so three
    // commas give four tokens. An empty text gives none at all.
    EXPECT_EQ(WalkForward("a,,b,", ','), (Tokens{"a", "", "b", ""}));
    EXPECT_EQ(WalkBackward("a,,b,", ','), (Tokens{"", "b", "", "a"}));
    EXPECT_EQ(WalkForward(",a", ','), (Tokens{"", "a"}));
    EXPECT_EQ(WalkBackward(",a", ','), (Tokens{"a", ""}));
    EXPECT_EQ(WalkForward("abc", ','), (Tokens{"abc"}));
    EXPECT_EQ(WalkForward(";", ';'), (Tokens{"", ""}));
    EXPECT_EQ(WalkForward("", ';'), Tokens{});
    EXPECT_EQ(WalkBackward("", ';'), Tokens{});
}

TEST(CStringTokenizerTest, TurningRoundYieldsTheNeighbour)
{
    const CCharString source("a;b;c");
    CStringTokenizer tokens(source, ';');
    tokens.First();
    tokens.Next();
    EXPECT_STREQ(tokens.GetString(), "b");
    // Turning round moves to the neighbouring token and does not repeat the current one.
    tokens.Previous();
    EXPECT_STREQ(tokens.GetString(), "a");
    tokens.Next();
    EXPECT_STREQ(tokens.GetString(), "b");
    tokens.Next();
    EXPECT_STREQ(tokens.GetString(), "c");
    tokens.Next();
    EXPECT_TRUE(tokens.IsEnd());
    EXPECT_STREQ(tokens.GetString(), "");
    tokens.Next(); // stays at the end
    EXPECT_TRUE(tokens.IsEnd());
    // Reaching the end is not final: Last or First starts a new walk on the same object.
    tokens.Last();
    EXPECT_FALSE(tokens.IsEnd());
    EXPECT_STREQ(tokens.GetString(), "c");
    tokens.Previous();
    tokens.Previous();
    EXPECT_STREQ(tokens.GetString(), "a");
    // Stepping back from the first token ends the walk just as stepping past the last one does.
    tokens.Previous();
    EXPECT_TRUE(tokens.IsEnd());
}

TEST(CStringTokenizerTest, ForEachTokenSkipsEmptyTokens)
{
    CCollector collector;
    // The result is the text length plus one, not a token count: seven characters give 8, and the
    // empty string gives 1.
    EXPECT_EQ(ForEachToken(CCharString(";a;;bc;"), ';', collector), 8);
    EXPECT_EQ(collector.tokens, (Tokens{"a", "bc"}));
    CCollector none;
    EXPECT_EQ(ForEachToken(CCharString(), ';', none), 1);
    EXPECT_TRUE(none.tokens.empty());
}
