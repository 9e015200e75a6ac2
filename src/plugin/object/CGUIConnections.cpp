/*
 * Copies another connections block, getter by getter, into the plain fields of this record. The
 * copy is shallow: the pointers still name the source's objects, which must live as long as they
 * are used through this record. If the source later returns something else, the record keeps the
 * old result until Assign runs again.
 */
#include "plugin/object/CGUIConnections.h"

namespace Morvo::Audio::Plugin
{

void CGUIConnections::Assign(const IPluginGUIConnections* source)
{
    if (!source)
    {
        *this = CGUIConnections();
        // Without this return the getters below would be called through a null pointer.
        return;
    }
    // A getter left out of this list would leave its field with the value of the previous Assign.
    productInfo = source->GetProductInfo();
    hostInfo = source->GetHostInfo();
    processInfo = source->GetProcessInfo();
    connectedInputsCount = source->GetConnectedInputsCount();
    connectedOutputsCount = source->GetConnectedOutputsCount();
    inputBussesCount = source->GetInputBussesCount();
    outputBussesCount = source->GetOutputBussesCount();
    inputParams = source->GetInputParams();
    inputStrings = source->GetInputStrings();
    inputCurves = source->GetInputCurves();
    inputSurfaces = source->GetInputSurfaces();
    inputCustomProperties = source->GetInputCustomProperties();
    outputParams = source->GetOutputParams();
    privateOutputParams = source->GetPrivateOutputParams();
    outputStrings = source->GetOutputStrings();
    outputCurves = source->GetOutputCurves();
    outputSurfaces = source->GetOutputSurfaces();
    outputCustomProperties = source->GetOutputCustomProperties();
    pluginModel = source->GetPluginModel();
    pluginState = source->GetPluginState();
    historyManager = source->GetHistoryManager();
    midiController = source->GetMIDIController();
    defaultSettings = source->GetDefaultSettings();
    midiInputDefault = source->GetMIDIInputDefault();
    midiOutputDefault = source->GetMIDIOutputDefault();
    dataPaths = source->GetDataPaths();
    presetsManager = source->GetPresetsManager();
    sampleRate = source->GetSampleRate();
    maxBlockSize = source->GetMaxBlockSize();
    // GetOptions returns a reference, so this line copies the options themselves.
    options = source->GetOptions();
    periodicCommand = source->GetPeriodicCommand();
    outputsCommand = source->GetOutputsCommand();
}

} // namespace Morvo::Audio::Plugin
