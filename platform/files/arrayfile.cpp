// Numeric arrays to and from files.
#include "platform/files/fileio.h"
#include "platform/util/numtext.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace plat {

namespace {

// Bytes per element of each type code. 0 marks an unknown code, which ArrayToBytes and FileToArray
// reject before the size is used.
size_t elementSize(int dataType) {
    switch (dataType) {
        case VAL_CHAR:
            return sizeof(signed char);
        case VAL_INTEGER:
            return sizeof(int);
        case VAL_DOUBLE:
            return sizeof(double);
        case VAL_UNSIGNED_SHORT_INTEGER:
            return sizeof(uint16_t);
        default:
            return 0;
    }
}

// The array positions in the order the file holds them.
bool fileOrder(int nElements, int nGroups, int arrayOrder, int fileLayout, std::vector<int>& order) {
    // Zero elements passes, since 0 % nGroups is 0, and gives an empty order: nothing is written
    // or read. The nGroups < 1 test also keeps the division and modulo below from dividing by
    // zero.
    if (nElements < 0 || nGroups < 1 || nElements % nGroups != 0) return false;
    if (arrayOrder != VAL_GROUPS_TOGETHER && arrayOrder != VAL_DATA_MULTIPLEXED) return false;
    if (fileLayout != VAL_GROUPS_AS_COLUMNS && fileLayout != VAL_GROUPS_AS_ROWS) return false;
    const int perGroup = nElements / nGroups;
    // Array index of element `element` of group `group`. Example: 6 elements in 2 groups (perGroup
    // 3), group 1 element 0 is index 3 when the groups lie together and 0*2+1 = 1 when they are
    // multiplexed.
    auto index = [&](int group, int element) {
        return arrayOrder == VAL_GROUPS_TOGETHER ? group * perGroup + element : element * nGroups + group;
    };
    order.clear();
    order.reserve(static_cast<size_t>(nElements));
    // For columns the element is the outer loop, so one line holds element e of every group. With
    // the example and groups together, the order is 0,3,1,4,2,5; for rows it is 0..5.
    if (fileLayout == VAL_GROUPS_AS_COLUMNS) {
        for (int e = 0; e < perGroup; ++e)
            for (int g = 0; g < nGroups; ++g)
                order.push_back(index(g, e));
    } else {
        for (int g = 0; g < nGroups; ++g)
            for (int e = 0; e < perGroup; ++e)
                order.push_back(index(g, e));
    }
    return true;
}

// Returns "" for an unknown type. `buf` is used only for doubles, and 64 bytes hold any shortest
// double form.
std::string formatElement(const void* array, int dataType, int index) {
    char buf[64];
    switch (dataType) {
        case VAL_CHAR:
            return std::to_string(static_cast<const signed char*>(array)[index]);
        case VAL_INTEGER:
            return std::to_string(static_cast<const int*>(array)[index]);
        case VAL_UNSIGNED_SHORT_INTEGER:
            return std::to_string(static_cast<const uint16_t*>(array)[index]);
        case VAL_DOUBLE: {
            // The shortest text that reads back to the very same double.
            const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<const double*>(array)[index]);
            return std::string(buf, res.ptr);
        }
        default:
            return {};
    }
}

// Stores one number token into element `index`; false when the token is no number of the type.
bool storeToken(const std::string& token, void* array, int dataType, int index) {
    if (token.empty()) return false;
    const char* begin = token.c_str();
    if (dataType == VAL_DOUBLE) {
        double v = 0.0;
        if (!ParseDecimalReal(token, v)) return false;
        static_cast<double*>(array)[index] = v;  // overflow gives +-HUGE_VAL, as the text says
        return true;
    }
    long long v = 0;
    // from_chars takes no leading '+', so it is skipped. A lone "+" or "+-..." keeps its '+' and
    // fails the integer parse.
    const char* digits = begin + ((token[0] == '+' && token.size() > 1 && token[1] != '-') ? 1 : 0);
    const auto res = std::from_chars(digits, begin + token.size(), v);
    // A partial parse (such as "12.0" stopping at '.') or a long long overflow falls back to
    // reading a real.
    if (res.ec != std::errc() || res.ptr != begin + token.size()) {
        // A decimal real with an integral value (such as "12.0" or "1e3") is still that integer.
        double d = 0.0;
        // The 9.0e15 bound keeps d below 2^53, where every integer is exact, and keeps the cast to
        // long long in range. The type's own range check follows.
        if (!ParseDecimalReal(token, d) || !std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.0e15)
            return false;
        v = static_cast<long long>(d);
    }
    switch (dataType) {
        case VAL_CHAR:
            // -128..255 takes both signed and unsigned byte text, so 200 is stored as the signed
            // char -56.
            if (v < -128 || v > 255) return false;
            static_cast<signed char*>(array)[index] = static_cast<signed char>(v);
            return true;
        case VAL_INTEGER:
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
            static_cast<int*>(array)[index] = static_cast<int>(v);
            return true;
        case VAL_UNSIGNED_SHORT_INTEGER:
            if (v < 0 || v > 65535) return false;
            static_cast<uint16_t*>(array)[index] = static_cast<uint16_t>(v);
            return true;
        default:
            return false;
    }
}

// '\r' counts as a separator, so "\r\n" line ends read like "\n".
bool isSeparator(int c) {
    return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

// Every argument is checked before `out` is cleared, so a bad argument leaves `out` as it was.
// Separation and width are checked only for ASCII.
int ArrayToBytes(std::string& out, const void* array, int dataType, int nElements, int nGroups,
                 int arrayOrder, int fileLayout, int columnSeparation, int fieldWidth, int fileType) {
    const size_t size = elementSize(dataType);
    std::vector<int> order;
    if (size == 0 || (array == nullptr && nElements > 0) ||
        !fileOrder(nElements, nGroups, arrayOrder, fileLayout, order))
        return kFileBadArgument;
    if (fileType != VAL_BINARY && fileType != VAL_ASCII) return kFileBadArgument;
    if (fileType == VAL_ASCII && columnSeparation != VAL_CONST_WIDTH &&
        columnSeparation != VAL_SEP_BY_COMMA && columnSeparation != VAL_SEP_BY_TAB)
        return kFileBadArgument;

    out.clear();
    if (fileType == VAL_BINARY) {
        // No separators or line ends: the native bytes of each element, one after another in file
        // order.
        out.reserve(order.size() * size);
        for (const int index : order)
            out.append(static_cast<const char*>(array) + static_cast<size_t>(index) * size, size);
        return kFileOk;
    }
    // Numbers per line: one per group for columns, nElements / nGroups for rows. Example: 6
    // elements in 2 groups as columns gives 3 lines of 2.
    const int perLine = (fileLayout == VAL_GROUPS_AS_COLUMNS) ? nGroups : nElements / nGroups;
    // A field width of 0 or less becomes 0, so constant width then puts one blank between numbers
    // and none at a line's start.
    const size_t width = fieldWidth > 0 ? static_cast<size_t>(fieldWidth) : 0;
    int column = 0;
    for (const int index : order) {
        const std::string text = formatElement(array, dataType, index);
        if (columnSeparation == VAL_CONST_WIDTH) {
            // The width is a minimum: a longer number is written whole, and columns stay apart.
            if (column > 0 && text.size() >= width) out += ' ';
            if (text.size() < width) out.append(width - text.size(), ' ');
        } else if (column > 0) {
            out += (columnSeparation == VAL_SEP_BY_COMMA) ? ',' : '\t';
        }
        out += text;
        // Every line ends with "\r\n", the last one too, because nElements is a multiple of
        // perLine.
        if (++column == perLine) {
            out += "\r\n";
            column = 0;
        }
    }
    return kFileOk;
}

int ArrayToFile(const std::string& path, const void* array, int dataType, int nElements, int nGroups,
                int arrayOrder, int fileLayout, int columnSeparation, int fieldWidth, int fileType,
                int fileAction) {
    if (path.empty()) return kFileBadArgument;
    if (fileAction != VAL_TRUNCATE && fileAction != VAL_APPEND) return kFileBadArgument;
    std::string out;
    // The bytes are built in full before the file is opened, so an argument error never truncates
    // or touches an existing file.
    if (const int r = ArrayToBytes(out, array, dataType, nElements, nGroups, arrayOrder, fileLayout,
                                   columnSeparation, fieldWidth, fileType);
        r != kFileOk)
        return r;

    FILE* f = std::fopen(path.c_str(), fileAction == VAL_APPEND ? "ab" : "wb");
    if (f == nullptr) return kFileOpenError;
    // An empty result still creates or empties the file. fclose runs even after a failed fwrite,
    // and its own failure (flushing buffered data) also counts as an I/O error.
    const bool written = out.empty() || std::fwrite(out.data(), 1, out.size(), f) == out.size();
    const bool closed = std::fclose(f) == 0;
    return (written && closed) ? kFileOk : kFileIoError;
}

int FileToArray(const std::string& path, void* array, int dataType, int nElements, int nGroups,
                int arrayOrder, int fileLayout, int fileType) {
    const size_t size = elementSize(dataType);
    std::vector<int> order;
    if (size == 0 || (array == nullptr && nElements > 0) || path.empty() ||
        !fileOrder(nElements, nGroups, arrayOrder, fileLayout, order))
        return kFileBadArgument;
    if (fileType != VAL_BINARY && fileType != VAL_ASCII) return kFileBadArgument;

    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return kFileOpenError;

    int count = 0;
    if (fileType == VAL_BINARY) {
        std::vector<char> element(size);
        // Only whole elements are stored. A trailing partial element is neither stored nor
        // counted.
        while (count < nElements && std::fread(element.data(), 1, size, f) == size) {
            std::memcpy(static_cast<char*>(array) + static_cast<size_t>(order[count]) * size, element.data(),
                        size);
            ++count;
        }
    } else {
        std::string token;
        int c = 0;
        while (count < nElements) {
            // Skip separators, then take one token.
            do {
                c = std::getc(f);
            } while (c != EOF && isSeparator(c));
            if (c == EOF) break;
            token.clear();
            bool tooLong = false;
            while (c != EOF && !isSeparator(c)) {
                // The token is cut off after 401 characters and reading stops there; that element
                // is not counted.
                if (token.size() > 400) {  // no number is this long: this is text
                    tooLong = true;
                    break;
                }
                token += static_cast<char>(c);
                c = std::getc(f);
            }
            // Reading stops at the first bad token. The elements before it stay stored, and the
            // count tells how many.
            if (tooLong || !storeToken(token, array, dataType, order[count])) break;
            ++count;
        }
    }
    std::fclose(f);
    // May be less than nElements. The fclose result is not checked for a read.
    return count;
}

}  // namespace plat
