#pragma once

#include "gui/widgets/CWidget.h"

#include "datamodel/TICaptureValue.h"
#include "datamodel/binding/CCaptureText.h"
#include "graphics/draw/IBitmap.h"

#include "core/containers/THolder.h"
#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"

#include <memory>
#include <vector>

namespace Morvo::Graphics
{
class IFont;
}

namespace Morvo::GUI::Widgets
{

// A one-line native edit box bound to a text value it does not own. The
// focus brackets the value's capture; typed text reaches the value on
// every change (change on type) or on Enter and focus loss; later changes
// of the value replace the shown text.
class CTextEditBoxBase : public CWidget
{
public:
    explicit CTextEditBoxBase(DataModel::TICaptureValue<const char*>* value);
    ~CTextEditBoxBase() override;

    using CWidget::Create;
    bool Create(IWidget* parent) override;
    void DispatchEvent(IEvent& event) override;
    // Repaints and shows the value's text when the control shows another.
    void InvalidateAll() override;

    // Never null; valid until the next call.
    const char* GetEditText();
    // The value is not touched.
    void SetEditText(const char* text);
    void SelectAll();
    // Applies at the next creation.
    void SetShowEdges(bool showEdges) { m_showEdges = showEdges; }
    void SetPasswordChar(char character);
    void SetEditable(bool editable);
    void SetLowercase(bool lowercase);
    void SetUppercase(bool uppercase);
    void SetTextColor(const Graphics::CRGBColor& color);
    void SetBackgroundColor(const Graphics::CRGBColor& color);
    void SetEditBackgroundColor(const Graphics::CRGBColor& color);
    // Keeps a copy of the font.
    void SetFont(const Graphics::IFont& font);
    // The control's font; null when it has none and none was set.
    Graphics::IFont* GetFont();
    void SetChangeOnType(bool changeOnType) { m_changeOnType = changeOnType; }
    // After Enter the whole text is selected, so the next typing replaces
    // it; off by default, the plain box leaves the caret where it is.
    void SetSelectAllOnEnter(bool selectAll) { m_selectAllOnEnter = selectAll; }
    DataModel::TICaptureValue<const char*>* GetTextValue() const { return m_value; }
    Core::IConstCapture* GetConstCapture() const { return m_value; }

    // Fired when Enter is typed.
    Core::CEventProvider EnterEvent;

private:
    void OnValueChanged() { InvalidateAll(); }
    void CommitIfModified();
    void DeleteBrush();
    void OnCharacter(INativeEvent& native, IEvent& event);
    void OnColorRequest(INativeEvent& native);

    DataModel::TICaptureValue<const char*>* m_value;
    std::unique_ptr<Core::TCommand<CTextEditBoxBase>> m_valueListener;
    std::vector<char> m_buffer{'\0'};
    bool m_refreshing = false;
    bool m_changeOnType = true;
    bool m_selectAllOnEnter = false;
    bool m_modified = false;
    Graphics::CRGBColor m_textColor;
    Graphics::CRGBColor m_backgroundColor;
    Graphics::CRGBColor m_editBackgroundColor;
    ws::GdiId m_brush = nullptr;
    std::unique_ptr<Graphics::IFont> m_font;
    bool m_showEdges = true;
};

// An edit box over a text of its own, empty at first.
class CTextEditBox : private Core::THolder<DataModel::CCaptureText>, public CTextEditBoxBase
{
public:
    CTextEditBox();
};

} // namespace Morvo::GUI::Widgets
