#pragma once

#include "core/containers/IVector.h"
#include "datamodel/CaptureInterfaces.h"
#include "datamodel/TICaptureObjectFactory.h"
#include "plugin/object/CAudioPluginOptions.h"

namespace Morvo::Core
{
class ICommand;
template <class T>
class TIConstValue;
template <class T>
class TIValue;
} // namespace Morvo::Core

namespace Morvo::Math
{
class IFunction;
class IBinaryFunction;
} // namespace Morvo::Math

namespace Morvo::Serialization
{
class ISerializable;
class IHistoryManager;
} // namespace Morvo::Serialization

namespace Morvo::DataModel::Objects
{
class IConstProductInfo;
class IConstStringInfo;
class IConstCurveInfo;
class IConstSurfaceInfo;
class IConstCustomPropertyInfo;
class IDynamicPropertyValue;
} // namespace Morvo::DataModel::Objects

namespace Morvo::Audio::DSP
{
class IProcessInfo;
}

namespace Morvo::Audio::Plugin
{

class IAudioPluginDataPath;
class IAudioPluginDefaultSettings;
class IAudioPluginModel;
class IMIDIController;
class IPresetsManager;

// What the editor sees of a plug-in. Every getter may return null: the
// plug-in offers no such part. Nothing is owned by the caller.
class IPluginGUIConnections
{
public:
    using InputParams = Containers::IVector<DataModel::ICaptureParam>;
    using OutputParams = Containers::IVector<DataModel::IConstCaptureParam>;
    template <class T, class Info>
    using Inputs = Containers::IVector<DataModel::TICaptureObjectFactory<T, Info>>;
    template <class T, class Info>
    using Outputs = Containers::IVector<DataModel::TIConstCaptureObjectFactory<T, Info>>;
    using InputStrings = Inputs<const char*, DataModel::Objects::IConstStringInfo>;
    using InputCurves = Inputs<const Math::IFunction&, DataModel::Objects::IConstCurveInfo>;
    using InputSurfaces = Inputs<const Math::IBinaryFunction&, DataModel::Objects::IConstSurfaceInfo>;
    using InputCustomProperties = Inputs<const DataModel::Objects::IDynamicPropertyValue&,
                                         DataModel::Objects::IConstCustomPropertyInfo>;
    using OutputStrings = Outputs<const char*, DataModel::Objects::IConstStringInfo>;
    using OutputCurves = Outputs<const Math::IFunction&, DataModel::Objects::IConstCurveInfo>;
    using OutputSurfaces = Outputs<const Math::IBinaryFunction&, DataModel::Objects::IConstSurfaceInfo>;
    using OutputCustomProperties = Outputs<const DataModel::Objects::IDynamicPropertyValue&,
                                           DataModel::Objects::IConstCustomPropertyInfo>;

    virtual const DataModel::Objects::IConstProductInfo* GetProductInfo() const = 0;
    // The hosting program's identity; a plug-in object leaves it null.
    virtual const DataModel::Objects::IConstProductInfo* GetHostInfo() const = 0;
    virtual const DSP::IProcessInfo* GetProcessInfo() const = 0;
    virtual const Core::TIConstValue<int>* GetConnectedInputsCount() const = 0;
    virtual const Core::TIConstValue<int>* GetConnectedOutputsCount() const = 0;
    virtual const Core::TIConstValue<int>* GetInputBussesCount() const = 0;
    virtual const Core::TIConstValue<int>* GetOutputBussesCount() const = 0;
    virtual InputParams* GetInputParams() const = 0;
    virtual InputStrings* GetInputStrings() const = 0;
    virtual InputCurves* GetInputCurves() const = 0;
    virtual InputSurfaces* GetInputSurfaces() const = 0;
    virtual InputCustomProperties* GetInputCustomProperties() const = 0;
    virtual OutputParams* GetOutputParams() const = 0;
    virtual OutputParams* GetPrivateOutputParams() const = 0;
    virtual OutputStrings* GetOutputStrings() const = 0;
    virtual OutputCurves* GetOutputCurves() const = 0;
    virtual OutputSurfaces* GetOutputSurfaces() const = 0;
    virtual OutputCustomProperties* GetOutputCustomProperties() const = 0;
    virtual IAudioPluginModel* GetPluginModel() const = 0;
    virtual Serialization::ISerializable* GetPluginState() const = 0;
    virtual Serialization::IHistoryManager* GetHistoryManager() const = 0;
    virtual IMIDIController* GetMIDIController() const = 0;
    virtual IAudioPluginDefaultSettings* GetDefaultSettings() const = 0;
    virtual Core::TIValue<bool>* GetMIDIInputDefault() const = 0;
    virtual Core::TIValue<bool>* GetMIDIOutputDefault() const = 0;
    virtual const IAudioPluginDataPath* GetDataPaths() const = 0;
    virtual IPresetsManager* GetPresetsManager() const = 0;
    virtual const Core::TIConstValue<double>* GetSampleRate() const = 0;
    virtual const Core::TIConstValue<double>* GetMaxBlockSize() const = 0;
    virtual const CAudioPluginOptions& GetOptions() const = 0;
    // Run by the editor every 100 ms while attached; may be null.
    virtual Core::ICommand* GetPeriodicCommand() const = 0;
    // Run by the editor every 10 ms while attached, on its own thread: it
    // announces the outputs render published (render itself runs no
    // listeners), so that the editor's views hear of them in step with the
    // audio; may be null.
    virtual Core::ICommand* GetOutputsCommand() const = 0;

    virtual ~IPluginGUIConnections() = default;
};

} // namespace Morvo::Audio::Plugin
