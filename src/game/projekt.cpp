// The program start: the command line, then the application, the main window,
// the help window and the loop.
#include <cstring>
#include <exception>
#include <iostream>

#include "backend/start_messages.h"
#include "main.h"
#include "ponuka.h"

namespace {

constexpr const char* Usage =
    "Usage: vsi [-h | --help | --version]\n"
    "Starts Vši, the lice shooting gallery, full screen.\n"
    "\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the version and exit\n";

// -h as well, as most commands take it.
bool AsksHelp(const char* argument)
{
    return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0;
}

// Answers the command line when it asks for something other than the game:
// the status to end with, or -1 to play.
int AnswerCommandLine(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (!AsksHelp(argv[i]) && std::strcmp(argv[i], "--version") != 0) {
            std::cerr << "vsi: unknown argument '" << argv[i] << "'\n" << Usage;
            return 2;
        }
    }
    if (argc < 2) return -1;
    if (AsksHelp(argv[1]))
        std::cout << Usage;
    else
        std::cout << "vsi " LICE_VERSION "\n";
    std::cout.flush();
    return std::cout ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    {
        CommandLineReply reply;  // where Windows lets the answer be seen
        if (const int status = AnswerCommandLine(argc, argv); status >= 0) return reply.Give(status);
    }
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
        Application->CreateForm(Form2);
        Application->Run();
    } catch (const EToolkitError& error) {
        // The platform could not start: its sentence says why, as it stands.
        ReportStartFailure(error.what());
        return 1;
    } catch (const std::exception& error) {
        ReportStartFailure(std::string("projekt: ") + error.what());
        return 1;
    }
    if (!Application->ExitReason.empty()) std::cerr << Application->ExitReason << '\n';
    return Application->ExitCode;
}
