// The program's answers outside its windows on Linux: a terminal or whatever
// started it reads standard output and error.
#include "backend/start_messages.h"

#include <iostream>

CommandLineReply::CommandLineReply() = default;
CommandLineReply::~CommandLineReply() = default;

int CommandLineReply::Give(int status)
{
    return status;
}

void ReportStartFailure(const std::string& sentence)
{
    std::cerr << sentence << '\n';
}
