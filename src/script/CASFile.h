#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace AngelScript
{
class asIScriptEngine;
}

namespace Morvo::AngelScriptEngine
{

class CScriptWritePolicy;

// The script type "file": the declarations and the reading behaviour of the
// usual AngelScript file add-on, with writes ("w" and "a") allowed only
// where the engine's write policy says. Only regular files are read (a FIFO
// or a device would block or never end). Reference counted by the scripts;
// created only through the script factory.
class CASFile
{
public:
    // The most one readString or readLine call hands back.
    static constexpr unsigned kMaxReadString = 16u << 20;
    static constexpr unsigned kMaxReadLine = 1u << 20;

    explicit CASFile(const CScriptWritePolicy& policy);
    CASFile(const CASFile&) = delete;
    CASFile& operator=(const CASFile&) = delete;

    void AddRef();
    void Release();

    // 0 when opened; -1 for another mode, a refused write or an open failure.
    // An open file is closed first.
    int Open(const std::string& fileName, const std::string& mode);
    int Close();
    int GetSize() const;
    bool IsEOF() const;

    // At most kMaxReadString bytes.
    std::string ReadString(unsigned length);
    // One line with its line end; of a line longer than kMaxReadLine, the
    // first kMaxReadLine bytes.
    std::string ReadLine();
    // 1 to 8 bytes in the order of mostSignificantByteFirst; signed values are
    // sign-extended. 0 without a file, for 0 bytes or at the end.
    std::int64_t ReadInt(unsigned bytes);
    std::uint64_t ReadUInt(unsigned bytes);
    float ReadFloat();
    double ReadDouble();

    // The number of bytes written; -1 without an open file.
    int WriteString(const std::string& text);
    int WriteInt(std::int64_t value, unsigned bytes);
    int WriteUInt(std::uint64_t value, unsigned bytes);
    int WriteFloat(float value);
    int WriteDouble(double value);

    int GetPos() const;
    int SetPos(int position);
    int MovePos(int delta);

    bool mostSignificantByteFirst = false;

private:
    ~CASFile();

    std::uint64_t ReadBytes(unsigned bytes, bool& ok);
    int WriteBytes(std::uint64_t value, unsigned bytes);

    const CScriptWritePolicy& m_policy;
    FILE* m_file = nullptr;
    int m_refCount = 1;
};

// Registers "file"; null on success, else the declaration that was refused.
const char* RegisterScriptFile(AngelScript::asIScriptEngine* engine, const CScriptWritePolicy& policy);

} // namespace Morvo::AngelScriptEngine
