#pragma once
// Starting a program and looking for it among the running processes.

#include <string>

namespace platform {

// True when a live process runs an executable of that file name (letter case ignored; the
// system keeps the first 15 characters of a process's name, so only those are compared).
bool IsProcessRunning(const char* executable_name);

// Starts the program with no arguments, the caller's environment and working folder, and
// no open files of the caller (standard input and output go to /dev/null). Programs started
// here are reaped once they end.
bool StartProcess(const std::string& path);

}  // namespace platform
