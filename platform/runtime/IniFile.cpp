/*
 * Reads INI text into sections of key and value lines, kept in file order with repeats. Parsing
 * only splits and trims; names are matched later, ignoring ASCII case, when a lookup scans the
 * sections. The text's bytes are kept in their own encoding throughout.
 */
#include "runtime/IniFile.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace rtl {

// Only A-Z are folded: "Port" equals "PORT", but the Big5 pairs A4 41 and A4 61 are different
// characters and stay unequal.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (lower(ca) != lower(cb)) return false;
        // The byte after a Big5 lead byte is part of that character, even when it looks like an
        // ASCII letter: compare it exactly.
        if (ca >= 0x81 && i + 1 < a.size()) {
            ++i;
            if (a[i] != b[i]) return false;
        }
    }
    return true;
}

// Drops control characters as well as spaces. The comparison is unsigned, as a signed char would
// make Big5 bytes negative and trim them too.
std::string trimBlanks(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
    return std::string(text);
}

std::optional<IniFile> IniFile::load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // Only a file that cannot be opened gives no result; an empty one gives an IniFile without
    // sections.
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str());
}

IniFile IniFile::parse(std::string_view text) {
    // With a UTF-8 byte order mark left in place, the first line would not start with "[" and its
    // section would be lost.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    IniFile ini;
    while (!text.empty()) {
        const std::size_t eol = std::min(text.find('\n'), text.size());
        const std::string line = trimBlanks(text.substr(0, eol));  // also drops the CR of CR LF
        // The last line may lack a newline; eol + 1 would then reach past the end.
        text.remove_prefix(std::min(eol + 1, text.size()));

        if (line.starts_with('[')) {
            const std::size_t close = line.find(']');
            // Without a "]" the count is huge and substr stops at the line's end, so "[Main" still
            // opens section "Main".
            ini.sections_.push_back({trimBlanks(std::string_view(line).substr(1, close - 1)), {}});
            continue;
        }
        const std::size_t eq = line.find('=');
        // Entries before the first section belong to no section and cannot be asked for.
        if (line.starts_with(';') || line.starts_with('#') || eq == std::string::npos || ini.sections_.empty())
            continue;
        // The first "=" splits, so "a=b=c" gives key "a" and value "b=c".
        ini.sections_.back().lines.emplace_back(trimBlanks(line.substr(0, eq)), trimBlanks(line.substr(eq + 1)));
    }
    return ini;
}

// Joins all sections of that name, repeated keys included; empty when there is none.
IniLines IniFile::section(std::string_view name) const {
    IniLines lines;
    for (const Section& s : sections_)
        if (equalsNoCase(s.name, name)) lines.insert(lines.end(), s.lines.begin(), s.lines.end());
    return lines;
}

// The first match in file order wins, but a key missing from one section is still sought in later
// ones of the same name. A key with nothing after "=" gives an empty string, not nullopt.
std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
    for (const Section& s : sections_) {
        if (!equalsNoCase(s.name, section)) continue;
        for (const auto& [k, v] : s.lines)
            if (equalsNoCase(k, key)) return v;
    }
    return std::nullopt;
}

}  // namespace rtl
