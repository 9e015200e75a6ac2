#pragma once

#include "../../core/threads/TimerFakes.h"
#include "../../plugin/settings/FixedDataPaths.h"

#include "core/events/CEventProvider.h"
#include "core/events/TIValue.h"
#include "core/events/TValue.h"
#include "datamodel/objects/CCaptureParam.h"
#include "dsp/descriptions/CParamInfo.h"
#include "plugin/capture/TMTRefCountCaptureObjectFactory.h"
#include "plugin/midi/CMIDIController.h"
#include "plugin/object/CGUIConnections.h"
#include "plugin/settings/IAudioPluginDataPath.h"
#include "skin/model/CSkinModel.h"
#include "skin/model/CSkinModelExposure.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace PluginExportTest
{

using Morvo::AppEngine::CSkinModel;
using Morvo::AppEngine::CSkinModelExposure;
using Morvo::Audio::Plugin::CGUIConnections;

// A collection that counts how often its size is read; `shrinkTo` makes
// it report fewer items once the first one was handed out.
template <class I, class T>
class CountingCollection : public Morvo::Containers::IVector<I>
{
public:
    int GetCount() const override
    {
        ++countReads;
        return handedOut && shrinkTo >= 0 ? shrinkTo : static_cast<int>(items.size());
    }
    const I& Get(int index) const override { return *items[static_cast<size_t>(index)]; }
    I& Get(int index) override
    {
        handedOut = true;
        return *items[static_cast<size_t>(index)];
    }
    T& Add()
    {
        items.push_back(std::make_unique<T>());
        return *items.back();
    }

    std::vector<std::unique_ptr<T>> items;
    mutable int countReads = 0;
    int shrinkTo = -1;
    bool handedOut = false;
};

// A command running a function.
class FunctionCommand : public Morvo::Core::ICommand
{
public:
    explicit FunctionCommand(std::function<void()> work) : m_work(std::move(work)) {}
    void Execute() override { m_work(); }

private:
    std::function<void()> m_work;
};

// A value whose owner changes it without telling anyone.
class SilentValue : public Morvo::Core::TIConstValue<double>
{
public:
    double GetValue() const override { return value; }
    Morvo::Core::IEventProvider* GetValueChangedEvent() const override { return &m_changed; }
    double value = 0.0;

private:
    mutable Morvo::Core::CEventProvider m_changed;
};

using ExportDataPaths = PluginTests::FixedDataPaths;

using InputParams =
    CountingCollection<Morvo::DataModel::ICaptureParam, Morvo::DataModel::Objects::CCaptureParam>;
using OutputParams =
    CountingCollection<Morvo::DataModel::IConstCaptureParam, Morvo::DataModel::Objects::CCaptureParam>;
using StringInput = Morvo::Audio::Plugin::TMTRefCountCaptureObjectFactory<
    const char*, Morvo::DataModel::Objects::IConstStringInfo, Morvo::DataModel::Objects::CStringInfo>;
using InputStrings = CountingCollection<
    Morvo::DataModel::TICaptureObjectFactory<const char*, Morvo::DataModel::Objects::IConstStringInfo>,
    StringInput>;

// A plug-in of five input parameters ("In 0".."In 4", 0..1), two output
// parameters and a MIDI controller with a setting for each, on a skin model
// ticked by hand. A sample rate and a count value are there for the tests
// to connect.
struct PluginExportFixture : testing::Test
{
    PluginExportFixture()
    {
        for (int i = 0; i < 5; ++i)
        {
            auto& param = inputs.Add();
            const std::string name = "In " + std::to_string(i);
            param.GetParamInfo().Copy(Morvo::DataModel::Objects::CParamInfo(
                Morvo::DataModel::Objects::kParamReal, 0.0, 1.0, 0.5, name.c_str(), "dB"));
        }
        for (int i = 0; i < 2; ++i)
            outputs.Add().GetParamInfo().SetMax(1.0);
        connections.inputParams = &inputs;
        connections.outputParams = &outputs;
        connections.midiController = &midi;
    }

    bool Has(const char* id) const { return model.GetObjects().GetObject(id) != nullptr; }
    Morvo::DataModel::ICaptureParam* Param(const char* id) { return model.GetObjects().GetParam(id, false); }
    Morvo::DataModel::IConstCaptureParam* ConstParam(const char* id)
    {
        return model.GetObjects().GetConstParam(id, false);
    }

    ThreadTest::FakeTimerProvider timers;
    ThreadTest::FakeInvoker invoker;
    InputParams inputs;
    OutputParams outputs;
    Morvo::Audio::Plugin::CMIDIController midi{5, 2};
    Morvo::Core::TValue<double, Morvo::Core::CEventProvider> rate{44100.0};
    Morvo::Core::TValue<int, Morvo::Core::CEventProvider> counts{2};
    SilentValue silentRate;
    CGUIConnections connections;
    // Declared last: it goes before the plug-in objects it watches.
    CSkinModel model{&timers, &invoker, nullptr};
};

} // namespace PluginExportTest
