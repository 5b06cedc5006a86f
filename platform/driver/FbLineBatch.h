// The lines of one insert, sent to the server a few at a time.
//
// A bill's lines are copied by running one insert once per line, and over a network each run
// waits for a round trip of its own. Inside a started transaction no one else sees a line before
// the commit, so the runs of such an insert are held and sent eight at a time as one EXECUTE
// BLOCK that runs the insert once per line. The block's parameters have the insert's own declared
// types, so the server converts and checks every value exactly as for the insert.
//
// What the caller sees stays the same but for when a failure surfaces: at the call that sends
// the lines (a later line's, another statement's, the commit's). The failure itself is the one
// the insert gives: a block that fails is undone whole, and its lines are run again one by one,
// up to the one that fails with its own error; the lines before it stay done. Two things a
// block's lines share that lines run apart do not: one CURRENT_TIMESTAMP (for a default or a
// trigger that reads it), and, after a block that failed, the generator values it took.
#pragma once

#include "FbClient.h"
#include "FbValues.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace dbxfb {

class LineBatch {
public:
    // Null when the insert cannot be sent this way: a parameter of a type a block cannot declare,
    // text this does not take apart with certainty, or a dialect other than 3 (where DATE means
    // another type).
    static std::shared_ptr<LineBatch> forInsert(const Client& client, std::shared_ptr<StatementHandle> insert,
                                                const std::string& sql, const std::vector<Field>& declared,
                                                int dialect);

    LineBatch(const Client& client, std::shared_ptr<StatementHandle> insert, std::vector<Field> declared,
              std::string blockSql, std::size_t linesPerBlock);

    // Holds one more line; true when a block's worth is held. Values that would never reach the
    // server are refused here, at the line's own call, and nothing is held.
    bool add(std::span<const dbxdrv::Value> values, unsigned textCharset);
    // Runs the held lines in transaction, in order; none is held afterwards, whatever happens.
    void send(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction, unsigned textCharset);
    void drop() { held_ = 0; }

private:
    bool runBlock(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction, unsigned textCharset);
    void prepareBlock(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction);
    void giveUpBlocks();
    void runAlone(Firebird::ITransaction* transaction, unsigned textCharset, std::span<const dbxdrv::Value> line);

    const Client& client_;
    std::shared_ptr<StatementHandle> insert_;  // shared with its statement, which may end first
    std::vector<Field> declared_;
    std::string blockSql_;
    std::size_t linesPerBlock_;
    StatementHandle block_;  // prepared at its first use
    std::vector<Field> blockDeclared_;
    // Blocks of this insert failed where its lines one by one did not (a limit of the server's):
    // its lines go one by one from then on.
    bool blocksFail_ = false;
    std::vector<dbxdrv::Value> values_;  // a block's worth of lines, their strings' room kept
    std::size_t held_ = 0;
    InputLayout lineLayout_, blockLayout_;
    std::vector<unsigned char> message_;
    Status status_;
};

}  // namespace dbxfb
