// What the program's start says outside its windows: the answer to its command
// line, and why it cannot start. Each platform has its own
// (linux/start_messages.cpp, windows/start_messages.cpp), since Windows starts
// a program with windows without a console, where standard output and error
// go nowhere.
#pragma once

#include <iosfwd>
#include <sstream>
#include <string>

// While it lives, what the program writes to std::cout and std::cerr is the
// answer to its command line. On Linux it passes straight through; on Windows
// it is held until Give, which writes it where the player sees it.
class CommandLineReply {
public:
    CommandLineReply();
    ~CommandLineReply();
    CommandLineReply(const CommandLineReply&) = delete;
    CommandLineReply& operator=(const CommandLineReply&) = delete;

    // Gives the answer and returns the status to end with: `status`, or 1
    // when an answer of status 0 could not be written.
    int Give(int status);

private:
    std::ostringstream out_;
    std::ostringstream err_;
    std::streambuf* realOut_ = nullptr;
    std::streambuf* realErr_ = nullptr;
};

// One sentence on why the program cannot start: on standard error, and on
// Windows also in a system message box, which the program waits on.
void ReportStartFailure(const std::string& sentence);
