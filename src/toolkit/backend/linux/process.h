// What the program makes sure of about its own process before it talks to a
// window system: standard descriptors that lead somewhere, no death by a
// broken pipe, and no session bus started on its behalf.
#pragma once

namespace process {

// Opens /dev/null as standard input, output and error where a launcher left
// them closed, so that the display's socket never takes their numbers and a
// message meant for standard error never goes down it.
void OpenStandardDescriptors();

// A write to a display that has gone must reach the lost display's own
// handler, which ends the game with its line, instead of killing it by SIGPIPE.
void IgnoreBrokenPipes();

// Without a session bus, libdbus would autolaunch one for SDL that outlives
// the game and writes ~/.dbus: the game connects only to a bus that runs.
void KeepToRunningSessionBus();

}  // namespace process
