/*
 * Runs the provider's dataset for a client and hands back all rows with their columns in one
 * packet. Both public calls go through source(), which first puts the client's statement and
 * parameters into the shared dataset, where they stay. Where the statement has no ORDER BY of its
 * own, GetRecords sorts the rows by the source table's primary key if it can.
 */
#include "data/Provider.h"

#include <algorithm>
#include <cctype>

#include "runtime/Exception.h"
#include "runtime/Format.h"
#include "runtime/IniFile.h"

namespace dbx {

namespace {

// The one table every column comes from, or empty.
std::string sourceTable(const std::vector<dbxdrv::ColumnInfo>& columns) {
    if (columns.empty()) return {};
    const std::string& table = columns.front().relation;
    // A single column with another relation is enough to give up, since one table's key would not
    // order such rows.
    for (const auto& c : columns)
        if (c.relation != table) return {};
    return table;
}

std::vector<int> keyColumns(const std::vector<dbxdrv::ColumnInfo>& columns, const std::vector<std::string>& key) {
    std::vector<int> indexes;
    for (const auto& part : key) {
        auto it = std::find_if(columns.begin(), columns.end(),
                               [&](const dbxdrv::ColumnInfo& c) { return rtl::equalsNoCase(c.name, part); });
        // The key counts only as a whole: if one part is not among the columns, the result is
        // empty and no sorting takes place.
        if (it == columns.end()) return {};
        indexes.push_back(static_cast<int>(it - columns.begin()));
    }
    return indexes;
}

// Relies on NULL and text being the first two alternatives of dbxdrv::Value.
bool isNumber(const dbxdrv::Value& v) { return v.index() >= 2; }

struct NumberOf {
    long double operator()(double d) const { return d; }
    long double operator()(std::int32_t i) const { return i; }
    long double operator()(std::int16_t i) const { return i; }
    long double operator()(std::int64_t i) const { return static_cast<long double>(i); }
    long double operator()(dbxdrv::Decimal d) const {
        long double n = static_cast<long double>(d.digits);
        // Digits 1234 with scale 2 are divided by ten twice and give 12.34.
        for (int i = 0; i < d.scale; ++i) n /= 10;
        return n;
    }
    // std::visit needs an overload for NULL and text too; compareValues does not call numberOf for
    // them.
    long double operator()(const auto&) const { return 0; }
};

long double numberOf(const dbxdrv::Value& v) { return std::visit(NumberOf{}, v); }

// Numbers compare by value across types, so integer 2 equals decimal 2.0. Otherwise the
// alternative's index decides, which puts NULL first, and two texts compare byte by byte.
int compareValues(const dbxdrv::Value& a, const dbxdrv::Value& b) {
    if (isNumber(a) && isNumber(b)) {
        long double x = numberOf(a), y = numberOf(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (a.index() != b.index()) return a.index() < b.index() ? -1 : 1;
    if (const auto* s = std::get_if<std::string>(&a)) return s->compare(std::get<std::string>(b));
    return 0;
}

}  // namespace

// Looks for ORDER followed by BY outside parentheses, so the one in "SELECT A FROM (SELECT A FROM
// T ORDER BY A) X" does not count. Literals and quoted names are skipped whole.
bool hasOrderBy(std::string_view sql) {
    int depth = 0;
    bool afterOrder = false;
    std::size_t i = 0;
    while (i < sql.size()) {
        char c = sql[i];
        if (c == '\'' || c == '"') {
            std::size_t end = sql.find(c, i + 1);
            i = end == std::string_view::npos ? sql.size() : end + 1;
            afterOrder = false;
        } else if (sql.substr(i, 2) == "--") {
            // Comments leave afterOrder as it is, so ORDER and BY are still matched with a comment
            // between them.
            std::size_t end = sql.find('\n', i);
            i = end == std::string_view::npos ? sql.size() : end + 1;
        } else if (sql.substr(i, 2) == "/*") {
            std::size_t end = sql.find("*/", i);
            i = end == std::string_view::npos ? sql.size() : end + 2;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t start = i;
            while (i < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_')) ++i;
            std::string_view word = sql.substr(start, i - start);
            // Tested before afterOrder is updated, because the flag must still describe the
            // previous word. Words are read whole, so ORDER_ID is not taken for ORDER.
            if (depth == 0 && afterOrder && rtl::equalsNoCase(word, "BY")) return true;
            afterOrder = depth == 0 && rtl::equalsNoCase(word, "ORDER");
        } else {
            if (c == '(') ++depth;
            if (c == ')') --depth;
            if (!std::isspace(static_cast<unsigned char>(c))) afterOrder = false;
            ++i;
        }
    }
    return false;
}

void sortRows(std::vector<std::vector<dbxdrv::Value>>& rows, const std::vector<int>& keys) {
    // Rows with equal keys keep the order in which they arrived. Earlier entries of keys weigh
    // more, and every row must hold all these columns.
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        for (int k : keys) {
            auto column = static_cast<std::size_t>(k);
            if (int c = compareValues(a[column], b[column]); c != 0) return c < 0;
        }
        return false;
    });
}

TSQLDataSet& TDataSetProvider::source(const std::string& commandText, TParams& params) {
    if (!DataSet) throw rtl::Exception(rtl::format("%s: Missing DataSet property", name()));
    if (!commandText.empty()) {
        if (!(Options & poAllowCommandText))
            throw rtl::Exception(rtl::format("%s: Dynamic SQL not allowed", name()));
        if (DataSet->CommandText() != commandText) DataSet->SetCommandText(commandText);
    }
    // Copied after the text is set, as the parameter list follows the statement's marks. Value and
    // type are both taken over, and names the statement does not use are skipped.
    for (int i = 0; i < params.Count(); ++i)
        if (TParam* target = DataSet->Params().FindParam(params[i].Name())) *target = params[i];
    return *DataSet;
}

std::vector<dbxdrv::ColumnInfo> TDataSetProvider::Describe(const std::string& commandText, TParams& params) {
    return source(commandText, params).Describe();
}

DataPacket TDataSetProvider::GetRecords(const std::string& commandText, TParams& params) {
    TSQLDataSet& dataset = source(commandText, params);
    DataPacket packet;
    try {
        dataset.Open();
        packet.columns = dataset.Describe();
        for (; !dataset.Eof(); dataset.Next()) packet.rows.push_back(dataset.TakeRow());
    } catch (...) {
        // The dataset is shared by later calls, so it is closed before the error goes on.
        dataset.Close();
        throw;
    }
    dataset.Close();
    // Rows from several tables, or without the full key among their columns, stay in the server's
    // order.
    if (!hasOrderBy(dataset.StatementText())) {
        std::string table = sourceTable(packet.columns);
        if (!table.empty()) {
            auto keys = keyColumns(packet.columns, dataset.SQLConnection()->primaryKey(table));
            if (!keys.empty()) sortRows(packet.rows, keys);
        }
    }
    return packet;
}

}  // namespace dbx
