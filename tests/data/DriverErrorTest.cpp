// How a driver's failure reads: the text of its code, the server's message, or both.
#include <gtest/gtest.h>

#include "data/DriverError.h"

namespace {

// Feeds pairs of code and message to dbx::driverErrorMessage and compares the whole text. A known
// code gives the dbExpress part, a message the server part, and CRLF joins them. An unknown code
// is named by its number only when the message is empty, so {4242, "lost"} keeps just the server
// part.
TEST(DriverErrorMessage, CodeTextAndServerMessageInTheirTwoParts) {
    const struct {
        int code;
        const char* message;
        const char* expected;
    } cases[] = {
        {0, "I/O error during \"open\" operation", "SQL Server Error: I/O error during \"open\" operation"},
        {dbxdrv::ErrInvalidParam, "", "dbExpress Error: Invalid parameter"},
        {dbxdrv::ErrDuplicateTransaction, "A transaction is already active",
         "dbExpress Error: Duplicate transaction ID\r\nSQL Server Error: A transaction is already active"},
        {0, "", "dbExpress Error: Unknown Error Code '0'"},
        {4242, "", "dbExpress Error: Unknown Error Code '4242'"},
        {4242, "lost", "SQL Server Error: lost"},
    };
    for (const auto& c : cases) EXPECT_EQ(dbx::driverErrorMessage({c.code, c.message}), c.expected) << c.code;
}

}  // namespace
