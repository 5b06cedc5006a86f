// The INI reader on any bytes: what it finds has no blanks at either end and no line end inside,
// a key holds no "=", the first line with a key is the one that counts, and letter case does not
// matter in a section's name.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Check.h"
#include "runtime/IniFile.h"

namespace {

// The names in brackets at the starts of lines: the sections worth asking for.
std::vector<std::string> bracketedNames(std::string_view text) {
    std::vector<std::string> names;
    for (std::size_t start = 0; start < text.size() && names.size() < 64;) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        const std::string line = rtl::trimBlanks(text.substr(start, end - start));
        if (line.starts_with('[')) names.push_back(rtl::trimBlanks(line.substr(1, line.find(']') - 1)));
        start = end + 1;
    }
    return names;
}

bool isAscii(const std::string& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const rtl::IniFile ini = rtl::IniFile::parse(text);
    for (const std::string& name : bracketedNames(text)) {
        const rtl::IniLines lines = ini.section(name);
        for (const auto& [key, value] : lines) {
            FUZZ_CHECK(key == rtl::trimBlanks(key) && value == rtl::trimBlanks(value));
            // CR LF, LF and a lone CR all end a line: no key or value runs on into the next one.
            FUZZ_CHECK(key.find_first_of("\r\n") == std::string::npos && value.find_first_of("\r\n") == std::string::npos);
            FUZZ_CHECK(key.find('=') == std::string::npos);
            std::string first;
            for (const auto& [k, v] : lines) {
                if (rtl::equalsNoCase(k, key)) {
                    first = v;
                    break;
                }
            }
            FUZZ_CHECK(ini.value(name, key) == first);
        }
        // A Big5 name's trail bytes are compared exactly, so only an ASCII name is changed here.
        if (isAscii(name)) FUZZ_CHECK(ini.section(upper(name)) == lines);
    }
    return 0;
}
