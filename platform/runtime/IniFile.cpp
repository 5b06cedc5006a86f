#include "runtime/IniFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/Exception.h"
#include "runtime/Format.h"
#include "runtime/Paths.h"

namespace rtl {

bool equalsNoCaseByByte(std::string_view a, std::string_view b) {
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

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool isRegularFile(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

[[noreturn]] void throwTooLarge(const std::string& path, std::int64_t size) {
    throw Exception(format("File '%s' is too large: %d bytes, the limit is %d", fullPath(path), size,
                           static_cast<std::int64_t>(IniFile::kMaxFileSize)));
}

}  // namespace

std::optional<IniFile> IniFile::load(const std::string& path) {
    // Only a regular file is opened at all: a FIFO would wait for a writer, and a device such as
    // /dev/zero never ends.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    if (static_cast<std::uint64_t>(info.st_size) > kMaxFileSize) throwTooLarge(path, info.st_size);
    // Should the path have turned into a FIFO since, O_NONBLOCK keeps the open from waiting, and
    // the second look at what was opened turns it down.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0 || !isRegularFile(file.get())) return std::nullopt;

    std::string text;
    char chunk[16384];
    for (;;) {
        const ssize_t n = ::read(file.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
        // A file that grew after the size was taken is still read no further than the limit.
        if (text.size() > kMaxFileSize) throwTooLarge(path, static_cast<std::int64_t>(text.size()));
    }
    return parse(text);
}

IniFile IniFile::parse(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    IniFile ini;
    while (!text.empty()) {
        // CR LF, LF and a lone CR all end a line, so no value runs on into the next line.
        const std::size_t eol = std::min(text.find_first_of("\r\n"), text.size());
        const std::string line = trimBlanks(text.substr(0, eol));
        const bool crlf = text.substr(eol).starts_with("\r\n");
        text.remove_prefix(std::min(eol + (crlf ? 2 : 1), text.size()));

        if (line.starts_with('[')) {
            const std::size_t close = line.find(']');
            ini.sections_.push_back({trimBlanks(std::string_view(line).substr(1, close - 1)), {}});
            continue;
        }
        const std::size_t eq = line.find('=');
        // Entries before the first section belong to no section and cannot be asked for.
        if (line.starts_with(';') || line.starts_with('#') || eq == std::string::npos || ini.sections_.empty())
            continue;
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
