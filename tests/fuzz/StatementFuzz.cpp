// The parameter parsing of statement texts. Each mark ":NAME" becomes one "?" and nothing else
// changes length; the names are the marks without repeats, in order of first appearance; and the
// text sent to the server holds no mark any more.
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

    const dbx::ParsedStatement again = dbx::parseStatement(parsed.serverSql);
    FUZZ_CHECK(again.marks.empty());
    FUZZ_CHECK(again.serverSql == parsed.serverSql);
    return 0;
}
