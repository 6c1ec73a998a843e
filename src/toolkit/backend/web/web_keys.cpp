// A browser's keys as the game's virtual keys.
#include "web_keys.h"

#include "../../keys.h"

namespace {

struct NamedCode {
    std::string_view code;
    std::uint16_t key;
};

// The keys with a name of their own, by their place.
constexpr NamedCode NamedCodes[] = {
    {"Backspace", VK_BACK},
    {"Tab", VK_TAB},
    {"Enter", VK_RETURN},
    {"NumpadEnter", VK_RETURN},
    {"ShiftLeft", VK_SHIFT},
    {"ShiftRight", VK_SHIFT},
    {"ControlLeft", VK_CONTROL},
    {"ControlRight", VK_CONTROL},
    {"AltLeft", VK_MENU},
    {"AltRight", VK_MENU},
    {"Pause", VK_PAUSE},
    {"CapsLock", VK_CAPITAL},
    {"Escape", VK_ESCAPE},
    {"Space", VK_SPACE},
    {"PageUp", VK_PRIOR},
    {"PageDown", VK_NEXT},
    {"End", VK_END},
    {"Home", VK_HOME},
    {"ArrowLeft", VK_LEFT},
    {"ArrowUp", VK_UP},
    {"ArrowRight", VK_RIGHT},
    {"ArrowDown", VK_DOWN},
    {"Insert", VK_INSERT},
    {"Delete", VK_DELETE},
    {"NumpadMultiply", VK_MULTIPLY},
    {"NumpadAdd", VK_ADD},
    {"NumpadSubtract", VK_SUBTRACT},
    {"NumpadDecimal", VK_DECIMAL},
    {"NumpadDivide", VK_DIVIDE},
};

bool IsLatinLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// A single character outside ASCII, in UTF-8: a letter of another script
// (or a symbol) that the layout puts on the key.
bool IsOneNonAsciiCharacter(std::string_view key)
{
    if (key.empty() || static_cast<unsigned char>(key[0]) < 0xC0) return false;
    std::size_t length = 1;
    while (length < key.size() && (static_cast<unsigned char>(key[length]) & 0xC0) == 0x80) ++length;
    return length == key.size();
}

// "F1" to "F12": the number, else 0.
int FunctionKeyNumber(std::string_view code)
{
    if (code.size() < 2 || code.size() > 3 || code[0] != 'F') return 0;
    int number = 0;
    for (char c : code.substr(1)) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
    }
    return number >= 1 && number <= 12 ? number : 0;
}

}  // namespace

std::uint16_t VirtualKeyOf(std::string_view code, std::string_view key)
{
    if (code.size() == 4 && code.starts_with("Key") && IsLatinLetter(code[3])) {
        // Shift and Caps Lock change the character, not the key.
        if (key.size() == 1 && IsLatinLetter(key[0])) return std::uint16_t(Upper(key[0]));
        if (IsOneNonAsciiCharacter(key)) return std::uint16_t(code[3]);
        return 0;
    }
    // A letter that a Latin layout puts on a place of punctuation (French M).
    if (key.size() == 1 && IsLatinLetter(key[0]) && !code.starts_with("Numpad"))
        return std::uint16_t(Upper(key[0]));
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
        return std::uint16_t(code[5]);
    if (code.size() == 7 && code.starts_with("Numpad") && code[6] >= '0' && code[6] <= '9')
        return std::uint16_t(VK_NUMPAD0 + (code[6] - '0'));
    if (const int f = FunctionKeyNumber(code)) return std::uint16_t(VK_F1 + f - 1);
    for (const NamedCode& named : NamedCodes)
        if (named.code == code) return named.key;
    return 0;
}

bool KeptFromBrowser(std::string_view code)
{
    return code == "Tab" || code == "Space" || code.starts_with("Arrow") || FunctionKeyNumber(code) != 0;
}
