#pragma once

namespace Morvo::Core
{
class CCharString;
}

namespace Morvo::Serialization
{

// Clipboard formats of the object clipboard are named
// "_OmbrelAudio_-[" + application + "]-" + data type, so that only programs
// that know both names find the data again. A null part adds nothing.
void MakeClipboardFormatName(const char* dataType, const char* application, Core::CCharString& name);

// True for a name with the prefix and a "]-" after it whose application part
// (up to the first "]-") equals `application`; any application when null.
bool MatchClipboardFormatName(const char* name, const char* application);

// The data type inside `name` (the text after the first "]-", possibly
// empty) when MatchClipboardFormatName accepts it; else null.
const char* GetClipboardFormatDataType(const char* name, const char* application);

// With a data type: the name's data type equals it or is a class id
// registered for it as interface id. Without: MatchClipboardFormatName.
bool MatchesClipboardFormat(const char* name, const char* dataType, const char* application);

} // namespace Morvo::Serialization
