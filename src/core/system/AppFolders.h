#pragma once

namespace Morvo::System
{

// Where the framework keeps its files. Every path is handed out as a new[]
// text that the caller delete[]s.

// The data folder beside a file: "<folder>/<name without its last
// extension> data". Not created. Null when the path is null or empty.
void GetDataFolderPathOf(const char* filePath, char** out);
// The data folder of the library the framework is linked into.
void GetModuleDataFolderPath(char** out);
// The data folder of the host's main executable.
void GetHostDataFolderPath(char** out);

// The user's standard folders, created when missing. On failure the text is empty.
// User application data: $XDG_CONFIG_HOME, else ~/.config.
void GetUserAppDataFolder(char** out);
// Shared application data: $XDG_DATA_HOME, else ~/.local/share.
void GetCommonAppDataFolder(char** out);
// Documents: XDG_DOCUMENTS_DIR of the XDG user directories, else ~/Documents.
void GetDocumentsFolder(char** out);
// Installed programs: /usr/lib (the same for both forms here).
void GetProgramFilesFolder(char** out);
void GetProgramFilesX86Folder(char** out);
// The 64-bit program folder of a 32-bit process on a 64-bit system: never
// different here, so *out is null.
void GetNativeProgramFilesFolder(char** out);

// base/company/product, each level created as it is added (failures are
// ignored); a null or empty company is left out. The path is handed over in
// any case.
void CreateAppFolderPath(const char* base, const char* company, const char* product, char** out);

// Application folders under the standard folders above; the ForHost and
// ForModule forms take the product name from the host executable's or the
// library's file name without its extension.
void GetUserAppFolderPath(const char* company, const char* product, char** out);
void GetUserAppFolderPathForHost(const char* company, char** out);
void GetUserAppFolderPathForModule(const char* company, char** out);
void GetCommonAppFolderPath(const char* company, const char* product, char** out);
void GetCommonAppFolderPathForHost(const char* company, char** out);
void GetCommonAppFolderPathForModule(const char* company, char** out);
void GetDocumentsFolderPath(const char* company, const char* product, char** out);
void GetDocumentsFolderPathForHost(const char* company, char** out);
void GetDocumentsFolderPathForModule(const char* company, char** out);

} // namespace Morvo::System
