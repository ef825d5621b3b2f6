// Utility calls of our run-time layer: a seconds timer, the program directory, file information,
// date and time strings, a plain sleep and path joining.
//
// All results follow the run-time convention: 0 (or a positive count) on success, negative on failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace plat {

// ---- time ----
// Seconds from a monotonic clock with an arbitrary start. Only differences are meaningful.
double Timer();
// Replaces the clock behind Timer() (tests use it to make time-out paths fast). An empty function
// restores the real clock.
void SetTestClock(std::function<double()> clock);
// True while a test clock replaces the real one. Waits then sleep in short real-time steps, since
// they cannot tell how fast the test clock runs.
bool HasTestClock();
// Bytes handed to serial ports and TCP conversations since the start (the port layers count them).
// A test clock compares them with what the other end has taken in: a request still on its way is
// a wait for an answer, not a silence.
std::uint64_t LineBytesWritten();
void CountLineBytesWritten(std::size_t n);

// Pauses the calling thread for `ms` milliseconds. Processes no events: nothing can run meanwhile.
void Sleep(int ms);

// A fixed pause of `seconds` on Timer() that lets no event run: no callback, no TCP delivery, no
// user action gets in until it is over. It sleeps instead of spinning, so it costs no processor time.
void PauseWithoutEvents(double seconds);

// Today's date as "MM-DD-YYYY" and the time as "HH:MM:SS", local time.
std::string DateStr();
std::string TimeStr();

// ---- program directory ----
constexpr int kMaxPathnameLen = 260;  // size of the buffers the programs pass

// The program directory: by default the directory of the running executable; SetProjectDir overrides
// it (tests run a program in a temporary program directory). No trailing "/".
std::string GetProjectDir();
// Copies the program directory into `buf` (kMaxPathnameLen bytes). 0, or -1 when it does not fit
// (then `buf` holds an empty string) or buf is null.
int GetProjectDir(char* buf);
// Overrides the program directory; an empty string returns to the executable's directory.
void SetProjectDir(const std::string& dir);

// ---- files and directories ----
// Makes `dir` the current directory. 0, or -1 when that fails.
int SetDir(const std::string& dir);

// 1 when `path` names an existing file (not a directory), with its size in *size;
// 0 when there is no such file (*size = 0); negative when the path cannot be examined
// (-1 for an empty path, -2 for any other error such as permission denied on a directory).
// `size` may be null.
int GetFileInfo(const std::string& path, long* size);

// Deletes a file. 0; -1 when it does not exist; -2 when it cannot be deleted.
int DeleteFile(const std::string& path);

// `dir` + "/" + `name`; no doubled separator when `dir` already ends in "/"; `name` alone when
// `dir` is empty.
std::string JoinPath(const std::string& dir, const std::string& name);

}  // namespace plat
