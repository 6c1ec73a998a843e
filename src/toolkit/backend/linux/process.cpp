#include "process.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace process {

void OpenStandardDescriptors()
{
    for (int wanted = 0; wanted <= 2; ++wanted) {
        if (fcntl(wanted, F_GETFD) != -1) continue;
        // open takes the lowest free number, which is the one closed.
        const int opened = open("/dev/null", wanted == 0 ? O_RDONLY : O_WRONLY);
        if (opened != -1 && opened != wanted) close(opened);
    }
}

void IgnoreBrokenPipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}

void KeepToRunningSessionBus()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return;
    // The user's bus in the runtime folder, where systemd and dbus-user-session
    // keep it, and nothing else: the default goes on to "autolaunch:".
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:runtime=yes", 1);
}

}  // namespace process
