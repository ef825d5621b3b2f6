// INI-file instrument: an in-memory object of sections and items that keeps
// their order, read from and written to the line format of the loader's
// update INI files.
//
// File format as written:
//   - every line ends with CR LF;
//   - each section is "[name]", one line per item, then an empty line;
//     sections come in the order their first item was put, items in put order;
//   - an item line is "name = value"; integers in decimal, strings escaped
//     (\t \n \r \" \\ and \xhh for other control bytes) and put in quotes;
//   - a value whose text (escaped, without quotes) is longer than 80 bytes is
//     written as items "name Line0001", "name Line0002", ... of 80 bytes each,
//     the last one with the rest; string pieces are quoted one by one;
//   - an unquoted text read from a hand-edited file is written back unquoted
//     when each of its pieces reads back as itself, and otherwise (a blank or
//     CR at the end of a piece, a piece in double quotes, ...) as a quoted,
//     escaped string, so that every value reads back unchanged;
//   - the file is written through plat::SafeWriteFile (platform/files/safewrite.h)
//     to a temporary "ini$$N.TMP" (N the first free number 0..999) in the
//     target's directory and then renamed over the target, so a failed write
//     leaves the target as it was; a symbolic link is written through (the
//     link stays), a target that is not a regular file is refused.
//
// Reading accepts CR LF and LF line ends, skips leading blanks, ";" comments
// and lines it cannot use (see Ini_ReadFromFile), joins "name LineN" runs and
// compares section and item names without regard to letter case and to
// surrounding blanks. Texts are handled as bytes; no code-page conversion.
//
// Results: 0 (or 1 = found, 0 = missing for the Get/Exists calls) on success,
// a negative IniError on failure; Ini_ErrorText gives a text for the user, and
// Ini_WriteToFile says why a write failed.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace plat {

struct IniObject;
using IniText = IniObject*;

enum IniError : int {
    IniErr_None = 0,
    IniErr_InvalidArgument = -1,  // null handle or buffer, bad size, name that can't be written
    IniErr_OutOfMemory = -2,
    IniErr_CannotOpenFile = -3,     // file missing, not a regular file or not readable
    IniErr_ReadFailed = -4,         // I/O error while reading; the object is left unchanged
    IniErr_TargetNotWritable = -5,  // target can't be opened for update / created, or is not a regular file
    IniErr_CannotCreateTempFile = -6,  // the target's directory refuses the temporary file
    IniErr_NoFreeTempName = -7,        // ini$$0.TMP .. ini$$999.TMP all exist
    IniErr_WriteFailed = -8,           // writing the temporary file failed (disk full, ...)
    IniErr_CannotReplaceTarget = -9,   // renaming the temporary file onto the target failed
};

// Longest line Ini_ReadFromFile takes; a longer line is skipped as a whole.
inline constexpr std::size_t kIniMaxLineLength = 65536;
// Longest value text (escaped, without quotes) written on one item line.
inline constexpr std::size_t kIniMaxValueLineLength = 80;

// Text for a result code, suitable for a message to the user; valid for good.
const char* Ini_ErrorText(int result);

// automaticSorting 0: sections and items keep the order in which they were
// first put or read. Non-zero: they are written and enumerated sorted by name
// (letter case ignored). Returns nullptr when out of memory.
IniText Ini_New(int automaticSorting);
// Frees the object; a null handle is ignored.
void Ini_Dispose(IniText ini);

// Adds the sections and items of the file to the object (an item already in
// the object takes the file's value). On any failure the object is unchanged.
int Ini_ReadFromFile(IniText ini, std::string_view path);
// 0 or a negative result; on failure `why`, when given, gets the reason for the user (without the
// path): the safe write's reason when the file could not be written (write-protected, a folder, a
// read-only file system, someone else's link in a shared folder, disk full, ...), else
// Ini_ErrorText of the result.
int Ini_WriteToFile(IniText ini, std::string_view path, std::string* why = nullptr);

// Put an item; an existing item (names compared as in reading) gets the new
// value and keeps its place, a new one goes to the end of its section, a new
// section to the end of the object. Names lose their surrounding blanks; an
// empty name, a line break or NUL in a name, and an item name containing "=",
// starting with ";" or "[", or of the form "base LineN" (which reads back as a
// piece of the long value of "base") give IniErr_InvalidArgument.
int Ini_PutString(IniText ini, std::string_view section, std::string_view item, std::string_view value);
int Ini_PutInt(IniText ini, std::string_view section, std::string_view item, long value);

// 1 = found, 0 = missing (output left unchanged), negative = error.
// A quoted value is unescaped; an unquoted one (hand-edited file) is taken as
// it stands. The buffer receives at most bufferSize - 1 bytes and a NUL.
int Ini_GetStringIntoBuffer(IniText ini, std::string_view section, std::string_view item, char* buffer,
                            std::size_t bufferSize);
int Ini_GetStringIntoBuffer(IniText ini, std::string_view section, std::string_view item,
                            std::span<char> buffer);
int Ini_GetStringCopy(IniText ini, std::string_view section, std::string_view item, std::string& value);
// A blank value, a quoted value, one that is not entirely a decimal number
// (optional sign, digits) or one outside the range of int counts as missing.
int Ini_GetInt(IniText ini, std::string_view section, std::string_view item, int* value);

// 1 = exists, 0 = not, negative = error.
int Ini_SectionExists(IniText ini, std::string_view section);
int Ini_ItemExists(IniText ini, std::string_view section, std::string_view item);

// Counts (>= 0) and names by 1-based index, in write order.
int Ini_NumberOfSections(IniText ini);
int Ini_NthSectionName(IniText ini, int index, std::string& name);
int Ini_NumberOfItems(IniText ini, std::string_view section);
int Ini_NthItemName(IniText ini, std::string_view section, int index, std::string& name);

// 1 = removed, 0 = was not there, negative = error.
int Ini_RemoveSection(IniText ini, std::string_view section);
int Ini_RemoveItem(IniText ini, std::string_view section, std::string_view item);

// Owning handle for callers that prefer RAII over Ini_New / Ini_Dispose.
struct IniDisposer {
    void operator()(IniText ini) const { Ini_Dispose(ini); }
};
using IniTextOwner = std::unique_ptr<IniObject, IniDisposer>;

}  // namespace plat
