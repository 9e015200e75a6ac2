/*
 * Checks the capture interfaces at three levels: the name and id strings of their type records,
 * the conversions from one object to its narrower views, and who owns what a factory hands out.
 * The first test walks a table and needs no capture object. The second converts a real
 * CCaptureParam step by step to its base interfaces and compares what each view returns. The third
 * drives the small string factory defined here through an interface reference, so writing and
 * reading both pass through virtual calls.
 */
#include "datamodel/CaptureInterfaces.h"
#include "datamodel/TICaptureObjectFactory.h"

#include "core/events/CEventProvider.h"
#include "datamodel/objects/CCaptureParam.h"
#include "dsp/descriptions/CStringInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <type_traits>

using namespace Morvo::DataModel;
using Morvo::Runtime::IRTTypeInfo;
using Morvo::Runtime::TTypeInfo;

namespace
{
// One row of the type table: the record to ask and the two exact strings it must return.
struct TypeCase
{
    const IRTTypeInfo* info;
    const char* name;
    const char* id;
};

// Only the read-write string kind is modelled here: enough to prove that the
// factory interfaces combine without ambiguity.
class FakeStringFactory : public virtual TICaptureObjectFactory<const char*, Objects::IConstStringInfo>
{
public:
    // Returns null while the text is empty, otherwise a new array with the characters and their
    // terminator, so "drive" takes 6 bytes. The caller owns the array and must release it with
    // delete[].
    char* CreateValue() const override
    {
        if (m_text.empty())
            return nullptr;
        char* copy = new char[m_text.size() + 1];
        std::memcpy(copy, m_text.c_str(), m_text.size() + 1);
        return copy;
    }
    // A null text is stored as an empty one, after which CreateValue returns null again. The text
    // is assigned before Notify, so a listener that calls CreateValue gets the new text. Setting
    // an equal text still notifies.
    void SetValue(const char* text) override
    {
        m_text = text ? text : "";
        m_changed.Notify();
    }
    const Objects::IConstStringInfo& GetInfo() const override { return m_info; }
    Morvo::Core::IEventProvider* GetValueChangedEvent() const override { return &m_changed; }
    Morvo::Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_begun; }
    Morvo::Core::IEventProvider* GetEndCaptureEvent() const override { return &m_ended; }
    // The capture half is inert: BeginCapture and EndCapture change no state and this class never
    // fires the begin and end events.
    bool IsCapturing() const override { return false; }
    void BeginCapture() override {}
    void EndCapture() override {}

private:
    std::string m_text;
    Objects::CStringInfo m_info;
    // Mutable because the const getters hand out pointers to non-const providers.
    mutable Morvo::Core::CEventProvider m_changed, m_begun, m_ended;
};
} // namespace

TEST(CaptureInterfacesTest, TypeNamesAndIds)
{
    const TypeCase cases[] = {
        {TTypeInfo<ICaptureParam>::GetInstance(), "ICaptureParam", "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}"},
        {TTypeInfo<IConstCaptureParam>::GetInstance(), "IConstCaptureParam",
         "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}"},
        {TTypeInfo<ICaptureString>::GetInstance(), "ICaptureString",
         "{1D41C51D-D802-4836-BFC9-14D33EDE6974}"},
        {TTypeInfo<IConstCaptureString>::GetInstance(), "IConstCaptureString",
         "{30196F3F-B5D5-4571-930A-83D3F0E32D16}"},
        {TTypeInfo<ICaptureCurve>::GetInstance(), "ICaptureCurve", "{AED469E0-03FF-49c1-B1C6-EE8EFB1A691B}"},
        {TTypeInfo<IConstCaptureCurve>::GetInstance(), "IConstCaptureCurve",
         "{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}"},
        {TTypeInfo<ICaptureSurface>::GetInstance(), "ICaptureSurface",
         "{98B642F9-935C-4f63-94FD-66A23E6E11B2}"},
        {TTypeInfo<IConstCaptureSurface>::GetInstance(), "IConstCaptureSurface",
         "{72BCFC64-1048-4321-BA13-3A56808BD2F3}"},
        {TTypeInfo<ICaptureCustomProperty>::GetInstance(), "ICaptureCustomProperty",
         "{D6F430BF-27F2-4412-95D9-BFCACAB3FDDD}"},
        {TTypeInfo<IConstCaptureCustomProperty>::GetInstance(), "IConstCaptureCustomProperty",
         "{3DBC9638-F75F-40c4-866D-74377031ECC8}"},
        {TTypeInfo<Morvo::Core::IValueChangedEventProvider>::GetInstance(), "IValueChangedEventProvider",
         "{DC3A7CEB-F679-4717-9E05-43AA308C0208}"},
    };
    for (const TypeCase& c : cases)
    {
        // The comparison is by characters and case-sensitive, so the mixed-case ids in the table
        // must match letter for letter.
        EXPECT_STREQ(c.info->GetName(), c.name);
        EXPECT_STREQ(c.info->GetId(), c.id);
    }
    // The read-write parameter spelled out as a template is the same record.
    EXPECT_EQ((TTypeInfo<TICaptureObject<double, Objects::IConstParamInfo>>::GetInstance()),
              TTypeInfo<ICaptureParam>::GetInstance());
}

TEST(CaptureInterfacesTest, ACaptureObjectHoldsEachInterfaceOnce)
{
    Objects::CCaptureParam param;
    // These conversions are part of the test: if an object held one of these bases twice, the
    // implicit conversion to it would be ambiguous and the test would not compile.
    ICaptureParam& readWrite = param;
    IConstCaptureParam& readOnly = readWrite;
    Morvo::Core::TIConstValue<double>& value = readWrite;
    Morvo::Core::IValueChangedEventProvider& changed = value;
    Morvo::Core::IConstCapture& capture = readOnly;
    // The addresses are compared, so each view must lead to the very same provider, not to an
    // equal one.
    EXPECT_EQ(changed.GetValueChangedEvent(), param.GetValueChangedEvent());
    EXPECT_EQ(capture.GetBeginCaptureEvent(), param.GetBeginCaptureEvent());
    EXPECT_EQ(&readOnly.GetInfo(), &readWrite.GetInfo());
    // Release through any interface view is the object's own.
    std::unique_ptr<Morvo::Core::IConstCapture> owned(new Objects::CCaptureParam);
    EXPECT_FALSE(owned->IsCapturing());
}

TEST(CaptureInterfacesTest, FactoryReadersGetCopiesTheyOwn)
{
    // Checked at compile time: for a function the copy is a pointer to const, while for a text the
    // const is dropped and the owner gets a writable array.
    static_assert(std::is_same_v<Morvo::Core::TIConstValueFactory<const Morvo::Math::IFunction&>::Copy,
                                 const Morvo::Math::IFunction*>);
    static_assert(std::is_same_v<Morvo::Core::TIConstValueFactory<const char*>::Copy, char*>);

    FakeStringFactory fake;
    TICaptureObjectFactory<const char*, Objects::IConstStringInfo>& factory = fake;
    // Nothing has been set yet, so null comes back and there is no array to release.
    EXPECT_EQ(factory.CreateValue(), nullptr);
    factory.SetValue("drive");
    // The array form of unique_ptr matches the new[] in CreateValue; the plain form would call the
    // wrong delete.
    std::unique_ptr<char[]> copy(factory.CreateValue());
    EXPECT_STREQ(copy.get(), "drive");
    std::unique_ptr<char[]> second(factory.CreateValue());
    // Two reads of an unchanged text must give two arrays. A shared one would be deleted by both
    // pointers.
    EXPECT_NE(copy.get(), second.get());
}
