// Databases and connection profiles for tests. tools/test.sh provides the environment:
// OSTREL_FB_SERVER ("127.0.0.1/<port>") and OSTREL_FB_PASSWORD for the private server, and
// FIREBIRD_LOCK for the embedded engine.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Whether the private server's address and password are in the environment.
bool serverAvailable();

// A folder of this process's own under $TMPDIR (or /tmp), removed when the process exits.
std::string processTempDir();

// A program started with stdin from /dev/null and its stdout and stderr going to a file. No
// shell takes part, so no path or text is ever re-interpreted. Waited for when it goes.
class ChildProcess {
public:
    explicit ChildProcess(std::vector<std::string> args);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Whether it ended with exit code 0, and what it wrote.
    std::pair<bool, std::string> wait();

private:
    std::string outputPath_;
    pid_t pid_ = 0;
};

// A Firebird server of one test's own on 127.0.0.1, for tests that stop it and start it again;
// SYSDBA's password is OSTREL_FB_PASSWORD. Stopped when it goes.
class PrivateServer {
public:
    PrivateServer();
    ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    std::string address() const;  // "127.0.0.1/<port>"
    void stop();
    void start();  // again, on the same port

private:
    std::string dir_;
    int port_ = 0;
};

class TestDatabase {
public:
    enum class Engine { Embedded, Server };

    // A new database file in processTempDir(), with db/schema.sql applied when withSchema.
    // Throws std::runtime_error when it cannot be created (or, for Server, when
    // serverAvailable() is false).
    static TestDatabase create(Engine engine, bool withSchema = true);
    static TestDatabase create(const PrivateServer& server, bool withSchema = true);

    // A plain file path (embedded) or "127.0.0.1/<port>:/abs/path" (server).
    const std::string& location() const { return location_; }
    const std::string& user() const { return user_; }
    const std::string& password() const { return password_; }  // empty for embedded

    // Runs the statements over a UTF8 connection and commits; stops at the first failing one
    // and throws std::runtime_error carrying isql-fb's output.
    void run(const std::string& sqlUtf8) const;

    // isql-fb's output for the statements, over a connection with the given character set:
    // NONE shows text as the bytes stored. Throws like run().
    std::string isql(const std::string& sqlUtf8, const std::string& charset = "NONE") const;

private:
    TestDatabase(std::string location, std::string password);
    void createFile(bool withSchema) const;

    std::string location_;
    std::string user_ = "SYSDBA";
    std::string password_;
};

using IniLines = std::vector<std::pair<std::string, std::string>>;

struct ProfileFiles {
    std::string dir, connectionsFile, driversFile, settingsFile;
};

// Writes into a fresh folder a connections file whose [Tanvor] section holds tanvorLines, a
// drivers file naming the built driver, and a per-user settings file pointing at both; sets
// XDG_CONFIG_HOME so that the program under test finds that settings file.
ProfileFiles writeProfile(const IniLines& tanvorLines);

// The 14 keys of the shipped profile, for the given database.
IniLines standardProfile(const TestDatabase& db);

}  // namespace testsupport
