// The plug-in object's state format: what SerializeTo writes and
// DeSerializeFrom reads, for host chunks, preset files and undo snapshots.
#include "plugin/object/CAudioPluginInternalsBase.h"

#include "core/containers/INamedAttributes.h"
#include "core/events/IEnable.h"
#include "core/log/IMessageLog.h"
#include "core/serialization/CMemDataObject.h"
#include "core/serialization/CXmlDataObject.h"
#include "core/serialization/CTypeSerializer.h"
#include "core/serialization/IDynamicPropertyValue.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"
#include "core/serialization/TRuntimeDeSerializer.h"
#include "core/threads/CAutoLock.h"
#include "dsp/processing/IFilter.h"
#include "math/functions/CTypeDeSerializerTester.h"
#include "math/functions/IBinaryFunction.h"
#include "math/functions/IFunction.h"
#include "plugin/object/CCustomPropertyValuePostCreateCallback.h"
#include "plugin/object/IAudioPluginModel.h"
#include "plugin/object/IPluginGUI.h"
#include "plugin/settings/CAudioPluginDefaultSettings.h"
#include "plugin/settings/IStaticSettings.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Morvo::Audio::Plugin
{

using namespace Serialization;
using DataModel::Objects::IDynamicPropertyValue;

namespace
{
// Writes the whole state under named keys and reads it back in the same layout. Small adapters
// turn lambdas into the nested bodies for parameters, MIDI settings and input objects.
// DeSerializeFrom applies a stream directly; LoadStateDocument first checks a document, then
// applies it, and puts the former state back if a value proves unreadable. For parameters, strings
// and objects, a gap in a file means the default, while a gap in an incremental stream keeps the
// current value. From files, input objects are read from version 3 on and the effect's internal
// state from version 4 on.
constexpr int kStateVersion = 4;

// Numbers start at 0, so Key("p", 3) gives "p3". Readers and writers share it, and a change here
// would cut off states already saved.
std::string Key(const char* prefix, int index)
{
    return prefix + std::to_string(index);
}

// The answer decides whether the preset path travels with the state. A stream without attributes
// counts as no undo stream.
bool IsUndoStream(const Containers::IConstNamedAttributes* attributes)
{
    if (!attributes)
        return false;
    const char* context = attributes->GetValue("ApplicativeContext");
    return context && std::strcmp(context, "Undo") == 0;
}

// Writes a body given as a function.
template <class F>
class CWriter : public virtual ISerialize
{
public:
    explicit CWriter(F write) : m_write(write) {}
    bool SerializeTo(IWriteDataStream& stream) const override { return m_write(stream); }

private:
    F m_write;
};

// The adapter lives for this one call, so lambdas may capture the caller's locals by reference.
template <class F>
bool WriteBody(IWriteDataStream& stream, const char* name, F write)
{
    return stream.WriteObject(name, CWriter<F>(write));
}

template <class F>
class CReader : public virtual IDeSerialize
{
public:
    explicit CReader(F read) : m_read(read) {}
    bool DeSerializeFrom(const IReadDataStream& stream) override { return m_read(stream); }

private:
    F m_read;
};

template <class F>
bool ReadBody(const IReadDataStream& stream, const char* name, F read)
{
    // A named object is needed, as the reader is passed to ReadObject as something it may modify.
    CReader<F> reader(read);
    return stream.ReadObject(name, reader);
}

// Writes nothing: the part stands for an object that is not there.
class CEmptyObject : public virtual ISerializable
{
public:
    bool SerializeTo(IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const IReadDataStream&) override { return true; }
};

// "setting" + "Count", then setting0, setting1, ...
bool WriteSettings(IWriteDataStream& stream, const Containers::IVector<IMIDICCSetting>& settings)
{
    // The count covers every setting, including one that cannot be serialised and is passed over
    // below, so the numbers in the keys still match the positions.
    bool ok = stream.WriteInt("settingCount", settings.GetCount());
    for (int i = 0; i < settings.GetCount(); ++i)
        if (const auto* item = dynamic_cast<const ISerialize*>(&settings.Get(i)))
            ok = stream.WriteObject(Key("setting", i).c_str(), *item) && ok;
    return ok;
}

// Only the settings the controller holds; their number never changes.
bool ReadSettings(const IReadDataStream& stream, Containers::IVector<IMIDICCSetting>& settings)
{
    // The stored "settingCount" is not consulted. A setting missing from the stream is not reset
    // here, and outside an incremental stream it makes the result false.
    bool all = true;
    for (int i = 0; i < settings.GetCount(); ++i)
        if (auto* item = dynamic_cast<IDeSerialize*>(&settings.Get(i)))
            all = stream.ReadObject(Key("setting", i).c_str(), *item) && all;
    return all || stream.IsIncremental();
}

template <class TInputs>
bool WriteObjects(IWriteDataStream& stream, const TInputs& inputs)
{
    // With no inputs the body stays empty, without even a count; ReadObjects makes the same early
    // exit.
    if (inputs.GetCount() == 0)
        return true;
    bool ok = stream.WriteInt("count", inputs.GetCount());
    for (int k = 0; k < inputs.GetCount(); ++k)
    {
        // CreateValue hands over a copy to own, so the value written does not depend on the
        // input's later changes.
        const std::unique_ptr<const ITypeSerializable> value(inputs.GetItem(k).CreateValue());
        ok = stream.WriteObject(Key("obj", k).c_str(), CTypeSerializer(value.get())) && ok;
    }
    return ok;
}

// Re-creates each stored object by its class id; a failure in a file gives
// the description's default.
template <class X, class TInputs>
bool ReadObjects(const IReadDataStream& stream, TInputs& inputs,
                 CCustomPropertyValuePostCreateCallback* callback)
{
    auto postCreate = [callback](X* created)
    {
        if constexpr (std::is_same_v<X, IDynamicPropertyValue>)
            if (callback)
                callback->OnCreated(created);
    };
    if (inputs.GetCount() == 0)
        return true;
    int count = 0;
    // Tells whether the list was there; the number itself sets no limit. With 3 inputs, a file of
    // 5 objects is read up to obj2, and in a file of 2 the third input takes its default.
    const bool counted = stream.ReadInt("count", count);
    for (int k = 0; k < inputs.GetCount(); ++k)
    {
        auto& input = inputs.GetItem(k);
        if constexpr (std::is_same_v<X, IDynamicPropertyValue>)
            if (callback)
                callback->Connect(input.GetInfo());
        const std::string key = Key("obj", k);
        // A first pass over the same object finds out whether it names a type or a null, before
        // the real read begins.
        Math::CTypeDeSerializerTester tester;
        stream.ReadObject(key.c_str(), tester);
        X* object = nullptr;
        // An incremental stream may hold just part of an object, so the read starts from the
        // present value. Without a type or a null in the stream, it starts from nothing.
        if (stream.IsIncremental() && (tester.IsNullFound() || tester.IsTypeFound()))
            // A fresh copy that this reader owns.
            object = const_cast<X*>(input.CreateValue());
        TRuntimeDeSerializer<X> reader(&object, [&](X* created) { postCreate(created); });
        const bool read = stream.ReadObject(key.c_str(), reader);
        if (!read && !stream.IsIncremental())
        {
            // Whatever the failed read left behind is dropped. The default is cloned, not created
            // by the reader, so postCreate has to be called by hand.
            delete object;
            object = detail::DefaultOf(input.GetInfo()).Clone();
            postCreate(object);
        }
        // The input takes the object over. Null means the stream brought nothing, and the input
        // keeps the value it has.
        if (object)
            input.AdoptValue(*object);
    }
    return counted || stream.IsIncremental();
}
} // namespace

// With saving switched off it succeeds without writing anything, so the caller sees no error.
bool CAudioPluginInternalsBase::SaveState(IWriteDataStream& stream) const
{
    return !m_options.saveState || SerializeTo(stream);
}

// Applies the stream without the checks and the way back that LoadStateDocument gives.
bool CAudioPluginInternalsBase::LoadState(const IReadDataStream& stream)
{
    return DeSerializeFrom(stream);
}

// `present` is indexed like m_hostInputs, which must exist if the vector is not empty. Each
// unknown name gets a message of its own.
void CAudioPluginInternalsBase::LogStateGaps(Core::IMessageLog& log, const std::vector<bool>& present,
                                             const std::vector<std::string>& unknown) const
{
    for (const std::string& name : unknown)
        log.Log(Core::IMessageLog::kWarning,
                ("the state's parameter \"" + name + "\" is unknown here and passed over").c_str(), 0);
    // One message for all that are missing: a file of an older build may
    // lack many, and each is named once.
    std::string missing;
    int missingCount = 0;
    for (size_t i = 0; i < present.size(); ++i)
        if (!present[i])
        {
            const char* name = m_hostInputs->Get(int(i)).GetInfo().GetName();
            // The counter also places the commas: the first name gets an opening quote alone,
            // later ones a comma before it.
            missing += std::string(missingCount++ ? ", \"" : "\"") + (name ? name : "") + "\"";
        }
    if (missingCount == 0)
        return;
    const std::string text = "the state does not set " + std::to_string(missingCount) +
                             (missingCount == 1 ? " parameter, which takes its default: "
                                                : " parameters, which take their defaults: ") +
                             missing;
    log.Log(Core::IMessageLog::kWarning, text.c_str(), 0);
}

// The checks up to the snapshot change nothing in the plug-in, so a document refused there leaves
// it as it was. On failure `error` says why; `log` is optional and receives the gaps of a state
// that was accepted.
bool CAudioPluginInternalsBase::LoadStateDocument(CXmlBaseDataObject& document, std::string& error,
                                                  Core::IMessageLog* log)
{
    if (std::strcmp(document.GetName(), "Preset") != 0)
    {
        error = std::string("the document is <") + document.GetName() + ">, not <Preset>";
        return false;
    }
    // An error left from earlier use of the document would otherwise count against this load.
    document.ClearReadError();
    int version = 0;
    // A missing version is allowed and stays 0, the oldest kind. One that is there but unreadable
    // is refused.
    if (document.HasValue("version") && !document.ReadInt("version", version))
    {
        error = document.GetReadError();
        return false;
    }
    // A plug-in that saves its state always writes its parameters; a
    // document without them is no state of it, not one that puts every
    // parameter back to its default.
    if (m_options.saveState && !document.HasValue("inputParams"))
    {
        error = "the document holds no <inputParams>";
        return false;
    }
    // Version 4 is still read and 5 is refused, since this build cannot know what a later layout
    // means.
    if (version > kStateVersion)
    {
        error = "the state is of version " + std::to_string(version) + "; this build reads versions up to " +
                std::to_string(kStateVersion);
        return false;
    }
    // Which of this plug-in's parameters the document sets (as the read will
    // find them), and the names it holds that none of them has (older or
    // newer builds may differ).
    const int count = m_hostInputs ? m_hostInputs->GetCount() : 0;
    std::vector<bool> present(size_t(count), false);
    std::vector<std::string> unknown;
    auto survey = [&](const IReadDataStream& in)
    {
        for (int i = 0; i < count; ++i)
        {
            double value = 0.0;
            present[size_t(i)] = in.ReadDouble(Key("p", i).c_str(), value);
        }
        const auto* xml = dynamic_cast<const CXmlBaseDataObject*>(&in);
        for (const std::string& name : xml ? xml->GetValueNames() : std::vector<std::string>())
        {
            int index = -1;
            // A name counts as known if it is "count" or exactly a key this plug-in would write.
            // "p7" passes with 8 parameters; "p07" yields 7 but differs from "p7", "p7x" is not
            // read to its end, and a number too large for int leaves index at -1.
            const bool known = name == "count" ||
                               (name.size() > 1 && name[0] == 'p' &&
                                std::from_chars(name.data() + 1, name.data() + name.size(), index).ptr ==
                                    name.data() + name.size() &&
                                index >= 0 && index < count && name == Key("p", index));
            if (!known)
                unknown.push_back(name);
        }
        return true;
    };
    ReadBody(document, "inputParams", survey);
    // The read below names the first bad value in its own order.
    document.ClearReadError();
    // Every parameter back to its default is what a damaged file looks like,
    // never what a saved state asks for.
    if (m_options.saveState && count > 0 && std::find(present.begin(), present.end(), true) == present.end())
    {
        error = "the document sets none of the plug-in's parameters";
        return false;
    }
    // What to put back should a value prove unreadable half-way.
    CXmlDataObject before("Preset", kXmlModeAttributes);
    // This snapshot is no undo stream and so leaves the preset path out, which is why the path is
    // copied separately below.
    const bool saved = SerializeTo(before);
    Core::CCharString path;
    {
        Core::CAutoLock lock(&m_presetsLock);
        path = m_presetPath;
    }
    DeSerializeFrom(document);
    // DeSerializeFrom returns true whatever it meets, so the document's read error is the sign of
    // failure.
    if (document.GetReadError().empty())
    {
        if (log)
            LogStateGaps(*log, present, unknown);
        return true;
    }
    error = document.GetReadError();
    // If the snapshot itself failed it is not applied, because an incomplete one would set further
    // values to their defaults.
    if (saved)
        DeSerializeFrom(before);
    {
        Core::CAutoLock lock(&m_presetsLock);
        // Both reads above empty the path, so it is put back last and listeners are then told once
        // more.
        m_presetPath = path;
    }
    m_presetsEvent.Notify();
    return false;
}

// Each group gets its own body, written even when an earlier one failed. Parameters are left out
// if there is no host list; the other bodies are written even when empty.
bool CAudioPluginInternalsBase::WriteInputs(IWriteDataStream& stream) const
{
    bool ok = true;
    if (m_hostInputs)
        ok = WriteBody(stream, "inputParams",
                       [this](IWriteDataStream& out)
                       {
                           const int count = m_hostInputs->GetCount();
                           if (count == 0)
                               return true;
                           bool written = out.WriteInt("count", count);
                           for (int i = 0; i < count; ++i)
                           {
                               const double value = m_hostInputs->Get(i).GetValue();
                               written = out.WriteDouble(Key("p", i).c_str(), value) && written;
                           }
                           return written;
                       }) &&
             ok;
    ok = WriteBody(stream, "inputStrings",
                   [this](IWriteDataStream& out)
                   {
                       if (m_inputStrings.GetCount() == 0)
                           return true;
                       bool written = out.WriteInt("count", m_inputStrings.GetCount());
                       for (int k = 0; k < m_inputStrings.GetCount(); ++k)
                       {
                           // The text is a copy owned here, and null is stored as an empty string.
                           const std::unique_ptr<char[]> text(m_inputStrings.GetItem(k).CreateValue());
                           written = out.WriteString(Key("s", k).c_str(), text ? text.get() : "") && written;
                       }
                       return written;
                   }) &&
         ok;
    ok = WriteBody(stream, "inputCurves",
                   [this](IWriteDataStream& out) { return WriteObjects(out, m_inputCurves); }) &&
         ok;
    ok = WriteBody(stream, "inputSurfaces",
                   [this](IWriteDataStream& out) { return WriteObjects(out, m_inputSurfaces); }) &&
         ok;
    ok = WriteBody(stream, "inputCustomProperties",
                   [this](IWriteDataStream& out) { return WriteObjects(out, m_inputCustomProperties); }) &&
         ok;
    return ok;
}

// The order of the parts is the one DeSerializeFrom reads in. The result is false if a checked
// part failed, but the parts after it are still written.
bool CAudioPluginInternalsBase::SerializeTo(IWriteDataStream& stream) const
{
    bool ok = stream.WriteInt("version", kStateVersion);
    {
        Core::CAutoLock lock(&m_presetsLock);
        ok = stream.WriteString("progName", m_presetName.GetString()) && ok;
        // Undo has to bring back which file was current. Other states leave the path out, and
        // reading them clears it.
        if (IsUndoStream(stream.GetAttributes()))
            stream.WriteString("currentPresetFilePath", m_presetPath.GetString());
    }
    auto& controller = const_cast<CMIDIController&>(m_midiController);
    const bool inputDefault = m_midiInputDefault.GetValue();
    ok = stream.WriteBool("MIDIInputDefault", inputDefault) && ok;
    // Settings are stored when they are the plug-in's own. While it follows the defaults the flag
    // is enough, and loading takes the global settings of that moment.
    if (!inputDefault)
        ok = WriteBody(stream, "MIDIInputSettings",
                       [&](IWriteDataStream& out)
                       { return WriteSettings(out, controller.GetInputSettings()); }) &&
             ok;
    const bool outputDefault = m_midiOutputDefault.GetValue();
    ok = stream.WriteBool("MIDIOutputDefault", outputDefault) && ok;
    if (!outputDefault)
        ok = WriteBody(stream, "MIDIOutputSettings",
                       [&](IWriteDataStream& out)
                       { return WriteSettings(out, controller.GetOutputSettings()); }) &&
             ok;
    ok = WriteInputs(stream) && ok;
    if (m_effect && m_processingLockNeeded)
        if (ISerializable* internal = m_effect->RequiresProcessingLock())
        {
            // Held while the effect's state is written, so processing under the same lock cannot
            // change it half-way.
            Core::CAutoLock lock(&m_processingLock);
            ok = stream.WriteObject("internalDSPState", *internal) && ok;
        }
    if (m_model)
        ok = stream.WriteObject("model", m_model->GetState()) && ok;
    else
        ok = stream.WriteObject("model", CEmptyObject()) && ok;
    // Without an open editor the state has no "GUI" part, and a later load from a file resets an
    // open editor.
    if (m_editor)
        ok = stream.WriteObject("GUI", *m_editor) && ok;
    return ok;
}

// Both flags start from their present value, so a stream that lacks one keeps it. A set flag takes
// the global settings, if there are any; a cleared one reads the settings stored in the stream.
void CAudioPluginInternalsBase::ReadMIDISettings(const IReadDataStream& stream)
{
    CAudioPluginDefaultSettings* globals =
        m_staticSettings ? &m_staticSettings->GetDefaultSettings() : nullptr;
    bool inputDefault = m_midiInputDefault.GetValue();
    stream.ReadBool("MIDIInputDefault", inputDefault);
    m_midiInputDefault.SetValue(inputDefault);
    if (inputDefault)
    {
        if (globals)
            globals->GetInputCCSettings(m_midiController.GetInputSettings());
    }
    else
        ReadBody(stream, "MIDIInputSettings",
                 [this](const IReadDataStream& in)
                 { return ReadSettings(in, m_midiController.GetInputSettings()); });
    bool outputDefault = m_midiOutputDefault.GetValue();
    stream.ReadBool("MIDIOutputDefault", outputDefault);
    m_midiOutputDefault.SetValue(outputDefault);
    if (outputDefault)
    {
        if (globals)
            globals->GetOutputCCSettings(m_midiController.GetOutputSettings());
    }
    else
        ReadBody(stream, "MIDIOutputSettings",
                 [this](const IReadDataStream& in)
                 { return ReadSettings(in, m_midiController.GetOutputSettings()); });
}

void CAudioPluginInternalsBase::ReadInputs(const IReadDataStream& stream, int version)
{
    // Used twice: on the stored list and, if a file's list cannot be read, on an empty object,
    // which puts all parameters to their defaults.
    auto readParams = [this](const IReadDataStream& in)
    {
        const int count = m_hostInputs->GetCount();
        if (count == 0)
            return true;
        int stored = 0;
        const bool counted = in.ReadInt("count", stored);
        // Capture begins on every parameter before the first value is set and ends after the last,
        // so the whole load lies within one bracket.
        for (int i = 0; i < count; ++i)
            m_hostInputs->Get(i).BeginCapture();
        for (int i = 0; i < count; ++i)
        {
            auto& param = m_hostInputs->Get(i);
            double value = 0.0;
            if (in.ReadDouble(Key("p", i).c_str(), value))
                param.SetValue(value);
            else if (!in.IsIncremental())
                param.SetValue(param.GetInfo().GetDefault());
        }
        for (int i = 0; i < count; ++i)
            m_hostInputs->Get(i).EndCapture();
        return counted || in.IsIncremental();
    };
    if (m_hostInputs && !ReadBody(stream, "inputParams", readParams) && !stream.IsIncremental())
        readParams(CMemDataObject());

    // Strings, curves, surfaces and custom properties are not looked for in files below version 3
    // and go to their defaults. Incremental streams are exempt, since a missing version reads as 0
    // there too.
    if (version < 3 && !stream.IsIncremental())
    {
        auto reset = [](auto& inputs)
        {
            for (int k = 0; k < inputs.GetCount(); ++k)
                inputs.GetItem(k).SetValue(detail::DefaultOf(inputs.GetItem(k).GetInfo()));
        };
        reset(m_inputStrings);
        reset(m_inputCurves);
        reset(m_inputSurfaces);
        reset(m_inputCustomProperties);
        return;
    }
    auto readStrings = [this](const IReadDataStream& in)
    {
        if (m_inputStrings.GetCount() == 0)
            return true;
        int stored = 0;
        const bool counted = in.ReadInt("count", stored);
        for (int k = 0; k < m_inputStrings.GetCount(); ++k)
        {
            auto& input = m_inputStrings.GetItem(k);
            char* text = nullptr;
            if (in.ReadNewString(Key("s", k).c_str(), text))
            {
                // ReadNewString hands over an allocated text, and this owner frees it at the end
                // of the block.
                const std::unique_ptr<char[]> owned(text);
                input.SetValue(text ? text : "");
            }
            else if (!in.IsIncremental())
                input.SetValue(detail::DefaultOf(input.GetInfo()));
        }
        return counted || in.IsIncremental();
    };
    // A missing list reads as an empty one: every element back to its default
    // in a file, kept in an incremental stream.
    if (!ReadBody(stream, "inputStrings", readStrings) && !stream.IsIncremental())
        readStrings(CMemDataObject());
    // Built without a model as well, with null for metadata and preferences. It serves the custom
    // properties; curves and surfaces pass null instead.
    CCustomPropertyValuePostCreateCallback callback(m_model ? m_model->GetMetadata() : nullptr,
                                                    m_model ? m_model->GetPreferences() : nullptr,
                                                    GetAudioInitSettings());
    auto curves = [&](const IReadDataStream& in)
    {
        return ReadObjects<Math::IFunction>(in, m_inputCurves, nullptr);
    };
    if (!ReadBody(stream, "inputCurves", curves) && !stream.IsIncremental())
        curves(CMemDataObject());
    auto surfaces = [&](const IReadDataStream& in)
    {
        return ReadObjects<Math::IBinaryFunction>(in, m_inputSurfaces, nullptr);
    };
    if (!ReadBody(stream, "inputSurfaces", surfaces) && !stream.IsIncremental())
        surfaces(CMemDataObject());
    auto custom = [&](const IReadDataStream& in)
    {
        return ReadObjects<IDynamicPropertyValue>(in, m_inputCustomProperties, &callback);
    };
    if (!ReadBody(stream, "inputCustomProperties", custom) && !stream.IsIncremental())
        custom(CMemDataObject());
}

// The editor and the model are put on hold first and released after all parts are in, so they do
// not follow a half-read state. The result is true whatever the stream held; LoadStateDocument
// looks at the document's read error instead.
bool CAudioPluginInternalsBase::DeSerializeFrom(const IReadDataStream& stream)
{
    // While this is set, OnOutputTimer does not publish outputs.
    m_loadingState = true;
    // Forgets the values from before the load; -1 marks a slot as having none.
    std::fill(m_lastMIDIValues.begin(), m_lastMIDIValues.end(), -1);
    if (m_editor)
        m_editor->BeginStateLoad();
    // The model's links catch up once, after the whole state is in.
    Core::IEnable* model = dynamic_cast<Core::IEnable*>(m_model.get());
    if (model)
        model->SetEnabled(false);
    int version = 0;
    // If the stream has no version it stays 0, which a file then pays for with default input
    // objects and no internal effect state.
    stream.ReadInt("version", version);
    {
        Core::CAutoLock lock(&m_presetsLock);
        char* text = nullptr;
        if (stream.ReadNewString("progName", text))
        {
            const std::unique_ptr<char[]> owned(text);
            m_presetName = text ? text : "";
        }
        else if (!stream.IsIncremental())
            m_presetName = "Default";
        if (IsUndoStream(stream.GetAttributes()))
        {
            text = nullptr;
            if (stream.ReadNewString("currentPresetFilePath", text))
            {
                const std::unique_ptr<char[]> owned(text);
                m_presetPath = text ? text : "";
            }
            else if (!stream.IsIncremental())
                m_presetPath = "";
        }
        else
            m_presetPath = "";
    }
    m_presetsEvent.Notify();
    ReadMIDISettings(stream);
    ReadInputs(stream, version);

    bool internalRead = false;
    // Files below version 4 are not asked for this part. The conditions on effect and lock are
    // those of SerializeTo, so both sides agree on when it exists.
    if (m_effect && m_processingLockNeeded && (version >= 4 || stream.IsIncremental()))
        if (ISerializable* internal = m_effect->RequiresProcessingLock())
        {
            Core::CAutoLock lock(&m_processingLock);
            internalRead = stream.ReadObject("internalDSPState", *internal);
        }
    // If a file has no usable model part, the model reads an empty object instead of keeping the
    // old state; the editor below is treated the same way.
    if (m_model && !stream.ReadObject("model", m_model->GetState()) && !stream.IsIncremental())
        m_model->GetState().DeSerializeFrom(CMemDataObject());
    if (m_editor && !stream.ReadObject("GUI", *m_editor) && !stream.IsIncremental())
        m_editor->DeSerializeFrom(CMemDataObject());
    // The model is enabled before the editor ends its load, so the editor resumes with the model's
    // links working again.
    if (model)
        model->SetEnabled(true);
    if (m_editor)
        m_editor->EndStateLoad();
    // Runs after the processing lock is released and the model and editor are back, and just when
    // the effect really read an internal state.
    if (internalRead && m_changeNotifier)
        m_changeNotifier->Execute();
    m_loadingState = false;
    return true;
}

} // namespace Morvo::Audio::Plugin
