/*
 * Gives scripts a reference-counted file object that reads and writes text and binary values over
 * one C stream. RegisterScriptFile declares the type, and its factory creates an object with
 * nothing open. A successful open has to come first: without a stream the other calls report -1,
 * zero, empty text or the end of the file. Numbers go through ReadBytes and WriteBytes, so one
 * byte-order flag governs them all, while strings pass through generic wrappers. Dropping the last
 * reference closes the stream.
 */
#include "script/CASFile.h"

#include "script/CScriptWritePolicy.h"
#include "script/ScriptFiles.h"
#include "script/ScriptStrings.h"

#include <angelscript.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <unistd.h>

using namespace AngelScript;

namespace Morvo::AngelScriptEngine
{

// The policy is held by reference and must outlive every file object that scripts still hold.
CASFile::CASFile(const CScriptWritePolicy& policy) : m_policy(policy) {}

CASFile::~CASFile()
{
    // Does no harm when nothing is open: Close then just returns -1.
    Close();
}

void CASFile::AddRef()
{
    // A plain int, not an atomic, so one object must not be shared between threads without
    // locking.
    ++m_refCount;
}

void CASFile::Release()
{
    // The count starts at 1 for the creator. Nothing may touch the object after the last release.
    if (--m_refCount == 0)
        delete this;
}

int CASFile::Open(const std::string& fileName, const std::string& mode)
{
    // The old file is closed before the arguments are checked, so a refused open leaves the object
    // with no file.
    if (m_file)
        Close();
    // A name cut short at an embedded zero would name another file.
    if (fileName.find('\0') != std::string::npos)
        return -1;
    if (mode == "r")
    {
        const int descriptor = m_policy.OpenForReading(fileName.c_str());
        if (descriptor >= 0)
        {
            // On success the stream owns the descriptor, and fclose closes it. On failure the
            // descriptor is still ours and would leak without the close below.
            m_file = fdopen(descriptor, "rb");
            if (!m_file)
                close(descriptor);
        }
    }
    else if (mode == "w" || mode == "a")
    {
        const int descriptor = m_policy.OpenForWriting(fileName.c_str(), mode == "a");
        if (descriptor >= 0)
        {
            // fdopen does not truncate in mode "wb"; any emptying of the file is up to the
            // policy's open call.
            m_file = fdopen(descriptor, mode == "a" ? "ab" : "wb");
            if (!m_file)
                close(descriptor);
        }
    }
    else
    {
        return -1;
    }
    return m_file ? 0 : -1;
}

int CASFile::Close()
{
    if (!m_file)
        return -1;
    std::fclose(m_file);
    // Cleared so that a second close returns -1 instead of closing the same stream twice.
    m_file = nullptr;
    return 0;
}

int CASFile::GetSize() const
{
    if (!m_file)
        return -1;
    // The size is measured by seeking to the end, so the position is saved and put back for the
    // next read or write.
    const long position = std::ftell(m_file);
    std::fseek(m_file, 0, SEEK_END);
    const int size = static_cast<int>(std::ftell(m_file));
    std::fseek(m_file, position, SEEK_SET);
    return size;
}

bool CASFile::IsEOF() const
{
    // The end mark appears only once a read has tried to pass the end. With no file the answer is
    // true, so a script's read loop stops.
    return !m_file || std::feof(m_file);
}

std::string CASFile::ReadString(unsigned length)
{
    std::string text;
    length = std::min<unsigned>(length, kMaxReadString);
    // In pieces, so a huge length asks for no more memory than the file holds.
    char buffer[65536];
    while (m_file && text.size() < length)
    {
        // A length of 100000 is read as 65536 and then 34464 bytes.
        const std::size_t wanted = std::min<std::size_t>(sizeof buffer, length - text.size());
        const std::size_t read = std::fread(buffer, 1, wanted, m_file);
        text.append(buffer, read);
        // A short read means the end or an error; what was read so far is still returned.
        if (read < wanted)
            break;
    }
    return text;
}

std::string CASFile::ReadLine()
{
    std::string line;
    if (!m_file)
        return line;
    // A longer line comes in pieces, the rest with the next calls.
    for (int c = 0; line.size() < kMaxReadLine && (c = std::fgetc(m_file)) != EOF;)
    {
        // The line end is kept, so an empty line gives "\n" and differs from the empty text
        // returned at the end.
        line += static_cast<char>(c);
        if (c == '\n')
            break;
    }
    return line;
}

// Callers must limit bytes to 8, the size of the buffer. ok tells a value of 0 from a failed read.
std::uint64_t CASFile::ReadBytes(unsigned bytes, bool& ok)
{
    unsigned char buffer[8];
    // Asks for one item of the full width, so a tail shorter than that counts as a failure and
    // gives 0.
    ok = m_file && bytes > 0 && std::fread(buffer, bytes, 1, m_file) == 1;
    std::uint64_t value = 0;
    if (!ok)
        return value;
    for (unsigned n = 0; n < bytes; ++n)
    {
        // The bytes 01 02 give 513 with the least significant byte first, and 258 with the most
        // significant first.
        const unsigned shift = mostSignificantByteFirst ? (bytes - 1 - n) * 8 : n * 8;
        // Widened before the shift, which can reach 56 bits.
        value |= std::uint64_t(buffer[n]) << shift;
    }
    return value;
}

std::int64_t CASFile::ReadInt(unsigned bytes)
{
    bytes = bytes > 8 ? 8 : bytes;
    bool ok = false;
    std::uint64_t value = ReadBytes(bytes, ok);
    // One byte FF has its top bit set and becomes -1; 7F stays 127. The checks on ok and bytes
    // keep the shift counts valid for widths 0 and 8.
    if (ok && bytes < 8 && (value >> (bytes * 8 - 1)) & 1)
        value |= ~std::uint64_t(0) << (bytes * 8);
    return static_cast<std::int64_t>(value);
}

std::uint64_t CASFile::ReadUInt(unsigned bytes)
{
    bool ok = false;
    return ReadBytes(bytes > 8 ? 8 : bytes, ok);
}

float CASFile::ReadFloat()
{
    bool ok = false;
    const auto bits = static_cast<std::uint32_t>(ReadBytes(4, ok));
    float value = 0;
    // Copies the bit pattern unchanged. A failed read leaves the bits zero, which gives 0.0.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double CASFile::ReadDouble()
{
    bool ok = false;
    const std::uint64_t bits = ReadBytes(8, ok);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int CASFile::WriteString(const std::string& text)
{
    if (!m_file)
        return -1;
    // Uses the size, not a terminator, so embedded zeros are written too.
    return static_cast<int>(std::fwrite(text.data(), 1, text.size(), m_file));
}

int CASFile::WriteBytes(std::uint64_t value, unsigned bytes)
{
    if (!m_file)
        return -1;
    bytes = bytes > 8 ? 8 : bytes;
    unsigned char buffer[8];
    for (unsigned n = 0; n < bytes; ++n)
    {
        const unsigned shift = mostSignificantByteFirst ? (bytes - 1 - n) * 8 : n * 8;
        // Keeps only the low bytes: 300 written in one byte is stored as 44.
        buffer[n] = static_cast<unsigned char>(value >> shift);
    }
    return static_cast<int>(std::fwrite(buffer, 1, bytes, m_file));
}

int CASFile::WriteInt(std::int64_t value, unsigned bytes)
{
    // The cast keeps the two's complement bits: -1 in two bytes is FF FF, which ReadInt(2) extends
    // back to -1.
    return WriteBytes(static_cast<std::uint64_t>(value), bytes);
}

int CASFile::WriteUInt(std::uint64_t value, unsigned bytes)
{
    return WriteBytes(value, bytes);
}

int CASFile::WriteFloat(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return WriteBytes(bits, 4);
}

int CASFile::WriteDouble(double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return WriteBytes(bits, 8);
}

int CASFile::GetPos() const
{
    return m_file ? static_cast<int>(std::ftell(m_file)) : -1;
}

int CASFile::SetPos(int position)
{
    return m_file && std::fseek(m_file, position, SEEK_SET) == 0 ? 0 : -1;
}

int CASFile::MovePos(int delta)
{
    // A negative delta moves back; a move to before the start fails with -1.
    return m_file && std::fseek(m_file, delta, SEEK_CUR) == 0 ? 0 : -1;
}

namespace
{
void CreateFile(asIScriptGeneric* generic)
{
    const auto* policy = static_cast<const CScriptWritePolicy*>(generic->GetAuxiliary());
    // The new object's first reference passes to the script, so no AddRef is needed.
    generic->SetReturnAddress(new CASFile(*policy));
}

// Strings are handed back through the engine, which builds them in place:
// a script's stack does not keep the alignment a string needs.
void ReadStringGeneric(asIScriptGeneric* generic)
{
    std::string text = static_cast<CASFile*>(generic->GetObject())->ReadString(generic->GetArgDWord(0));
    generic->SetReturnObject(&text);
}

// String arguments are copied off the script stack before C++ reads them.
void OpenGeneric(asIScriptGeneric* generic)
{
    asIScriptEngine* engine = generic->GetEngine();
    generic->SetReturnDWord(static_cast<asDWORD>(static_cast<CASFile*>(generic->GetObject())
                                                     ->Open(CopyScriptString(engine, generic->GetArgObject(0)),
                                                            CopyScriptString(engine, generic->GetArgObject(1)))));
}

void WriteStringGeneric(asIScriptGeneric* generic)
{
    const std::string text = CopyScriptString(generic->GetEngine(), generic->GetArgObject(0));
    generic->SetReturnDWord(static_cast<asDWORD>(static_cast<CASFile*>(generic->GetObject())->WriteString(text)));
}

void ReadLineGeneric(asIScriptGeneric* generic)
{
    std::string text = static_cast<CASFile*>(generic->GetObject())->ReadLine();
    generic->SetReturnObject(&text);
}

// Carries the calling convention per row, so wrappers and direct methods share one registration
// loop.
struct SMethod
{
    const char* declaration;
    asSFuncPtr function;
    asDWORD callConvention;
};
} // namespace

// Needs string registered beforehand. Stops at the first refusal, leaving what was already
// registered in place.
const char* RegisterScriptFile(asIScriptEngine* engine, const CScriptWritePolicy& policy)
{
    if (engine->RegisterObjectType("file", 0, asOBJ_REF) < 0)
        return "file";
    if (engine->RegisterObjectBehaviour("file", asBEHAVE_FACTORY, "file @f()", asFUNCTION(CreateFile), asCALL_GENERIC,
                                        const_cast<CScriptWritePolicy*>(&policy)) < 0)
        return "file @f()";
    if (engine->RegisterObjectBehaviour("file", asBEHAVE_ADDREF, "void f()", asMETHOD(CASFile, AddRef), asCALL_THISCALL) < 0)
        return "void f()";
    if (engine->RegisterObjectBehaviour("file", asBEHAVE_RELEASE, "void f()", asMETHOD(CASFile, Release), asCALL_THISCALL) < 0)
        return "void f()";

    const SMethod methods[] = {
        {"int open(const string &in, const string &in)", asFUNCTION(OpenGeneric), asCALL_GENERIC},
        {"int close()", asMETHOD(CASFile, Close), asCALL_THISCALL},
        {"int getSize() const", asMETHOD(CASFile, GetSize), asCALL_THISCALL},
        {"bool isEndOfFile() const", asMETHOD(CASFile, IsEOF), asCALL_THISCALL},
        {"string readString(uint)", asFUNCTION(ReadStringGeneric), asCALL_GENERIC},
        {"string readLine()", asFUNCTION(ReadLineGeneric), asCALL_GENERIC},
        {"int64 readInt(uint)", asMETHOD(CASFile, ReadInt), asCALL_THISCALL},
        {"uint64 readUInt(uint)", asMETHOD(CASFile, ReadUInt), asCALL_THISCALL},
        {"float readFloat()", asMETHOD(CASFile, ReadFloat), asCALL_THISCALL},
        {"double readDouble()", asMETHOD(CASFile, ReadDouble), asCALL_THISCALL},
        {"int writeString(const string &in)", asFUNCTION(WriteStringGeneric), asCALL_GENERIC},
        {"int writeInt(int64, uint)", asMETHOD(CASFile, WriteInt), asCALL_THISCALL},
        {"int writeUInt(uint64, uint)", asMETHOD(CASFile, WriteUInt), asCALL_THISCALL},
        {"int writeFloat(float)", asMETHOD(CASFile, WriteFloat), asCALL_THISCALL},
        {"int writeDouble(double)", asMETHOD(CASFile, WriteDouble), asCALL_THISCALL},
        {"int getPos() const", asMETHOD(CASFile, GetPos), asCALL_THISCALL},
        {"int setPos(int)", asMETHOD(CASFile, SetPos), asCALL_THISCALL},
        {"int movePos(int)", asMETHOD(CASFile, MovePos), asCALL_THISCALL},
    };
    for (const SMethod& method : methods)
        if (engine->RegisterObjectMethod("file", method.declaration, method.function, method.callConvention) < 0)
            return method.declaration;
    // Scripts set the member directly by its offset, so a change takes effect with the next number
    // read or written.
    if (engine->RegisterObjectProperty("file", "bool mostSignificantByteFirst", asOFFSET(CASFile, mostSignificantByteFirst)) < 0)
        return "bool mostSignificantByteFirst";
    return nullptr;
}

} // namespace Morvo::AngelScriptEngine
