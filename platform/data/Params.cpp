/*
 * Turns ":NAME" marks into "?" and lines up typed values behind them for the driver.
 * parseStatement yields the server text and the distinct names, TParams::rebuild makes the list
 * from those names, and once callers have filled it bindValues converts each parameter and spreads
 * the results over the marks. List and statement are linked by position alone, so the list has to
 * be rebuilt before binding whenever the names change.
 */
#include "data/Params.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "runtime/Exception.h"
#include "runtime/Format.h"
#include "runtime/IniFile.h"
#include "runtime/NumberText.h"

namespace dbx {

namespace {

// Indexed by the variant's alternative, so the table has to keep the order of rtl::Variant; a new
// alternative without an entry here would read past the end.
TFieldType typeOf(const rtl::Variant& v) {
    static constexpr TFieldType types[] = {ftUnknown, ftString, ftFloat, ftInteger, ftSmallint};
    return types[v.index()];
}

void writeText(const rtl::Variant& v, dbxdrv::Value& out) {
    if (const auto* s = std::get_if<std::string>(&v)) {
        if (auto* room = std::get_if<std::string>(&out))
            room->assign(*s);
        else
            out = *s;
    } else if (const auto* d = std::get_if<double>(&v)) {
        out = rtl::floatToText(*d);
    } else if (const auto* i = std::get_if<std::int32_t>(&v)) {
        out = std::to_string(*i);
    } else {
        out = std::to_string(std::get<std::int16_t>(v));
    }
}

std::int32_t wholeOf(const rtl::Variant& v, const char* target) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
    if (const auto* s = std::get_if<std::int16_t>(&v)) return *s;
    double d = rtl::varToDouble(v);
    // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    // The negated range test also catches NaN, and it must precede the cast, which is undefined
    // for a double out of range.
    double r = std::nearbyint(d);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw rtl::Exception(rtl::format("Could not convert variant of type (%s) into type (%s)",
                                         rtl::variantTypeName(v), target));
    return static_cast<std::int32_t>(r);
}

// Bytes from 0x80 up count as name bytes, so a multi-byte UTF-8 letter is not cut in two.
bool isNameByte(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

}  // namespace

void TParam::SetValue(rtl::Variant value) {
    // A type once set stays until Clear or SetAsInteger: after SetAsInteger(5), SetValue(2.5)
    // keeps ftInteger and binds 2. The type is read before the value is moved away.
    if (dataType_ == ftUnknown) dataType_ = typeOf(value);
    value_ = std::move(value);
}

void TParam::SetAsInteger(std::int32_t value) {
    dataType_ = ftInteger;
    value_ = value;
}

void TParam::Clear() {
    dataType_ = ftUnknown;
    value_ = {};
}

void TParam::bindInto(dbxdrv::Value& out) const {
    // Tested before the null: a parameter never given a value fails, while a typed one later set
    // to NULL binds as NULL.
    if (dataType_ == ftUnknown) throw rtl::Exception(rtl::format("No value for parameter '%s'", name_));
    if (rtl::isNull(value_)) {
        out = std::monostate{};
        return;
    }
    switch (dataType_) {
        case ftString: writeText(value_, out); break;
        case ftFloat: out = rtl::varToDouble(value_); break;
        case ftInteger: out = wholeOf(value_, "Integer"); break;
        case ftSmallint: {
            // 40000 passes the 32-bit check in wholeOf and is refused here; the cast alone would
            // change the value.
            std::int32_t w = wholeOf(value_, "SmallInt");
            if (w < -32768 || w > 32767)
                throw rtl::Exception(rtl::format("Could not convert variant of type (%s) into type (SmallInt)",
                                                 rtl::variantTypeName(value_)));
            out = static_cast<std::int16_t>(w);
            break;
        }
        case ftUnknown: break;
    }
}

TParam* TParams::FindParam(std::string_view name) {
    const std::size_t count = params_.size();
    // Goes once round the list from next_: with A, B, C and A found last, B is hit at the first
    // try, while A again takes three. A next_ equal to the count wraps to 0.
    for (std::size_t tried = 0, i = next_ < count ? next_ : 0; tried < count; ++tried, i = i + 1 < count ? i + 1 : 0) {
        const std::string& candidate = params_[i].Name();
        if (candidate.size() == name.size() && rtl::equalsNoCase(candidate, name)) {
            next_ = i + 1;
            return &params_[i];
        }
    }
    return nullptr;
}

TParam& TParams::ParamByName(std::string_view name) {
    if (TParam* p = FindParam(name)) return *p;
    std::string message = rtl::format("Parameter '%s' not found", name);
    throw rtl::Exception(ownerName_.empty() ? message : rtl::format("%s: %s", ownerName_, message));
}

void TParams::clear() {
    // An already empty list leaves cleared_ alone, so clearing twice does not lose the list kept
    // aside.
    if (!params_.empty()) cleared_ = std::move(params_);
    params_.clear();
    next_ = 0;
}

void TParams::rebuild(const std::vector<std::string>& names) {
    next_ = 0;
    if (params_.empty() || names.empty()) {
        const auto named = [](const TParam& p, const std::string& name) { return p.Name() == name; };
        if (!names.empty() && std::equal(cleared_.begin(), cleared_.end(), names.begin(), names.end(), named)) {
            params_ = std::move(cleared_);
            for (TParam& p : params_) p.Clear();
        } else {
            params_.clear();
            for (const auto& name : names) params_.emplace_back(name);
        }
        cleared_.clear();
        return;
    }
    std::vector<TParam> rebuilt;
    rebuilt.reserve(names.size());
    for (const auto& name : names) {
        // Matched without regard to case; the copy keeps the old spelling along with the value and
        // type.
        TParam* old = FindParam(name);
        rebuilt.push_back(old ? *old : TParam(name));
    }
    params_ = std::move(rebuilt);
    next_ = 0;
}

ParsedStatement parseStatement(std::string_view sql) {
    ParsedStatement out;
    out.serverSql.reserve(sql.size());
    std::size_t i = 0;
    auto copyUntil = [&](std::string_view end) {
        std::size_t stop = sql.find(end, i);
        stop = stop == std::string_view::npos ? sql.size() : stop + end.size();
        out.serverSql.append(sql.substr(i, stop - i));
        i = stop;
    };
    while (i < sql.size()) {
        char c = sql[i];
        if (c == '\'' || c == '"') {
            // The opening quote is copied first, or the search would stop at it. A doubled quote
            // inside a literal ends one literal and opens the next, with the same text copied.
            out.serverSql += c;
            ++i;
            copyUntil(std::string_view(&c, 1));
        } else if (sql.substr(i, 2) == "--") {
            copyUntil("\n");
        } else if (sql.substr(i, 2) == "/*") {
            copyUntil("*/");
        } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
            // Both colons are taken together; singly, the second one in "x::date" would start a
            // parameter.
            out.serverSql += "::";
            i += 2;
        } else if (c == ':' && i + 1 < sql.size() && isNameByte(static_cast<unsigned char>(sql[i + 1]))) {
            std::size_t start = ++i;
            while (i < sql.size() && isNameByte(static_cast<unsigned char>(sql[i]))) ++i;
            std::string name(sql.substr(start, i - start));
            auto known = std::find_if(out.names.begin(), out.names.end(),
                                      [&](const std::string& n) { return rtl::equalsNoCase(n, name); });
            // For "a = :ID or b = :id or c = :N" names becomes ID, N and markNames 0, 0, 1. The
            // index is taken before push_back, which may invalidate the iterator; for a new name
            // it equals the position the name then gets.
            out.markNames.push_back(static_cast<std::size_t>(known - out.names.begin()));
            if (known == out.names.end()) out.names.push_back(name);
            out.marks.push_back(std::move(name));
            out.serverSql += '?';
        } else {
            out.serverSql += c;
            ++i;
        }
    }
    return out;
}

void bindValues(const ParsedStatement& statement, const TParams& params, std::vector<dbxdrv::Value>& values) {
    if (params.Count() != static_cast<int>(statement.names.size()))
        throw std::logic_error("the parameter list does not follow the statement");
    // Every parameter is bound in list order before anything goes to the server: a failure
    // leaves the values half written, and nothing was sent.
    values.resize(statement.marks.size());
    if (statement.marks.size() == statement.names.size()) {
        // Each name written once, in list order: the values are the marks' already.
        for (int i = 0; i < params.Count(); ++i) params[i].bindInto(values[static_cast<std::size_t>(i)]);
        return;
    }
    // With repeated names each parameter is converted once, then copied: markNames 0, 0, 1 gives
    // first, first, second.
    std::vector<dbxdrv::Value> byParam(statement.names.size());
    for (int i = 0; i < params.Count(); ++i) params[i].bindInto(byParam[static_cast<std::size_t>(i)]);
    for (std::size_t mark = 0; mark < statement.markNames.size(); ++mark) values[mark] = byParam[statement.markNames[mark]];
}

}  // namespace dbx
