/*
 * Creates throwaway Firebird databases, servers and driver profiles for tests, and removes their
 * files afterwards. SQL is assembled as a script, written to a file and run by isql-fb as a child
 * process whose exit code and output come back as a pair. Paths made here lie under one
 * per-process folder, which is created on first use and deleted at normal exit. Failures to set
 * something up or to run a script surface as std::runtime_error, with the child's output where it
 * helps. A profile takes effect through an environment variable, so it is shared by the whole
 * process.
 */
#include "support/TestDatabase.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

// POSIX leaves this declaration to the program; it must stand outside the namespace to name the C
// library's variable.
extern char** environ;

namespace testsupport {

namespace {

// An unset variable and one set to nothing look the same to callers.
std::string envOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Only builds a name and creates nothing. The counter is shared by all stems: a first call for
// "db" gives db-1.fdb, a following one for "isql" gives isql-2.sql.
std::string uniquePath(const std::string& stem, const std::string& extension) {
    static std::atomic<int> counter{0};
    return processTempDir() + "/" + stem + "-" + std::to_string(++counter) + extension;
}

std::string makeTempDir(const std::string& parent, const std::string& stem) {
    std::string templ = parent + "/" + stem + "-XXXXXX";
    // mkdtemp replaces the X's in place, so templ holds the real name only after this call. The
    // parent folder must already exist.
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("cannot create a folder in " + parent + ": " + std::strerror(errno));
    return templ;
}

// A text as an SQL string literal; a quote inside is doubled.
std::string sqlLiteral(const std::string& text) {
    std::string literal = "'";
    for (char c : text) {
        // The extra quote goes in ahead of the character itself: it's becomes 'it''s'.
        if (c == '\'') literal += '\'';
        literal += c;
    }
    return literal + "'";
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    // Streaming an empty file sets the fail state of text, which is harmless here: str() still
    // gives "", the right result for a child that printed nothing.
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Buffered data may reach the disk only at the flush, so checking earlier could miss a full
    // disk.
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

// Starts with a space so that it can follow a quoted location directly. An empty password, as for
// embedded databases, leaves out the PASSWORD clause.
std::string credentials(const std::string& password) {
    std::string clause = " USER 'SYSDBA'";
    if (!password.empty()) clause += " PASSWORD " + sqlLiteral(password);
    return clause;
}

std::pair<bool, std::string> runProgram(std::vector<std::string> args) { return ChildProcess(std::move(args)).wait(); }

// The script goes through a file rather than a pipe: isql-fb's line editor can alter bytes it
// reads from stdin, and the file (in this process's private folder) keeps the password off
// every command line.
std::string runIsql(const std::string& script, const std::string& charset) {
    const std::string scriptPath = uniquePath("isql", ".sql");
    writeFile(scriptPath, script);
    auto [ok, output] = runProgram({"isql-fb", "-q", "-ch", charset, "-i", scriptPath});
    std::error_code ignored;
    // Removed before the result is checked, so that a failing script's file, which can contain the
    // password, goes too.
    std::filesystem::remove(scriptPath, ignored);
    if (!ok) throw std::runtime_error("isql-fb failed:\n" + output);
    return output;
}

// The first port the system hands out to outgoing connections. A server stopped and started again
// on its port finds it taken when a client of another test got it meanwhile, so servers take
// ports below it.
int firstOutgoingPort() {
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    int low = 0;
    // An unreadable file or a low start falls back to 32768. The 21000 limit keeps the choice from
    // 20000 upwards wide enough: a start of 21001 still leaves 20000 to 21000, or 1001 ports.
    return range >> low && low > 21000 ? low : 32768;
}

}  // namespace

bool serverAvailable() {
    return !envOrEmpty("OSTREL_FB_SERVER").empty() && !envOrEmpty("OSTREL_FB_PASSWORD").empty();
}

std::string processTempDir() {
    struct OwnDir {
        std::string path;
        pid_t owner = getpid();
        OwnDir() {
            const std::string tmp = envOrEmpty("TMPDIR");
            path = makeTempDir(tmp.empty() ? "/tmp" : tmp, "ostrel-test");
        }
        // A forked child (a death test, say) exits too; only the creator removes the folder.
        ~OwnDir() {
            if (getpid() != owner) return;
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    // Built by the first call and destroyed at exit; every later call returns the same path.
    static const OwnDir dir;
    return dir.path;
}

TestDatabase::TestDatabase(std::string location, std::string password)
    : location_(std::move(location)), password_(std::move(password)) {}

TestDatabase TestDatabase::create(Engine engine, bool withSchema) {
    const std::string file = uniquePath("db", ".fdb");
    if (engine == Engine::Server && !serverAvailable())
        throw std::runtime_error("no test server: OSTREL_FB_SERVER / OSTREL_FB_PASSWORD not set");
    TestDatabase db = engine == Engine::Server
        ? TestDatabase(envOrEmpty("OSTREL_FB_SERVER") + ":" + file, envOrEmpty("OSTREL_FB_PASSWORD"))
        : TestDatabase(file, "");
    db.createFile(withSchema);
    return db;
}

TestDatabase TestDatabase::create(const PrivateServer& server, bool withSchema) {
    TestDatabase db(server.address() + ":" + uniquePath("db", ".fdb"), envOrEmpty("OSTREL_FB_PASSWORD"));
    db.createFile(withSchema);
    return db;
}

void TestDatabase::createFile(bool withSchema) const {
    // CREATE DATABASE also connects to the new database, so the schema statements that follow need
    // no CONNECT.
    std::string script = "SET BAIL ON;\nCREATE DATABASE " + sqlLiteral(location_) + credentials(password_) +
                         " DEFAULT CHARACTER SET NONE;\n";
    if (withSchema) script += readFile(OSTREL_SOURCE_DIR "/db/schema.sql");
    runIsql(script + "\nCOMMIT;\n", "UTF8");
}

void TestDatabase::run(const std::string& sqlUtf8) const { isql(sqlUtf8, "UTF8"); }

std::string TestDatabase::isql(const std::string& sqlUtf8, const std::string& charset) const {
    // The line break before COMMIT keeps it out of a "--" comment ending the caller's text. The
    // last statement there needs its own terminator, or COMMIT would be read as part of it.
    return runIsql("SET BAIL ON;\nCONNECT " + sqlLiteral(location_) + credentials(password_) +
                       ";\n" + sqlUtf8 + "\nCOMMIT;\n",
                   charset);
}

ProfileFiles writeProfile(const IniLines& tanvorLines) {
    ProfileFiles files;
    files.dir = makeTempDir(processTempDir(), "profile");
    files.connectionsFile = files.dir + "/dbxconnections.ini";
    files.driversFile = files.dir + "/dbxdrivers.ini";
    const std::string configHome = files.dir + "/config";
    files.settingsFile = configHome + "/dbx/settings.ini";

    std::string connections = "[Tanvor]\n";
    for (const auto& [key, value] : tanvorLines) connections += key + "=" + value + "\n";
    writeFile(files.connectionsFile, connections);
    writeFile(files.driversFile, "[Interbase]\nLibraryName=" DBXFB_PATH
                                 "\nGetDriverFunc=getSQLDriverINTERBASE\nVendorLib=libfbclient.so.2\n");
    // Opening a file for writing does not create its folders, so they have to exist first.
    std::filesystem::create_directories(configHome + "/dbx");
    writeFile(files.settingsFile, "[Registry]\nConnection Registry File=" + files.connectionsFile +
                                      "\nDriver Registry File=" + files.driversFile + "\n");
    // Replaces any earlier value, so the latest profile written is the one in force, also for
    // child processes started afterwards.
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    return files;
}

// Location, user and password come from the database; the rest is fixed. The result is a plain
// list, so a test can alter entries before passing it to writeProfile().
IniLines standardProfile(const TestDatabase& db) {
    return {{"DriverName", "Interbase"},
            {"Database", db.location()},
            {"RoleName", ""},
            {"User_Name", db.user()},
            {"Password", db.password()},
            {"ServerCharSet", ""},
            {"SQLDialect", "3"},
            {"BlobSize", "-1"},
            {"CommitRetain", "False"},
            {"WaitOnLocks", "True"},
            {"ErrorResourceFile", ""},
            {"LocaleCode", "0000"},
            {"Interbase TransIsolation", "ReadCommited"},
            {"Trim Char", "False"}};
}

PrivateServer::PrivateServer() : dir_(makeTempDir(processTempDir(), "server")) {
    if (!serverAvailable()) throw std::runtime_error("no test password: OSTREL_FB_PASSWORD not set");
    // fbserver.sh refuses a port in use; another one is tried then.
    std::random_device random;
    for (int attempt = 0; attempt < 5 && port_ == 0; ++attempt) {
        // Both bounds are inclusive, hence the -1: with 32768 as the first outgoing port, the draw
        // is from 20000 to 32767.
        const int port = std::uniform_int_distribution(20000, firstOutgoingPort() - 1)(random);
        // port_ is set only once the script succeeds, so 0 means no server yet, both for the loop
        // and for the check after it.
        if (runProgram({"bash", OSTREL_SOURCE_DIR "/tools/fbserver.sh", "start", dir_, std::to_string(port)}).first)
            port_ = port;
    }
    if (port_ == 0) throw std::runtime_error("could not start a private server in " + dir_);
}

PrivateServer::~PrivateServer() { stop(); }

std::string PrivateServer::address() const { return "127.0.0.1/" + std::to_string(port_); }

// The script's result is ignored. dir_ and port_ keep their values, which lets start() bring the
// server back at the same address.
void PrivateServer::stop() { runProgram({"bash", OSTREL_SOURCE_DIR "/tools/fbserver.sh", "stop", dir_}); }

void PrivateServer::start() {
    auto [ok, output] =
        runProgram({"bash", OSTREL_SOURCE_DIR "/tools/fbserver.sh", "start", dir_, std::to_string(port_)});
    if (!ok) throw std::runtime_error("could not restart the private server:\n" + output);
}

ChildProcess::ChildProcess(std::vector<std::string> args) : outputPath_(uniquePath("run", ".out")) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // Must follow the opening of stdout. Sharing that one open file gives both streams a common
    // offset, so neither overwrites the other's text.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<char*> argv;
    // The pointers lead into args, whose strings must stay unchanged until the spawn returns; the
    // list has to end with a null pointer.
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Looks the program up in PATH and returns the error number itself rather than setting errno.
    const int spawnError = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0) throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(spawnError));
}

ChildProcess::~ChildProcess() {
    if (pid_ != 0) wait();
}

std::pair<bool, std::string> ChildProcess::wait() {
    int status = 0;
    // A signal can interrupt the wait without the child having ended, so it is repeated then.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    // Marks the child as collected, so the destructor does not wait a second time.
    pid_ = 0;
    std::string output = readFile(outputPath_);
    std::error_code ignored;
    std::filesystem::remove(outputPath_, ignored);
    // A child killed by a signal has no exit code and counts as failed, like one with a nonzero
    // code.
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, output};
}

}  // namespace testsupport
