/*
 * Runs the typed lookups of the object dictionary through one table, so that the listed kinds all
 * meet the same checks: a missing id, an object of another kind and one that fits. Kind ties a
 * lookup method to the type id of what it returns, Kinds holds the list, and the tests walk
 * through it. Messages go to a memory log and are compared as whole texts. The last test sets an
 * object that offers only the read-only parameter against one that offers both forms.
 */
#include "skin/model/CDynamicObjectsDictionary.h"

#include "ModelTestSupport.h"

#include "datamodel/binding/IConstAction.h"
#include "datamodel/objects/CCaptureParam.h"
#include "dsp/descriptions/IConstParamInfo.h"
#include "skin/model/ICollection.h"
#include "skin/model/IObjectsGroup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using Morvo::AppEngine::CDynamicObjectsDictionary;
using Morvo::AppEngine::IConstSkinDynamicObjectsDictionary;
using Morvo::CoreUtilities::CMemMessageLog;
using SkinModelTests::CountingObject;
namespace DM = Morvo::DataModel;

namespace
{

struct LookupKind
{
    const char* typeId;
    const char* kind;
    // The lookups return different interfaces, so the result is reduced to a plain address. It is
    // good for comparing only.
    std::function<const void*(const IConstSkinDynamicObjectsDictionary&, const char*, bool)> lookup;
};

// T is deduced from the return type of the method, so the type id in the entry cannot disagree
// with the lookup. Only the kind text is given by hand; it is the wording expected in the message.
template <class T>
LookupKind Kind(const char* kind, T* (IConstSkinDynamicObjectsDictionary::*member)(const char*, bool) const)
{
    return {Morvo::Runtime::TTypeTexts<T>::Id, kind,
            [member](const IConstSkinDynamicObjectsDictionary& d, const char* id, bool report) -> const void*
            {
                return (d.*member)(id, report);
            }};
}

const std::vector<LookupKind>& Kinds()
{
    using D = IConstSkinDynamicObjectsDictionary;
    // Built once, on the first call. The order counts: the id list in the first test is matched to
    // it by position, so a new kind needs its id at the same place there.
    static const std::vector<LookupKind> kinds = {
        Kind("parameter", &D::GetParam),
        Kind("curve", &D::GetCurve),
        Kind("surface", &D::GetSurface),
        Kind("string", &D::GetString),
        Kind("custom property", &D::GetCustomProperty),
        Kind("read only parameter", &D::GetConstParam),
        Kind("read only curve", &D::GetConstCurve),
        Kind("read only surface", &D::GetConstSurface),
        Kind("read only string", &D::GetConstString),
        Kind("read only custom property", &D::GetConstCustomProperty),
        Kind("collection", &D::GetCollection),
        Kind("read only collection", &D::GetConstCollection),
        Kind("group", &D::GetGroup),
        Kind("action", &D::GetAction),
        Kind("event", &D::GetEvent),
        Kind("parameter info", &D::GetParamInfo),
    };
    return kinds;
}

// The ids of the table, checked against the type records they come from.
TEST(TypedLookups, KindsAskForTheirTableIds)
{
    const char* ids[] = {"{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}", "{AED469E0-03FF-49c1-B1C6-EE8EFB1A691B}",
                         "{98B642F9-935C-4f63-94FD-66A23E6E11B2}", "{1D41C51D-D802-4836-BFC9-14D33EDE6974}",
                         "{D6F430BF-27F2-4412-95D9-BFCACAB3FDDD}", "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}",
                         "{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}", "{72BCFC64-1048-4321-BA13-3A56808BD2F3}",
                         "{30196F3F-B5D5-4571-930A-83D3F0E32D16}", "{3DBC9638-F75F-40c4-866D-74377031ECC8}",
                         "{933F7F5A-E9E7-41f1-BD26-D139A3175F33}", "{678763D0-382C-4946-A1B9-5F13ACD72127}",
                         "{12663D68-42B5-49C5-B0FD-980E2E9CC844}", "{4C631B07-8FDD-4987-9124-736B79C0F3E0}",
                         "{BC06277B-720E-490E-A863-C52138618F0B}", "{DFBF1DCC-A091-49ea-A2A0-6A347FDEB201}"};
    // Must stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(Kinds().size(), std::size(ids));
    for (size_t i = 0; i < std::size(ids); ++i)
        EXPECT_STREQ(Kinds()[i].typeId, ids[i]) << Kinds()[i].kind;
    // The read-only group has no lookup in the table, so its id is checked separately.
    EXPECT_STREQ(Morvo::Runtime::TTypeTexts<DM::IConstObjectsGroup>::Id,
                 "{0779F8E6-34E0-4DA5-9307-ECC37BE0FA8A}");
}

// Every kind against a missing id, an object of another kind and its own.
TEST(TypedLookups, EachKindReportsMissingAndWrongKindWithExactTexts)
{
    CMemMessageLog log;
    CDynamicObjectsDictionary dictionary(&log);
    CountingObject other;
    int marker = 0; // the interfaces are only filed and handed back, never called
    // The false marks the pointer as borrowed. It has to be, since marker is a local int and not
    // an object that could be deleted.
    other.AddInterface(
        "{00000000-0000-0000-0000-000000000000}",
        new CountingObject::Holder(reinterpret_cast<Morvo::Runtime::IDynamicObject*>(&marker), false));
    dictionary.Add("other", &other, 0);

    for (const LookupKind& kind : Kinds())
    {
        SCOPED_TRACE(kind.kind);
        CountingObject own;
        // An address just past the object, used as a token and never to be dereferenced. As it
        // differs from &own, the test can tell the filed interface from the object that carries
        // it.
        auto* face = reinterpret_cast<Morvo::Runtime::IDynamicObject*>(&own + 1);
        own.AddInterface(kind.typeId, new CountingObject::Holder(face, false));
        dictionary.Add("own", &own, 0);

        // Emptied for each kind, so the two texts compared below and the count of 2 belong to this
        // kind alone.
        log.Clear();
        EXPECT_EQ(kind.lookup(dictionary, "missing", true), nullptr);
        EXPECT_EQ(kind.lookup(dictionary, "other", true), nullptr);
        EXPECT_EQ(kind.lookup(dictionary, "own", true), face);
        // Only the wrong-type message names the kind, for example "other: Unknown curve identifier
        // (wrong object type)." The successful lookup of "own" adds no text.
        EXPECT_EQ(SkinModelTests::Texts(log),
                  (std::vector<std::string>{"missing: Unknown identifier (object does not exist).",
                                            std::string("other: Unknown ") + kind.kind +
                                                " identifier (wrong object type)."}));

        // Without reporting, or without a log: silent nulls.
        EXPECT_EQ(kind.lookup(dictionary, "missing", false), nullptr);
        EXPECT_EQ(kind.lookup(dictionary, "other", false), nullptr);
        // Takes the log away while reporting stays on. It is put back before the count, which must
        // still be 2 after the three silent lookups.
        dictionary.SetMessageLog(nullptr);
        EXPECT_EQ(kind.lookup(dictionary, "other", true), nullptr);
        dictionary.SetMessageLog(&log);
        EXPECT_EQ(log.GetEntryCount(), 2);
        // The object lives only for this turn of the loop, so the dictionary must let go of it
        // before it is destroyed. This also frees the id "own" for the next kind.
        dictionary.Remove("own");
    }

    log.Clear();
    // This lookup asks for no particular kind, so "other" is found and only the missing id is
    // reported.
    EXPECT_EQ(dictionary.GetDynamicObject("other"), &other);
    EXPECT_EQ(dictionary.GetDynamicObject("missing"), nullptr);
    EXPECT_EQ(SkinModelTests::Texts(log),
              (std::vector<std::string>{"missing: Unknown identifier (object does not exist)."}));
}

TEST(TypedLookups, ReadOnlyAndWritableParametersAnswerTheirOwnIds)
{
    CMemMessageLog log;
    CDynamicObjectsDictionary dictionary(&log);
    Morvo::DataModel::Objects::CCaptureParam writable;
    CountingObject readOnly, both;
    // Naming the type converts &writable to that interface before its address is filed. The lookup
    // can then hand back a pointer that compares equal to &writable.
    readOnly.Offer<DM::IConstCaptureParam>(&writable);
    both.Offer<DM::ICaptureParam>(&writable);
    both.Offer<DM::IConstCaptureParam>(&writable);
    dictionary.Add("ro", &readOnly, 0);
    dictionary.Add("rw", &both, 0);

    // The object exists but offers only the read-only id, so this counts as a wrong type and not
    // as a missing object. The report argument is left out, and the message is logged all the
    // same.
    EXPECT_EQ(dictionary.GetParam("ro"), nullptr);
    EXPECT_EQ(dictionary.GetConstParam("ro"), &writable);
    EXPECT_EQ(dictionary.GetConstParam("rw"), &writable);
    EXPECT_EQ(dictionary.GetParam("rw"), &writable);
    EXPECT_EQ(SkinModelTests::Texts(log),
              (std::vector<std::string>{"ro: Unknown parameter identifier (wrong object type)."}));
}

} // namespace
