// Where the game on Windows answers --help, --version and an unknown option:
// the handle it was started with, the console of the program that started it,
// or a message box.
#include <gtest/gtest.h>

#include "backend/windows/reply_place.h"

namespace {

struct PlaceCase {
    const char* started;
    unsigned long handleType;  // GetFileType's FILE_TYPE_*
    bool parentHasConsole;
    ReplyPlace place;
    bool attachTried;
};

TEST(ReplyPlace, RedirectionFirstThenTheParentsConsoleThenABox)
{
    const PlaceCase cases[] = {
        {"vsi.exe --help > help.txt", 1, true, ReplyPlace::GivenHandle, false},
        {"vsi.exe --help | more", 3, true, ReplyPlace::GivenHandle, false},
        {"with a console handle given (Wine from a terminal)", 2, false, ReplyPlace::GivenHandle, false},
        {"from cmd or PowerShell", 0, true, ReplyPlace::ParentConsole, true},
        {"from a shortcut", 0, false, ReplyPlace::MessageBox, true},
    };
    for (const PlaceCase& c : cases) {
        bool tried = false;
        const ReplyPlace place = ChooseReplyPlace(c.handleType, [&] {
            tried = true;
            return c.parentHasConsole;
        });
        EXPECT_EQ(place, c.place) << c.started;
        EXPECT_EQ(tried, c.attachTried) << c.started;
    }
}

}  // namespace
