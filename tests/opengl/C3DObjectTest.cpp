/*
 * Checks how a tree of 3D objects reports its changes and how a viewer draws it. One test counts
 * the change events that reach the root and needs no window. The other gives a tree to a viewer,
 * paints it and compares the names and offsets that the nodes recorded while drawing. The nodes
 * write to globals, because they are already gone when their destruction is checked.
 */
#include "OpenGLTestSupport.h"

#include "opengl/CGUI3DObjectViewer.h"

#include <GL/gl.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace Morvo::GUI::OpenGL;
using Morvo::Core::C2DSize;

namespace
{

std::vector<std::string> g_drawn;
std::map<std::string, int> g_destroyed;

// Records its drawing with the model-view offset it sees.
class Node : public C3DObjectBase
{
public:
    explicit Node(std::string name) : name(std::move(name)) {}
    // Counted per name, so a node deleted twice shows as 2 and a leaked one is missing from the
    // map.
    ~Node() override { ++g_destroyed[name]; }

protected:
    void DrawContent() override
    {
        float m[16] = {};
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        // Elements 12 to 14 of OpenGL's column-major matrix are the translation; rounding lets it
        // be compared as text.
        g_drawn.push_back(name + "@" + std::to_string(int(std::lround(m[12]))) + "," +
                          std::to_string(int(std::lround(m[13]))) + "," +
                          std::to_string(int(std::lround(m[14]))));
    }

private:
    std::string name;
};

struct Counter : Morvo::Core::ICommand
{
    void Execute() override { ++count; }
    int count = 0;
};

struct ThreeDTree : OpenGLTest::GLFixture
{
    void SetUp() override
    {
        OpenGLTest::GLFixture::SetUp();
        g_drawn.clear();
        // Nodes of an earlier test may have been counted here, and the viewer test compares the
        // whole map.
        g_destroyed.clear();
    }
};

} // namespace

TEST(ThreeDObjects, ChangesClimbUntilAHiddenNode)
{
    C3DCompositeObject root;
    auto* a = new Node("a");
    auto* b = new Node("b");
    Counter rootChanges;
    root.GetChangedEvent().AddListener(rootChanges);
    root.AddChild(a);
    EXPECT_EQ(rootChanges.count, 1);
    a->SetVisible(false); // hidden nodes still announce it
    EXPECT_EQ(rootChanges.count, 2);
    a->AddChild(b); // fires even on a hidden node
    EXPECT_EQ(rootChanges.count, 3);
    b->SetPosition(1, 2, 3); // stopped by the hidden node
    a->SetOpacity(0.5f);     // a hidden node's own change fires nothing
    EXPECT_EQ(rootChanges.count, 3);
    EXPECT_FLOAT_EQ(a->GetOpacity(), 0.5f);

    Counter aChanges;
    a->GetChangedEvent().AddListener(aChanges);
    a->SetVisible(true);
    a->SetPosition(0, 0, 0);
    a->SetPosition(0, 0, 0); // fires again without a change
    a->SetOpacity(0.5f);     // no change: nothing
    EXPECT_EQ(aChanges.count, 3);
    EXPECT_EQ(rootChanges.count, 6);
    // Both counters are declared after root and so die before it; they are taken off while they
    // still exist.
    a->GetChangedEvent().RemoveListener(&aChanges);
    root.GetChangedEvent().RemoveListener(&rootChanges);
}

TEST_F(ThreeDTree, ViewerDrawsInOrderWithOffsetsAndSkipsHiddenSubtrees)
{
    auto* root = new C3DCompositeObject;
    auto* a = new Node("a");
    auto* a1 = new Node("a1");
    auto* b = new Node("b");
    root->AddChild(a);
    root->AddChild(b);
    a->AddChild(a1);
    root->SetPosition(0, 0, -5);
    a->SetPosition(1, 0, 0);
    a1->SetPosition(0, 2, 0);
    b->SetPosition(0, 0, 3);
    {
        CGUI3DObjectViewer viewer(root);
        viewer.SetSize(C2DSize(50, 50));
        ASSERT_TRUE(viewer.Create(parent));
        Paint(viewer.GetHandle());
        // Offsets add up along the parents: a1 has 0,2,0 inside a's 1,0,0 inside the root's
        // 0,0,-5, giving 1,2,-5. b starts again from the root, so its z is -5 + 3 = -2.
        EXPECT_EQ(g_drawn, (std::vector<std::string>{"a@1,0,-5", "a1@1,2,-5", "b@0,0,-2"}));

        // Hiding repaints once without the subtree; a change below it
        // does not repaint.
        g_drawn.clear();
        a->SetVisible(false);
        // Asked before Paint, which uses up the pending region.
        EXPECT_FALSE(ws::update_rects(viewer.GetHandle()).empty());
        Paint(viewer.GetHandle());
        EXPECT_EQ(g_drawn, std::vector<std::string>{"b@0,0,-2"});
        a1->SetPosition(5, 5, 5);
        EXPECT_TRUE(ws::update_rects(viewer.GetHandle()).empty());

        root->SetVisible(false);
        g_drawn.clear();
        Paint(viewer.GetHandle());
        EXPECT_TRUE(g_drawn.empty());
    }
    // The viewer has ended with the block above and taken the root and its whole subtree with it.
    EXPECT_EQ(g_destroyed, (std::map<std::string, int>{{"a", 1}, {"a1", 1}, {"b", 1}}));
}
