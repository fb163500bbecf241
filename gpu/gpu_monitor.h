#pragma once
// The client of the GPU-usage monitor: a separate program that owns the monitor pipe and
// receives one message at the start and one at the end of every GPU frame. The client
// starts the program (beside the library's module) when the pipe is missing, and gives up
// a message silently on any failure; it never holds up a frame.
//
// Message: host name ";" library name ";" effect name ";" frame GUID ";" state, in one
// write without a terminator; state 1 is the start, 2 the end.

#include <cstdint>

inline constexpr char kGPUMonitorPipeName[] = "\\\\.\\pipe\\zorvanegpumonitor";
inline constexpr char kGPUMonitorProgram[] = "GPUMonitor.exe";
// Characters GetGPUMonitorPath may write, terminator included.
inline constexpr int32_t kGPUMonitorPathCapacity = 1024;

enum GPUMonitorState : int32_t {
  kGPUMonitorFrameStart = 1,
  kGPUMonitorFrameEnd = 2,
};

// Zeroes size bytes of buffer and writes a new GUID as lower-case hex groups 8-4-4-4-12
// without braces (truncated to size - 1 characters). False when no GUID can be made.
bool MakeGuidString(char* buffer, int32_t size);

// Null parts are written as empty text. True when the message was written.
bool SendGPUMonitorMessage(const char* host_name, const char* library_name, const char* effect_name,
                           const char* guid, const int32_t* state);

bool IsGPUMonitorRunning();
// Starts the monitor program; true when it was started.
bool LaunchGPUMonitor();
// The monitor program's path: the folder of the library's module file and the program's
// name, into out (kGPUMonitorPathCapacity characters). False when the module path has no
// folder or the result does not fit.
bool GetGPUMonitorPath(wchar_t* out);
