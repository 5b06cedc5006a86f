// Moving values between DriverApi's Value and Firebird's message buffers.
#pragma once

#include "FbClient.h"

#include <span>
#include <vector>

namespace dbxfb {

// Character set ids of a text parameter: NONE passes bytes unchanged; "dynamic" means the
// attachment's own character set.
constexpr unsigned CharsetNone = 0;
constexpr unsigned CharsetBig5 = 56;
constexpr unsigned CharsetDynamic = 127;

// Where one column (or parameter) sits in a message, and how it is stored.
struct Field {
    unsigned type = 0;  // SQL_* without the nullable bit
    int scale = 0;      // Firebird's: negative for an exact decimal
    unsigned length = 0;
    unsigned charset = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

std::vector<Field> fieldsOf(const Client& client, Firebird::IMessageMetadata* metadata);
std::vector<dbxdrv::ColumnInfo> describeColumns(const Client& client, Firebird::IMessageMetadata* metadata,
                                                const std::vector<Field>& fields);

// How one parameter travels, from its value's own type; the server converts to the declared one.
// A text's length is rounded up, so that texts of similar lengths share one message layout.
struct ParamShape {
    unsigned type = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charset = 0;
    bool operator==(const ParamShape&) const = default;
};

// The layout of an input message, made by the client library for the shapes of a list of values
// and kept for as long as the next list has the same shapes: a statement executed once per line
// asks the library for its layout once, not per line.
class InputLayout {
public:
    // declared: the statement's parameters, one per value.
    void fit(const Client& client, std::span<const dbxdrv::Value> values, unsigned textCharset,
             const std::vector<Field>& declared);
    Firebird::IMessageMetadata* metadata() const { return metadata_.get(); }  // null without values
    // The message for the values, which must have the shapes fitted last.
    void write(std::span<const dbxdrv::Value> values, std::vector<unsigned char>& message) const;

private:
    std::vector<ParamShape> shapes_;
    Metadata metadata_;
    std::vector<unsigned> offsets_, nullOffsets_;
    unsigned length_ = 0;
};

bool isNull(const Field& field, const unsigned char* row);
// Decodes every type but blobs, which need the attachment to read.
dbxdrv::Value decodeField(const Field& field, const unsigned char* row, Firebird::IUtil* util, bool trimText);

}  // namespace dbxfb
