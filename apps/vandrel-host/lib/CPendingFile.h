#pragma once

#include <string>

namespace VandrelHost
{

// A file written beside its target and put in place only at Commit, so a
// failed or interrupted writer leaves the target as it was. The temporary
// file exists from Open on: a folder that cannot take the target fails
// there, before the work that fills it.
class CPendingFile
{
public:
    CPendingFile() = default;
    CPendingFile(const CPendingFile&) = delete;
    CPendingFile& operator=(const CPendingFile&) = delete;
    // Removes an uncommitted temporary file.
    ~CPendingFile();

    // False with a one-line reason when the target's folder cannot take it.
    bool Open(const std::string& path, std::string& error);
    // Where the writer writes, empty before Open.
    const std::string& TemporaryPath() const { return m_temporary; }
    // Moves the temporary file onto the target.
    bool Commit(std::string& error);

private:
    void Discard();

    std::string m_path;
    std::string m_temporary;
};

} // namespace VandrelHost
