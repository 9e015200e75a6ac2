/*
 * Loads an object's value from an XML file and saves it to one. The base class binds the object,
 * an optional path string and an optional root index, and works out the path when Execute runs.
 * Loading checks the size, the types and the content member before it touches the object. Saving
 * builds the document in memory, writes it to a temporary file beside the target, reads that back
 * and renames it over the target, so a failed save leaves the old file in place.
 */
#include "elements/actions/CObjectFileActions.h"

#include "elements/TypedLookups.h"

#include "core/runtime/IDynamicObject.h"
#include "core/serialization/CXmlDataObject.h"
#include "gui/widgets/SystemFunctions.h"
#include "skin/model/ObjectValueRecords.h"
#include "skin/reader/IAppModelConnect.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace Morvo::AppEngine
{

namespace
{

namespace fs = std::filesystem;

// True when the stream holds `name` as a text equal to `expected`, or lacks
// it, or `expected` is empty.
bool MatchesWhenPresent(const Serialization::CXmlDataObject& document, const char* name, const char* expected)
{
    char* text = nullptr;
    if (!expected || !*expected || !document.ReadNewString(name, text))
        return true;
    const std::unique_ptr<char[]> owned(text);
    return std::string(text) == expected;
}

// A new, empty file beside `target`, made exclusively so that nothing else's
// file is taken over; empty on failure.
std::string CreateSiblingTempFile(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // The process id separates running processes and the counter separates calls within one:
        // "a.xml" gives names such as "a.xml.tmp812-0", then "a.xml.tmp812-1".
        const std::string name =
            target + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1));
        if (FILE* file = std::fopen(name.c_str(), "wx"))
        {
            std::fclose(file);
            return name;
        }
        std::error_code error;
        // A name that is free yet could not be created points to another cause, such as a missing
        // folder or no write permission, so more attempts would not help.
        if (!fs::exists(fs::path(name), error))
            return std::string();
    }
    return std::string();
}

// The XML writer does not report failed writes (a full disk, a file size
// limit), so the saved file is read back and compared.
bool SavedWhole(const Serialization::CXmlDataObject& document, const std::string& path)
{
    Serialization::CXmlDataObject saved("Root", Serialization::kXmlModeAttributes);
    if (!saved.LoadFromFile(path.c_str()))
        return false;
    char* expected = nullptr;
    char* found = nullptr;
    document.GetText(expected);
    saved.GetText(found);
    const std::unique_ptr<char[]> ownedExpected(expected);
    const std::unique_ptr<char[]> ownedFound(found);
    return std::string(expected) == found;
}

// Saves the document over `target` only once it was written whole.
bool SaveReplacing(Serialization::CXmlDataObject& document, const std::string& target)
{
    // The temporary file is a sibling because a rename works only within one file system.
    const std::string temporary = CreateSiblingTempFile(target);
    if (temporary.empty())
        return false;
    std::error_code error;
    const fs::file_status old = fs::status(fs::path(target), error);
    // The temporary file starts with default permissions, so those of the file it replaces are
    // carried over; failing to do so does not stop the save.
    if (!error && fs::is_regular_file(old))
        fs::permissions(fs::path(temporary), old.permissions(), error);
    if (!document.SaveToFile(temporary.c_str()) || !SavedWhole(document, temporary))
    {
        fs::remove(fs::path(temporary), error);
        return false;
    }
    // On POSIX systems the rename replaces the target in one step, so another reader sees either
    // the old file or the new one, not a partly written one.
    fs::rename(fs::path(temporary), fs::path(target), error);
    if (error)
    {
        std::error_code ignored;
        fs::remove(fs::path(temporary), ignored);
        return false;
    }
    return true;
}

// Checked first so that an oversized file is never parsed. A missing file or a null or empty path
// makes file_size report an error and counts as not fitting.
bool FitsLoadLimit(const char* path)
{
    std::error_code error;
    const auto size = fs::file_size(fs::path(path ? path : ""), error);
    return !error && size <= static_cast<std::uintmax_t>(CLoadObjectAction::kMaxFileSize);
}

} // namespace

// Gives an empty text instead of null so that callers can append or compare it; MatchesWhenPresent
// skips its check for an empty type.
const char* GetDynamicObjectDataType(const Runtime::IDynamicObject* object)
{
    const char* type = GetObjectValueTypeId(object);
    return type ? type : "";
}

CObjectFileAction::CObjectFileAction(const Containers::IConstNamedAttributes& attributes)
    : m_objectId(ReadActionText(attributes, "object_id")),
      m_filePath(ReadActionText(attributes, "file_path")),
      m_filePathStringId(ReadActionText(attributes, "file_path_string_id")),
      m_rootIndexParamId(ReadActionText(attributes, "root_path_index_param_id")),
      m_applicativeType(ReadActionText(attributes, "applicative_type"))
{
    m_filePath.NormalizeSeparators();
    m_roots.Parse(attributes.GetValue("root_path"));
}

CObjectFileAction::CObjectFileAction(const char* objectId, const char* applicativeType)
    : m_objectId(objectId), m_applicativeType(applicativeType)
{
}

bool CObjectFileAction::Connect(IAppModelConnect& model)
{
    Core::IMessageLog* log = GetMessageLog();
    bool all = true;
    m_object = nullptr;
    if (m_objectId.GetLength() > 0)
    {
        m_object = model.GetObject(m_objectId);
        if (!m_object)
            LogUnknownObject(log, m_objectId);
        all = m_object != nullptr;
    }
    // Uses &= rather than && so that both bindings are attempted even when an earlier lookup
    // failed.
    all &= BindById(m_filePathString, m_filePathStringId, LookupConstString, model, log, "object");
    all &= BindById(m_rootIndex, m_rootIndexParamId, LookupConstParam, model, log, "parameter");
    return all;
}

void CObjectFileAction::Disconnect()
{
    m_object = nullptr;
    m_filePathString = nullptr;
    m_rootIndex = nullptr;
}

void CObjectFileAction::SetFilePath(const char* path)
{
    m_filePath = System::CFilePath(path);
    m_filePath.NormalizeSeparators();
}

// A bound path string wins over the fixed path and is read on each call, so a change in the model
// counts at the next Execute.
System::CFilePath CObjectFileAction::GetPath() const
{
    System::CFilePath path = m_filePathString ? System::CFilePath(m_filePathString->GetValue()) : m_filePath;
    path.NormalizeSeparators();
    return path;
}

bool CLoadObjectAction::Connect(IAppModelConnect& model)
{
    const bool all = CObjectFileAction::Connect(model);
    m_alive = LookupWritableParam(model, "alive", GetMessageLog(), "object");
    return all;
}

void CLoadObjectAction::Disconnect()
{
    CObjectFileAction::Disconnect();
    m_alive = nullptr;
}

void CLoadObjectAction::Execute()
{
    System::CFilePath path = GetPath();
    // Without a bound root index the path is used as it is, whereas a save calls Resolve in either
    // case, with -1 for no index.
    if (m_rootIndex)
        m_roots.Resolve(path, true, ToIndex(m_rootIndex->GetValue()));

    Serialization::CXmlDataObject document("Root", Serialization::kXmlModeAttributes);
    const bool loaded = FitsLoadLimit(path.GetString()) && document.LoadFromFile(path.GetString());
    // Stays true when there is no object, so a file that loads shows no error then.
    bool ok = true;
    if (loaded && m_object)
    {
        ok = MatchesWhenPresent(document, "applicative_type", m_applicativeType) &&
             MatchesWhenPresent(document, "data_type", GetDynamicObjectDataType(m_object)) &&
             document.HasValue("content");
        if (ok)
        {
            // Holds "alive" at 0 while the object changes, but only if it was on, so that the
            // restore does not switch on what was off.
            const bool holdAlive = m_alive && m_alive->GetValue() != 0.0;
            if (holdAlive)
                m_alive->SetValue(0.0);
            // Drops earlier read errors so that the test below counts only those from reading the
            // content.
            document.ClearReadError();
            ok = ReadObjectValue(document, "content", m_object) && document.GetReadError().empty();
            if (holdAlive)
                m_alive->SetValue(1.0);
        }
    }
    if (!loaded || !ok)
        GUI::ShowErrorMessage(nullptr, "Could not load data from file.", "Load File Error");
}

void CSaveObjectAction::Execute()
{
    System::CFilePath path = GetPath();
    m_roots.Resolve(path, false, m_rootIndex ? ToIndex(m_rootIndex->GetValue()) : -1);
    if (!m_object)
        return;
    Serialization::CXmlDataObject document("Export", Serialization::kXmlModeAttributes);
    const bool written = document.WriteString("applicative_type", m_applicativeType) &&
                         document.WriteString("data_type", GetDynamicObjectDataType(m_object)) &&
                         WriteObjectValue(document, "content", m_object);
    // The document is complete in memory before any file is created, so stopping here leaves the
    // disk unchanged.
    if (!written)
        return;
    if (path.GetLength() == 0 || !SaveReplacing(document, path.GetString()))
    {
        const std::string text = std::string("Could not save data to file \"") +
                                 (path.GetString() ? path.GetString() : "") + "\"; the old file was kept.";
        LogError(text.c_str());
    }
}

} // namespace Morvo::AppEngine
