// array<T> is registered by us over the add-on's CScriptArray, with sorts of
// our own: scripts see the add-on's interface, and no sort, however long or
// however its comparisons behave, outlasts the run's time or breaks the array.
#include "ScriptTestSupport.h"

#include <angelscript/scriptarray.h>
#include <angelscript/scripthandle.h>
#include <angelscript/scriptstdstring.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

using namespace AngelScript;

namespace
{
// The fragments of the array tests call these helpers. Item compares by key alone, so id tells
// equal elements apart and shows whether a sort kept their order. Dropper empties g_droppers from
// inside a comparison, and Thrower reads through a null handle. In doubles, a[i] != a[i] holds
// only for a NaN. The arrays are global so that the host can reach them by name and a comparison
// can change them while they are sorted.
constexpr const char* kArrayScripts = R"(
class Item
{
    int key; int id;
    Item() { key = 0; id = 0; }
    Item(int k, int i) { key = k; id = i; }
    int opCmp(const Item&in other) const { return key - other.key; }
}
// No strict order: the add-on's sort ran off its buffer with it.
class Liar { int opCmp(const Liar&in) const { return -1; } }
class Thrower { int opCmp(const Thrower&in) const { Item@ none; return none.key; } }
class Unordered {}
class Dropper { int opCmp(const Dropper&in) const { g_droppers.resize(0); return 0; } }
class Node { array<Node@> next; Node@ self; }
enum Level { Low = 1, High = 5 }
funcdef int Producer();
int one() { return 1; }
int two() { return 2; }
// A function handle called through a &in parameter trips an assertion of AngelScript's.
int rank(const Producer@ p) { return p is null ? 9 : p is one ? 1 : 2; }
array<int> g_numbers;
array<string> g_words;
array<Item@> g_items;
array<Dropper> g_droppers;
string ints(const array<int>&in a)
{
    string s;
    for (uint i = 0; i < a.length(); ++i) s += (i == 0 ? "" : " ") + a[i];
    return s;
}
string doubles(const array<double>&in a)
{
    string s;
    for (uint i = 0; i < a.length(); ++i) s += (i == 0 ? "" : " ") + (a[i] != a[i] ? "nan" : "" + a[i]);
    return s;
}
string items(const array<Item@>&in a)
{
    string s;
    for (uint i = 0; i < a.length(); ++i) s += (i == 0 ? "" : " ") + (a[i] is null ? "null" : a[i].key + ":" + a[i].id);
    return s;
}
)";

// Pairs a fragment with the text it must give: the returned string in kArrayUses and ties, the
// logged exception in misuses.
struct SArrayScript
{
    const char* code;
    const char* expected;
};

// Builds the "arrays" module anew for each test and works on it from two sides: fragments through
// Evaluate, and global arrays directly through their buffers.
class ScriptArrayTest : public ScriptEngineTest
{
protected:
    void SetUp() override
    {
        ScriptEngineTest::SetUp();
        ASSERT_TRUE(m_engine.AddScriptCode("arrays", kArrayScripts, nullptr));
        ASSERT_TRUE(m_engine.BuildModule(nullptr)) << AllMessages();
    }

    // What the fragment returns, or its log when it fails.
    std::string Evaluate(const char* code)
    {
        // Drops the messages of earlier fragments, so a failure returns only its own and a test
        // may count Errors() right after this call.
        m_log.Clear();
        std::string result;
        const int stringTypeId = m_engine.GetScriptEngine()->GetTypeIdByDecl("string");
        if (!m_engine.EvaluateString(code, &result, stringTypeId, nullptr))
            return "failed: " + AllMessages();
        return result;
    }

    // The name must be that of a global array in the built module, since the index goes straight
    // into the address lookup. The reference is to the module's own variable and ends with the
    // module.
    CScriptArray& Global(const char* name) const
    {
        asIScriptModule* module = m_engine.GetModule();
        return *static_cast<CScriptArray*>(
            module->GetAddressOfGlobalVar(module->GetGlobalVarIndexByName(name)));
    }

    // g_numbers as count, count - 1, ..., 1.
    void FillReversed(std::size_t count) const
    {
        // Filling from the host keeps the writes out of the script's run time. A count of 3 gives
        // 3, 2, 1: each value of 1..count once, which is what NumbersOrder checks against.
        CScriptArray& numbers = Global("g_numbers");
        numbers.Resize(static_cast<asUINT>(count));
        int* data = static_cast<int*>(numbers.GetBuffer());
        for (std::size_t i = 0; i < count; ++i)
            data[i] = static_cast<int>(count - i);
    }

    // The combination tells how far a sort came: a permutation that is neither sorted nor reversed
    // was stopped part way, and one still reversed shows no change at all.
    struct SNumbersOrder
    {
        bool permutation; // of 1..count
        bool sorted;
        bool reversed;
    };

    // Answers all three questions in one pass; each starts as true and can only be lowered. For 3,
    // 1, 2 the second element ends both orders, as 3 <= 1 fails and 1 is not 3 - 1, while
    // permutation stays true.
    SNumbersOrder NumbersOrder() const
    {
        CScriptArray& numbers = Global("g_numbers");
        const int* data = static_cast<const int*>(numbers.GetBuffer());
        const std::size_t count = numbers.GetSize();
        SNumbersOrder order = {true, true, true};
        std::vector<unsigned char> seen(count + 1, 0);
        for (std::size_t i = 0; i < count; ++i)
        {
            const int value = data[i];
            // The range is tested before seen is read, so a stray value can't index outside it.
            // With count elements, none out of range and none repeated, each of 1..count must be
            // there once.
            if (value < 1 || static_cast<std::size_t>(value) > count || seen[value])
                order.permutation = false;
            else
                seen[value] = 1;
            order.sorted = order.sorted && (i == 0 || data[i - 1] <= value);
            order.reversed = order.reversed && static_cast<std::size_t>(value) == count - i;
        }
        return order;
    }
};

// Each returns its result as text.
const SArrayScript kArrayUses[] = {
    {"array<int> a = {5, 1, 4}; a.insertLast(9); a.insertAt(0, 7); a.removeAt(2);"
     " a.resize(6); return ints(a);",
     "7 5 4 9 0 0"},
    {"array<int> a = {1, 2, 3, 4, 5}; a.removeRange(1, 2); a.removeLast(); array<int> b = {8, 9};"
     " a.insertAt(1, b); a.reverse(); a.reserve(100); return ints(a) + (a.isEmpty() ? \" empty\" : \"\");",
     "4 9 8 1"},
    {"array<string> a(2, \"x\"); array<int> b(3);"
     " return join(a, \",\") + \" \" + b.length() + array<int>().length();",
     "x,x 30"},
    {"array<int> a = {4, 2, 4}; return \"\" + a.find(4) + a.find(1, 4) + a.find(7);", "02-1"},
    {"Item@ x = Item(1, 0); const Item@ c = x; array<Item@> a = {Item(1, 1), x};"
     " return \"\" + a.findByRef(x) + a.findByRef(c) + a.find(c);",
     "110"},
    {"array<int> a = {5, 3, 9, 1, 7, 2}; a.sortAsc(1, 4); string s = ints(a);"
     " a.sortDesc(); return s + \" | \" + ints(a);",
     "5 1 3 7 9 2 | 9 7 5 3 2 1"},
    {"int[] a = {2, -1, 0}; a.sortAsc(0, 3); return ints(a);", "-1 0 2"},
    {"array<double> a = {2.5, -1, 0.25, 7}; a.sortDesc(); string s = doubles(a); a.sortAsc(1, 2);"
     " return s + \" | \" + doubles(a);",
     "7 2.5 0.25 -1 | 7 0.25 2.5 -1"},
    {"array<string> a = {\"pear\", \"apple\", \"fig\"}; a.sortAsc(); string s = join(a, \" \");"
     " a.sortDesc(0, 2); return s + \" | \" + join(a, \" \");",
     "apple fig pear | fig apple pear"},
    {"array<Item@> a = {Item(3, 0), null, Item(1, 1)}; a.sortAsc(); string s = items(a); a.sortDesc();"
     " return s + \" | \" + items(a);",
     "null 1:1 3:0 | 3:0 1:1 null"},
    {"array<Item> a = {Item(2, 0), Item(1, 1)}; a.sortAsc(); return \"\" + a[0].id + a[1].id;", "10"},
    {"array<int> a = {3, 1, 2, 9}; a.sort(function(x, y) { return x > y; }); string s = ints(a);"
     " a.sort(function(x, y) { return x < y; }, 1, 2); return s + \" | \" + ints(a);",
     "9 3 2 1 | 9 2 3 1"},
    {"array<Item@> a = {Item(2, 0), Item(1, 1), null};"
     " a.sort(function(x, y) { return y is null && x !is null; });"
     " a.sort(function(x, y) { return x.key < y.key; }, 0, 2); return items(a);",
     "1:1 2:0 null"},
    {"array<int> a = {1, 2}; array<int> b = {1, 2}; array<int> c = {2, 1};"
     " return \"\" + (a == b) + (a == c);",
     "truefalse"},
    {"array<array<int>> m = {{3, 1}, {2}}; m[0].sortAsc(); array<int> x = {9}; m.insertLast(x);"
     " array<array<int>@> h = {m[0], null};"
     " return ints(m[0]) + \"/\" + m.length() + \"/\" + m[2][0] + (h[1] is null);",
     "1 3/3/9true"},
    {"array<Level> a = {High, Low, High}; a.sortAsc(); return \"\" + int(a[0]) + int(a[2]);", "15"},
    {"array<Producer@> a = {two, null, one}; a.sort(function(x, y) { return rank(x) < rank(y); });"
     " return \"\" + a[0]() + a[1]() + (a[2] is null);",
     "12true"},
    // The add-on compared only the low 32 bits of 64-bit integers.
    {"array<int64> a = {int64(1) << 40, 1, -2}; a.sortAsc();"
     " return \"\" + a[0] + \" \" + a[1] + \" \" + a[2];",
     "-2 1 1099511627776"},
    {"array<uint> a = {4000000000, 1}; a.sortAsc(); array<bool> b = {true, false, true}; b.sortDesc();"
     " array<int8> c = {-1, 5, -100}; c.sortAsc(); return \"\" + a[0] + b[0] + b[1] + b[2] + c[0];",
     "1truetruefalse-100"},
};

// The fragments use local arrays, so their order in the table doesn't matter. In the first,
// insertAt makes 7 5 1 4 9, removeAt(2) takes the 1, and resize(6) appends two zeros. The numbers
// given to a sort are a start and a count: sortAsc(1, 4) on 5 3 9 1 7 2 orders only 3 9 1 7.
TEST_F(ScriptArrayTest, ScriptsUseTheArrayInterface)
{
    for (const SArrayScript& use : kArrayUses)
        EXPECT_EQ(Evaluate(use.code), use.expected) << use.code;
}

// A descending sort must keep ties in order too, so it can't be the ascending result read
// backwards: that would give 2:2 2:0 where 2:0 2:2 is expected.
TEST_F(ScriptArrayTest, EqualElementsKeepTheirOrder)
{
    // -0.0 and 0.0 compare equal but print differently, so -0 0 -0 must come through in that
    // order. A NaN makes each ordering test against it false and so acts as a fence: 3 1, then 2
    // 0, then -1 5 4 are sorted apart, and the NaNs stay at indexes 2 and 5.
    const SArrayScript ties[] = {
        {"array<Item@> a = {Item(2, 0), null, Item(1, 1), Item(2, 2), null, Item(1, 3)}; a.sortAsc();"
         " string s = items(a); a.sortDesc(); return s + \" | \" + items(a);",
         "null null 1:1 1:3 2:0 2:2 | 2:0 2:2 1:1 1:3 null null"},
        {"array<Item@> a = {Item(1, 0), Item(2, 1), Item(1, 2), Item(2, 3)};"
         " a.sort(function(x, y) { return x.key > y.key; }); return items(a);",
         "2:1 2:3 1:0 1:2"},
        {"array<string> a = {\"ccc\", \"a\", \"bb\", \"d\"};"
         " a.sort(function(x, y) { return x.length() < y.length(); }); return join(a, \" \");",
         "a d bb ccc"},
        {"array<double> a = {0.5, -0.0, -1.5, 0.0, -0.0}; a.sortAsc(); string s = doubles(a);"
         " a.sortDesc(); return s + \" | \" + doubles(a);",
         "-1.5 -0 0 -0 0.5 | 0.5 -0 0 -0 -1.5"},
        // As the add-on's insertion sort: no element moves past a NaN.
        {"double nan = parseFloat(\"nan\"); array<double> a = {3, 1, nan, 2, 0, nan, -1, 5, 4}; a.sortAsc();"
         " return doubles(a);",
         "1 3 nan 0 2 nan -1 4 5"},
    };
    for (const SArrayScript& tie : ties)
        EXPECT_EQ(Evaluate(tie.code), tie.expected) << tie.code;
}

// Each misuse has to end the run with an exception; a missing opCmp counts even for an empty
// array. A count past the end isn't always one: with a function, start 1 and count 9 leave one of
// two elements, and nothing happens.
TEST_F(ScriptArrayTest, SortsAgainstTheirContractRaiseTheAddOnsExceptions)
{
    // Here expected is a logged message, not a result. 0xFFFFFFFE + 4 wraps to 2 in 32 bits, so
    // comparing the plain sum with the length 10 would let that range through.
    const SArrayScript misuses[] = {
        {"array<int> a(10); a.sortAsc(9, 2);", "Exception: Index out of bounds"},
        // The add-on read and wrote outside its buffer here.
        {"array<int> a(10); a.sortDesc(0xFFFFFFFE, 4);", "Exception: Index out of bounds"},
        {"array<int> a(10); a.sort(function(x, y) { return x < y; }, 10, 2);",
         "Exception: Index out of bounds"},
        {"array<Unordered@> a; a.sortAsc();",
         "Exception: Type 'Unordered' does not have a matching opCmp method"},
        {"g_numbers = {3, 1, 2}; g_numbers.sort(function(x, y) { g_numbers.insertLast(0); return x < y; });",
         "Exception: Array modified during sort"},
        {"g_words = {\"b\", \"a\"}; g_words.sort(function(x, y) { g_words.resize(0); return x < y; });",
         "Exception: Array modified during sort"},
        {"g_items = {Item(2, 0), Item(1, 1)};"
         " g_items.sort(function(x, y) { g_items.resize(0); return x.key < y.key; });",
         "Exception: Array modified during sort"},
        {"g_droppers.resize(3); g_droppers.sortAsc();", "Exception: Array modified during sort"},
    };
    for (const SArrayScript& misuse : misuses)
    {
        // Several cases expect the same text, so a message left by an earlier one would satisfy
        // the check below.
        m_log.Clear();
        EXPECT_FALSE(m_engine.ExecuteString(misuse.code, nullptr)) << misuse.code;
        EXPECT_TRUE(LoggedError(misuse.expected)) << misuse.code << "\n" << AllMessages();
    }
    // Valid ranges that do nothing.
    EXPECT_EQ(
        Evaluate("array<int> a = {2, 1}; a.sortAsc(5, 1); a.sort(function(x, y) { return x < y; }, 1, 9);"
                 " return ints(a);"),
        "2 1");
}

// Where a comparison contradicts itself there is no right order to expect, so those checks look
// only at how many elements are left.
TEST_F(ScriptArrayTest, ComparisonsWithoutOrderLeaveTheArrayWhole)
{
    EXPECT_EQ(Evaluate("array<Liar> a(100); a.sortAsc(); a.sortDesc(); return \"\" + a.length();"), "100");
    // The other 39 handles are null, which sorts below any object, so the one Item must come first
    // in a descending sort.
    EXPECT_EQ(Evaluate("array<Item@> a(40); @a[7] = Item(1, 7); a.sortDesc(); return items(a).substr(0, 8);"),
              "1:7 null");
    // Three one-digit numbers and two spaces make 5 characters, in whatever order the elements end
    // up.
    EXPECT_EQ(
        Evaluate("array<int> a = {3, 1, 2}; a.sort(function(x, y) { return true; }); return ints(a);").size(),
        5u);
    // A comparison that fails ends the sort with the array as it was, once.
    EXPECT_EQ(Evaluate("array<Thrower> a(50); a.sortAsc(); return \"went on\";"), "went on");
    // Evaluate emptied the log, so this counts the errors of that sort alone; going on to compare
    // after the first exception would log more.
    EXPECT_EQ(Errors(), 1) << AllMessages();
    EXPECT_TRUE(LoggedError("Exception: Null pointer access")) << AllMessages();
}

// Each round leaves two nodes that hold each other through their arrays, so reference counts alone
// can't free them. The collector has to find the handles inside the arrays.
TEST_F(ScriptArrayTest, ArraysOfHandlesInCyclesAreCollected)
{
    asIScriptEngine* engine = m_engine.GetScriptEngine();
    m_engine.CollectGarbage();
    asUINT before = 0;
    engine->GetGCStatistics(&before);
    ASSERT_TRUE(
        m_engine.ExecuteString("for (int i = 0; i < 100; ++i) { Node a; Node b; a.next.insertLast(b);"
                               " b.next.insertLast(a); @a.self = a; array<Node@> ring = {a, b, null}; }",
                               nullptr))
        << AllMessages();
    m_engine.CollectGarbage();
    asUINT after = 0;
    engine->GetGCStatistics(&after);
    EXPECT_EQ(after, before);
}

// Sorts that take longer than the run may.
class ScriptArrayDeadlineTest : public ScriptArrayTest
{
protected:
    // Large enough to outlast a limit of 20 ms, and within the range of int, as FillReversed
    // stores the count itself as an element.
    static constexpr std::size_t kMillions = 5000000;
};

// One element at a time, the add-on copied the whole array at every insert:
// 200,000 inserts took over a minute.
TEST_F(ScriptArrayDeadlineTest, InsertsOneByOneFinishWithinTheTimeLimit)
{
    m_engine.SetRunTimeLimit(std::chrono::milliseconds(3000));
    // Time and content share one result: if a length or the last value is wrong, a[a.length()]
    // indexes past the end and raises an exception, which fails the run just as the time limit
    // does.
    EXPECT_TRUE(m_engine.ExecuteString("array<int> a; for (int i = 0; i < 200000; ++i) a.insertLast(i);"
                                       "array<string> b; for (int i = 0; i < 50000; ++i) b.insertAt(b.length(), \"x\");"
                                       "if (a.length() != 200000 || a[199999] != 199999 || b.length() != 50000)"
                                       "  a[a.length()] = 0;",
                                       nullptr))
        << AllMessages();
}

// Whether the sort finishes or is stopped depends on the machine, and both are accepted. Either
// way it must return soon after the limit and leave each number in the array once.
TEST_F(ScriptArrayDeadlineTest, MillionsOfReversedNumbersSortWithinTheTimeLimit)
{
    m_engine.SetRunTimeLimit(std::chrono::milliseconds(200));
    FillReversed(kMillions);
    const auto start = std::chrono::steady_clock::now();
    const bool finished = m_engine.ExecuteString("g_numbers.sortAsc();", nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    const SNumbersOrder order = NumbersOrder();
    EXPECT_TRUE(order.permutation);
    if (finished)
    {
        EXPECT_TRUE(order.sorted);
    }
    else
    {
        EXPECT_TRUE(LoggedError("Script aborted: ran for more than 5 s")) << AllMessages();
    }
}

// First a sort of plain numbers is caught part way through the array; then a sort with a function
// and one of strings must leave the array as it was.
TEST_F(ScriptArrayDeadlineTest, ASortIsStoppedAtTheDeadline)
{
    // Far less than any of these sorts takes.
    m_engine.SetRunTimeLimit(std::chrono::milliseconds(20));
    FillReversed(kMillions);
    EXPECT_FALSE(m_engine.ExecuteString("g_numbers.sortAsc();", nullptr));
    EXPECT_TRUE(LoggedError("Script aborted: ran for more than 5 s")) << AllMessages();
    // Stopped part way, not before it started nor after it ended.
    const SNumbersOrder order = NumbersOrder();
    EXPECT_TRUE(order.permutation);
    EXPECT_FALSE(order.reversed);
    EXPECT_FALSE(order.sorted);

    // Sorts calling script code write only what they finish.
    FillReversed(1000000);
    CScriptArray& words = Global("g_words");
    words.Resize(200000);
    // 1000000 + i has seven digits throughout, so text order equals number order and the words
    // start out ascending. A finished sortDesc would put "1199999" first.
    for (asUINT i = 0; i < words.GetSize(); ++i)
        *static_cast<std::string*>(words.At(i)) = std::to_string(1000000 + i);
    for (const char* code : {"g_numbers.sort(function(a, b) { return a < b; });", "g_words.sortDesc();"})
    {
        m_log.Clear();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(m_engine.ExecuteString(code, nullptr)) << code;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << code;
        EXPECT_TRUE(LoggedError("Script aborted: ran for more than 5 s")) << code << "\n" << AllMessages();
        // The comparison function and the run around it both come to an end, yet the abort must be
        // logged just once.
        EXPECT_EQ(Errors(), 1) << code << "\n" << AllMessages();
    }
    EXPECT_TRUE(NumbersOrder().reversed);
    EXPECT_EQ(*static_cast<std::string*>(words.At(0)), "1000000");
}

// Registers into an engine application types of the kinds of subtype an
// array checks.
void RegisterArraySubtypeKinds(asIScriptEngine* engine)
{
    // The test below only asks for types and makes no objects of them, so one empty function can
    // serve behaviours with different parameters. The + turns a lambda into the function pointer
    // asFUNCTION needs.
    const asSFuncPtr nothing = asFUNCTION(+[](void*) {});
    engine->RegisterObjectType("NoDefault", 4, asOBJ_VALUE | asOBJ_APP_CLASS);
    engine->RegisterObjectBehaviour("NoDefault", asBEHAVE_CONSTRUCT, "void f(int)",
                                    asFUNCTION(+[](int, void*) {}), asCALL_CDECL_OBJLAST);
    engine->RegisterObjectBehaviour("NoDefault", asBEHAVE_DESTRUCT, "void f()", nothing,
                                    asCALL_CDECL_OBJLAST);
    engine->RegisterObjectType("Plain", 4, asOBJ_VALUE | asOBJ_APP_CLASS | asOBJ_POD);
    // With no factory, scripts can't make such an object, though they can name a handle to it:
    // array<Unmade> and array<Unmade@> are different questions.
    engine->RegisterObjectType("Unmade", 0, asOBJ_REF | asOBJ_NOCOUNT);
    // asOBJ_GC obliges the type to have the five collector behaviours besides addref and release;
    // all seven are registered below.
    engine->RegisterObjectType("Collected", 0, asOBJ_REF | asOBJ_GC);
    // The first entry names std::pair so that the braced ones after it can be taken as the same
    // type.
    for (const auto& [behaviour, declaration] : {std::pair{asBEHAVE_ADDREF, "void f()"},
                                                 {asBEHAVE_RELEASE, "void f()"},
                                                 {asBEHAVE_SETGCFLAG, "void f()"},
                                                 {asBEHAVE_ENUMREFS, "void f(int&in)"},
                                                 {asBEHAVE_RELEASEREFS, "void f(int&in)"}})
        engine->RegisterObjectBehaviour("Collected", behaviour, declaration, nothing, asCALL_CDECL_OBJLAST);
    engine->RegisterObjectBehaviour("Collected", asBEHAVE_GETREFCOUNT, "int f()",
                                    asFUNCTION(+[](void*) { return 1; }), asCALL_CDECL_OBJLAST);
    engine->RegisterObjectBehaviour("Collected", asBEHAVE_GETGCFLAG, "bool f()",
                                    asFUNCTION(+[](void*) { return false; }), asCALL_CDECL_OBJLAST);
}

// Open can be derived from, so a handle to it may lead to a class that refers back to the array;
// Closed is final and holds nothing. NeedsArgs declares a constructor and so gets no default one.
constexpr const char* kSubtypeScripts =
    "class Open {} final class Closed {} class NeedsArgs { NeedsArgs(int) {} }\n"
    "funcdef void Callback(); interface Shape {} enum Kind { One }";

// The script interface of array<T>, in a stable order.
std::vector<std::string> ArrayInterface(asIScriptEngine* engine)
{
    asITypeInfo* type = engine->GetTypeInfoByName("array");
    std::vector<std::string> entries;
    if (!type)
        return entries;
    entries.push_back("flags " + std::to_string(type->GetFlags()));
    for (asUINT i = 0; i < type->GetBehaviourCount(); ++i)
    {
        asEBehaviours behaviour = asBEHAVE_CONSTRUCT;
        const asIScriptFunction* function = type->GetBehaviourByIndex(i, &behaviour);
        // The last argument of GetDeclaration includes the parameter names, so a renamed parameter
        // counts as a difference; scripts may pass arguments by name.
        entries.push_back("behaviour " + std::to_string(behaviour) + " " +
                          function->GetDeclaration(true, false, true));
    }
    for (asUINT i = 0; i < type->GetFactoryCount(); ++i)
    {
        const asIScriptFunction* factory = type->GetFactoryByIndex(i);
        // The declaration doesn't tell whether a factory is explicit, which decides whether
        // scripts may convert through it silently, so that is added.
        entries.push_back(std::string("factory ") + factory->GetDeclaration(true, false, true) +
                          (factory->IsExplicit() ? " explicit" : ""));
    }
    for (asUINT i = 0; i < type->GetMethodCount(); ++i)
    {
        const asIScriptFunction* method = type->GetMethodByIndex(i);
        entries.push_back(std::string("method ") + method->GetDeclaration(true, false, true) +
                          (method->IsProperty() ? " property" : ""));
    }
    for (asUINT i = 0; i < type->GetChildFuncdefCount(); ++i)
        entries.push_back(std::string("funcdef ") +
                          type->GetChildFuncdef(i)->GetFuncdefSignature()->GetDeclaration(true, false, true));
    // Without sorting, a mere difference in the order of registration would make two equal
    // interfaces look different.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The second argument is the pointer given to SetMessageCallback, here the vector to append to.
void CollectAddOnMessage(const asSMessageInfo* message, void* messages)
{
    static_cast<std::vector<std::string>*>(messages)->push_back(message->message);
}
} // namespace

// A second engine with the add-on's own array serves as the yardstick, so the expected interface
// isn't written down here. The interfaces are compared as text first, then both engines' answers
// to each subtype.
TEST_F(ScriptEngineTest, ArraysHaveTheAddOnsInterfaceAndSubtypes)
{
    // Declared before the engine because that holds its address and may write to it until it is
    // released.
    std::vector<std::string> addOnMessages;
    asIScriptEngine* addOn = asCreateScriptEngine();
    ASSERT_NE(addOn, nullptr);
    addOn->SetMessageCallback(asFUNCTION(CollectAddOnMessage), &addOnMessages, asCALL_CDECL);
    RegisterStdString(addOn);
    // true makes this the default array type, the one behind int[]; the check of
    // GetDefaultArrayTypeId asks the same of ours.
    RegisterScriptArray(addOn, true);
    RegisterScriptHandle(addOn);
    asIScriptEngine* ours = m_engine.GetScriptEngine();
    EXPECT_EQ(ArrayInterface(ours), ArrayInterface(addOn));
    EXPECT_EQ(ours->GetTypeInfoById(ours->GetDefaultArrayTypeId())->GetName(), std::string("array"));

    RegisterArraySubtypeKinds(addOn);
    RegisterArraySubtypeKinds(ours);
    asIScriptModule* addOnModule = addOn->GetModule("kinds", asGM_ALWAYS_CREATE);
    addOnModule->AddScriptSection("kinds", kSubtypeScripts);
    ASSERT_GE(addOnModule->Build(), 0);
    ASSERT_TRUE(m_engine.AddScriptCode("kinds", kSubtypeScripts, nullptr));
    ASSERT_TRUE(m_engine.BuildModule(nullptr)) << AllMessages();
    ASSERT_TRUE(addOnMessages.empty());
    for (const char* declaration :
         {"array<int>",        "array<Kind>",         "array<string>",      "array<Plain>",
          "array<NoDefault>",  "array<Unmade>",       "array<Unmade@>",     "array<Collected@>",
          "array<Open>",       "array<Open@>",        "array<const Open@>", "array<Closed>",
          "array<Closed@>",    "array<NeedsArgs>",    "array<NeedsArgs@>",  "array<Callback>",
          "array<Callback@>",  "array<Shape@>",       "array<ref>",         "array<ref@>",
          "array<array<int>>", "array<array<Open@>@>"})
    {
        addOnMessages.clear();
        // Asking for array<T> by declaration makes the engine create that instance, which runs the
        // array's check of its subtype. A refusal shows as null, with any message going to the
        // callback.
        asITypeInfo* addOnType = addOnModule->GetTypeInfoByDecl(declaration);
        asITypeInfo* ourType = m_engine.GetModule()->GetTypeInfoByDecl(declaration);
        ASSERT_EQ(ourType != nullptr, addOnType != nullptr) << declaration;
        if (ourType)
        {
            // The flag tells whether such arrays take part in garbage collection; without it, a
            // cycle through one would not be found.
            EXPECT_EQ(ourType->GetFlags() & asOBJ_GC, addOnType->GetFlags() & asOBJ_GC) << declaration;
        }
        // Checked one way only: what the add-on says must be in our log, while further messages of
        // ours don't matter.
        for (const std::string& message : addOnMessages)
            EXPECT_TRUE(LoggedError(message)) << declaration << ": " << message << "\n" << AllMessages();
    }
    addOn->ShutDownAndRelease();
}
