// The parameter parsing of statement texts. Each mark ":NAME" becomes one "?" and nothing else
// changes length; the names are the marks without repeats, in order of first appearance, and each
// mark points at its own name; the text sent to the server holds no mark any more; and a line
// added after a line end takes no mark away from the lines before it, which a statement built
// line by line relies on.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Check.h"
#include "data/Params.h"
#include "runtime/IniFile.h"

namespace {

std::vector<std::string> withoutRepeats(const std::vector<std::string>& marks) {
    std::vector<std::string> names;
    for (const std::string& mark : marks) {
        bool known = false;
        for (const std::string& name : names) known = known || rtl::equalsNoCase(name, mark);
        if (!known) names.push_back(mark);
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view sql(reinterpret_cast<const char*>(data), size);
    const dbx::ParsedStatement parsed = dbx::parseStatement(sql);

    std::size_t markLengths = 0;
    for (const std::string& mark : parsed.marks) {
        FUZZ_CHECK(!mark.empty());
        markLengths += mark.size();
    }
    FUZZ_CHECK(sql.size() - parsed.serverSql.size() == markLengths);
    FUZZ_CHECK(parsed.names == withoutRepeats(parsed.marks));
    FUZZ_CHECK(parsed.markNames.size() == parsed.marks.size());
    for (std::size_t i = 0; i < parsed.marks.size(); ++i)
        FUZZ_CHECK(parsed.markNames[i] < parsed.names.size() &&
                   rtl::equalsNoCase(parsed.names[parsed.markNames[i]], parsed.marks[i]));

    // The input taken as two lines, split at its middle.
    const std::string first = std::string(sql.substr(0, sql.size() / 2)) + "\r\n";
    const std::string both = first + std::string(sql.substr(sql.size() / 2)) + "\r\n";
    const std::vector<std::string> before = dbx::parseStatement(first).marks;
    const std::vector<std::string> after = dbx::parseStatement(both).marks;
    FUZZ_CHECK(after.size() >= before.size() && std::equal(before.begin(), before.end(), after.begin()));

    const dbx::ParsedStatement again = dbx::parseStatement(parsed.serverSql);
    FUZZ_CHECK(again.marks.empty());
    FUZZ_CHECK(again.serverSql == parsed.serverSql);
    return 0;
}
