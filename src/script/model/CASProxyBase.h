#pragma once

namespace Morvo::AngelScriptEngine
{
class CASEngine;
}

namespace Morvo::AppEngineAngelScript
{

class CASProxyGroup;

// The script face of one model object, placed in its group's block. All
// proxies of a block share the group's reference count; the storage belongs
// to the group, so a proxy is torn down in place, never deleted.
class CASProxyBase
{
public:
    CASProxyBase(int typeCode, CASProxyGroup& group);
    CASProxyBase(const CASProxyBase&) = delete;
    CASProxyBase& operator=(const CASProxyBase&) = delete;

    // Forgets the model object; later script uses raise "Dead object access".
    virtual void Disconnect() {}
    // Ends the proxy in place (its destructor); the group frees the storage.
    virtual void TearDown();

    int GetTypeCode() const { return m_typeCode; }
    CASProxyGroup& GetGroup() const { return m_group; }

    static const char* GetScriptTypeName() { return "Object"; }

protected:
    virtual ~CASProxyBase() = default;

private:
    int m_typeCode;
    CASProxyGroup& m_group;
};

// Raises "Dead object access" on the script running on this thread, if any.
void RaiseDeadObjectAccess();
// Raises a script exception on the script running on this thread, if any.
void RaiseScriptException(const char* text);

} // namespace Morvo::AppEngineAngelScript
