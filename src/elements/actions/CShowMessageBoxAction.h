#pragma once

#include "elements/actions/CBaseCustomAction.h"

namespace Morvo::DataModel
{
class IConstAction;
}

namespace Morvo::AppEngine
{

// Shows a message box with up to four buttons ("button0" on, up to the
// first missing label), writes the pressed button's index into
// "result_param_id" (the "close_button" index, else -1, when the box ends
// without one) and runs that button's action.
class CShowMessageBoxAction final : public CBaseCustomAction
{
public:
    static constexpr int kMaxButtons = 4;

    explicit CShowMessageBoxAction(const Containers::IConstNamedAttributes& attributes);

    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

private:
    Core::CCharString m_title;
    Core::CCharString m_message;
    int m_style = 0;
    int m_timeout = -1;
    int m_closeButton = -1;
    int m_buttonCount = 0;
    Core::CCharString m_labels[kMaxButtons];
    Core::CCharString m_actionIds[kMaxButtons];
    Core::CCharString m_resultParamId;

    DataModel::IConstAction* m_actions[kMaxButtons] = {};
    DataModel::ICaptureParam* m_result = nullptr;
};

class CShowMessageBoxActionFactory final : public CBaseCustomActionFactory
{
public:
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override
    {
        return new CShowMessageBoxAction(attributes);
    }
};

} // namespace Morvo::AppEngine
