/*
 * Runs the life of a skin embedded in another skin: choosing its source, loading it, swapping its
 * drawing in and tearing it down. SetSource and LoadIfNotLoaded lead to Reload, which saves the
 * old model values, unloads, and goes through LoadAndReport to LoadInto, where a short-lived
 * parser and loader work on this widget. The drawing sits behind a forwarding wrapper, so the
 * widget hands out one content object while the inner one changes. A skin loaded under a disabled
 * enclosing model waits as pending and is announced once that model is enabled.
 */
#include "elements/CGUISubSkinLightWidget.h"

#include "elements/CSkinUIFactory.h"

#include "core/events/TIArgEventProvider.h"
#include "core/log/IMessageLog.h"
#include "core/strings/TextExcerpt.h"
#include "core/system/CFilePath.h"
#include "core/threads/IThreadInvoker.h"
#include "graphics/2d/C2DEmptyGraphics.h"
#include "gui/layout/IGroupLayoutCell.h"
#include "gui/skin/ShowSkinLoadingReport.h"
#include "gui/widgets/CFunctionCommand.h"
#include "gui/widgets/IWidget.h"
#include "skin/loading/PublishModelObjects.h"
#include "skin/model/CModelState.h"
#include "skin/model/ISkinModel.h"
#include "skin/parser/CSkinParser.h"

#include <filesystem>

namespace Morvo::AppEngine
{

namespace
{

// Refused texts are named by their start only.
constexpr size_t kShownTextLength = 80;

// Inner skins loading on this thread, each inside the load of the skin
// around it.
thread_local int t_nestedLoads = 0;

// Counts a load for the life of a scope, so early returns give the level back too. IsTooDeep has
// to be asked before the guard is constructed: with 15 loads running one more is let in and makes
// 16, and the next is refused.
class CNestedLoad
{
public:
    CNestedLoad() { ++t_nestedLoads; }
    CNestedLoad(const CNestedLoad&) = delete;
    CNestedLoad& operator=(const CNestedLoad&) = delete;
    ~CNestedLoad() { --t_nestedLoads; }
    static bool IsTooDeep() { return t_nestedLoads >= CGUISubSkinLightWidget::kMaxNestedLoads; }
};

// Returns true when the load must be dropped; the error is then already in the caller's log.
bool RefuseTooDeep(Core::IMessageLog& log)
{
    if (!CNestedLoad::IsTooDeep())
        return false;
    const std::string message = "SKML_WIDGET: skins loaded into others nest more than " +
                                std::to_string(CGUISubSkinLightWidget::kMaxNestedLoads) +
                                " deep; the innermost is not loaded";
    log.Log(Core::IMessageLog::kError, message.c_str(), 0);
    return true;
}

std::string Normalized(const char* path)
{
    System::CFilePath file(path ? path : "");
    file.NormalizeSeparators();
    return file.GetString();
}

// Compares whole path components, so /skins/ab is not below /skins/a, and a folder counts as below
// itself. The disk is not consulted: links and ".." have to be resolved beforehand.
bool IsBelow(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    auto inside = path.begin();
    for (auto part = folder.begin(); part != folder.end(); ++part, ++inside)
    {
        // Iterating "/skins/" yields a last, empty part that a file's path lacks; comparing it
        // would reject files that do lie in the folder.
        if (part->empty() && std::next(part) == folder.end())
            break; // a trailing separator
        if (inside == path.end() || *inside != *part)
            return false;
    }
    return true;
}

} // namespace

GraphicsWrapper::GraphicsWrapper(Graphics::I2DGraphics* inner)
{
    SetGraphics(inner);
}

GraphicsWrapper::~GraphicsWrapper()
{
    Connect(false);
}

// Either event pointer may be null, so each is tested. When disconnecting, the inner must still
// exist.
void GraphicsWrapper::Connect(bool connect)
{
    if (!m_inner)
        return;
    Core::TIArgEventProvider<const Core::C2DRectangle&>* invalidate = m_inner->GetInvalidateEvent();
    Core::IEventProvider* sizeChanged = m_inner->GetSizeChangedEvent();
    if (connect)
    {
        if (invalidate)
            invalidate->AddListener(m_onInnerInvalidate);
        if (sizeChanged)
            sizeChanged->AddListener(m_onInnerSizeChanged);
    }
    else
    {
        if (invalidate)
            invalidate->RemoveListener(&m_onInnerInvalidate);
        if (sizeChanged)
            sizeChanged->RemoveListener(&m_onInnerSizeChanged);
    }
}

// The old inner is detached while m_inner still points to it, so the caller can delete the
// returned pointer at once. The swap itself fires neither event.
Graphics::I2DGraphics* GraphicsWrapper::SetGraphics(Graphics::I2DGraphics* inner)
{
    Connect(false);
    Graphics::I2DGraphics* previous = std::exchange(m_inner, inner);
    Connect(true);
    return previous;
}

void GraphicsWrapper::Draw(Graphics::IDrawSurface* surface)
{
    if (m_inner)
        m_inner->Draw(surface);
}

bool GraphicsWrapper::HitTest(const Core::C2DPoint& point) const
{
    return m_inner && m_inner->HitTest(point);
}

bool GraphicsWrapper::SetOpacity(double opacity)
{
    return !m_inner || m_inner->SetOpacity(opacity);
}

void GraphicsWrapper::SetSize(const Core::C2DSize& size)
{
    if (m_inner)
        m_inner->SetSize(size);
}

Core::C2DSize GraphicsWrapper::GetSize() const
{
    return m_inner ? m_inner->GetSize() : Core::C2DSize(0, 0);
}

// With no inner nothing is painted and whatever lies behind shows through, hence true.
bool GraphicsWrapper::HasTransparency() const
{
    return !m_inner || m_inner->HasTransparency();
}

// The base class's mouse target is named explicitly because this class's override returns
// m_skinMouseTarget, the very member being constructed. m_messageLog is declared before
// m_skinData, so the log exists when its address is passed on.
CGUISubSkinLightWidget::CGUISubSkinLightWidget(ISkinUI& parentSkinUI, GUI::CResourcesManager& resources,
                                               const CSkinUIElementsHandler::CHandlerState& defaults,
                                               const Serialization::ISerialize& parserState, int importMask)
    : m_content(new Graphics::C2DEmptyGraphics(true, true)),
      m_skinMouseTarget(&CLightWidget::GetMouseTarget()), m_parentSkinUI(parentSkinUI),
      m_resources(resources), m_textSettings(defaults), m_importMask(importMask),
      m_skinData(parentSkinUI.GetSkinModel().GetTimerProvider(),
                 parentSkinUI.GetSkinModel().GetThreadInvoker(), &m_messageLog),
      m_reloadLink(std::make_shared<SReloadLink>(SReloadLink{this}))
{
    // MakeParser seeds its parsers from this snapshot, so parserState is not needed after the
    // constructor.
    parserState.SerializeTo(m_parserState);
    m_parentSkinUI.GetSkinModel().GetEnabledChangedEvent().AddListener(m_onParentEnabledChanged);
    ConnectContentGraphics();
}

// The content is disconnected here because m_content is already destroyed when the base class's
// destructor runs. Unload puts a fresh empty drawing into the wrapper, so the final delete has to
// come after it.
CGUISubSkinLightWidget::~CGUISubSkinLightWidget()
{
    m_reloadLink->widget = nullptr;
    DisconnectContentGraphics();
    m_parentSkinUI.GetSkinModel().GetEnabledChangedEvent().RemoveListener(&m_onParentEnabledChanged);
    Unload();
    delete m_content.SetGraphics(nullptr);
}

// Reads the stored depth and include folders anew for each parser, so changing them affects only
// passes that start afterwards.
std::unique_ptr<CSkinParser> CGUISubSkinLightWidget::MakeParser(Core::IMessageLog& log)
{
    auto parser = std::make_unique<CSkinParser>(log);
    parser->CreatePublicState(m_importMask)->DeSerializeFrom(m_parserState);
    parser->SetBaseElementDepth(m_elementDepth);
    for (const std::string& root : m_includeRoots)
        parser->AddIncludeRoot(root.c_str());
    return parser;
}

bool CGUISubSkinLightWidget::PreParse(const char* source, bool isText, Core::IMessageLog& log)
{
    if (RefuseTooDeep(log))
        return false;
    const CNestedLoad nested;
    const std::unique_ptr<CSkinParser> parser = MakeParser(log);
    CSkinUIFactory loader(log, *parser, *this, m_resources, nullptr);
    loader.GetElementsHandler().SetDefaultSettings(m_textSettings);
    loader.SetInheritedParserState(&m_parserState, m_importMask);
    return isText ? loader.PreParseString(source) : loader.PreParseFile(source);
}

// The result is not kept in m_lastLoadResult, so on a new widget LoadIfNotLoaded still runs the
// full load after this pass.
bool CGUISubSkinLightWidget::LoadFile(const char* path, Core::IMessageLog& log)
{
    Unload();
    m_sourceIndex = 0;
    m_sources[0] = path ? path : "";
    return m_sources[0].GetLength() == 0 || PreParse(m_sources[0].GetString(), false, log);
}

bool CGUISubSkinLightWidget::LoadText(const char* text, Core::IMessageLog& log)
{
    Unload();
    m_sourceIndex = 1;
    m_sources[1] = text ? text : "";
    return m_sources[1].GetLength() == 0 || PreParse(m_sources[1].GetString(), true, log);
}

// Nothing is loaded yet. When both are given, the text goes into m_initialText only and
// m_sources[1] is left alone.
void CGUISubSkinLightWidget::SetInitialSource(const char* src, const char* innerText)
{
    m_initialText = innerText ? innerText : "";
    if (src && *src)
    {
        m_initialFile = src;
        m_sources[0] = src;
        m_sourceIndex = 0;
    }
    else if (innerText && *innerText)
    {
        m_sources[1] = innerText;
        m_sourceIndex = 1;
    }
}

// A successful load that is still pending counts as loaded here; after a failed one, another call
// tries again.
bool CGUISubSkinLightWidget::LoadIfNotLoaded()
{
    return m_lastLoadResult || Reload(nullptr);
}

void CGUISubSkinLightWidget::SetSource(int index, const char* text, const CModelState* state)
{
    if (index != 0 && index != 1)
        return;
    const char* value = text ? text : "";
    // The index has to match too: naming the text that source 1 already holds while the file is in
    // use still switches the source and reloads.
    const bool same = index == m_sourceIndex &&
                      (index == 0 ? Normalized(value) == Normalized(GetSource()) : m_sources[1] == value);
    if (same)
    {
        if (state)
        {
            CModelState copy(*state);
            LoadInnerState(copy);
        }
        return;
    }
    m_sourceIndex = index;
    m_sources[index] = value;
    if (m_loaded)
    {
        // Posted: the change may come from inside the inner skin's own
        // notification, which the reload would pull from under it.
        std::shared_ptr<SReloadLink> link = m_reloadLink;
        // The command runs after this call has returned, when the borrowed state may be gone. The
        // source is not captured: Reload reads m_sources when it runs, so after two quick changes
        // both queued reloads load the later one.
        std::shared_ptr<CModelState> copy = state ? std::make_shared<CModelState>(*state) : nullptr;
        auto* reload = new GUI::CFunctionCommand(
            [link, copy]
            {
                if (link->widget)
                    link->widget->Reload(copy.get());
            });
        System::IThreadInvoker* invoker = nullptr;
        if (GUI::IWidget* host = GetHost())
            invoker = &host->GetThreadInvoker();
        else
            invoker = m_skinData.GetSkinModel().GetThreadInvoker();
        // Listeners of the source event below are told before a posted reload has run, but after a
        // direct one.
        if (invoker)
            invoker->Post(reload, true);
        else
            delete reload;
    }
    else
    {
        Reload(state);
    }
    (index == 0 ? m_sourceChanged : m_innerSKMLChanged).Notify();
}

bool CGUISubSkinLightWidget::Reload(const CModelState* state)
{
    // The new document starts from the values of the old one.
    CModelState kept;
    // Has to come before Unload, which clears the model. A first load has nothing to keep and
    // starts from an empty state.
    if (!state && (m_loaded || m_loadPending))
        SaveInnerState(kept);
    const CModelState* start = state ? state : &kept;

    // Layout stays off while the drawing is emptied and rebuilt. The former setting is restored
    // rather than switched on, so a cell that was already disabled stays so.
    Layout::IGroupLayoutCell* cell = m_textSettings.container;
    const bool layoutWasEnabled = cell && cell->IsLayoutEnabled();
    if (cell)
        cell->SetLayoutEnabled(false);
    Unload();

    bool result = false;
    const bool isText = m_sourceIndex == 1;
    // A copy, because a listener of the loaded event may call SetSource, which overwrites
    // m_sources at once while this text is still in use.
    const std::string source = m_sources[m_sourceIndex].GetString();
    if (!source.empty())
    {
        bool reported = false;
        result = LoadAndReport(isText ? source.c_str() : Normalized(source.c_str()).c_str(), isText, start,
                               true, reported);
        // A failed file falls back on the element's own "src", after an Unload that removes what
        // the first attempt left. The second attempt may report only if the first did not.
        if (!result && !isText && m_initialFile.GetLength() > 0)
        {
            Unload();
            result = LoadAndReport(Normalized(GetInitialFile()).c_str(), false, start, !reported, reported);
        }
        // Remembered so that IsTrustedSource accepts this text when a restored state names it
        // later.
        if (result && isText)
            m_loadedTexts.insert(source);
    }
    if (!result)
        Unload();
    m_lastLoadResult = result;
    if (cell)
        cell->SetLayoutEnabled(layoutWasEnabled);
    return result;
}

// A report is shown for a failure, and also for a load that succeeded with errors in the log.
// Clearing the log afterwards keeps one attempt's messages out of the next report.
bool CGUISubSkinLightWidget::LoadAndReport(const char* document, bool isText, const CModelState* state,
                                           bool mayReport, bool& reported)
{
    m_parentSkinUI.AddCaptureSource(&m_skinData);
    bool report = true;
    const bool result = LoadInto(document, isText, state, report);
    if (mayReport && report && (!result || m_messageLog.GetMessagesCount(Core::IMessageLog::kError) > 0))
    {
        ShowSkinLoadingReport(m_messageLog, nullptr, m_showWarnings, m_showInfo,
                              isText ? "innerSKML" : document);
        reported = true;
    }
    m_messageLog.Clear();
    return result;
}

// On failure the inner skin may be left half built; Reload unloads it.
bool CGUISubSkinLightWidget::LoadInto(const char* document, bool isText, const CModelState* state,
                                      bool& report)
{
    report = true;
    if (RefuseTooDeep(m_messageLog))
        return false;
    if (!isText && !IsInsideSkinFolders(document))
    {
        const std::string message =
            CoreUtilities::TextExcerpt(document) + ": SKML_WIDGET refused, outside the skin's folders";
        m_messageLog.Log(Core::IMessageLog::kError, message.c_str(), 0);
        return false;
    }
    const CNestedLoad nested;
    const std::unique_ptr<CSkinParser> parser = MakeParser(m_messageLog);
    const std::string base = parser->GetRootFolder();
    CSkinUIFactory loader(m_messageLog, *parser, *this, m_resources, nullptr);
    loader.GetElementsHandler().SetDefaultSettings(m_textSettings);
    loader.SetInheritedParserState(&m_parserState, m_importMask);
    if (!(isText ? loader.PreParseString(document) : loader.PreParseFile(document)))
    {
        if (!isText)
        {
            // A missing file is no fault worth a report: "src" takes over.
            System::CFilePath path(document);
            path.NormalizeSeparators();
            if (!base.empty())
                path.MakeAbsolute(base.c_str());
            report = parser->FileExists(path.GetString());
        }
        return false;
    }
    ISkinModel& inner = m_skinData.GetSkinModel();
    // Sits between the two passes: the pre-parse finds which objects the inner skin refers to, and
    // they must be in its model before the real parse.
    PublishModelObjects(inner, m_parentSkinUI.GetSkinModel(), inner.GetReferencedObjects());
    // The parse takes a state it may modify; the caller's stays intact for a second attempt with
    // "src".
    CModelState start(*state);
    if (!(isText ? loader.ParseString(document, &start) : loader.ParseFile(document, &start)))
        return false;
    ApplyParentEnabled();
    if (inner.IsEnabled())
    {
        m_loaded = true;
        m_loadedChanged.Notify();
    }
    else
    {
        m_loadPending = true;
    }
    return true;
}

// The flags are cleared before the event fires, so listeners already see IsLoaded() as false. A
// skin that was only pending goes without an event, as its load was never announced.
void CGUISubSkinLightWidget::Unload()
{
    Disconnect();
    SetBackground(new Graphics::C2DEmptyGraphics(true, true));
    const bool wasLoaded = m_loaded;
    m_loaded = false;
    m_loadPending = false;
    if (wasLoaded)
        m_loadedChanged.Notify();
}

// Also runs when nothing was loaded, as in a first Reload. The enclosing skin lets go of the inner
// data before it is cleared.
void CGUISubSkinLightWidget::Disconnect()
{
    m_parentSkinUI.RemoveCaptureSource(&m_skinData);
    m_skinData.Clear();
}

// The size is read before the swap, since the wrapper reports its inner's size. The previous
// drawing is deleted, so the argument must be a different object; null installs an empty one.
void CGUISubSkinLightWidget::SetBackground(Graphics::I2DGraphics* background)
{
    const Core::C2DSize size = m_content.GetSize();
    if (!background)
        background = new Graphics::C2DEmptyGraphics(true, true);
    delete m_content.SetGraphics(background);
    background->SetSize(size);
}

void CGUISubSkinLightWidget::SetRightClickAction(DataModel::IConstAction* action)
{
    m_rightClickAction = action;
    m_skinMouseTarget.SetRightClickAction(action);
}

void CGUISubSkinLightWidget::SaveInnerState(CModelState& state)
{
    m_skinData.GetSkinModel().SaveState(state);
}

void CGUISubSkinLightWidget::LoadInnerState(CModelState& state)
{
    m_skinData.GetSkinModel().LoadState(state, false);
}

void CGUISubSkinLightWidget::ApplyParentEnabled()
{
    m_skinData.GetSkinModel().SetEnabled(m_parentSkinUI.GetSkinModel().IsEnabled());
}

// Clearing m_loadPending makes the delayed event fire once per load. Disabling the enclosing model
// later leaves m_loaded set.
void CGUISubSkinLightWidget::OnParentEnabledChanged()
{
    ApplyParentEnabled();
    if (m_loadPending && m_skinData.GetSkinModel().IsEnabled())
    {
        m_loadPending = false;
        m_loaded = true;
        m_loadedChanged.Notify();
    }
}

bool CGUISubSkinLightWidget::IsTrustedSource(int index, const char* text) const
{
    const std::string value = text ? text : "";
    if (index == 1)
        return (m_initialText.GetLength() > 0 && m_initialText == value.c_str()) ||
               m_loadedTexts.count(value);
    if (index != 0)
        return false;
    if (Normalized(value.c_str()) == Normalized(GetInitialFile()))
        return true;
    // Stricter than IsInsideSkinFolders alone: with no root folder that accepts any file, while
    // here a restored state is then held to the element's own "src".
    return !m_rootFolder.empty() && !value.empty() && IsInsideSkinFolders(value.c_str());
}

bool CGUISubSkinLightWidget::IsInsideSkinFolders(const char* file) const
{
    if (m_rootFolder.empty())
        return true;
    System::CFilePath path(file);
    path.NormalizeSeparators();
    path.MakeAbsolute(m_rootFolder.c_str());
    // Real paths: ".." and links must not lead out of the folders.
    std::error_code error;
    // Works for files that do not exist as well, so a missing file below the root passes here and
    // LoadInto can then fail without a report.
    const std::filesystem::path real = std::filesystem::weakly_canonical(path.GetString(), error);
    if (error)
        return false;
    const std::filesystem::path root = std::filesystem::weakly_canonical(m_rootFolder, error);
    if (!error && IsBelow(real, root))
        return true;
    // Reached also when the root itself could not be resolved. These folders are compared as
    // stored.
    for (const std::string& folder : m_includeRoots)
        if (IsBelow(real, folder))
            return true;
    return false;
}

// Only tells the user; neither the source nor the loaded skin changes. A text of 100 characters is
// shown as its first 80 and "...".
void CGUISubSkinLightWidget::ReportRefusedSource(int index, const char* text)
{
    std::string shown = text ? text : "";
    if (shown.size() > kShownTextLength)
        shown = shown.substr(0, kShownTextLength) + "...";
    const std::string message =
        std::string("A saved state names the sub-skin ") + (index == 1 ? "text" : "file") + " \"" + shown +
        "\", which is not this element's own and was refused; \"src\" is loaded instead.";
    // A log of its own keeps this warning apart from the messages of a load.
    CoreUtilities::CMemMessageLog log;
    log.Log(Core::IMessageLog::kWarning, message.c_str(), 0);
    // Shown whatever the skin asks: the state came from outside it.
    ShowSkinLoadingReport(log, nullptr, true, false, nullptr);
}

} // namespace Morvo::AppEngine
