#pragma once

#include "elements/CSkinUIElementsHandler.h"

#include "core/containers/INamedAttributes.h"
#include "core/events/ICommand.h"
#include "core/strings/CCharString.h"

#include <utility>
#include <vector>

namespace Morvo::Core
{
class IMessageLog;
}

namespace Morvo::Graphics
{
class I2DGraphics;
}

namespace Morvo::Serialization
{
class IReadDataStream;
}

namespace Morvo::GUI
{
class CResourcesManager;
}

namespace Morvo::AppEngine
{

class CModelState;
class CSkinParser;
class ICustomWidgetFactory;
class ISkinUI;
class ISkinWidget;

// Loads one skin into one skin widget: registers the root element SKIN
// beside the element handlers and runs the parser's two passes over a file
// or a text, the pre-parse pass (referenced identifiers, the model's name)
// and the main pass, which builds the model and the widgets and ends with
// the build phases. Progress and failure go to the log.
//
// The log, parser, widget, resources and parent skin data are borrowed and
// must outlive the loader. GUI thread only.
class CSkinUIFactory
{
public:
    // The skin widgets give no parent skin data.
    CSkinUIFactory(Core::IMessageLog& log, CSkinParser& parser, ISkinWidget& widget,
                   GUI::CResourcesManager& resources, ISkinUI* parentSkinData);
    ~CSkinUIFactory();
    CSkinUIFactory(const CSkinUIFactory&) = delete;
    CSkinUIFactory& operator=(const CSkinUIFactory&) = delete;

    // Fresh handler defaults and empty element stacks, before another skin.
    void Reset();

    // The pre-parse pass; its result is kept as the pre-parsed flag, which
    // lets the next main pass skip its own.
    bool PreParseFile(const char* path);
    bool PreParseString(const char* text);
    // The main pass; true when the whole skin loaded. The state (borrowed,
    // null for none) is restored into the new model at the end of its
    // build. A failed file pre-parse builds nothing; a failed string
    // pre-parse still runs the main pass.
    bool ParseFile(const char* path, CModelState* state);
    bool ParseString(const char* text, CModelState* state);

    static const char* GetLanguageVersion() { return "2.3"; }
    // The factory is deleted with the loader when `owned`.
    bool AddCustomWidget(const char* name, const ICustomWidgetFactory* factory, bool owned);
    // A "$name$" variable of both passes of every later load.
    void DefineSkinConstant(const char* name, const char* text);
    // Owned; run after the widgets of the next build were opened.
    void AddPostOpenCommand(Core::TIReturnCommand<bool>* command);

    CSkinUIElementsHandler& GetElementsHandler() { return m_handler; }

    // For a skin inside another: the enclosing parser's public state
    // (borrowed, null for none) read under `mask` before every pass, since
    // each pass ends by clearing the parser's root folder, variables,
    // definitions and templates.
    void SetInheritedParserState(const Serialization::IReadDataStream* state, int mask);

private:
    using Attributes = Containers::IConstNamedAttributes;

    void Log(int type, const char* text);
    // Handlers reset, root "SKIN", SKIN and the elements of the pass
    // registered, the reader's variables and constants given to the parser.
    void PreparePass(bool preParse);
    bool RunPreParse(const char* source, bool fromFile);
    bool RunMainPass(const char* source, CModelState* state, bool fromFile);

    bool OnSkinPreParse(const Attributes& attributes);
    bool OnSkinOpen(const Attributes& attributes);
    bool OnSkinClose();
    // Steps of the SKIN open handler.
    void ApplySkinInformation(const Attributes& attributes);
    bool ApplyRightClickAction(const Attributes& attributes);
    Graphics::I2DGraphics* MakeBackground(const Attributes& attributes, bool hitTestable,
                                          Core::C2DSize& defaultSize, bool& fills);
    bool AttachRoot(const Attributes& attributes, bool lightMode, Graphics::I2DGraphics* background,
                    const Core::C2DSize& defaultSize, bool fills);
    double ApplyWindowOpacity(const Attributes& attributes);
    bool AddWindowObjects(double opacity);

    Core::IMessageLog& m_log;
    CSkinParser& m_parser;
    bool m_preParsed = false;
    ISkinWidget& m_widget;
    bool m_ownContent = false;
    CSkinUIElementsHandler m_handler;
    std::vector<std::pair<Core::CCharString, Core::CCharString>> m_constants;
    const Serialization::IReadDataStream* m_inheritedState = nullptr;
    int m_inheritedMask = 0;
};

} // namespace Morvo::AppEngine
