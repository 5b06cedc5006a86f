// Moving values between DriverApi's Value and Firebird's message buffers.
#pragma once

#include "FbClient.h"

#include <vector>

namespace dbxfb {

// Character set ids of a text parameter: NONE passes bytes unchanged; "dynamic" means the
// attachment's own character set.
constexpr unsigned CharsetNone = 0;
constexpr unsigned CharsetDynamic = 127;

// Where one column sits in a row buffer, and how it is stored.
struct Field {
    unsigned type = 0;  // SQL_* without the nullable bit
    int scale = 0;      // Firebird's: negative for an exact decimal
    unsigned length = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

std::vector<Field> fieldsOf(const Client& client, Firebird::IMessageMetadata* metadata);
std::vector<dbxdrv::ColumnInfo> describeColumns(const Client& client, Firebird::IMessageMetadata* metadata,
                                                const std::vector<Field>& fields);

// An input message built from the values' own types; the server converts to the columns' types.
struct InputMessage {
    Metadata metadata;  // empty when there are no values
    std::vector<unsigned char> buffer;
    void* data() { return buffer.empty() ? nullptr : buffer.data(); }
};

InputMessage buildInput(const Client& client, const std::vector<dbxdrv::Value>& values, unsigned textCharset);

bool isNull(const Field& field, const unsigned char* row);
// Decodes every type but blobs, which need the attachment to read.
dbxdrv::Value decodeField(const Field& field, const unsigned char* row, Firebird::IUtil* util, bool trimText);

}  // namespace dbxfb
