/*
 * Tests copying objects to the clipboard and pasting them back. The fixture joins the clipboard
 * wrapper, the object layer under test and a shape registration; its helpers build format names
 * and payloads, put raw blocks on the clipboard past the object layer and read them out again. A
 * format name carries the application and the data type, and the tests fix how that name and the
 * XML in the block together decide what is found, pasted or created. Damaged blocks and a
 * clipboard held elsewhere must make the operations fail.
 */
#include "ClipboardTestObjects.h"
#include "core/containers/IConstBuffer.h"
#include "core/serialization/CObjectClipboard.h"
#include "core/system/CClipboard.h"
#include "ws/clipboard.h"
#include "ws/test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ClipboardTest;
using namespace std::string_literals;

namespace
{

constexpr char kDeclaration[] = R"(<?xml version="1.0" encoding="UTF-8"?>)";

struct CObjectClipboardTest : testing::Test
{
    // Members are built from top to bottom and destroyed in reverse. The session comes before the
    // clipboard, and the clipboard before objects, which is given its address.
    ws::test::Session session;
    Morvo::System::CClipboard clipboard;
    CObjectClipboard objects{&clipboard};
    ShapeRegistration registration;

    // Application "A" and data type "X" give a name that ends in "[A]-X". The text in the brackets
    // and the text after "]-" are what HasObject is asked for.
    static std::string Name(const char* application, const std::string& dataType)
    {
        return "_OmbrelAudio_-["s + application + "]-" + dataType;
    }

    // The raw bytes of a format, "<none>" when absent.
    std::string Block(const std::string& format)
    {
        std::unique_ptr<Morvo::Core::IConstBuffer> buffer(clipboard.GetData(format.c_str()));
        if (!buffer)
            return "<none>";
        // Takes the length from the buffer, so null bytes inside or at the end of the block stay
        // in the result and count in comparisons.
        return std::string(static_cast<const char*>(buffer->GetData()), buffer->GetSize());
    }

    // Stores a payload as another program might have; empty blocks too.
    void Put(const std::string& format, const std::string& bytes)
    {
        ASSERT_TRUE(ws::clipboard::open(nullptr));
        ASSERT_TRUE(ws::clipboard::set(ws::clipboard::register_format(format),
                                       ws::clipboard::Block(bytes.begin(), bytes.end())));
        ASSERT_TRUE(ws::clipboard::close());
    }

    static std::string Payload(const std::string& body) { return kDeclaration + body + '\0'; }

    int Pasted(const char* dataType, const char* application, bool* ok = nullptr)
    {
        Counter counter;
        // Starts at -1, so a paste that reports success but reads no count also returns -1; the ok
        // flag then tells the two cases apart.
        counter.count = -1;
        const bool pasted = objects.PasteObject(counter, dataType, application);
        if (ok)
            *ok = pasted;
        return pasted ? counter.count : -1;
    }

    std::unique_ptr<IShape> PasteNew(const char* interfaceId, const char* application)
    {
        return std::unique_ptr<IShape>(static_cast<IShape*>(objects.PasteNewTypedObject(interfaceId, application)));
    }
};

TEST_F(CObjectClipboardTest, UntypedCopyStoresCompactXmlWithItsTerminator)
{
    Counter counter;
    counter.count = 2;
    ASSERT_TRUE(objects.CopyObject(counter, "X", "A"));
    EXPECT_EQ(Block(Name("A", "X")), Payload("<ClipboardData><Data count=\"2\"/></ClipboardData>"));

    EXPECT_TRUE(objects.HasObject("X", "A"));
    EXPECT_TRUE(objects.HasObject("X", nullptr));
    EXPECT_TRUE(objects.HasObject(nullptr, "A"));
    EXPECT_FALSE(objects.HasObject("X", "B"));
    EXPECT_FALSE(objects.HasObject("Y", "A"));
    EXPECT_EQ(Pasted("X", "A"), 2);
}

TEST_F(CObjectClipboardTest, CopiesAddFormatsAndClearEmpties)
{
    Counter counter;
    ASSERT_TRUE(objects.CopyObject(counter, nullptr, "A"));
    ASSERT_TRUE(objects.CopyObject(counter, "X", "A"));
    EXPECT_NE(Block(Name("A", "")), "<none>"); // no data type: the name ends with "]-"
    EXPECT_NE(Block(Name("A", "X")), "<none>");
    ASSERT_TRUE(objects.Clear());
    EXPECT_FALSE(objects.HasObject(nullptr, nullptr));
}

TEST_F(CObjectClipboardTest, TypedCopyStoresTheClassIdUnderTheDataTypeOrTheClassId)
{
    Square square;
    square.side = 5;
    ASSERT_TRUE(objects.CopyTypedObject(square, IShape::InterfaceId, "A"));
    // With no interface id, the class id becomes the data type in the format name; the stored XML
    // is the same either way.
    ASSERT_TRUE(objects.CopyTypedObject(square, nullptr, "B"));
    const std::string payload =
        Payload("<ClipboardData DataType=\""s + Square::ClassId + "\"><Data side=\"5\"/></ClipboardData>");
    EXPECT_EQ(Block(Name("A", IShape::InterfaceId)), payload);
    EXPECT_EQ(Block(Name("B", Square::ClassId)), payload);

    Square pasted;
    ASSERT_TRUE(objects.PasteObject(pasted, IShape::InterfaceId, "B")); // class registered for it
    EXPECT_EQ(pasted.side, 5);
}

TEST_F(CObjectClipboardTest, ForeignAndUnnamedFormatsNeverMatch)
{
    // The payload itself has the usual form. Only the format name, which lacks the application and
    // data type parts, keeps it from being found.
    Put("Rich Text Format", Payload("<ClipboardData><Data count=\"1\"/></ClipboardData>"));
    ASSERT_TRUE(ws::clipboard::open(nullptr));
    ASSERT_TRUE(ws::clipboard::set(ws::clipboard::text, {'x', 0}));
    ASSERT_TRUE(ws::clipboard::close());
    EXPECT_FALSE(objects.HasObject(nullptr, nullptr));
    EXPECT_EQ(Pasted(nullptr, nullptr), -1);
    EXPECT_FALSE(objects.CanPasteTypedObject(IShape::InterfaceId, nullptr));
}

TEST_F(CObjectClipboardTest, AnApplicationHoldingTheSeparatorFindsNothing)
{
    Counter counter;
    // The name ends in "[A]-B]-X" and is split at the first "]-". That gives application "A" and
    // data type "B]-X", so the pair used for copying finds nothing.
    ASSERT_TRUE(objects.CopyObject(counter, "X", "A]-B"));
    EXPECT_FALSE(objects.HasObject("X", "A]-B"));
    EXPECT_TRUE(objects.HasObject("B]-X", "A"));
}

TEST_F(CObjectClipboardTest, OnlyTheFirstMatchingFormatIsPasted)
{
    // The first match has no Data element. The paste fails there and does not go on to the second,
    // which holds a usable 2.
    Put(Name("A", "first"), Payload("<ClipboardData><Other count=\"1\"/></ClipboardData>"));
    Put(Name("A", "second"), Payload("<ClipboardData><Data count=\"2\"/></ClipboardData>"));
    bool ok = true;
    EXPECT_EQ(Pasted(nullptr, "A", &ok), -1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Pasted("second", "A"), 2);
}

TEST_F(CObjectClipboardTest, PayloadWithoutDataFailsAndLeavesTheTargetUnchanged)
{
    // The count sits on the root, where it is not looked for: values are read from the Data child.
    Put(Name("A", "X"), Payload("<ClipboardData count=\"9\"/>"));
    Counter counter;
    counter.count = 7;
    EXPECT_FALSE(objects.PasteObject(counter, "X", "A"));
    EXPECT_EQ(counter.count, 7);
}

TEST_F(CObjectClipboardTest, MalformedPayloadsFailCleanly)
{
    const std::string body = "<ClipboardData DataType=\""s + Square::ClassId + "\"><Data count=\"3\"/></ClipboardData>";
    // In order: an empty block, two whose text ends at a leading null byte, plain words, a body
    // short of its last five characters, which stops inside the closing tag of the root, a root
    // left open, and a Data element left open.
    const std::string blocks[] = {
        "",
        "\0"s,
        "\0"s + kDeclaration + body,
        "not xml at all\0"s,
        kDeclaration + body.substr(0, body.size() - 5), // cut, and without terminator
        "<ClipboardData><Data count=\"3\"/>\0"s,
        "<ClipboardData><Data count=\"3\"></ClipboardData>\0"s,
    };
    for (const std::string& block : blocks)
    {
        SCOPED_TRACE(block);
        ASSERT_TRUE(objects.Clear());
        Put(Name("A", IShape::InterfaceId), block);
        Counter counter;
        counter.count = 7;
        EXPECT_FALSE(objects.PasteObject(counter, IShape::InterfaceId, "A"));
        EXPECT_EQ(counter.count, 7);
        EXPECT_FALSE(objects.CanPasteTypedObject(IShape::InterfaceId, "A"));
        EXPECT_EQ(PasteNew(IShape::InterfaceId, "A"), nullptr);
    }
}

TEST_F(CObjectClipboardTest, ABlockIsReadUpToItsEndWhenItHasNoTerminator)
{
    Put(Name("A", "X"), "<ClipboardData><Data count=\"4\"/></ClipboardData>");
    EXPECT_EQ(Pasted("X", "A"), 4);
    Put(Name("A", "X"), "<ClipboardData><Data count=\"5\"/></ClipboardData>\0<junk"s);
    EXPECT_EQ(Pasted("X", "A"), 5);
}

TEST_F(CObjectClipboardTest, TypedPasteCreatesTheStoredClassThroughTheRegistry)
{
    Square square;
    square.side = 3;
    ASSERT_TRUE(objects.CopyTypedObject(square, IShape::InterfaceId, "A"));
    EXPECT_TRUE(objects.CanPasteTypedObject(IShape::InterfaceId, "A"));
    EXPECT_TRUE(objects.CanPasteTypedObject(IShape::InterfaceId, nullptr));
    EXPECT_FALSE(objects.CanPasteTypedObject(IShape::InterfaceId, "B"));
    EXPECT_FALSE(objects.CanPasteTypedObject(nullptr, "A"));
    std::unique_ptr<IShape> created = PasteNew(IShape::InterfaceId, "A");
    ASSERT_NE(created, nullptr);
    auto* made = dynamic_cast<Square*>(created.get());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->side, 0); // values are read by PasteObject, not here
    EXPECT_EQ(PasteNew(nullptr, "A"), nullptr);
}

TEST_F(CObjectClipboardTest, FormatNamedByARegisteredClassCanBePastedWithoutReadingIt)
{
    // For a format named by a registered class id, the name is enough for CanPasteTypedObject to
    // say yes. Creating an object needs the DataType attribute from the XML, so the two answers
    // differ here.
    Put(Name("A", Square::ClassId), Payload("<ClipboardData/>"));
    EXPECT_TRUE(objects.CanPasteTypedObject(IShape::InterfaceId, "A"));
    EXPECT_EQ(PasteNew(IShape::InterfaceId, "A"), nullptr); // no "DataType" to create from
}

TEST_F(CObjectClipboardTest, WrongOrUnregisteredDataTypesCreateNothing)
{
    // The second entry is the interface's own id: it names what is asked for but no class to
    // create.
    const std::string types[] = {"{00000000-0000-0000-0000-000000000000}", IShape::InterfaceId, ""};
    for (const std::string& type : types)
    {
        ASSERT_TRUE(objects.Clear());
        Put(Name("A", IShape::InterfaceId),
            Payload("<ClipboardData DataType=\"" + type + "\"><Data side=\"1\"/></ClipboardData>"));
        EXPECT_FALSE(objects.CanPasteTypedObject(IShape::InterfaceId, "A"));
        EXPECT_EQ(PasteNew(IShape::InterfaceId, "A"), nullptr);
    }
    ASSERT_TRUE(objects.Clear());
    Put(Name("A", IShape::InterfaceId), Payload("<ClipboardData><Data side=\"1\"/></ClipboardData>"));
    EXPECT_FALSE(objects.CanPasteTypedObject(IShape::InterfaceId, "A"));
    EXPECT_EQ(PasteNew(IShape::InterfaceId, "A"), nullptr);
}

TEST_F(CObjectClipboardTest, ClipboardHeldElsewhereFailsEveryOperation)
{
    Counter counter;
    ASSERT_TRUE(objects.CopyObject(counter, "X", "A"));
    ws::clipboard::test::hold_open_elsewhere(true);
    EXPECT_FALSE(objects.Clear());
    EXPECT_FALSE(objects.CopyObject(counter, "Y", "A"));
    EXPECT_FALSE(objects.HasObject("X", "A"));
    EXPECT_FALSE(objects.PasteObject(counter, "X", "A"));
    EXPECT_FALSE(objects.CanPasteTypedObject(IShape::InterfaceId, "A"));
    EXPECT_EQ(PasteNew(IShape::InterfaceId, "A"), nullptr);
    // The failed attempts must not be counted as opens, or the count would no longer match the
    // closes.
    EXPECT_EQ(clipboard.GetOpenCount(), 0);
    ws::clipboard::test::hold_open_elsewhere(false);
}

} // namespace
