// INI files as the database layer's connections and drivers files use them: "[section]" lines,
// "key=value" lines with the blanks around key and value removed. CR LF, LF and a lone CR each
// end a line. Sections and keys are found without regard to letter case; the first line with a
// key counts. Lines starting with ";" or "#", and lines without "=", are not entries.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rtl {

using IniLines = std::vector<std::pair<std::string, std::string>>;

class IniFile {
public:
    // The largest file that load() reads; these files hold a few dozen short lines.
    static constexpr std::size_t kMaxFileSize = 1 << 20;

    // Empty when there is no regular file to read at path (missing, unreadable, a directory, a
    // device, a FIFO: none of them is waited on). A file over kMaxFileSize throws an
    // rtl::Exception naming it, before anything of it is read.
    static std::optional<IniFile> load(const std::string& path);
    static IniFile parse(std::string_view text);

    // The entries of a section in file order (none when the section is missing). A section
    // that appears twice contributes both runs, in file order.
    IniLines section(std::string_view name) const;
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

private:
    struct Section {
        std::string name;
        IniLines lines;
    };
    std::vector<Section> sections_;
};

// Letter case aside, with the byte after a Big5 lead byte compared exactly. Names are looked up
// by it for every copied field: the usual case, the same bytes, is settled without a call.
bool equalsNoCaseByByte(std::string_view a, std::string_view b);
inline bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a == b || equalsNoCaseByByte(a, b));
}
std::string trimBlanks(std::string_view text);  // removes bytes <= 0x20 at both ends

}  // namespace rtl
