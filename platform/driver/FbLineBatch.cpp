#include "FbLineBatch.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace dbxfb {

using dbxdrv::Value;

namespace {

// Eight lines make one round trip out of eight; more gain little and cost a longer prepare.
constexpr std::size_t kLinesPerBlock = 8;
// Well inside what a statement's text may hold, and a message of the declared types. A message
// of texts sent in other lengths may come out larger; should the server refuse it, the lines go
// one by one.
constexpr std::size_t kBlockMessageBytes = 32768;
constexpr std::size_t kBlockTextBytes = 60000;
constexpr int kBlockDialect = 3;

// The block's parameters are named with this prefix, which the insert's text must not use.
constexpr std::string_view kNamePrefix = "L$";

bool isNameByte(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$' ||
           c >= 0x80;
}

// The insert's text cut at its parameter marks; nothing when it holds what would read otherwise
// inside a block: a colon (a block's variable), a semicolon (the end of a block's statement), the
// prefix of the block's names, alternative quoting, or an unclosed quote or comment.
std::optional<std::vector<std::string>> piecesBetweenMarks(const std::string& sql) {
    std::vector<std::string> pieces(1);
    std::size_t i = 0;
    auto copyThrough = [&](std::string_view end) {
        const std::size_t stop = sql.find(end, i);
        if (stop == std::string::npos) return false;
        pieces.back().append(sql, i, stop + end.size() - i);
        i = stop + end.size();
        return true;
    };
    while (i < sql.size()) {
        const char c = sql[i];
        const std::string_view rest = std::string_view(sql).substr(i);
        if (c == '\'' || c == '"') {
            // A doubled quote inside reads as the end of one run and the start of the next.
            pieces.back() += c;
            ++i;
            if (!copyThrough(std::string_view(&c, 1))) return std::nullopt;
        } else if (rest.starts_with("--")) {
            if (!copyThrough("\n")) {
                pieces.back().append(rest);
                i = sql.size();
            }
        } else if (rest.starts_with("/*")) {
            if (!copyThrough("*/")) return std::nullopt;
        } else if (c == ':' || c == ';') {
            return std::nullopt;
        } else if ((c == 'q' || c == 'Q') && rest.size() > 1 && rest[1] == '\'' &&
                   (i == 0 || !isNameByte(static_cast<unsigned char>(sql[i - 1])))) {
            return std::nullopt;
        } else if (rest.size() > 1 && (c | 0x20) == (kNamePrefix[0] | 0x20) && rest[1] == kNamePrefix[1]) {
            return std::nullopt;
        } else if (c == '?') {
            pieces.emplace_back();
            ++i;
        } else {
            pieces.back() += c;
            ++i;
        }
    }
    return pieces;
}

struct Charset {
    unsigned id;
    const char* name;
    unsigned bytesPerCharacter;
};

constexpr Charset kCharsets[] = {{CharsetNone, "NONE", 1}, {1, "OCTETS", 1}, {2, "ASCII", 1},
                                 {3, "UNICODE_FSS", 3},   {4, "UTF8", 4},   {CharsetBig5, "BIG_5", 2}};

std::optional<std::string> exactType(const char* integer, int precision, int scale) {
    if (scale == 0) return integer;
    if (scale > 0 || -scale > precision) return std::nullopt;
    return "NUMERIC(" + std::to_string(precision) + "," + std::to_string(-scale) + ")";
}

// The declaration of a block parameter of exactly field's type; nothing for a type it leaves out.
std::optional<std::string> declaredType(const Field& field) {
    switch (field.type) {
    case SQL_VARYING:
    case SQL_TEXT: {
        const auto* charset = std::find_if(std::begin(kCharsets), std::end(kCharsets),
                                           [&](const Charset& c) { return c.id == field.charset; });
        if (charset == std::end(kCharsets) || field.length % charset->bytesPerCharacter != 0) return std::nullopt;
        return std::string(field.type == SQL_VARYING ? "VARCHAR(" : "CHAR(") +
               std::to_string(field.length / charset->bytesPerCharacter) + ") CHARACTER SET " + charset->name;
    }
    case SQL_SHORT: return exactType("SMALLINT", 4, field.scale);
    case SQL_LONG: return exactType("INTEGER", 9, field.scale);
    case SQL_INT64: return exactType("BIGINT", 18, field.scale);
    case SQL_FLOAT: return "FLOAT";
    case SQL_DOUBLE: return "DOUBLE PRECISION";
    case SQL_TYPE_DATE: return "DATE";
    case SQL_TYPE_TIME: return "TIME";
    case SQL_TIMESTAMP: return "TIMESTAMP";
    case SQL_BOOLEAN: return "BOOLEAN";
    default: return std::nullopt;
    }
}

// EXECUTE BLOCK (L$0 <type> = ?, ...) AS BEGIN <insert>; ... END, with lines copies of the
// insert, each reading its own parameters.
std::string blockText(const std::vector<std::string>& pieces, const std::vector<std::string>& types,
                      std::size_t lines) {
    std::string declarations, body;
    for (std::size_t line = 0; line < lines; ++line) {
        for (std::size_t j = 0; j < types.size(); ++j) {
            const std::string name = std::string(kNamePrefix) + std::to_string(line * types.size() + j);
            declarations += (declarations.empty() ? "" : ",\n") + name + " " + types[j] + " = ?";
            body += pieces[j] + ":" + name;
        }
        // On a line of its own: the insert may end in a line comment.
        body += pieces.back() + "\n;\n";
    }
    return "EXECUTE BLOCK (" + declarations + ")\nAS BEGIN\n" + body + "END";
}

bool sameType(const Field& a, const Field& b) {
    return a.type == b.type && a.scale == b.scale && a.length == b.length && a.charset == b.charset;
}

}  // namespace

std::shared_ptr<LineBatch> LineBatch::forInsert(const Client& client, std::shared_ptr<StatementHandle> insert,
                                                const std::string& sql, const std::vector<Field>& declared,
                                                int dialect) {
    if (dialect != kBlockDialect || declared.empty()) return nullptr;
    const auto pieces = piecesBetweenMarks(sql);
    if (!pieces || pieces->size() != declared.size() + 1) return nullptr;
    std::vector<std::string> types;
    unsigned lineMessageBytes = 0;
    for (const Field& field : declared) {
        auto type = declaredType(field);
        if (!type) return nullptr;
        types.push_back(std::move(*type));
        lineMessageBytes = std::max(lineMessageBytes, field.nullOffset + 2);
    }
    std::size_t lines = std::min<std::size_t>(kLinesPerBlock, kBlockMessageBytes / lineMessageBytes);
    for (; lines >= 2; --lines) {
        std::string text = blockText(*pieces, types, lines);
        if (text.size() <= kBlockTextBytes)
            return std::make_shared<LineBatch>(client, std::move(insert), declared, std::move(text), lines);
    }
    return nullptr;
}

LineBatch::LineBatch(const Client& client, std::shared_ptr<StatementHandle> insert, std::vector<Field> declared,
                     std::string blockSql, std::size_t linesPerBlock)
    : client_(client), insert_(std::move(insert)), declared_(std::move(declared)), blockSql_(std::move(blockSql)),
      linesPerBlock_(linesPerBlock), values_(linesPerBlock * declared_.size()), status_(client.master) {}

bool LineBatch::add(std::span<const Value> values, unsigned textCharset) {
    lineLayout_.fit(client_, values, textCharset, declared_);
    std::copy(values.begin(), values.end(), values_.begin() + static_cast<std::ptrdiff_t>(held_ * declared_.size()));
    return ++held_ == linesPerBlock_;
}

void LineBatch::send(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction, unsigned textCharset) {
    const std::size_t lines = std::exchange(held_, 0);
    const bool whole = lines == linesPerBlock_ && !blocksFail_;
    if (whole && runBlock(attachment, transaction, textCharset)) return;
    const std::size_t count = declared_.size();
    for (std::size_t line = 0; line < lines; ++line)
        runAlone(transaction, textCharset, std::span<const Value>(values_).subspan(line * count, count));
    if (whole) giveUpBlocks();
}

void LineBatch::giveUpBlocks() {
    blocksFail_ = true;
    block_.reset();
}

bool LineBatch::runBlock(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                         unsigned textCharset) {
    try {
        if (!block_) prepareBlock(attachment, transaction);
        if (blocksFail_) return false;
        blockLayout_.fit(client_, values_, textCharset, blockDeclared_);
        blockLayout_.write(values_, message_);
        block_->execute(&status_, transaction, blockLayout_.metadata(), message_.data(), nullptr, nullptr);
        return true;
    } catch (const Firebird::FbException&) {
        // Undone whole: its lines are run one by one, each with its own outcome.
        return false;
    }
}

void LineBatch::prepareBlock(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction) {
    block_ = StatementHandle(&client_, attachment->prepare(&status_, transaction, static_cast<unsigned>(blockSql_.size()),
                                                           blockSql_.c_str(), static_cast<unsigned>(kBlockDialect),
                                                           Firebird::IStatement::PREPARE_PREFETCH_METADATA));
    Metadata input(&client_, block_->getInputMetadata(&status_));
    blockDeclared_ = fieldsOf(client_, input.get());
    // The server must have taken every parameter in the insert's own type, or a value could
    // convert otherwise than the insert would convert it.
    bool same = blockDeclared_.size() == values_.size();
    for (std::size_t i = 0; same && i < blockDeclared_.size(); ++i)
        same = sameType(blockDeclared_[i], declared_[i % declared_.size()]);
    if (!same) giveUpBlocks();
}

void LineBatch::runAlone(Firebird::ITransaction* transaction, unsigned textCharset, std::span<const Value> line) {
    lineLayout_.fit(client_, line, textCharset, declared_);
    lineLayout_.write(line, message_);
    (*insert_)->execute(&status_, transaction, lineLayout_.metadata(), message_.data(), nullptr, nullptr);
}

}  // namespace dbxfb
