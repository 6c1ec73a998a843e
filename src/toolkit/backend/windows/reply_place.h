// Where a program with windows on Windows answers its command line. Plain, so
// that a test sees the choice on any platform.
#pragma once

#include <functional>

enum class ReplyPlace {
    GivenHandle,    // the standard handle it was started with: a file, a pipe, a console
    ParentConsole,  // the console of the program that started it (cmd, PowerShell)
    MessageBox,     // none: started from a shortcut or Explorer
};

// `handleType` is what GetFileType says of the standard handle the answer is
// for: 0 (FILE_TYPE_UNKNOWN) when there is none, as for a program with windows
// started from a console without redirection. `attachParentConsole` is tried
// only then: a redirection the player asked for (vsi.exe --help > help.txt)
// comes first.
inline ReplyPlace ChooseReplyPlace(unsigned long handleType, const std::function<bool()>& attachParentConsole)
{
    constexpr unsigned long Disk = 1, Char = 2, Pipe = 3;
    if (handleType == Disk || handleType == Char || handleType == Pipe) return ReplyPlace::GivenHandle;
    return attachParentConsole() ? ReplyPlace::ParentConsole : ReplyPlace::MessageBox;
}
