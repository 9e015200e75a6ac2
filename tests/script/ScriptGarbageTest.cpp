// The garbage a skin's scripts leave is collected in time linear in its size,
// whatever shape it has, and nothing still in use is taken apart.
#include "ScriptTestSupport.h"

#include <chrono>
#include <string>

using namespace AngelScript;

namespace
{
// Most builders link objects through one kind of holder each, such as an array, a dictionary or a
// delegate. prepend returns the newest node, so the values fall from first + n - 1 to first.
// throughArrays stores each successor twice: the objects grow with n, but the number of paths to
// the last one doubles at each node. g_live and g_kept keep a list in use until a test clears
// them.
constexpr const char* kGarbageScripts = R"(
class Node { Node@ next; int value; }
class Tree { Tree@ left; Tree@ right; }
class Listed { array<Listed@> next; }
class Owner { array<Owner> inner; }
class Keyed { dictionary next; }
class Boxed { any next; }
class Referred { ref next; }
class Valued { dictionaryValue next; array<dictionaryValue> more(1); }
class Link { Wrapped@ next; }
class Wrapped { Link link; }
class Pair { Pair@ other; Node@ tail; }
funcdef void Callback();
class Delegating { Callback@ next; void call() {} }

Node@ g_live;
Node@ g_kept;

Node@ prepend(int n, int first = 0)
{
    Node@ head;
    for (int i = 0; i < n; ++i) { Node node; node.value = first + i; @node.next = head; @head = node; }
    return head;
}
void append(int n)
{
    Node head;
    Node@ tail = head;
    for (int i = 1; i < n; ++i) { Node node; @tail.next = node; @tail = node; }
}
Tree@ tree(int depth)
{
    Tree t;
    if (depth > 0) { @t.left = tree(depth - 1); @t.right = tree(depth - 1); }
    return t;
}
void throughArrays(int n)
{
    Listed@ head;
    for (int i = 0; i < n; ++i)
    {
        Listed node;
        node.next.insertLast(head);
        node.next.insertLast(head);
        @head = node;
    }
}
void throughOwnedArrays(int n)
{
    Owner root;
    Owner@ last = root;
    for (int i = 1; i < n; ++i) { last.inner.resize(1); @last = last.inner[0]; }
}
void throughDictionaries(int n)
{
    Keyed@ head;
    for (int i = 0; i < n; ++i) { Keyed node; node.next.set("next", @head); @head = node; }
}
void throughAnys(int n)
{
    Boxed@ head;
    for (int i = 0; i < n; ++i) { Boxed node; node.next.store(@head); @head = node; }
}
void throughRefs(int n)
{
    Referred@ head;
    for (int i = 0; i < n; ++i) { Referred node; @node.next = head; @head = node; }
}
void throughDictionaryValues(int n)
{
    Valued@ head;
    for (int i = 0; i < n; ++i) { Valued node; node.next = @head; node.more[0] = @head; @head = node; }
}
void throughMembers(int n)
{
    Wrapped@ head;
    for (int i = 0; i < n; ++i) { Wrapped node; @node.link.next = head; @head = node; }
}
void throughDelegates(int n)
{
    Delegating@ head = Delegating();
    for (int i = 0; i < n; ++i) { Delegating node; @node.next = Callback(head.call); @head = node; }
}
void behindACycle(int n)
{
    Pair a;
    Pair b;
    @a.other = b;
    @b.other = a;
    @a.tail = prepend(n);
}
int sum(Node@ node)
{
    int total = 0;
    for (; node !is null; @node = node.next) total += node.value;
    return total;
}
)";

// Tests compare the collector's size with m_baseline, taken after the build, so they need not know
// which objects the module itself keeps there.
class ScriptGarbageTest : public ScriptEngineTest
{
protected:
    void SetUp() override
    {
        ScriptEngineTest::SetUp();
        ASSERT_TRUE(m_engine.AddScriptCode("garbage", kGarbageScripts, nullptr));
        ASSERT_TRUE(m_engine.BuildModule(nullptr)) << AllMessages();
        // Collecting before the count leaves only what outlives a collection, so a later full
        // collection can come back to the same number.
        m_engine.CollectGarbage();
        m_baseline = CollectorSize();
    }

    // The first value of GetGCStatistics is the number of objects the collector holds now, those
    // still in use included.
    asUINT CollectorSize() const
    {
        asUINT size = 0;
        m_engine.GetScriptEngine()->GetGCStatistics(&size);
        return size;
    }

    // A fragment that fails marks the test as failed but lets it go on, with whatever value then
    // holds, at first -1.
    int Evaluate(const char* code)
    {
        int value = -1;
        EXPECT_TRUE(m_engine.EvaluateString(code, &value, asTYPEID_INT32, nullptr)) << code << "\n"
                                                                                    << AllMessages();
        return value;
    }

    // Chains this long took the engine's collector seconds each; here they
    // take milliseconds.
    static constexpr int kLength = 20000;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Sanitizers slow down each memory access, so the bound is wider under them.
    static constexpr std::chrono::seconds kBound{3};
#else
    static constexpr std::chrono::seconds kBound{1};
#endif

    asUINT m_baseline = 0;
};
} // namespace

// The shapes share one module, so each must be back at the baseline before the next starts.
// tree(0) makes one node and each level doubles that and adds one, so tree(14) makes 2^15 - 1 =
// 32,767.
TEST_F(ScriptGarbageTest, ChainsOfEveryShapeAreCollectedInLinearTime)
{
    const std::string length = std::to_string(kLength);
    const std::string shapes[] = {
        "prepend(" + length + ");",
        "append(" + length + ");",
        "tree(14);",
        "throughArrays(" + length + ");",
        "throughOwnedArrays(" + length + ");",
        "throughDictionaries(" + length + ");",
        "throughAnys(" + length + ");",
        "throughRefs(" + length + ");",
        "throughDictionaryValues(" + length + ");",
        "throughMembers(" + length + ");",
        "throughDelegates(" + length + ");",
        "behindACycle(" + length + ");",
    };
    for (const std::string& shape : shapes)
    {
        SCOPED_TRACE(shape);
        ASSERT_TRUE(m_engine.ExecuteString(shape.c_str(), nullptr)) << AllMessages();
        // Makes sure there is garbage to time; if the chain were already gone, the time check
        // would pass without testing anything.
        EXPECT_GE(CollectorSize(), m_baseline + 16000);
        const auto start = std::chrono::steady_clock::now();
        m_engine.CollectGarbage();
        EXPECT_LT(std::chrono::steady_clock::now() - start, kBound);
        EXPECT_EQ(CollectorSize(), m_baseline);
    }
    EXPECT_EQ(Errors(), 0) << AllMessages();
}

TEST_F(ScriptGarbageTest, WhatIsStillInUseKeepsWhatItHolds)
{
    // Garbage pointing into a live list, and a chain only the host holds.
    ASSERT_TRUE(m_engine.ExecuteString(
        "@g_live = prepend(1000);"
        "Node@ live = g_live;"
        "for (int i = 0; i < 1000; ++i) { Node node; @node.next = live; @live = live.next;"
        " Pair pair; @pair.tail = node; }",
        nullptr))
        << AllMessages();
    asIScriptEngine* engine = m_engine.GetScriptEngine();
    asITypeInfo* nodeType = m_engine.GetModule()->GetTypeInfoByName("Node");
    // This reference belongs to the host and is in no script variable, so the collector can tell
    // only from the reference count that the chain is in use.
    void* host = nullptr;
    ASSERT_TRUE(m_engine.EvaluateString("return prepend(100, 5);", &host,
                                        nodeType->GetTypeId() | asTYPEID_OBJHANDLE, nullptr))
        << AllMessages();

    m_engine.CollectGarbage();
    // The list holds the values 0 to 999, which add up to 499,500; a live node taken apart would
    // cut it short.
    EXPECT_EQ(Evaluate("return sum(g_live);"), 999 * 1000 / 2);
    int length = 0;
    // Property 0 is next, the first member declared in Node. Its address is that of the handle, so
    // one more dereference gives the next object, and null ends the walk. Another member put first
    // in Node would break this.
    for (auto* node = static_cast<asIScriptObject*>(host); node;
         node = *static_cast<asIScriptObject**>(node->GetAddressOfProperty(0)))
        ++length;
    EXPECT_EQ(length, 100);

    // Both holders must let go before the collection: the host here, g_live on the next line.
    engine->ReleaseScriptObject(host, nodeType);
    ASSERT_TRUE(m_engine.ExecuteString("@g_live = null;", nullptr));
    m_engine.CollectGarbage();
    EXPECT_EQ(CollectorSize(), m_baseline);
}

TEST_F(ScriptGarbageTest, SteppingFreesAChainInStepsLinearInItsLength)
{
    // Kept until the collector holds it among its old objects: there it
    // took some n * n / 6 steps.
    ASSERT_TRUE(
        m_engine.ExecuteString(("@g_kept = prepend(" + std::to_string(kLength) + ");").c_str(), nullptr));
    // Ten steps per node while g_kept still holds the chain, so the collector meets it in use
    // before it becomes garbage.
    for (int i = 0; i < 10 * kLength; ++i)
        m_engine.CollectGarbageStep();
    ASSERT_TRUE(m_engine.ExecuteString("@g_kept = null;", nullptr));
    // Linear with room to spare: the old n * n / 6 steps are 3,333 per node.
    int steps = 0;
    // For 20,000 nodes the cap is 8,000,000 steps, against some 66,700,000 by n * n / 6. The loop
    // ends as soon as the chain is gone.
    for (; steps < 400 * kLength && CollectorSize() > m_baseline; ++steps)
        m_engine.CollectGarbageStep();
    EXPECT_EQ(CollectorSize(), m_baseline) << steps << " steps";
}

// g_kept still holds the chain when Shutdown is called, so the time measured includes letting go
// of all of it.
TEST_F(ScriptGarbageTest, ShuttingDownTakesChainsApartToo)
{
    ASSERT_TRUE(
        m_engine.ExecuteString(("@g_kept = prepend(" + std::to_string(kLength) + ");").c_str(), nullptr));
    const auto start = std::chrono::steady_clock::now();
    m_engine.Shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, kBound);
}

// Script code runs while objects die (destructors) and while a module is
// built (global initialisers), outside any run the host started: it keeps
// the limits of a run, and a dictionary value still lets go of its object.
TEST_F(ScriptGarbageTest, CodeRunByDyingObjectsAndBuildsKeepsTheLimits)
{
    // Endless holds itself in a cycle, so it waits for the collector, while EndlessLeaf has no
    // handle and dies as soon as its last reference goes. Held reaches itself through a
    // dictionaryValue in an array and through self.
    constexpr const char* kDying = R"(
class Endless { Endless@ self; ~Endless() { while (true) {} } }
class EndlessLeaf { ~EndlessLeaf() { while (true) {} } }
class Held { array<dictionaryValue> values(1); Held@ self; }
Endless@ g_endless;
EndlessLeaf@ g_leaf;
dictionaryValue g_value;
void endlessGarbage() { Endless e; @e.self = e; }
void heldInACycle() { Held h; h.values[0] = @h; @h.self = h; }
)";
    struct SCase
    {
        const char* name;
        const char* run;
        // What the host does to make the object die, after the script run has ended.
        std::function<void(Morvo::AngelScriptEngine::CASEngine&)> end;
        // Whether the log must hold the abort message; false demands that there is none.
        bool aborted;
    };
    using Morvo::AngelScriptEngine::CASEngine;
    // Replacing the module lets go of the old one's global variables and of the objects they hold.
    // A failing ASSERT_TRUE in here leaves only the lambda, not the test.
    const auto rebuild = [](CASEngine& engine) {
        ASSERT_TRUE(engine.StartNewModule("dying", nullptr));
        ASSERT_TRUE(engine.AddScriptCode("dying", "int x;", nullptr));
        ASSERT_TRUE(engine.BuildModule(nullptr));
    };
    const SCase cases[] = {
        {"endless destructor collected", "endlessGarbage();", [](CASEngine& e) { e.CollectGarbage(); }, true},
        {"endless destructor stepped", "endlessGarbage();",
         [](CASEngine& e) {
             for (int i = 0; i < 100; ++i)
                 e.CollectGarbageStep();
         },
         true},
        {"endless global at shutdown", "@g_endless = Endless();", [](CASEngine& e) { e.Shutdown(); }, true},
        {"endless global replaced", "@g_leaf = EndlessLeaf();", rebuild, true},
        {"dictionary value in a cycle", "heldInACycle();", [](CASEngine& e) { e.CollectGarbage(); }, false},
        {"dictionary value global replaced", "g_value = @Held();", rebuild, false},
        {"dictionary value global at shutdown", "g_value = @Held();", [](CASEngine& e) { e.Shutdown(); }, false},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        // Some cases end by shutting the engine down, so each starts over, with the API and the
        // time limit set again.
        m_engine.Shutdown();
        ASSERT_TRUE(m_engine.RegisterBaseAPI(nullptr));
        m_engine.SetRunTimeLimit(std::chrono::milliseconds(100));
        ASSERT_TRUE(m_engine.StartNewModule("dying", nullptr));
        ASSERT_TRUE(m_engine.AddScriptCode("dying", kDying, nullptr));
        ASSERT_TRUE(m_engine.BuildModule(nullptr)) << AllMessages();
        m_log.Clear();
        // Must succeed: the object has to outlive this run, so that its destructor is left to
        // test.end.
        ASSERT_TRUE(m_engine.ExecuteString(test.run, nullptr)) << AllMessages();

        const auto start = std::chrono::steady_clock::now();
        test.end(m_engine);
        EXPECT_LT(std::chrono::steady_clock::now() - start, kBound);
        EXPECT_EQ(LoggedError("Script aborted: ran for more than"), test.aborted) << AllMessages();
    }
}

TEST_F(ScriptGarbageTest, ObjectsTheHostReleasesAndInitialisersKeepTheLimits)
{
    m_engine.SetRunTimeLimit(std::chrono::milliseconds(100));
    ASSERT_TRUE(m_engine.StartNewModule("dying", nullptr));
    ASSERT_TRUE(m_engine.AddScriptCode("dying", "class Endless { ~Endless() { while (true) {} } }", nullptr));
    ASSERT_TRUE(m_engine.BuildModule(nullptr)) << AllMessages();
    asITypeInfo* type = m_engine.GetModule()->GetTypeInfoByName("Endless");
    void* object = nullptr;
    ASSERT_TRUE(m_engine.EvaluateString("return Endless();", &object, type->GetTypeId() | asTYPEID_OBJHANDLE,
                                        nullptr));
    auto start = std::chrono::steady_clock::now();
    // Gives up the host's reference, the only one left, so the destructor runs inside this call
    // with no script run around it.
    m_engine.GetScriptEngine()->ReleaseScriptObject(object, type);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kBound);
    EXPECT_TRUE(LoggedError("Script aborted: ran for more than")) << AllMessages();

    // The abort logged by the destructor would otherwise satisfy the same check after the build.
    m_log.Clear();
    ASSERT_TRUE(m_engine.StartNewModule("initialised", nullptr));
    ASSERT_TRUE(m_engine.AddScriptCode("init", "int endless() { while (true) {} return 0; }\nint g = endless();",
                                       nullptr));
    start = std::chrono::steady_clock::now();
    // Building runs the initialiser of g, so the endless call has to be stopped in here and make
    // the build fail.
    EXPECT_FALSE(m_engine.BuildModule(nullptr));
    EXPECT_LT(std::chrono::steady_clock::now() - start, kBound);
    EXPECT_TRUE(LoggedError("Script aborted: ran for more than")) << AllMessages();

    // The engine's own function is no script's business.
    m_log.Clear();
    // The name must be unknown to scripts, so this fails in compiling and nothing is run.
    EXPECT_FALSE(m_engine.ExecuteString("_Housekeeping_();", nullptr));
    EXPECT_TRUE(LoggedError("No matching symbol '_Housekeeping_'")) << AllMessages();
}
