#pragma once

#include "controls/controllers/CBaseStringViewer.h"
#include "core/events/TIConnect.h"

namespace Morvo::DataModel::Controls
{

// A string viewer over a writable string that it also changes: the value
// and the gesture reach the string. The string is borrowed; its read-only
// face is the viewer's.
class CStringControl : public CBaseStringViewer,
                       public virtual ICaptureString,
                       public virtual Core::TIConnect<ICaptureString>
{
public:
    explicit CStringControl(ICaptureString& string)
        : CBaseStringViewer(string), m_writableString(&string)
    {
    }

    // The string's own event then makes the viewer fire.
    void SetValue(const char* text) override
    {
        m_writableString->SetValue(text);
    }
    // Once per gesture on the control, then on the string.
    void BeginCapture() override;
    void EndCapture() override;
    void Connect(ICaptureString& string) override;

private:
    ICaptureString* m_writableString;
};

} // namespace Morvo::DataModel::Controls
