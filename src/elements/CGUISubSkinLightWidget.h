#pragma once

#include "elements/CGUISkinWidget.h"
#include "elements/CSkinUIElementsHandler.h"

#include "core/containers/I2DGraphics.h"
#include "core/events/CEventProvider.h"
#include "core/events/IDisconnect.h"
#include "core/events/TArgEventProvider.h"
#include "core/events/TCommand.h"
#include "core/log/CMemMessageLog.h"
#include "core/serialization/CMemDataObject.h"
#include "core/strings/CCharString.h"
#include "gui/lightwidgets/CLightWidget.h"
#include "gui/skin/CGUISkinData.h"
#include "gui/skin/CSkinWidgetMouseTarget.h"
#include "gui/skin/ISkinWidget.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Morvo::AppEngine
{

class CModelState;

// An I2DGraphics that forwards to an inner one which can be swapped; its
// invalidate and size-changed events re-fire the inner's. The inner is
// borrowed: whoever swaps it out deletes it.
class GraphicsWrapper final : public Graphics::I2DGraphics
{
public:
    explicit GraphicsWrapper(Graphics::I2DGraphics* inner);
    ~GraphicsWrapper() override;
    GraphicsWrapper(const GraphicsWrapper&) = delete;
    GraphicsWrapper& operator=(const GraphicsWrapper&) = delete;

    // Returns the previous inner.
    Graphics::I2DGraphics* SetGraphics(Graphics::I2DGraphics* inner);
    Graphics::I2DGraphics* GetGraphics() const { return m_inner; }

    void Draw(Graphics::IDrawSurface* surface) override;
    bool HitTest(const Core::C2DPoint& point) const override;
    bool SetOpacity(double opacity) override;
    void SetSize(const Core::C2DSize& size) override;
    Core::C2DSize GetSize() const override;
    Core::IEventProvider* GetSizeChangedEvent() const override { return &m_sizeChanged; }
    Core::TIArgEventProvider<const Core::C2DRectangle&>* GetInvalidateEvent() const override
    {
        return &m_invalidate;
    }
    bool HasTransparency() const override;

private:
    void Connect(bool connect);
    void OnInnerInvalidate(const Core::C2DRectangle& rectangle) { m_invalidate.Notify(rectangle); }
    void OnInnerSizeChanged() { m_sizeChanged.Notify(); }

    Graphics::I2DGraphics* m_inner = nullptr;
    Core::TArgCommand<GraphicsWrapper, const Core::C2DRectangle&> m_onInnerInvalidate{
        this, &GraphicsWrapper::OnInnerInvalidate};
    Core::TCommand<GraphicsWrapper> m_onInnerSizeChanged{this, &GraphicsWrapper::OnInnerSizeChanged};
    mutable Core::CEventProvider m_sizeChanged;
    mutable Core::TArgEventProvider<const Core::C2DRectangle&> m_invalidate;
};

// A windowless widget that shows a second skin inside a skin, from a file
// (source 0) or from SKML text (source 1), and loads another one whenever a
// source changes. It owns the inner skin (its data, message log and one
// parser and loader per load); the inner model runs on the enclosing
// model's timing and follows its enabled state. The enclosing skin data
// and the resources are borrowed and must outlive the widget. GUI thread.
class CGUISubSkinLightWidget : public GUI::CLightWidget,
                               public CSkinWidgetOpacityNames,
                               public virtual Core::IDisconnect
{
public:
    // `defaults` are the enclosing handler's context where the widget
    // stands; `parserState` the enclosing parser's public state under
    // `importMask`, copied.
    CGUISubSkinLightWidget(ISkinUI& parentSkinUI, GUI::CResourcesManager& resources,
                           const CSkinUIElementsHandler::CHandlerState& defaults,
                           const Serialization::ISerialize& parserState, int importMask);
    ~CGUISubSkinLightWidget() override;
    CGUISubSkinLightWidget(const CGUISubSkinLightWidget&) = delete;
    CGUISubSkinLightWidget& operator=(const CGUISubSkinLightWidget&) = delete;

    // The enclosing pre-parse pass: the source stored and pre-parsed on
    // `log`; an empty source succeeds.
    bool LoadFile(const char* path, Core::IMessageLog& log);
    bool LoadText(const char* text, Core::IMessageLog& log);
    // The element's "src" (which wins) or "innerSKML"; both are kept as the
    // sources a restored state may name.
    void SetInitialSource(const char* src, const char* innerText);
    // The enclosing skin's root folder: restored files must lie below it.
    void SetRootFolder(const char* folder) { m_rootFolder = folder ? folder : ""; }
    // The elements open around the widget's element, its own included: the
    // inner skin's elements nest below them, within the parser's limit.
    void SetElementDepth(int depth) { m_elementDepth = depth; }
    // The enclosing parser's folders besides the skin's own: the inner skin
    // may read from them too.
    void SetIncludeRoots(const std::vector<std::string>& roots) { m_includeRoots = roots; }
    // Loads of inner skins in progress on one thread nest at most this deep
    // (a skin may load itself); a deeper one fails with an error.
    static constexpr int kMaxNestedLoads = 16;
    bool LoadIfNotLoaded();
    // An equal source (file paths compared normalised) only applies the
    // state; another one reloads, posted when loaded. The state is
    // borrowed for the call.
    void SetSource(int index, const char* text, const CModelState* state);
    // Runs the load of the current source (then of "src" when a file
    // failed), showing one report at most; the result is whether it
    // loaded.
    bool Reload(const CModelState* state);

    const char* GetSource() const { return m_sources[0].GetString(); }
    void SetSourceFile(const char* path) { SetSource(0, path, nullptr); }
    const char* GetInnerSKML() const { return m_sources[1].GetString(); }
    void SetInnerSKML(const char* text) { SetSource(1, text, nullptr); }
    Core::IEventProvider& GetSourceChangedEvent() { return m_sourceChanged; }
    Core::IEventProvider& GetInnerSKMLChangedEvent() { return m_innerSKMLChanged; }
    const char* GetSourceText() const { return m_sources[m_sourceIndex].GetString(); }
    int GetSourceIndex() const { return m_sourceIndex; }
    const char* GetInitialFile() const { return m_initialFile.GetString(); }
    void SaveInnerState(CModelState& state);
    void LoadInnerState(CModelState& state);
    // Whether a restored state may load this source: the element's own
    // source, a text loaded here in this session, or a file below the
    // enclosing skin's root folder.
    bool IsTrustedSource(int index, const char* text) const;
    // Whether a skin file lies below the enclosing skin's folders (its root
    // folder and the ones it may read besides), real paths compared. With
    // no root folder (a skin read from memory) any file may be loaded.
    bool IsInsideSkinFolders(const char* file) const;
    // A Warning naming a source a restored state was refused.
    void ReportRefusedSource(int index, const char* text);

    const char* GetAuthor() const { return m_author.GetString(); }
    const char* GetComment() const { return m_comment.GetString(); }
    const char* GetName() const { return m_name.GetString(); }
    const char* GetLanguageVersion() const { return m_languageVersion.GetString(); }
    const char* GetEngineVersion() const { return m_engineVersion.GetString(); }
    // Never fires: a sub-skin has no window opacity.
    Core::IEventProvider& GetOpacityChangedEvent() { return m_opacityChanged; }

    // CLightWidget
    GUI::CMouseTarget& GetMouseTarget() override { return m_skinMouseTarget; }
    Graphics::I2DGraphics* GetContentGraphics() override { return &m_content; }

    // ISkinWidget
    GUI::IWidget* GetNativeWidget() override { return nullptr; }
    GUI::ILightWidget* GetLightWidget() override { return this; }
    void SetAuthor(const char* author) override { m_author = author ? author : ""; }
    void SetComment(const char* comment) override { m_comment = comment ? comment : ""; }
    void SetName(const char* name) override { m_name = name ? name : ""; }
    void SetLanguageVersion(const char* version) override { m_languageVersion = version ? version : ""; }
    void SetEngineVersion(const char* version) override { m_engineVersion = version ? version : ""; }
    void SetShowInfo(bool show) override { m_showInfo = show; }
    void SetShowWarnings(bool show) override { m_showWarnings = show; }
    const ISkinUI& GetSkinUI() const override { return m_skinData; }
    ISkinUI& GetSkinUI() override { return m_skinData; }
    void SetRefreshPriority(int) override {}
    bool IsLoaded() const override { return m_loaded; }
    Core::IEventProvider& GetLoadedChangedEvent() override { return m_loadedChanged; }
    // Owned; takes the current content size.
    void SetBackground(Graphics::I2DGraphics* background) override;
    // The light widget keeps its own opacity: the skin's is always 1.
    void SetWindowOpacity(double) override {}
    double GetWindowOpacity() const override { return 1.0; }
    void SetRightClickAction(DataModel::IConstAction* action) override;
    DataModel::IConstAction* GetRightClickAction() const override { return m_rightClickAction; }

    // Detaches the inner skin from the enclosing one and clears it.
    void Disconnect() override;

private:
    // The posted reload finds the widget through this; the tear-down
    // clears it, so a reload still queued then does nothing.
    struct SReloadLink
    {
        CGUISubSkinLightWidget* widget = nullptr;
    };

    bool PreParse(const char* source, bool isText, Core::IMessageLog& log);
    // The report flag says whether a failure is worth a report: a missing
    // file is not.
    bool LoadInto(const char* document, bool isText, const CModelState* state, bool& report);
    bool LoadAndReport(const char* document, bool isText, const CModelState* state, bool mayReport,
                       bool& reported);
    void Unload();
    void OnParentEnabledChanged();
    void ApplyParentEnabled();
    std::unique_ptr<CSkinParser> MakeParser(Core::IMessageLog& log);

    Core::CCharString m_initialFile;
    Core::CCharString m_initialText;
    Core::CCharString m_sources[2];
    int m_sourceIndex = 0;
    GraphicsWrapper m_content;
    CSkinWidgetMouseTarget m_skinMouseTarget;
    DataModel::IConstAction* m_rightClickAction = nullptr;
    ISkinUI& m_parentSkinUI;
    GUI::CResourcesManager& m_resources;
    CSkinUIElementsHandler::CHandlerState m_textSettings;
    Serialization::CMemDataObject m_parserState;
    int m_importMask;
    int m_elementDepth = 0;
    std::vector<std::string> m_includeRoots;
    std::string m_rootFolder;
    CoreUtilities::CMemMessageLog m_messageLog;
    CGUISkinData m_skinData;
    Core::CCharString m_author;
    Core::CCharString m_name;
    Core::CCharString m_comment;
    Core::CCharString m_languageVersion;
    Core::CCharString m_engineVersion;
    bool m_showWarnings = true;
    bool m_showInfo = false;
    Core::TCommand<CGUISubSkinLightWidget> m_onParentEnabledChanged{
        this, &CGUISubSkinLightWidget::OnParentEnabledChanged};
    Core::CEventProvider m_loadedChanged;
    Core::CEventProvider m_sourceChanged;
    Core::CEventProvider m_innerSKMLChanged;
    Core::CEventProvider m_opacityChanged;
    std::set<std::string> m_loadedTexts;
    std::shared_ptr<SReloadLink> m_reloadLink;
    bool m_loaded = false;
    bool m_loadPending = false;
    bool m_lastLoadResult = false;
};

} // namespace Morvo::AppEngine
