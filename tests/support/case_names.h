// Names and printouts of the cases of parameterised tests. A test's name must be the same in every
// build and unique within its suite, and a failure must show the case's values readably: a number
// is written as the shortest text that reads back as it (65535.99 and 65536 stay apart), the same in
// every locale, and a name holds letters, digits and '_' only.
#pragma once

#include <charconv>
#include <string>
#include <string_view>

namespace testsupport {

// The shortest text that reads back as `v`: "65535.99", "-2e-07", "inf", "nan".
inline std::string NumberText(double v) {
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    return std::string(buf, end);
}

// `v` as a part of a test name: "65535_99", "minus2eminus07", "minus_inf".
inline std::string NumberName(double v) {
    std::string name;
    for (const char c : NumberText(v)) {
        if (c == '-')
            name += "minus";
        else if (c == '.')
            name += '_';
        else if (c != '+')
            name += c;
    }
    if (name == "minusinf") return "minus_inf";
    return name;
}

// A text as a part of a test name: ASCII letters and digits are kept, a blank becomes '_', and every
// other byte is spelt out, so that texts differing only in signs or blanks keep different names
// ("-1.5" gives "minus1dot5", "\"3\"" gives "quote3quote", "  42" gives "__42"); "" gives "empty".
inline std::string TextName(std::string_view text) {
    if (text.empty()) return "empty";
    std::string name;
    for (const char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            name += c;
            continue;
        }
        switch (c) {
            case ' ':
                name += '_';
                break;
            case '-':
                name += "minus";
                break;
            case '+':
                name += "plus";
                break;
            case '.':
                name += "dot";
                break;
            case ',':
                name += "comma";
                break;
            case '"':
                name += "quote";
                break;
            default: {
                static const char hex[] = "0123456789ABCDEF";
                const auto u = static_cast<unsigned char>(c);
                name += "x";
                name += hex[u >> 4];
                name += hex[u & 15];
            }
        }
    }
    return name;
}

}  // namespace testsupport
