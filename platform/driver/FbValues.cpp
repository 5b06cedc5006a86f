/*
 * Translates between the driver's values and the bytes of Firebird messages, in both directions.
 * For rows coming back, fieldsOf reads where each field lies, and describeColumns and decodeField
 * work from that list. For parameters, InputLayout::fit picks a shape for each value and builds
 * message metadata only when the shapes differ from the last ones; write then fills a buffer at
 * the offsets kept. write checks nothing itself, so fit must have run just before it with the same
 * values.
 */
#include "FbValues.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>

namespace dbxfb {

using dbxdrv::ColumnType;
using dbxdrv::Value;

namespace {

// Copies the bytes out instead of casting the pointer, which keeps the read defined whatever the
// alignment or the type of the buffer.
template <class T>
T readAt(const unsigned char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// T alone decides how many bytes are written, so a caller whose expression has a wider type than
// the field must name T, as write does for the null flag.
template <class T>
void writeAt(unsigned char* at, const T& value) {
    std::memcpy(at, &value, sizeof value);
}

// Expects type codes without the nullable bit, as fieldsOf leaves them. An integer type with a
// negative scale holds a decimal number, so SQL_LONG with scale -2 is BCD while with scale 0 it is
// Integer.
ColumnType columnType(const Field& field) {
    switch (field.type) {
    case SQL_VARYING:
    case SQL_TEXT: return ColumnType::String;
    case SQL_SHORT: return field.scale < 0 ? ColumnType::BCD : ColumnType::SmallInt;
    case SQL_LONG: return field.scale < 0 ? ColumnType::BCD : ColumnType::Integer;
    case SQL_INT64: return field.scale < 0 ? ColumnType::BCD : ColumnType::LargeInt;
    case SQL_DOUBLE:
    case SQL_FLOAT:
    case SQL_D_FLOAT: return ColumnType::Float;
    case SQL_TYPE_DATE: return ColumnType::Date;
    case SQL_TYPE_TIME: return ColumnType::Time;
    case SQL_TIMESTAMP: return ColumnType::DateTime;
    case SQL_BLOB: return ColumnType::Blob;
    case SQL_BOOLEAN: return ColumnType::Boolean;
    default: return ColumnType::Unknown;
    }
}

std::string dateText(Firebird::IUtil* util, ISC_DATE date) {
    unsigned year = 0, month = 0, day = 0;
    util->decodeDate(date, &year, &month, &day);
    char text[16];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u", year, month, day);
    return text;
}

// Fractions of a second are decoded but left out of the text, cut off and not rounded.
std::string timeText(Firebird::IUtil* util, ISC_TIME time) {
    unsigned hours = 0, minutes = 0, seconds = 0, fractions = 0;
    util->decodeTime(time, &hours, &minutes, &seconds, &fractions);
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", hours, minutes, seconds);
    return text;
}

// Firebird's scale is a negative power of ten, while Decimal counts the digits after the point:
// digits 12345 with scale -2 become Decimal{12345, 2}, which is 123.45. Without a scale the result
// is a 64-bit integer, however narrow the column.
Value exact(std::int64_t digits, int scale) {
    if (scale < 0)
        return dbxdrv::Decimal{digits, -scale};
    return digits;
}

struct ReleaseBuilder {
    void operator()(Firebird::IMetadataBuilder* builder) const { builder->release(); }
};

// The longest text a VARCHAR message field holds.
constexpr std::size_t MaxTextBytes = 32765;

}  // namespace

std::vector<Field> fieldsOf(const Client& client, Firebird::IMessageMetadata* metadata) {
    Status status(client.master);
    std::vector<Field> fields(metadata->getCount(&status));
    for (unsigned i = 0; i < fields.size(); ++i) {
        // The lowest bit only says that the field may be null. It is removed so that the code
        // compares equal to the SQL_ constants: 449 becomes 448, SQL_VARYING.
        fields[i].type = metadata->getType(&status, i) & ~1u;
        fields[i].scale = metadata->getScale(&status, i);
        fields[i].length = metadata->getLength(&status, i);
        fields[i].charset = metadata->getCharSet(&status, i);
        fields[i].offset = metadata->getOffset(&status, i);
        fields[i].nullOffset = metadata->getNullOffset(&status, i);
    }
    return fields;
}

std::vector<dbxdrv::ColumnInfo> describeColumns(const Client& client, Firebird::IMessageMetadata* metadata,
                                                const std::vector<Field>& fields) {
    Status status(client.master);
    std::vector<dbxdrv::ColumnInfo> columns(fields.size());
    for (unsigned i = 0; i < fields.size(); ++i) {
        auto& column = columns[i];
        column.name = metadata->getAlias(&status, i);
        column.relation = metadata->getRelation(&status, i);
        column.type = columnType(fields[i]);
        // The size is in bytes, not characters: a VARCHAR(10) in UTF8 reports 40.
        if (column.type == ColumnType::String)
            column.size = static_cast<int>(fields[i].length);
        if (column.type == ColumnType::BCD)
            column.scale = -fields[i].scale;
    }
    return columns;
}

namespace {

// Every character one byte below 0x80 or a pair with a lead byte 0xA1-0xF9 and a trail byte
// 0x40-0x7E or 0xA1-0xFE. The server takes every such text into a BIG_5 column unchanged
// (it takes more, which this leaves to it).
bool isPlainBig5(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p != end) {
        const unsigned char lead = *p++;
        if (lead < 0x80) continue;
        if (lead < 0xA1 || lead > 0xF9 || p == end) return false;
        // The trail byte is consumed together with its lead, so one below 0x80 is never taken for
        // a character of its own. The bytes A4 40 pass as one pair; a lone A4 at the end was
        // refused above.
        const unsigned char trail = *p++;
        if (!((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE))) return false;
    }
    return true;
}

// Whether text, sent as NONE, would reach the declared parameter unchanged and be accepted. Such
// a text is sent in the declared type itself: the server then has nothing to convert, which for
// a text costs it more than the rest of a line's insert. Any other text is sent as NONE, and the
// server decides about it as before (the same outcome, in its own words).
bool passesAsDeclared(const std::string& text, unsigned textCharset, const Field& declared) {
    if (textCharset != CharsetNone || declared.type != SQL_VARYING || text.size() > declared.length) return false;
    return declared.charset == CharsetNone || (declared.charset == CharsetBig5 && isPlainBig5(text));
}

// The shape depends on the value's type, on a text's size and perhaps its bytes, and on a
// decimal's scale, never on a number's magnitude. Equal shapes are what let one layout serve many
// executions.
ParamShape shapeOf(const Value& value, unsigned textCharset, const Field& declared) {
    return std::visit(
        [&](const auto& v) -> ParamShape {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                if (passesAsDeclared(v, textCharset, declared))
                    return {SQL_VARYING, declared.length, 0, declared.charset};
                if (v.size() > MaxTextBytes)
                    throw dbxdrv::DriverError{dbxdrv::ErrInvalidParam, "Text parameter longer than 32765 bytes"};
                // Rounded up to a power of two, at least 32, so that texts of similar size share a
                // shape and the metadata is not rebuilt for each. 5 bytes give 32, 45 give 64, and
                // 20000 would give 32768 but are capped at 32765.
                const auto rounded = std::min<std::size_t>(std::bit_ceil(std::max<std::size_t>(v.size(), 32)), MaxTextBytes);
                return {SQL_VARYING, static_cast<unsigned>(rounded), 0, textCharset};
            } else if constexpr (std::is_same_v<T, std::monostate>) {
                // A null has no type of its own, so it goes as a one-byte text whose null flag is
                // set, whatever type the parameter was declared with.
                return {SQL_VARYING, 1, 0, textCharset};
            } else if constexpr (std::is_same_v<T, double>) {
                return {SQL_DOUBLE, sizeof(double), 0, 0};
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                return {SQL_LONG, sizeof(std::int32_t), 0, 0};
            } else if constexpr (std::is_same_v<T, std::int16_t>) {
                return {SQL_SHORT, sizeof(std::int16_t), 0, 0};
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return {SQL_INT64, sizeof(std::int64_t), 0, 0};
            } else {
                // A further alternative added to Value stops the build here until it is given a
                // shape.
                static_assert(std::is_same_v<T, dbxdrv::Decimal>);
                return {SQL_INT64, sizeof(std::int64_t), -v.scale, 0};
            }
        },
        value);
}

}  // namespace

// Requires declared to have an entry for every value. When the shapes match those of the last call
// nothing is built, which is the usual case when one statement runs repeatedly with similar
// values.
void InputLayout::fit(const Client& client, std::span<const Value> values, unsigned textCharset,
                      const std::vector<Field>& declared) {
    const auto fits = [&] {
        // With no metadata yet, a call without values already fits: an empty message needs none.
        if (values.size() != shapes_.size() || (!metadata_ && !values.empty())) return false;
        for (std::size_t i = 0; i < values.size(); ++i)
            if (!(shapeOf(values[i], textCharset, declared[i]) == shapes_[i])) return false;
        return true;
    };
    if (fits()) return;
    // Worked out in full before the members are touched, so a text that shapeOf refuses leaves the
    // previous layout usable.
    std::vector<ParamShape> shapes;
    shapes.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) shapes.push_back(shapeOf(values[i], textCharset, declared[i]));

    // Everything is cleared first and shapes_ is filled last. If a library call below throws,
    // shapes_ stays empty, so the next call with values cannot match it and builds again.
    metadata_ = Metadata();
    shapes_.clear();
    offsets_.clear();
    nullOffsets_.clear();
    length_ = 0;
    if (shapes.empty()) return;
    Status status(client.master);
    const auto count = static_cast<unsigned>(shapes.size());
    std::unique_ptr<Firebird::IMetadataBuilder, ReleaseBuilder> builder(client.master->getMetadataBuilder(&status, count));
    for (unsigned i = 0; i < count; ++i) {
        // The odd type code makes every parameter nullable.
        builder->setType(&status, i, shapes[i].type | 1);
        builder->setLength(&status, i, shapes[i].length);
        builder->setScale(&status, i, shapes[i].scale);
        if (shapes[i].type == SQL_VARYING) builder->setCharSet(&status, i, shapes[i].charset);
    }
    // The offsets are read from the finished metadata, because the library decides where fields
    // and null flags lie.
    Metadata metadata(&client, builder->getMetadata(&status));
    for (unsigned i = 0; i < count; ++i) {
        offsets_.push_back(metadata->getOffset(&status, i));
        nullOffsets_.push_back(metadata->getNullOffset(&status, i));
    }
    length_ = metadata->getMessageLength(&status);
    metadata_ = std::move(metadata);
    shapes_ = std::move(shapes);
}

// Takes the values last given to fit: the offsets are used by position and each value is written
// in the width its shape declared.
void InputLayout::write(std::span<const Value> values, std::vector<unsigned char>& message) const {
    // Every field's length and null flag is written, and the server reads no byte beyond a
    // text's length: what an earlier message left in the rest of a reused buffer is never read.
    message.resize(length_);
    for (std::size_t i = 0; i < values.size(); ++i) {
        unsigned char* at = message.data() + offsets_[i];
        writeAt<std::int16_t>(message.data() + nullOffsets_[i], std::holds_alternative<std::monostate>(values[i]) ? -1 : 0);
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    // A VARCHAR field is a two-byte length followed by the bytes, with no
                    // terminator: "abc" is written as 3, then a, b, c. The length fits because
                    // shapeOf has bounded the text.
                    writeAt(at, static_cast<std::uint16_t>(v.size()));
                    std::memcpy(at + sizeof(std::uint16_t), v.data(), v.size());
                } else if constexpr (std::is_same_v<T, dbxdrv::Decimal>) {
                    // Only the digits go into the message; the scale is already in the metadata,
                    // which is why a change of scale needs a new layout.
                    writeAt(at, v.digits);
                } else if constexpr (!std::is_same_v<T, std::monostate>) {
                    writeAt(at, v);
                }
            },
            values[i]);
    }
}

bool isNull(const Field& field, const unsigned char* row) {
    return readAt<std::int16_t>(row + field.nullOffset) != 0;
}

// The null flag is tested before anything else, since the data bytes of a null field carry no
// value.
Value decodeField(const Field& field, const unsigned char* row, Firebird::IUtil* util, bool trimText) {
    if (isNull(field, row))
        return std::monostate{};
    const unsigned char* at = row + field.offset;
    switch (field.type) {
    case SQL_VARYING:
        return std::string(reinterpret_cast<const char*>(at) + sizeof(std::uint16_t), readAt<std::uint16_t>(at));
    case SQL_TEXT: {
        std::string text(reinterpret_cast<const char*>(at), field.length);
        // A CHAR comes padded with blanks to its full length. For a text of blanks only,
        // find_last_not_of returns npos, npos + 1 wraps to 0, and the whole text is erased.
        if (trimText)
            text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    case SQL_SHORT: return exact(readAt<std::int16_t>(at), field.scale);
    case SQL_LONG: return exact(readAt<std::int32_t>(at), field.scale);
    case SQL_INT64: return exact(readAt<std::int64_t>(at), field.scale);
    case SQL_FLOAT: return static_cast<double>(readAt<float>(at));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return readAt<double>(at);
    case SQL_TYPE_DATE: return dateText(util, readAt<ISC_DATE>(at));
    case SQL_TYPE_TIME: return timeText(util, readAt<ISC_TIME>(at));
    case SQL_TIMESTAMP: {
        const auto stamp = readAt<ISC_TIMESTAMP>(at);
        return dateText(util, stamp.timestamp_date) + ' ' + timeText(util, stamp.timestamp_time);
    }
    // A boolean is handed on as the integer 0 or 1.
    case SQL_BOOLEAN: return static_cast<std::int64_t>(readAt<FB_BOOLEAN>(at) != 0);
    // A type not handled above reads as null. Blobs would end here too, but FbCursor::value reads
    // a non-null one through its id before it gets this far.
    default: return std::monostate{};
    }
}

}  // namespace dbxfb
