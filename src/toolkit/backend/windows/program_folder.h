// The folder of the running executable on Windows, where the game's pictures
// and fonts lie.
#pragma once

#include <string>

// With its final backslash; empty when Windows cannot tell.
std::wstring ProgramFolder();
