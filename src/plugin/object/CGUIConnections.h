/*
 * Serves the IPluginGUIConnections getters from public fields, so that a connections block can be
 * put together or altered one field at a time. Data comes in by direct assignment or through
 * Assign, and goes out through the getters, which return the field as it stands, without a check
 * or a lock. A write to a field therefore shows at the next getter call. The record deletes
 * nothing it points to, so whoever fills it must keep those objects alive.
 */
#pragma once

#include "plugin/object/IPluginGUIConnections.h"

namespace Morvo::Audio::Plugin
{

// The connections block as a plain record: one pointer per getter, in
// getter order, then the options, the periodic and the outputs command. Everything starts
// null; the options at their defaults. The owner fills the fields.
class CGUIConnections : public virtual IPluginGUIConnections
{
public:
    // Stores every getter's result of `source`; null resets every field to
    // its constructor value.
    void Assign(const IPluginGUIConnections* source);

    const DataModel::Objects::IConstProductInfo* GetProductInfo() const override { return productInfo; }
    const DataModel::Objects::IConstProductInfo* GetHostInfo() const override { return hostInfo; }
    const DSP::IProcessInfo* GetProcessInfo() const override { return processInfo; }
    // The four counts are handed out as value objects, not as numbers. A null pointer is thus
    // different from a count of 0, and a caller has to test the pointer before it reads the
    // number.
    const Core::TIConstValue<int>* GetConnectedInputsCount() const override { return connectedInputsCount; }
    const Core::TIConstValue<int>* GetConnectedOutputsCount() const override { return connectedOutputsCount; }
    const Core::TIConstValue<int>* GetInputBussesCount() const override { return inputBussesCount; }
    const Core::TIConstValue<int>* GetOutputBussesCount() const override { return outputBussesCount; }
    // The const of these getters covers the pointer field, not the object behind it: a caller
    // holding a const record can still reach a modifiable InputParams.
    InputParams* GetInputParams() const override { return inputParams; }
    InputStrings* GetInputStrings() const override { return inputStrings; }
    InputCurves* GetInputCurves() const override { return inputCurves; }
    InputSurfaces* GetInputSurfaces() const override { return inputSurfaces; }
    InputCustomProperties* GetInputCustomProperties() const override { return inputCustomProperties; }
    OutputParams* GetOutputParams() const override { return outputParams; }
    OutputParams* GetPrivateOutputParams() const override { return privateOutputParams; }
    OutputStrings* GetOutputStrings() const override { return outputStrings; }
    OutputCurves* GetOutputCurves() const override { return outputCurves; }
    OutputSurfaces* GetOutputSurfaces() const override { return outputSurfaces; }
    OutputCustomProperties* GetOutputCustomProperties() const override { return outputCustomProperties; }
    IAudioPluginModel* GetPluginModel() const override { return pluginModel; }
    Serialization::ISerializable* GetPluginState() const override { return pluginState; }
    Serialization::IHistoryManager* GetHistoryManager() const override { return historyManager; }
    IMIDIController* GetMIDIController() const override { return midiController; }
    IAudioPluginDefaultSettings* GetDefaultSettings() const override { return defaultSettings; }
    Core::TIValue<bool>* GetMIDIInputDefault() const override { return midiInputDefault; }
    Core::TIValue<bool>* GetMIDIOutputDefault() const override { return midiOutputDefault; }
    const IAudioPluginDataPath* GetDataPaths() const override { return dataPaths; }
    IPresetsManager* GetPresetsManager() const override { return presetsManager; }
    const Core::TIConstValue<double>* GetSampleRate() const override { return sampleRate; }
    const Core::TIConstValue<double>* GetMaxBlockSize() const override { return maxBlockSize; }
    // Refers to the member of this record, so the reference ends with the record, and a later
    // Assign changes what it shows. Unlike the pointer getters it has no null case.
    const CAudioPluginOptions& GetOptions() const override { return options; }
    Core::ICommand* GetPeriodicCommand() const override { return periodicCommand; }
    Core::ICommand* GetOutputsCommand() const override { return outputsCommand; }

    // Assign(nullptr) assigns a freshly built record, so these initialisers also define what a
    // reset restores.
    const DataModel::Objects::IConstProductInfo* productInfo = nullptr;
    const DataModel::Objects::IConstProductInfo* hostInfo = nullptr;
    const DSP::IProcessInfo* processInfo = nullptr;
    const Core::TIConstValue<int>* connectedInputsCount = nullptr;
    const Core::TIConstValue<int>* connectedOutputsCount = nullptr;
    const Core::TIConstValue<int>* inputBussesCount = nullptr;
    const Core::TIConstValue<int>* outputBussesCount = nullptr;
    InputParams* inputParams = nullptr;
    InputStrings* inputStrings = nullptr;
    InputCurves* inputCurves = nullptr;
    InputSurfaces* inputSurfaces = nullptr;
    InputCustomProperties* inputCustomProperties = nullptr;
    OutputParams* outputParams = nullptr;
    // Has the same type as outputParams, so exchanging the two would compile without an error;
    // field, getter and the line in Assign must stay matched.
    OutputParams* privateOutputParams = nullptr;
    OutputStrings* outputStrings = nullptr;
    OutputCurves* outputCurves = nullptr;
    OutputSurfaces* outputSurfaces = nullptr;
    OutputCustomProperties* outputCustomProperties = nullptr;
    IAudioPluginModel* pluginModel = nullptr;
    Serialization::ISerializable* pluginState = nullptr;
    Serialization::IHistoryManager* historyManager = nullptr;
    IMIDIController* midiController = nullptr;
    IAudioPluginDefaultSettings* defaultSettings = nullptr;
    Core::TIValue<bool>* midiInputDefault = nullptr;
    Core::TIValue<bool>* midiOutputDefault = nullptr;
    const IAudioPluginDataPath* dataPaths = nullptr;
    IPresetsManager* presetsManager = nullptr;
    // A change inside the object pointed to reaches readers without a new Assign; a source that
    // starts to return a different object needs one.
    const Core::TIConstValue<double>* sampleRate = nullptr;
    const Core::TIConstValue<double>* maxBlockSize = nullptr;
    // The one field held by value: it stays usable after the source is gone.
    CAudioPluginOptions options;
    // Shares its type with outputsCommand, but the editor runs this one every 100 ms and the other
    // every 10 ms. Exchanging them would compile and run each at the other's pace.
    Core::ICommand* periodicCommand = nullptr;
    Core::ICommand* outputsCommand = nullptr;
};

} // namespace Morvo::Audio::Plugin
