/*
 * Builds the message text that driverCall puts into its exception, from the error's code and the
 * driver's own message.
 */
#include "data/DriverError.h"

#include "runtime/Format.h"

namespace dbx {

namespace {

const char* codeText(int code) {
    switch (code) {
        case dbxdrv::ErrNoMemory: return "Insufficient memory for this operation";
        case dbxdrv::ErrInvalidHandle: return "Invalid handle";
        case dbxdrv::ErrNotSupported: return "Operation not supported";
        case dbxdrv::ErrInvalidParam: return "Invalid parameter";
        case dbxdrv::ErrNoTransaction: return "Invalid transaction ID";
        case dbxdrv::ErrDuplicateTransaction: return "Duplicate transaction ID";
        // The empty text marks a code without wording, so the caller leaves out the dbExpress
        // part.
        default: return "";
    }
}

}  // namespace

std::string driverErrorMessage(const dbxdrv::DriverError& error) {
    std::string code = codeText(error.code);
    std::string text;
    if (!code.empty()) text = "dbExpress Error: " + code;
    if (!error.message.empty()) {
        if (!text.empty()) text += "\r\n";
        text += "SQL Server Error: " + error.message;
    }
    // Reached when the code has no wording and the driver sent no message, so the error text is
    // never empty.
    if (text.empty()) text = rtl::format("dbExpress Error: Unknown Error Code '%d'", error.code);
    return text;
}

}  // namespace dbx
