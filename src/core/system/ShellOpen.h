#pragma once

namespace Morvo::System
{

class IProcessSpawner;

// Opens a document, folder or web address with the desktop's opener
// ("xdg-open"), or starts `program` with the target as its one argument. The
// program "explorer.exe" (named by callers that want a file shown in the file
// browser) opens the folder that holds the target. A target wrapped in
// double quotes is passed without them, and a target starting with '-' gets
// "./" in front so that it cannot read as an option. Nothing runs through a
// shell. Returns false in every case (the outcome is not known).
bool ShellOpen(const char* target, const char* program);
// The same through the given spawner.
bool ShellOpen(const char* target, const char* program, IProcessSpawner& spawner);

// The system's spawner: the program runs detached from this process (in its
// own session, without this process's open files), and this process keeps
// no child to wait for.
IProcessSpawner& GetSystemProcessSpawner();

} // namespace Morvo::System
