/*
 * Keeps an INI document in memory as ordered sections of named items, each found by a key that
 * ignores surrounding blanks and ASCII letter case. Reading feeds the file line by line to a
 * Parser building a separate object, which rejoins "name LineN" runs into one long value. The
 * object is merged into the caller's only when the whole read succeeded. Writing formats every
 * section and item, cutting long values into numbered pieces, and passes the text to
 * SafeWriteFile. Strings are stored escaped and quoted and unescaped on get; integers are stored
 * as unquoted decimal text. Every public call maps exceptions to result codes through guarded.
 */
#include "platform/toolslib/inifile.h"

#include "platform/files/safewrite.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <numeric>
#include <string>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>

namespace plat {

namespace {

// One item. `quoted` means `text` is in escaped form: it is written between quotes and unescaped
// by Ini_GetStringCopy, and Ini_GetInt refuses it.
struct IniItem {
    std::string name;  // as put or read, without surrounding blanks
    std::string text;  // strings: escaped form, without quotes; integers: decimal text
    bool quoted = false;
};

struct IniSection {
    std::string name;
    std::vector<IniItem> items;
    // Must stay in step with `items`: put records each appended position, and Ini_RemoveItem
    // rebuilds the map after an erase because the later positions shift down.
    std::unordered_map<std::string, std::size_t> index;  // folded item name -> position

    // The key must already be folded. The pointer aims into `items` and is invalidated by the next
    // push_back.
    IniItem* find(const std::string& folded) {
        auto it = index.find(folded);
        return it == index.end() ? nullptr : &items[it->second];
    }
    // A name that folds to an existing key replaces only text and quoted; the first spelling and
    // the position stay. E.g. put "Port" then "PORT" leaves one item named "Port" holding the new
    // text.
    void put(std::string name, std::string folded, std::string text, bool quoted) {
        if (IniItem* item = find(folded)) {
            item->text = std::move(text);
            item->quoted = quoted;
            return;
        }
        items.push_back(IniItem{std::move(name), std::move(text), quoted});
        index.emplace(std::move(folded), items.size() - 1);
    }
};

// Only space and tab count as blanks; a CR is not trimmed by trimBlanks.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Key under which a name is found: surrounding blanks removed, ASCII letters lowered.
std::string fold(std::string_view name) {
    name = trimBlanks(name);
    std::string key(name);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

}  // namespace

// `sorted` affects only the order in which sections and items are written and numbered by the
// Nth-name calls; storage stays in insertion order.
struct IniObject {
    bool sorted = false;
    std::vector<IniSection> sections;
    std::unordered_map<std::string, std::size_t> index;  // folded section name -> position

    IniSection* find(const std::string& folded) {
        auto it = index.find(folded);
        return it == index.end() ? nullptr : &sections[it->second];
    }
    // Finds or appends a section. A new one keeps the trimmed spelling it was first given. The
    // reference is invalidated when a later section is appended.
    IniSection& section(std::string_view name) {
        std::string folded = fold(name);
        if (IniSection* s = find(folded)) return *s;
        sections.push_back(IniSection{std::string(trimBlanks(name)), {}, {}});
        index.emplace(std::move(folded), sections.size() - 1);
        return sections.back();
    }
    // Needed after a section is erased, since every later section moves down one position.
    void reindex() {
        index.clear();
        for (std::size_t i = 0; i < sections.size(); ++i)
            index.emplace(fold(sections[i].name), i);
    }

    // Positions of the sections in write order.
    std::vector<std::size_t> sectionOrder() const { return order(sections); }
    std::vector<std::size_t> itemOrder(const IniSection& s) const { return order(s.items); }

  private:
    // Returns positions, not copies. E.g. with sorting on, sections "b" and "A" in that order give
    // [1, 0]. Folded names are unique within a section table or item table, so the comparison
    // never meets a tie.
    template <typename T>
    std::vector<std::size_t> order(const std::vector<T>& v) const {
        std::vector<std::size_t> pos(v.size());
        std::iota(pos.begin(), pos.end(), std::size_t{0});
        if (sorted)
            std::stable_sort(pos.begin(), pos.end(), [&v](std::size_t a, std::size_t b) {
                return fold(v[a].name) < fold(v[b].name);
            });
        return pos;
    }
};

namespace {

// ---- escaping ---------------------------------------------------------------

std::string escape(std::string_view value) {
    // Tab, LF, CR, double quote and backslash get a backslash form. Any other control byte and DEL
    // become \x and two lowercase hex digits, e.g. byte 0x01 gives "\x01". Bytes from 0x80 up are
    // copied unchanged. The result has no raw LF, CR or double quote, so a quoted value stays on
    // its line.
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(value.size() + value.size() / 8 + 2);
    for (char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    out += "\\x";
                    out += hex[c >> 4];
                    out += hex[c & 0x0f];
                } else {
                    out += ch;
                }
        }
    }
    return out;
}

// -1 for anything that is not a hex digit in either case.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A backslash before n, r, t gives LF, CR, tab; before x and two hex digits the
// byte of that code; before anything else that character (so "\x" without two
// hex digits gives "x"). A lone backslash at the very end is kept.
std::string unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        // E.g. "ab\" ends with a lone backslash and gives "ab\".
        if (i + 1 >= text.size()) {
            out += '\\';
            break;
        }
        const char d = text[++i];
        switch (d) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'x':
                // `i` indexes the 'x', so both digits must lie inside the text. E.g. a text ending
                // in "\x4" gives "x" here and then "4" on the next pass.
                if (i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
                    // E.g. "\x0A" gives the byte 10.
                    out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
                    i += 2;
                } else {
                    out += 'x';
                }
                break;
            default:
                out += d;
        }
    }
    return out;
}

// ---- names --------------------------------------------------------------------

bool validSectionName(std::string_view name) {
    name = trimBlanks(name);
    // The explicit length 3 keeps the NUL in the set; built from the literal alone, the view would
    // stop at it.
    return !name.empty() && name.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool splitLineName(std::string_view name, std::string_view& base, unsigned long& number);

// A name of the form "base LineN" is refused: the reader would take it as a piece of the long
// value of "base", and the item would not read back.
bool validItemName(std::string_view name) {
    name = trimBlanks(name);
    std::string_view base;
    unsigned long number = 0;
    return !name.empty() && name.find_first_of(std::string_view("\r\n\0=", 4)) == std::string_view::npos &&
           name.front() != ';' && name.front() != '[' && !splitLineName(name, base, number);
}

// "base Line<digits>" (letter case ignored): the base and the number.
bool splitLineName(std::string_view name, std::string_view& base, unsigned long& number) {
    std::size_t digits = 0;
    while (digits < name.size() && name[name.size() - 1 - digits] >= '0' &&
           name[name.size() - 1 - digits] <= '9')
        ++digits;
    // At most nine digits keep the number below 10^9, which fits an unsigned long of 32 bits.
    if (digits == 0 || digits > 9) return false;
    static constexpr std::string_view suffix = " line";
    if (name.size() < digits + suffix.size() + 1) return false;
    // The five characters just before the digits, compared with " line" regardless of case.
    const std::string_view word = name.substr(name.size() - digits - suffix.size(), suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = word[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    base = trimBlanks(name.substr(0, name.size() - digits - suffix.size()));
    if (base.empty()) return false;
    number = 0;
    for (char c : name.substr(name.size() - digits))
        number = number * 10 + static_cast<unsigned long>(c - '0');
    return true;
}

// ---- reading ------------------------------------------------------------------

class Parser {
  public:
    // Call line() for each line of the file in order, then finish() once, so that a run of pieces
    // still being gathered is stored.
    explicit Parser(IniObject& into) : obj_(into) {}

    // Lines without '=', with an empty name or value, or before any valid header are dropped.
    // Quotes are removed only when the trimmed value both starts and ends with one; the text
    // inside stays escaped until it is read with a get call. E.g. `a = ""` stores an empty quoted
    // text.
    void line(std::string_view text) {
        std::size_t p = 0;
        while (p < text.size() && isBlank(text[p]))
            ++p;
        text.remove_prefix(p);
        if (text.empty() || text.front() == ';') return;
        if (text.front() == '[') {
            sectionLine(text);
            return;
        }
        const std::size_t eq = text.find('=');
        if (eq == std::string_view::npos) return;
        const std::string_view name = trimBlanks(text.substr(0, eq));
        std::string_view value = trimBlanks(text.substr(eq + 1));
        if (name.empty() || value.empty() || section_ == nullptr) return;
        bool quoted = false;
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
            quoted = true;
        }
        item(name, value, quoted);
    }

    void finish() { flushRun(); }

  private:
    // The pending run is stored first, in the section it came from. The last ']' closes the
    // header, and only blanks may follow it.
    void sectionLine(std::string_view text) {
        flushRun();
        // A header that can't be read leaves the items under it without a
        // section: they are skipped rather than mixed into the previous one.
        section_ = nullptr;
        const std::size_t close = text.rfind(']');
        if (close == std::string_view::npos) return;
        if (!trimBlanks(text.substr(close + 1)).empty()) return;
        const std::string_view name = trimBlanks(text.substr(1, close - 1));
        if (!validSectionName(name)) return;
        section_ = &obj_.section(name);
    }

    // Pieces join only when they share a folded base and number up from 1 in consecutive lines.
    // E.g. "A Line0001 = x" then "A Line0002 = y" give A = "xy", quoted as piece 1 was. A piece
    // that does not continue the run ends it; it then starts a new run if its number is 1, else it
    // is stored under its full name, e.g. "A Line0003".
    void item(std::string_view name, std::string_view value, bool quoted) {
        std::string_view base;
        unsigned long number = 0;
        if (splitLineName(name, base, number)) {
            if (run_ && number == runNext_ && fold(base) == runFolded_) {
                runText_.append(value);
                ++runNext_;
                return;
            }
            flushRun();
            if (number == 1) {
                run_ = true;
                runName_.assign(base);
                runFolded_ = fold(base);
                runText_.assign(value);
                runQuoted_ = quoted;
                runNext_ = 2;
                return;
            }
        } else {
            flushRun();
        }
        // Ordinary items and stray pieces land here; section_ is not null, since line() returns
        // early when it is.
        section_->put(std::string(name), fold(name), std::string(value), quoted);
    }

    // section_ is never null while run_ is set: a run starts only inside item(), which line()
    // reaches only with a section, and sectionLine calls this before changing section_.
    void flushRun() {
        if (!run_) return;
        run_ = false;
        section_->put(std::move(runName_), std::move(runFolded_), std::move(runText_), runQuoted_);
        runName_.clear();
        runFolded_.clear();
        runText_.clear();
    }

    IniObject& obj_;
    IniSection* section_ = nullptr;  // stays valid: sections are only added to obj_ by sectionLine
    bool run_ = false;
    std::string runName_, runFolded_, runText_;
    bool runQuoted_ = false;
    // Number the next piece must carry to join the run.
    unsigned long runNext_ = 0;
};

// Feeds the file's lines to the parser. Lines end at LF; a CR before the LF
// (and any further CRs at the end) is dropped. Lines longer than
// kIniMaxLineLength are skipped as a whole. A UTF-8 byte-order mark is skipped.
int parseFile(std::FILE* f, Parser& parser) {
    std::vector<char> block(65536);
    std::string line;
    bool overlong = false;
    bool first = true;
    auto endLine = [&] {
        if (!overlong) {
            std::string_view v(line);
            while (!v.empty() && v.back() == '\r')
                v.remove_suffix(1);
            // Only the first line can start with the mark.
            if (first && v.substr(0, 3) == "\xEF\xBB\xBF") v.remove_prefix(3);
            parser.line(v);
        }
        first = false;
        overlong = false;
        line.clear();
    };
    for (;;) {
        const std::size_t n = std::fread(block.data(), 1, block.size(), f);
        for (std::size_t i = 0; i < n;) {
            const char* start = block.data() + i;
            const void* nl = std::memchr(start, '\n', n - i);
            const std::size_t len =
                nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) : n - i;
            if (!overlong) {
                // E.g. a line of exactly kIniMaxLineLength bytes followed by CR LF still fits,
                // since the CR is stripped later.
                if (line.size() + len > kIniMaxLineLength + 1) {  // +1: room for a CR before the LF
                    overlong = true;
                    line.clear();
                } else {
                    line.append(start, len);
                }
            }
            i += len;
            if (nl) {
                endLine();
                ++i;
            }
        }
        // A short read means end of file or error; ferror tells which.
        if (n < block.size()) {
            if (std::ferror(f)) return IniErr_ReadFailed;
            break;
        }
    }
    // A last line without an LF; an overlong one only resets the state here.
    if (!line.empty() || overlong) endLine();
    parser.finish();
    return 0;
}

// ---- writing --------------------------------------------------------------------

// True when `piece`, written without quotes after "name = ", reads back as exactly itself: the
// reader drops blanks around a value and carriage returns at the end of its line, ends the line at
// a line feed, skips an empty value and takes a value between double quotes as a quoted string.
bool readsBackUnquoted(std::string_view piece) {
    // E.g. " x" loses its blank, "a\r" its CR, and "\"a\"" would be taken as a quoted string. An
    // empty piece would be dropped by the reader, so an empty unquoted text is written as "".
    if (piece.empty() || isBlank(piece.front()) || isBlank(piece.back()) || piece.back() == '\r')
        return false;
    if (piece.find('\n') != std::string_view::npos) return false;
    return !(piece.size() >= 2 && piece.front() == '"' && piece.back() == '"');
}

// The pieces a value text is written in: one up to kIniMaxValueLineLength bytes, else pieces of
// that many bytes and the rest.
template <typename F>
void forEachPiece(std::string_view text, F&& f) {
    // Empty text still gives one empty piece, so an item is never written without a line.
    if (text.size() <= kIniMaxValueLineLength) {
        f(text);
        return;
    }
    // E.g. a text 2.5 times kIniMaxValueLineLength long gives two full pieces and a half one.
    for (std::size_t pos = 0; pos < text.size(); pos += kIniMaxValueLineLength)
        f(text.substr(pos, kIniMaxValueLineLength));
}

void appendItem(std::string& out, const IniItem& item) {
    // An unquoted text (taken as it stood from a hand-edited file) is written unquoted only when
    // every piece reads back unchanged. Otherwise, such as with a blank at a cut between two
    // pieces, it is written as a quoted string, which gives the very same value back.
    bool quoted = item.quoted;
    std::string escaped;
    std::string_view text = item.text;
    if (!quoted) {
        bool plain = true;
        forEachPiece(text, [&plain](std::string_view piece) { plain = plain && readsBackUnquoted(piece); });
        if (!plain) {
            escaped = escape(item.text);
            text = escaped;
            quoted = true;
        }
    }
    const char* q = quoted ? "\"" : "";
    // Escaping can lengthen the text, so the split is decided on the text actually written. A cut
    // may fall inside an escape sequence; the reader joins the pieces before anything unescapes
    // them, so the sequence is rebuilt.
    const bool split = text.size() > kIniMaxValueLineLength;
    unsigned piece = 1;
    forEachPiece(text, [&](std::string_view part) {
        out += item.name;
        if (split) {
            char number[16];
            // Numbers start at 1, as the reader expects. They have four digits or more, and the
            // reader accepts up to nine; 16 bytes hold " Line", ten digits and the NUL.
            std::snprintf(number, sizeof number, " Line%04u", piece++);
            out += number;
        }
        out += " = ";
        out += q;
        out += part;
        out += q;
        out += "\r\n";
    });
}

// Every section is written as its header, its items and one empty line, all with CR LF endings; a
// section without items still gets its header.
std::string formatText(const IniObject& obj) {
    std::string out;
    for (std::size_t s : obj.sectionOrder()) {
        const IniSection& section = obj.sections[s];
        out += '[';
        out += section.name;
        out += "]\r\n";
        for (std::size_t i : obj.itemOrder(section))
            appendItem(out, section.items[i]);
        out += "\r\n";
    }
    return out;
}

// Maps the safe write's outcome to the result codes that Ini_ErrorText describes.
int writeResult(SafeWriteError error) {
    switch (error) {
        case SafeWriteError::None:
            return 0;
        case SafeWriteError::CannotCreateTemp:
            return IniErr_CannotCreateTempFile;
        case SafeWriteError::NoFreeTempName:
            return IniErr_NoFreeTempName;
        case SafeWriteError::WriteFailed:
            return IniErr_WriteFailed;
        case SafeWriteError::CannotReplace:
            return IniErr_CannotReplaceTarget;
        default:  // not a regular file, write-protected, missing folder, link loop, ...
            return IniErr_TargetNotWritable;
    }
}

// Writes the file; on failure `reason` gets the safe write's reason.
int writeFile(const IniObject& obj, std::string_view pathText, std::string& reason) {
    // The temporary file's name is built from this prefix and suffix.
    SafeWriteOptions options;
    options.tempPrefix = "ini$$";
    options.tempSuffix = ".TMP";
    SafeWriteResult r = SafeWriteFile(std::filesystem::path(std::string(pathText)), formatText(obj), options);
    const int result = writeResult(r.error);
    if (result < 0) reason = std::move(r.reason);
    return result;
}

// std::bad_alloc gives IniErr_OutOfMemory; any other exception, e.g. a std::length_error, gives
// IniErr_InvalidArgument.
template <typename F>
int guarded(F&& f) {
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return IniErr_OutOfMemory;
    } catch (...) {
        return IniErr_InvalidArgument;
    }
}

const IniItem* findItem(IniText ini, std::string_view section, std::string_view item) {
    IniSection* s = ini->find(fold(section));
    return s ? s->find(fold(item)) : nullptr;
}

// Creates the section when it is missing; an existing item keeps its first spelling and position
// and gets the new text.
int putValue(IniText ini, std::string_view section, std::string_view item, std::string text, bool quoted) {
    if (!ini || !validSectionName(section) || !validItemName(item)) return IniErr_InvalidArgument;
    IniSection& s = ini->section(section);
    const std::string_view name = trimBlanks(item);
    s.put(std::string(name), fold(name), std::move(text), quoted);
    return 0;
}

}  // namespace

// Unlisted non-negative results, such as 1 for a found value, also read as "No error.".
const char* Ini_ErrorText(int result) {
    switch (result) {
        case IniErr_None:
            return "No error.";
        case IniErr_InvalidArgument:
            return "Invalid argument.";
        case IniErr_OutOfMemory:
            return "Out of memory.";
        case IniErr_CannotOpenFile:
            return "The file cannot be opened.";
        case IniErr_ReadFailed:
            return "The file cannot be read.";
        case IniErr_TargetNotWritable:
            return "The file cannot be written.";
        case IniErr_CannotCreateTempFile:
            return "No temporary file can be created in the file's folder.";
        case IniErr_NoFreeTempName:
            return "No free temporary file name in the file's folder.";
        case IniErr_WriteFailed:
            return "Writing failed (disk full?).";
        case IniErr_CannotReplaceTarget:
            return "The file cannot be replaced.";
        default:
            return result >= 0 ? "No error." : "Unknown error.";
    }
}

// Returns null when the allocation fails.
IniText Ini_New(int automaticSorting) {
    IniText ini = new (std::nothrow) IniObject;
    if (ini) ini->sorted = automaticSorting != 0;
    return ini;
}

void Ini_Dispose(IniText ini) {
    delete ini;
}

int Ini_ReadFromFile(IniText ini, std::string_view path) {
    if (!ini || path.empty()) return IniErr_InvalidArgument;
    return guarded([&] {
        const std::string p(path);
        // The 'e' flag asks glibc to open the file close-on-exec.
        std::FILE* f = std::fopen(p.c_str(), "rbe");
        if (!f) return static_cast<int>(IniErr_CannotOpenFile);
        struct stat st {};
        // Directories and other non-regular files are refused as not openable.
        if (::fstat(::fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
            std::fclose(f);
            return static_cast<int>(IniErr_CannotOpenFile);
        }
        IniObject read;
        Parser parser(read);
        int result = 0;
        // The file is closed before the exception goes on to guarded.
        try {
            result = parseFile(f, parser);
        } catch (...) {
            std::fclose(f);
            throw;
        }
        std::fclose(f);
        if (result < 0) return result;
        // Merge only a complete read, so a failure leaves the object as it was.
        for (IniSection& s : read.sections) {
            IniSection& into = ini->section(s.name);
            for (IniItem& item : s.items) {
                std::string folded = fold(item.name);
                into.put(std::move(item.name), std::move(folded), std::move(item.text), item.quoted);
            }
        }
        return 0;
    });
}

int Ini_WriteToFile(IniText ini, std::string_view path, std::string* why) {
    std::string reason;
    const int result = !ini || path.empty() ? static_cast<int>(IniErr_InvalidArgument)
                                            : guarded([&] { return writeFile(*ini, path, reason); });
    // `why` gets the safe write's own reason when there is one, else the generic text for the
    // code.
    if (result < 0 && why) *why = reason.empty() ? std::string(Ini_ErrorText(result)) : std::move(reason);
    return result;
}

int Ini_PutString(IniText ini, std::string_view section, std::string_view item, std::string_view value) {
    // Stored escaped and quoted, so Ini_GetInt never reads it as a number.
    return guarded([&] { return putValue(ini, section, item, escape(value), true); });
}

int Ini_PutInt(IniText ini, std::string_view section, std::string_view item, long value) {
    // E.g. -5 is stored unquoted as "-5".
    return guarded([&] { return putValue(ini, section, item, std::to_string(value), false); });
}

// 1 when found, 0 when missing (value untouched), negative on error. Unquoted text is returned as
// stored, so an integer reads back as its decimal text.
int Ini_GetStringCopy(IniText ini, std::string_view section, std::string_view item, std::string& value) {
    if (!ini) return IniErr_InvalidArgument;
    return guarded([&] {
        const IniItem* it = findItem(ini, section, item);
        if (!it) return 0;
        value = it->quoted ? unescape(it->text) : it->text;
        return 1;
    });
}

int Ini_GetStringIntoBuffer(IniText ini, std::string_view section, std::string_view item, char* buffer,
                            std::size_t bufferSize) {
    if (!ini || !buffer || bufferSize < 1) return IniErr_InvalidArgument;
    std::string value;
    const int found = Ini_GetStringCopy(ini, section, item, value);
    if (found < 1) return found;
    // Truncates silently: with bufferSize 4 the value "hello" gives "hel" and still returns 1.
    const std::size_t n = std::min(value.size(), bufferSize - 1);
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return 1;
}

int Ini_GetStringIntoBuffer(IniText ini, std::string_view section, std::string_view item,
                            std::span<char> buffer) {
    return Ini_GetStringIntoBuffer(ini, section, item, buffer.data(), buffer.size());
}

// 1 with *value set, or 0 when missing, quoted, not a whole decimal number, or outside int.
int Ini_GetInt(IniText ini, std::string_view section, std::string_view item, int* value) {
    if (!ini || !value) return IniErr_InvalidArgument;
    return guarded([&] {
        const IniItem* it = findItem(ini, section, item);
        if (!it || it->quoted) return 0;
        std::string_view t = trimBlanks(it->text);
        bool negative = false;
        if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
            negative = t.front() == '-';
            t.remove_prefix(1);
        }
        if (t.empty()) return 0;
        long long v = 0;
        for (char c : t) {
            if (c < '0' || c > '9') return 0;
            v = v * 10 + (c - '0');
            // The bound is one past INT_MAX so that "-2147483648" passes; checking after every
            // digit keeps v far from long long overflow for any number of digits.
            if (v > 2147483648LL) return 0;
        }
        if (negative) v = -v;
        // E.g. "+2147483648" passes the loop but fails here.
        if (v < -2147483648LL || v > 2147483647LL) return 0;
        *value = static_cast<int>(v);
        return 1;
    });
}

int Ini_SectionExists(IniText ini, std::string_view section) {
    if (!ini) return IniErr_InvalidArgument;
    return guarded([&] { return ini->find(fold(section)) ? 1 : 0; });
}

int Ini_ItemExists(IniText ini, std::string_view section, std::string_view item) {
    if (!ini) return IniErr_InvalidArgument;
    return guarded([&] { return findItem(ini, section, item) ? 1 : 0; });
}

int Ini_NumberOfSections(IniText ini) {
    if (!ini) return IniErr_InvalidArgument;
    return static_cast<int>(ini->sections.size());
}

// Index starts at 1 and follows write order, i.e. sorted by folded name when sorting is on.
int Ini_NthSectionName(IniText ini, int index, std::string& name) {
    if (!ini || index < 1 || static_cast<std::size_t>(index) > ini->sections.size())
        return IniErr_InvalidArgument;
    return guarded([&] {
        name = ini->sections[ini->sectionOrder()[static_cast<std::size_t>(index - 1)]].name;
        return 0;
    });
}

int Ini_NumberOfItems(IniText ini, std::string_view section) {
    if (!ini) return IniErr_InvalidArgument;
    return guarded([&] {
        const IniSection* s = ini->find(fold(section));
        return s ? static_cast<int>(s->items.size()) : 0;
    });
}

// An unknown section gives IniErr_InvalidArgument, not 0.
int Ini_NthItemName(IniText ini, std::string_view section, int index, std::string& name) {
    if (!ini) return IniErr_InvalidArgument;
    return guarded([&] {
        const IniSection* s = ini->find(fold(section));
        if (!s || index < 1 || static_cast<std::size_t>(index) > s->items.size())
            return static_cast<int>(IniErr_InvalidArgument);
        name = s->items[ini->itemOrder(*s)[static_cast<std::size_t>(index - 1)]].name;
        return 0;
    });
}

// 1 when removed, 0 when there was no such section.
int Ini_RemoveSection(IniText ini, std::string_view section) {
    if (!ini) return IniErr_InvalidArgument;
    return guarded([&] {
        const auto it = ini->index.find(fold(section));
        if (it == ini->index.end()) return 0;
        ini->sections.erase(ini->sections.begin() + static_cast<std::ptrdiff_t>(it->second));
        ini->reindex();
        return 1;
    });
}

int Ini_RemoveItem(IniText ini, std::string_view section, std::string_view item) {
    if (!ini) return IniErr_InvalidArgument;
    return guarded([&] {
        IniSection* s = ini->find(fold(section));
        if (!s) return 0;
        const auto it = s->index.find(fold(item));
        if (it == s->index.end()) return 0;
        s->items.erase(s->items.begin() + static_cast<std::ptrdiff_t>(it->second));
        // Item positions after the erased one moved down, so the map is rebuilt.
        s->index.clear();
        for (std::size_t i = 0; i < s->items.size(); ++i)
            s->index.emplace(fold(s->items[i].name), i);
        return 1;
    });
}

}  // namespace plat
