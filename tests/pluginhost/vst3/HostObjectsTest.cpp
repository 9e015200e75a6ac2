/*
 * Checks the objects a host hands to a plug-in (streams, parameter changes, events, messages)
 * together with the id and text conversions, without loading a module. Each test builds its own
 * object, mostly through Make, and works it up to and past its limits. Besides the result code,
 * the tests look at what a refused call leaves behind: sizes, stored values and outputs should
 * stay usable. Capacities are kept tiny so that one extra item reaches the full case.
 */
#include "core/strings/CCharString.h"
#include "pluginhost/vst3/TVST3Ptr.h"
#include "pluginhost/vst3/host/EventList.h"
#include "pluginhost/vst3/host/FUID.h"
#include "pluginhost/vst3/host/HostApplication.h"
#include "pluginhost/vst3/host/MemoryStream.h"
#include "pluginhost/vst3/host/ParamValueQueue.h"
#include "pluginhost/vst3/host/ParameterChanges.h"
#include "pluginhost/vst3/host/Utf16Text.h"

#include <gtest/gtest.h>

#include <string>

namespace Morvo::Audio::VST3Host
{
namespace
{

// Adopt takes over the reference a new object starts with, so the returned pointer is its sole
// owner. Arguments are passed by value.
template <class T, class... Args>
TVST3Ptr<T> Make(Args... args)
{
    return TVST3Ptr<T>::Adopt(new T(args...));
}

std::string ReadAll(ABI::IBStream& stream, int max)
{
    std::string bytes(static_cast<size_t>(max), '\0');
    // Starts at -1 so that a stream which never sets the count is noticed: resize would throw on
    // the huge size that -1 converts to.
    ABI::int32 read = -1;
    EXPECT_EQ(stream.read(bytes.data(), max, &read), ABI::kResultOk);
    bytes.resize(static_cast<size_t>(read));
    return bytes;
}

TEST(MemoryStreamTest, WritesReadBackAfterASeek)
{
    auto stream = Make<MemoryStream>();
    ABI::int32 written = 0;
    ASSERT_EQ(stream->write("state", 5, &written), ABI::kResultOk);
    EXPECT_EQ(written, 5);
    ABI::int64 position = -1;
    // The write left the position at 5. Going back to 1 leaves four bytes, so asking for ten gives
    // "tate".
    ASSERT_EQ(stream->seek(1, ABI::IBStream::kSeekSet, &position), ABI::kResultOk);
    EXPECT_EQ(position, 1);
    // A short read at the end reads what is left.
    EXPECT_EQ(ReadAll(*stream, 10), "tate");
    // Reading at the end is a success with zero bytes, not an error.
    EXPECT_EQ(ReadAll(*stream, 10), "");
    stream->tell(&position);
    EXPECT_EQ(position, 5);
    // GetData points to the start of the contents wherever the position is.
    EXPECT_EQ(std::string(stream->GetData(), 5), "state");
}

TEST(MemoryStreamTest, SeekingPastTheEndReadsNothingAndWritesAfterAGap)
{
    auto stream = Make<MemoryStream>("ab", 2);
    ABI::int64 position = 0;
    // Two bytes past a size of 2 gives position 4. The seek itself is allowed and the stream grows
    // only on the write, which fills bytes 2 and 3 with zeros.
    ASSERT_EQ(stream->seek(2, ABI::IBStream::kSeekEnd, &position), ABI::kResultOk);
    EXPECT_EQ(position, 4);
    EXPECT_EQ(ReadAll(*stream, 4), "");
    ASSERT_EQ(stream->write("c", 1, nullptr), ABI::kResultOk);
    // Both strings are given their length, because the zeros in the gap would otherwise end them
    // early.
    EXPECT_EQ(std::string(stream->GetData(), static_cast<size_t>(stream->GetSize())),
              std::string("ab\0\0c", 5));
}

TEST(MemoryStreamTest, BadSeeksAndSizesChangeNothing)
{
    auto stream = Make<MemoryStream>("abc", 3);
    stream->seek(1, ABI::IBStream::kSeekSet, nullptr);
    // From position 1, -2 would land at -1 and INT64_MAX would overflow. Mode 7 does not exist,
    // and INT64_MIN lies before the start from any base.
    const struct
    {
        ABI::int64 offset;
        ABI::int32 mode;
    } seeks[] = {{-2, ABI::IBStream::kSeekCur}, {0, 7}, {INT64_MAX, ABI::IBStream::kSeekCur}, {INT64_MIN, 2}};
    for (const auto& s : seeks)
        EXPECT_EQ(stream->seek(s.offset, s.mode, nullptr), ABI::kInvalidArgument);
    char buffer[4];
    // Starts at 9 to show that a refused read still sets the count to 0.
    ABI::int32 count = 9;
    EXPECT_EQ(stream->read(buffer, -1, &count), ABI::kInvalidArgument);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(stream->write(buffer, -1, nullptr), ABI::kInvalidArgument);
    // A seek to the maximum size is accepted, but one more byte would exceed it, so the write
    // fails and the size stays 3.
    stream->seek(MemoryStream::kMaxSize, ABI::IBStream::kSeekSet, nullptr);
    EXPECT_EQ(stream->write(buffer, 1, nullptr), ABI::kOutOfMemory);
    EXPECT_EQ(stream->GetSize(), 3);
}

TEST(Utf16TextTest, ConvertsBothWaysWithReplacements)
{
    // The literal is split before "C" because C is a hex digit and would be read as part of the
    // escape. The last case needs two UTF-16 units and four UTF-8 bytes, so it covers surrogate
    // pairs in both directions.
    const struct
    {
        std::u16string utf16;
        std::string utf8;
    } cases[] = {
        {u"Gain", "Gain"},
        {u"\u00B0C", "\xC2\xB0"
                     "C"},
        {u"\U0001D11E", "\xF0\x9D\x84\x9E"},
    };
    for (const auto& c : cases)
    {
        Core::CCharString utf8;
        Utf16ToUtf8(c.utf16.c_str(), 128, utf8);
        EXPECT_EQ(std::string(utf8.GetString()), c.utf8);
        ABI::String128 utf16{};
        Utf8ToUtf16(c.utf8.c_str(), utf16, 128);
        EXPECT_EQ(std::u16string(utf16), c.utf16);
    }
}

TEST(Utf16TextTest, MalformedTextBecomesReplacementCharacters)
{
    // 0xD800 is followed by a letter instead of its second half, and 0xDC00 has no first half.
    // Each becomes U+FFFD, and the "b" between them is kept.
    const char16_t loneSurrogates[] = {u'a', 0xD800, u'b', 0xDC00, 0};
    Core::CCharString utf8;
    Utf16ToUtf8(loneSurrogates, 128, utf8);
    EXPECT_STREQ(utf8.GetString(), "a\xEF\xBF\xBD"
                                   "b\xEF\xBF\xBD");

    // A cut-off but so far valid sequence gives one replacement, while bytes that fit nowhere give
    // one each. In ED A0 80, A0 may not follow ED, so ED is replaced alone and the two bytes left
    // are strays, three in all.
    const struct
    {
        const char* utf8;
        std::u16string utf16;
    } cases[] = {
        {"\xC3(", u"\uFFFD("},                   // missing continuation
        {"\xE2\x82", u"\uFFFD"},                 // truncated at the end
        {"\xC0\xAF", u"\uFFFD\uFFFD"},           // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
        {"\x80x", u"\uFFFDx"},                   // stray continuation
    };
    for (const auto& c : cases)
    {
        ABI::String128 utf16{};
        Utf8ToUtf16(c.utf8, utf16, 128);
        EXPECT_EQ(std::u16string(utf16), c.utf16) << c.utf8;
    }
}

TEST(Utf16TextTest, LimitsAreKept)
{
    ABI::TChar full[128];
    // There is no terminator, so the limit of 128 is all that stops the conversion at the end of
    // the array.
    std::fill_n(full, 128, u'x');
    Core::CCharString utf8;
    Utf16ToUtf8(full, 128, utf8);
    EXPECT_EQ(utf8.GetLength(), 128);

    // Room for 3 units: the pair after "ab" does not fit and is not split.
    ABI::TChar small[4] = {u'?', u'?', u'?', u'?'};
    // The result counts units without the terminator. The array is filled with question marks
    // first, so reading back "ab" proves that a terminator was written.
    EXPECT_EQ(Utf8ToUtf16("ab\xF0\x9D\x84\x9E", small, 4), 2);
    EXPECT_EQ(std::u16string(small), u"ab");
}

TEST(FUIDTest, TextHasThirtyTwoDigitsInOrder)
{
    const FUID id(ABI::MakeTUID(0x11223344, 0x55667788, 0x99AACCDD, 0xEEFF0011));
    Core::CCharString text;
    id.ToString(text);
    EXPECT_STREQ(text.GetString(), "112233445566778899AACCDDEEFF0011");

    FUID read;
    // Lower-case digits are accepted, though ToString writes upper case.
    EXPECT_TRUE(read.FromString("112233445566778899aaccddeeff0011"));
    EXPECT_EQ(read, id);
    for (const char* bad : {"112233445566778899AACCDDEEFF001", "112233445566778899AACCDDEEFF00110",
                            "112233445566778899AACCDDEEFF00G1", ""})
    {
        // A refused text leaves the previous id in place, so a caller that wants a zero id after
        // bad text has to start from one.
        EXPECT_FALSE(read.FromString(bad));
        EXPECT_EQ(read, id);
    }
}

TEST(ParameterChangesTest, HoldsAFixedNumberOfParametersAndPoints)
{
    auto changes = Make<ParameterChanges>(2, 2);
    ABI::int32 index = -1;
    ABI::IParamValueQueue* first = changes->addParameterData(5, index);
    ASSERT_NE(first, nullptr);
    // Asking again for a known parameter returns its existing queue and takes no second slot,
    // which is why 6 still fits and 7 does not.
    EXPECT_EQ(changes->addParameterData(5, index), first);
    EXPECT_NE(changes->addParameterData(6, index), nullptr);
    EXPECT_EQ(changes->addParameterData(7, index), nullptr);
    EXPECT_EQ(changes->getParameterCount(), 2);

    // Points stay in offset order; the same offset replaces; a full queue
    // keeps the latest value in its last point.
    EXPECT_EQ(first->addPoint(10, 0.1, index), ABI::kResultOk);
    // A lower offset is inserted in front, and the index reports where the point went.
    EXPECT_EQ(first->addPoint(0, 0.2, index), ABI::kResultOk);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(first->addPoint(10, 0.3, index), ABI::kResultOk);
    // The queue holds offsets 0 and 10 and is full, so 20 takes the place of 10 and leaves 0.2 at
    // 0 and 0.4 at 20. Offset 5 lies before the last point and is refused.
    EXPECT_EQ(first->addPoint(20, 0.4, index), ABI::kResultOk);
    EXPECT_EQ(first->addPoint(5, 0.5, index), ABI::kOutOfMemory);
    ABI::int32 offset = 0;
    double value = 0;
    ASSERT_EQ(first->getPointCount(), 2);
    first->getPoint(1, offset, value);
    EXPECT_EQ(offset, 20);
    EXPECT_EQ(value, 0.4);
    EXPECT_EQ(first->getPoint(2, offset, value), ABI::kInvalidArgument);

    changes->Clear();
    EXPECT_EQ(changes->getParameterCount(), 0);
    EXPECT_EQ(changes->getParameterData(0), nullptr);
    // Parameter 7 was refused earlier and now gets a slot. Its queue must be empty, without points
    // left from before Clear.
    EXPECT_EQ(changes->addParameterData(7, index)->getPointCount(), 0);
}

TEST(EventListTest, AFullListRefusesEvents)
{
    auto events = Make<EventList>(2);
    ABI::Event event{};
    event.sampleOffset = 3;
    EXPECT_EQ(events->addEvent(event), ABI::kResultOk);
    EXPECT_EQ(events->addEvent(event), ABI::kResultOk);
    // The third event is refused and the two stored ones stay readable, with 1 as the last valid
    // index.
    EXPECT_EQ(events->addEvent(event), ABI::kOutOfMemory);
    ABI::Event read{};
    EXPECT_EQ(events->getEvent(1, read), ABI::kResultOk);
    EXPECT_EQ(read.sampleOffset, 3);
    EXPECT_EQ(events->getEvent(2, read), ABI::kInvalidArgument);
    events->Clear();
    EXPECT_EQ(events->getEventCount(), 0);
}

TEST(HostApplicationTest, CreatesMessagesWithAttributes)
{
    auto host = Make<HostApplication>();
    void* object = nullptr;
    ASSERT_EQ(host->createInstance(ABI::IMessage::iid, ABI::IMessage::iid, &object), ABI::kResultOk);
    // createInstance returns an object with a reference for the caller, which Adopt takes over.
    auto message = TVST3Ptr<ABI::IMessage>::Adopt(static_cast<ABI::IMessage*>(object));
    message->setMessageID("meter");
    EXPECT_STREQ(message->getMessageID(), "meter");

    // This pointer is not adopted: the list belongs to the message and is used while the message
    // is alive.
    ABI::IAttributeList* attributes = message->getAttributes();
    attributes->setInt("level", 3);
    attributes->setString("name", u"Left");
    attributes->setBinary("blob", "xyz", 3);
    ABI::int64 level = 0;
    double wrongKind = 7.0;
    EXPECT_EQ(attributes->getInt("level", level), ABI::kResultOk);
    EXPECT_EQ(level, 3);
    // A value is found only under the kind it was stored as. Asking for another kind fails and
    // leaves the output at 7.0.
    EXPECT_EQ(attributes->getFloat("level", wrongKind), ABI::kResultFalse);
    EXPECT_EQ(wrongKind, 7.0);
    ABI::TChar name[3];
    // The size is in bytes, not units: three units make 6 bytes, room for "Le" and the terminator.
    EXPECT_EQ(attributes->getString("name", name, sizeof name), ABI::kResultOk);
    EXPECT_EQ(std::u16string(name), u"Le");
    const void* data = nullptr;
    ABI::uint32 size = 0;
    EXPECT_EQ(attributes->getBinary("blob", data, size), ABI::kResultOk);
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), "xyz");

    EXPECT_EQ(host->createInstance(ABI::IAttributeList::iid, ABI::IAttributeList::iid, &object),
              ABI::kResultOk);
    // The temporary pointer releases the list at the end of this statement, so it does not leak.
    TVST3Ptr<ABI::IAttributeList>::Adopt(static_cast<ABI::IAttributeList*>(object));
    EXPECT_EQ(host->createInstance(ABI::IBStream::iid, ABI::IBStream::iid, &object), ABI::kResultFalse);
    // The variable still held the address of the released list, so a refused request must set it
    // to null.
    EXPECT_EQ(object, nullptr);
    ABI::String128 hostName;
    EXPECT_EQ(host->getName(hostName), ABI::kNotImplemented);
}

} // namespace
} // namespace Morvo::Audio::VST3Host
