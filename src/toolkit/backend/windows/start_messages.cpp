// The program's answers outside its windows on Windows, which starts a program
// with windows without a console: the handles it was given, else the console
// of the program that started it, else a system message box with the game's
// title.
#include "backend/start_messages.h"

#include <windows.h>

#include <iostream>
#include <optional>

#include "reply_place.h"

namespace {

std::wstring Wide(const std::string& utf8)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), length);
    return wide;
}

// The box waits for the player; above the game's window, which may already
// cover the screen.
void ShowBox(const std::string& text, UINT icon)
{
    MessageBoxW(nullptr, Wide(text).c_str(), Wide(LICE_WINDOW_TITLE).c_str(),
                MB_OK | icon | MB_TOPMOST | MB_SETFOREGROUND);
}

// In the console's own characters, whatever its code page.
bool WriteToConsole(const std::string& text)
{
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) return false;
    const std::wstring wide = Wide(text);
    DWORD written = 0;
    const bool done =
        WriteConsoleW(console, wide.data(), DWORD(wide.size()), &written, nullptr) && written == wide.size();
    CloseHandle(console);
    return done;
}

}  // namespace

CommandLineReply::CommandLineReply()
    : realOut_(std::cout.rdbuf(out_.rdbuf())), realErr_(std::cerr.rdbuf(err_.rdbuf()))
{
}

CommandLineReply::~CommandLineReply()
{
    std::cout.rdbuf(realOut_);
    std::cerr.rdbuf(realErr_);
}

int CommandLineReply::Give(int status)
{
    std::cout.rdbuf(realOut_);
    std::cerr.rdbuf(realErr_);
    std::optional<bool> attached;
    const auto attach = [&] {
        if (!attached) attached = AttachConsole(ATTACH_PARENT_PROCESS) != 0;
        return *attached;
    };
    bool written = true;
    std::string boxed;
    const auto give = [&](const std::string& text, DWORD handle, std::ostream& stream) {
        if (text.empty()) return;
        switch (ChooseReplyPlace(GetFileType(GetStdHandle(handle)), attach)) {
            case ReplyPlace::GivenHandle:
                stream << text << std::flush;
                written = written && bool(stream);
                break;
            case ReplyPlace::ParentConsole:
                // The console's prompt came back when the program started: the
                // answer begins on a line of its own.
                written = WriteToConsole("\n" + text) && written;
                break;
            case ReplyPlace::MessageBox:
                boxed += text;
                break;
        }
    };
    give(err_.str(), STD_ERROR_HANDLE, std::cerr);
    give(out_.str(), STD_OUTPUT_HANDLE, std::cout);
    if (!boxed.empty()) ShowBox(boxed, status == 0 ? MB_ICONINFORMATION : MB_ICONERROR);
    return status == 0 && !written ? 1 : status;
}

void ReportStartFailure(const std::string& sentence)
{
    std::cerr << sentence << '\n' << std::flush;
    ShowBox(sentence, MB_ICONERROR);
}
