#pragma once

#include "core/containers/C2DGeometry.h"
#include "ws/types.h"

#include <cstdint>

namespace Morvo::GUI
{

// Message boxes, cursors and system colours. GUI thread.

// Each shows an OK box with its icon and returns the answer.
int ShowInformationMessage(ws::WindowId owner, const char* text, const char* caption);
int ShowWarningMessage(ws::WindowId owner, const char* text, const char* caption);
int ShowErrorMessage(ws::WindowId owner, const char* text, const char* caption);

enum class ECursorKind : int
{
    Arrow = 0,
    Hand = 1,
    Cross = 2,
    Wait = 3,
    UpArrow = 4,
    SizeAll = 5,
    SizeWE = 6,
    SizeNS = 7,
    SizeNWSE = 8,
    SizeNESW = 9,
    No = 10,
    AppStarting = 11,
    IBeam = 12,
    Grab = 13, // the built-in open hand
};

void SetCursorIfChanged(ws::CursorId cursor);
Core::C2DPoint GetCursorScreenPosition();
// Null for a null path or a missing or malformed file.
ws::CursorId LoadCursorFile(const char* path);
// Kind 13 is made on first request and kept until exit; kinds without a
// cursor give null.
ws::CursorId LoadSystemCursor(int kind);
// Whether the cursor is the kept open hand of kind 13 (never made here).
bool IsBuiltInCursor(ws::CursorId cursor);
// The open hand, written to a fresh temporary file, loaded and the file
// removed; null when any step fails.
ws::CursorId CreateBuiltInCursor();

struct CRGBTriple
{
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const CRGBTriple&) const = default;
};

// 0 the window text colour; 1, 2 and 3 the window colour; others black.
CRGBTriple GetSystemColor(int kind);

} // namespace Morvo::GUI
