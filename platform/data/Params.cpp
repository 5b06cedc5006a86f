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

TFieldType typeOf(const rtl::Variant& v) {
    static constexpr TFieldType types[] = {ftUnknown, ftString, ftFloat, ftInteger, ftSmallint};
    return types[v.index()];
}

std::string textOf(const rtl::Variant& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* d = std::get_if<double>(&v)) return rtl::floatToText(*d);
    if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    return std::to_string(std::get<std::int16_t>(v));
}

std::int32_t wholeOf(const rtl::Variant& v, const char* target) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
    if (const auto* s = std::get_if<std::int16_t>(&v)) return *s;
    double d = rtl::varToDouble(v);
    double r = std::nearbyint(d);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw rtl::Exception(rtl::format("Could not convert variant of type (%s) into type (%s)",
                                         rtl::variantTypeName(v), target));
    return static_cast<std::int32_t>(r);
}

bool isNameByte(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

}  // namespace

void TParam::SetValue(rtl::Variant value) {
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

dbxdrv::Value TParam::bound() const {
    if (dataType_ == ftUnknown) throw rtl::Exception(rtl::format("No value for parameter '%s'", name_));
    if (rtl::isNull(value_)) return std::monostate{};
    switch (dataType_) {
        case ftString: return textOf(value_);
        case ftFloat: return rtl::varToDouble(value_);
        case ftInteger: return wholeOf(value_, "Integer");
        case ftSmallint: {
            std::int32_t w = wholeOf(value_, "SmallInt");
            if (w < -32768 || w > 32767)
                throw rtl::Exception(rtl::format("Could not convert variant of type (%s) into type (SmallInt)",
                                                 rtl::variantTypeName(value_)));
            return static_cast<std::int16_t>(w);
        }
        case ftUnknown: break;
    }
    return std::monostate{};
}

TParam* TParams::FindParam(std::string_view name) {
    const std::size_t count = params_.size();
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

void TParams::rebuild(const std::vector<std::string>& names) {
    next_ = 0;
    // Without old parameters to keep, the list is refilled in place: a statement built afresh
    // for every copied line costs no new list.
    if (params_.empty() || names.empty()) {
        params_.clear();
        for (const auto& name : names) params_.emplace_back(name);
        return;
    }
    std::vector<TParam> rebuilt;
    rebuilt.reserve(names.size());
    for (const auto& name : names) {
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
            out.serverSql += c;
            ++i;
            copyUntil(std::string_view(&c, 1));
        } else if (sql.substr(i, 2) == "--") {
            copyUntil("\n");
        } else if (sql.substr(i, 2) == "/*") {
            copyUntil("*/");
        } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
            out.serverSql += "::";
            i += 2;
        } else if (c == ':' && i + 1 < sql.size() && isNameByte(static_cast<unsigned char>(sql[i + 1]))) {
            std::size_t start = ++i;
            while (i < sql.size() && isNameByte(static_cast<unsigned char>(sql[i]))) ++i;
            std::string name(sql.substr(start, i - start));
            auto known = std::find_if(out.names.begin(), out.names.end(),
                                      [&](const std::string& n) { return rtl::equalsNoCase(n, name); });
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

std::vector<dbxdrv::Value> bindValues(const ParsedStatement& statement, const TParams& params) {
    if (params.Count() != static_cast<int>(statement.names.size()))
        throw std::logic_error("the parameter list does not follow the statement");
    // Every parameter is bound in list order before anything goes to the server.
    std::vector<dbxdrv::Value> byParam;
    byParam.reserve(statement.names.size());
    for (int i = 0; i < params.Count(); ++i) byParam.push_back(params[i].bound());
    // Each name written once, in list order: the values are the marks' already.
    if (statement.marks.size() == statement.names.size()) return byParam;
    std::vector<dbxdrv::Value> values;
    values.reserve(statement.marks.size());
    for (std::size_t name : statement.markNames) values.push_back(byParam[name]);
    return values;
}

}  // namespace dbx
