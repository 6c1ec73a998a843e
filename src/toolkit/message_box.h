// The program's standard message box.
#pragma once

#include <cstdint>
#include <string>

#include "forms.h"

// The program's standard message box (see ShowMessage).
class TMessageForm : public TForm {
public:
    explicit TMessageForm(const std::string& text);
    const std::string Text;
    TBitBtn* OkButton = nullptr;

protected:
    bool DialogKey(std::uint16_t key) override;
};

// The program's standard message box: modal, centred, the text (a line feed
// starts a new line) and one OK button that Enter, Space, Esc and a click close.
void ShowMessage(const std::string& text);
