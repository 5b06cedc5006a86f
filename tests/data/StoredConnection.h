// The form's first connection as it stores itself, and what opening it tells the user.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/SQLConnection.h"
#include "runtime/Exception.h"

namespace datatest {

// The stored parameters of the form's first connection: never the ones that reach the server.
inline std::unique_ptr<dbx::TSQLConnection> storedConnection(rtl::Component* owner = nullptr) {
    auto c = std::make_unique<dbx::TSQLConnection>(owner, "SQLConnection1");
    c->ConnectionName = "Tanvor";
    c->DriverName = "Interbase";
    c->LoadParamsOnConnect = true;
    c->LoginPrompt = false;
    c->Params = {"DriverName=Interbase", "Database=stored.fdb", "RoleName=RoleName", "User_Name=sysdba",
                 "Password=stored-secret", "ServerCharSet=", "SQLDialect=3", "BlobSize=-1", "CommitRetain=False",
                 "WaitOnLocks=True", "ErrorResourceFile=", "LocaleCode=0000",
                 "Interbase TransIsolation=ReadCommited", "Trim Char=False"};
    return c;
}

// The message of a failing open, or "(opened)".
inline std::string openError(dbx::TSQLConnection& c) {
    try {
        c.Open();
    } catch (const rtl::Exception& e) {
        EXPECT_FALSE(c.Connected());
        return e.message();
    }
    return "(opened)";
}

}  // namespace datatest
