// File calls of our run-time layer as the programs use them: files opened by handle with line and
// byte I/O, and numeric arrays written to and read from text or binary files.
//
// Text files end their lines with "\n" (WriteLine); ASCII array files with "\r\n". Every reader
// accepts both.
#pragma once

#include <cstddef>
#include <string>

namespace plat {

// ---- OpenFile arguments ----
constexpr int VAL_READ_ONLY = 0;
constexpr int VAL_WRITE_ONLY = 1;
constexpr int VAL_READ_WRITE = 2;

constexpr int VAL_TRUNCATE = 0;  // also ArrayToFile's "replace"
constexpr int VAL_APPEND = 1;    // also ArrayToFile's "append"; creates a missing file
constexpr int VAL_OPEN_AS_IS = 2;

constexpr int VAL_BINARY = 0;  // also the file type of ArrayToFile / FileToArray
constexpr int VAL_ASCII = 1;

// ---- ArrayToFile / FileToArray arguments ----
// element types
constexpr int VAL_CHAR = 0;                    // signed 8-bit, written as a number
constexpr int VAL_INTEGER = 1;                 // int (32-bit)
constexpr int VAL_DOUBLE = 4;                  // double
constexpr int VAL_UNSIGNED_SHORT_INTEGER = 6;  // uint16_t
// array order: how the groups lie in the array
constexpr int VAL_GROUPS_TOGETHER = 0;   // group 0's elements, then group 1's, ...
constexpr int VAL_DATA_MULTIPLEXED = 1;  // element 0 of every group, then element 1 of every group, ...
// file layout
constexpr int VAL_GROUPS_AS_COLUMNS = 0;  // line i holds element i of every group
constexpr int VAL_GROUPS_AS_ROWS = 1;     // line g holds every element of group g
// column separation
constexpr int VAL_CONST_WIDTH = 0;  // right-aligned in fields of at least the field width
constexpr int VAL_SEP_BY_COMMA = 1;
constexpr int VAL_SEP_BY_TAB = 2;

// ---- error results ----
constexpr int kFileOk = 0;
constexpr int kFileOpenError = -1;    // cannot open or create the file
constexpr int kFileBadArgument = -2;  // invalid handle, null buffer, unknown code, bad counts
constexpr int kFileIoError = -3;      // a read or write failed part-way
constexpr int kReadLineEof = -2;      // ReadLine: no more lines
constexpr int kReadLineError = -1;    // ReadLine: invalid handle or read error

// Opens a file. `mode` VAL_READ_ONLY / VAL_WRITE_ONLY / VAL_READ_WRITE; `action` VAL_TRUNCATE /
// VAL_APPEND / VAL_OPEN_AS_IS (ignored for VAL_READ_ONLY); writing modes create a missing file.
// `type` VAL_BINARY / VAL_ASCII (the same bytes either way here). Returns a handle > 0, or -1.
int OpenFile(const std::string& path, int mode, int action, int type);
// 0, or negative for an unknown handle or a failed flush.
int CloseFile(int handle);

// Reads one line without its line end ("\n" or "\r\n"). At most `maxChars` characters are copied
// to `buf`, which must hold maxChars + 1 bytes, and a NUL is added after them; the rest of a longer
// line is skipped. NUL bytes inside the line are copied as they are. Returns the number of
// characters copied (0 for an empty line), kReadLineEof (-2) when no line is left, kReadLineError (-1)
// on an error.
int ReadLine(int handle, char* buf, int maxChars);

// Writes `count` bytes of `buf` (count -1: up to the first NUL) and then "\n". Returns the number
// of bytes written including the line end, or negative.
int WriteLine(int handle, const char* buf, int count);

// Writes `count` raw bytes (count -1: up to the first NUL). Returns bytes written, or negative.
int WriteFile(int handle, const char* buf, long count);
// Reads up to `count` raw bytes. Returns the bytes read (0 at end of file), or negative.
long ReadFile(int handle, char* buf, long count);

// Writes `nElements` elements of `array` (of `dataType`) to a file, split into `nGroups` groups of
// nElements / nGroups elements (nElements must be a multiple of nGroups).
// ASCII: numbers as decimal text, each line ended with "\r\n"; integers exactly; doubles in the
// shortest form that reads back to the same value (never cut to the field width, which is a
// minimum). Constant width right-aligns every number in `fieldWidth` characters and separates
// columns by at least one blank; commas and tabs separate columns by one character, with nothing
// after a line's last number.
// Binary: the elements' bytes (native byte order) in the same order as the ASCII layout.
// `fileAction` VAL_TRUNCATE (replace) or VAL_APPEND. Returns 0, or negative (kFileOpenError,
// kFileBadArgument, kFileIoError: then the file may hold part of the data).
int ArrayToFile(const std::string& path, const void* array, int dataType, int nElements, int nGroups,
                int arrayOrder, int fileLayout, int columnSeparation, int fieldWidth, int fileType,
                int fileAction);

// The bytes ArrayToFile writes for these arguments, into `out` (replaced), for callers that store
// them themselves, e.g. through SafeWriteFile (platform/files/safewrite.h). kFileOk, or
// kFileBadArgument (then `out` is unspecified).
int ArrayToBytes(std::string& out, const void* array, int dataType, int nElements, int nGroups,
                 int arrayOrder, int fileLayout, int columnSeparation, int fieldWidth, int fileType);

// Reads the first `nElements` numbers of a file written in the layout given, into `array`.
// ASCII: decimal numbers (plat::ParseDecimalReal; an integer type also takes a real of integral
// value, such as "12.0" or "1e3"), separated by any white space or commas; lines may end in "\n" or
// "\r\n". Reading stops after nElements numbers (text after them is never looked at) or at the
// first token that is not a number of the element type (out of range, hexadecimal, "inf" and "nan"
// included). Elements not read keep their values. Binary: whole elements are read in the file order.
// Returns how many numbers were read (so a caller can refuse a short file), or negative
// (kFileOpenError, kFileBadArgument).
int FileToArray(const std::string& path, void* array, int dataType, int nElements, int nGroups,
                int arrayOrder, int fileLayout, int fileType);

}  // namespace plat
