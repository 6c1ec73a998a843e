// The contact sheet: the shipped pictures as the game shows them.
#pragma once

#include <string>

// Reads the pictures under `root` (res/ and data/) and writes the sheets as BMPs
// into `outDir`.
void DrawContactSheet(const std::string& root, const std::string& outDir);
