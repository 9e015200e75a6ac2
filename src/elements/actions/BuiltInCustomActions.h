#pragma once

namespace Morvo::AppEngine
{

class CSkinModelFactory;

// Registers the twelve built-in custom action types, owned by the reader,
// in their fixed order ("DisplayFileOpenDialog" ... "SaveObject"). False
// when a name was taken already (that factory is dropped, the others are
// still registered).
bool RegisterBuiltInCustomActions(CSkinModelFactory& reader);

} // namespace Morvo::AppEngine
