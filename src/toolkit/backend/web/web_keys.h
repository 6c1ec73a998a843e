// A browser's keys as the game's virtual keys, and which of them the page
// keeps from the browser.
#pragma once

#include <cstdint>
#include <string_view>

// The virtual key of a KeyboardEvent from its `code` (the key's place, named
// as on a US keyboard) and its `key` (what the layout puts there): a letter
// where a Latin layout puts it, the US letter of its place on a layout of
// another script, everything else by its place. 0 for a key the game has no
// name for.
std::uint16_t VirtualKeyOf(std::string_view code, std::string_view key);

// Whether the browser's own use of the key (Tab and the arrows moving the
// focus, space scrolling, the F-keys' commands) is kept from it while the
// game has the keyboard.
bool KeptFromBrowser(std::string_view code);
