// One transfer of a bill to its customer's delivery units, measured. Prints
//   mode=<mode> bill=<bill> units=<n> lines=<n> ms=<wall time> peak_rss_kib=<ru_maxrss>
// program: the program's own path: the window shown offscreen with the bill on the command
//          line (so the lookup runs as it opens), then "確定轉出" pressed; the time runs from the
//          press to the completion message.
// server:  the same work done by the server alone: per unit, in one transaction, the two deletes
//          and one INSERT ... SELECT for the header and one for the lines, built from the same
//          column table as the program's inserts.
// The profile comes from $XDG_CONFIG_HOME/dbx/settings.ini, as for the program itself.
#include <sys/resource.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <span>
#include <string>
#include <vector>

#include "DeliveryCopyColumns.h"
#include "DeliveryItem.h"
#include "FrmOstrel.h"
#include "data/SQLConnection.h"
#include "data/SQLDataSet.h"
#include "forms/Application.h"
#include "runtime/Big5.h"

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time during a run can't distort the result.
double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Linux gives ru_maxrss in KiB. It is the peak of the whole process and never falls, so each mode
// needs a process of its own.
long peakRssKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The program's own path; the number of units and lines it saw.
double runProgram(int argc, char** argv, int& units, int& lines) {
    forms::TApplication application(argc, argv);
    TFormOstrel* form = nullptr;
    if (!application.CreateForm(form)) throw std::runtime_error("the form could not be created");
    form->Show();
    units = form->bsSkinCheckGroup1->Items().Count();
    if (units == 0) throw std::runtime_error("the bill has no delivery units");
    // Stays negative until the completion message is seen, which is how a press that ends without
    // one is told apart below.
    double elapsed = -1;
    std::string failure;
    Clock::time_point start;
    QTimer closer;
    // The press blocks while a modal box is open, so the box has to be noticed and closed from a
    // timer that runs inside the box's own event loop. Ticks that find no modal dialog do nothing.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        // The window title alone tells success from failure: any modal dialog with another title
        // counts as an error.
        if (box->windowTitle() == "Information")
            elapsed = msSince(start);
        else
            failure = "an error box opened";
        box->done(0);
    });
    // The box is looked for every 5 ms, so the measured time can include about that much waiting.
    // The timer can't fire before an event loop runs, so start is set by the time the handler
    // reads it.
    closer.start(5);
    start = Clock::now();
    // click() runs the button's handler directly and returns when the handler does, after the
    // timer has closed its boxes. The cast is unchecked: the control's widget must be a
    // QPushButton.
    static_cast<QPushButton*>(form->bsSkinButton2->widget())->click();
    closer.stop();
    // An error box outweighs a completion message: if both were seen, the run still fails.
    if (!failure.empty() || elapsed < 0) throw std::runtime_error(failure.empty() ? "no completion message" : failure);
    // Read after the time was taken, so rows fetched by this call don't count towards it.
    lines = form->CDS_SaleSub->RecordCount();
    return elapsed;
}

// The select list that gives a copied column's value from the source row, as the rule would.
std::string expression(const ColumnCopy& copy, const char* headerTable) {
    const std::string c(copy.column);
    const std::string factor = "CAST(:FACTOR AS DOUBLE PRECISION)";
    // Values that don't come from the source row are bound as parameters. A parameter standing
    // alone in a select list has no column to take its type from, hence the casts.
    switch (copy.source) {
        // 71 is the longest target id: 20 for the bill, 1 for the hyphen and 50 for the receiver.
        case CopySource::TargetBillId: return "CAST(:TARGET AS VARCHAR(71))";
        case CopySource::BillNumber: return "CAST(:BILL AS VARCHAR(20))";
        case CopySource::Receiver: return "CAST(:RECEIVER AS VARCHAR(50))";
        case CopySource::Address: return "CAST(:ADDRESS AS VARCHAR(100))";
        case CopySource::DeliveryFlag: return "CAST(:FLAG AS VARCHAR(10))";
        case CopySource::HeaderBillDate:
            // The subquery depends on the bill only, so every copied row gets the same date from
            // the header.
            return std::string("(SELECT BILL_DATE FROM ") + headerTable + " WHERE MASTERBILLID = :BILL)";
        case CopySource::Row: break;
    }
    switch (copy.rule) {
        case ValueRule::Text: return "COALESCE(" + c + ", '')";
        // NULL times the factor stays NULL, as opposed to the COALESCE forms below, which turn it
        // into 0 before the product.
        case ValueRule::Scaled: return c + " * " + factor;
        case ValueRule::ScaledWhole: return "CAST(ROUND(" + c + " * " + factor + ") AS INTEGER)";
        case ValueRule::Number100: return "COALESCE(" + c + ", 100)";
        case ValueRule::Number0:
        case ValueRule::ZeroIfNullValue: return "COALESCE(" + c + ", 0)";
        case ValueRule::ScaledNumber:
        case ValueRule::ZeroIfNullScaled: return "COALESCE(" + c + ", 0) * " + factor;
        default: return c;
    }
}

// Names and expressions are gathered in one pass, so the n-th name always meets the n-th value.
// Columns A and B give "INSERT INTO T (A,B) SELECT ..., ... FROM S WHERE MASTERBILLID = :BILL".
// Nothing is put between :BILL and extraCondition, so that text must be empty or start with a
// space and AND.
std::string insertSelect(const char* target, const char* source, std::span<const ColumnCopy> columns,
                         const char* extraCondition) {
    std::string names, values;
    for (const ColumnCopy& copy : columns) {
        names += (names.empty() ? "" : ",") + std::string(copy.column);
        values += (values.empty() ? "" : ",") + expression(copy, "SAL_MASTER");
    }
    return std::string("INSERT INTO ") + target + " (" + names + ") SELECT " + values + " FROM " + source +
           " WHERE MASTERBILLID = :BILL" + extraCondition;
}

// Takes one list of values for all four statements of a unit: a name the statement doesn't use is
// passed over. The parameters are looked up only once the new text is in place.
void execute(dbx::TSQLQuery& query, const std::string& sql, const std::vector<std::pair<const char*, rtl::Variant>>& values) {
    query.Close();
    query.SQL().Clear();
    query.SQL().Add(sql);
    for (const auto& [name, value] : values)
        if (dbx::TParam* param = query.Params().FindParam(name)) param->SetValue(value);
    query.ExecSQL();
}

// The same work done by the server alone.
double runServer(const std::string& bill, int& units, int& lines) {
    // Declared before the query that points to it, so it is destroyed after the query.
    dbx::TSQLConnection connection(nullptr, "Connection");
    connection.ConnectionName = "Tanvor";
    connection.LoadParamsOnConnect = true;
    dbx::TSQLQuery query(nullptr, "Query");
    query.SetSQLConnection(&connection);

    query.SQL().Add("select s.REC_MEM, s.REC_ADD, s.SHARE_PERCENT from CUST_ADMINISTER s"
                    " join SAL_MASTER m on m.CUST_ID = s.CUST_ID where m.MASTERBILLID = :BILL");
    query.ParamByName("BILL").SetValue(bill);
    // The units are copied into memory because the same query object runs the later statements.
    std::vector<DeliveryItem> unitsOfBill;
    for (query.Open(); !query.Eof(); query.Next())
        unitsOfBill.push_back({query.Fields(0).AsString(), query.Fields(1).AsString(), query.Fields(2).AsString()});
    units = static_cast<int>(unitsOfBill.size());
    query.Close();
    query.SQL().Clear();
    query.SQL().Add("select count(*) from SAL_SUB where MASTERBILLID = :BILL");
    query.ParamByName("BILL").SetValue(bill);
    query.Open();
    // Counts each line of the bill, including those whose PROD_ID is empty.
    lines = std::stoi(query.Fields(0).AsString());

    // Both statements are built once, before the clock starts; from unit to unit only the
    // parameter values differ.
    const std::string header = insertSelect("ADMINISTER_MASTER", "SAL_MASTER", kHeaderColumns, "");
    // A NULL PROD_ID is left out as well, since a comparison with NULL isn't true in SQL.
    const std::string sub = insertSelect("ADMINISTER_SUB", "SAL_SUB", kLineColumns, " AND PROD_ID <> ''");
    const std::string flag = rtl::big5FromUtf8("銷貨配送");
    const dbx::TTransactionDesc desc{1, 0, dbx::xilREADCOMMITTED, 0};
    const auto start = Clock::now();
    for (const DeliveryItem& unit : unitsOfBill) {
        // Bill "A100" and receiver "East" give "A100-East". The deletes find an earlier copy by
        // this id, so it must be formed the same way on each run.
        const std::string target = bill + "-" + unit.receiver;
        const std::vector<std::pair<const char*, rtl::Variant>> values = {
            {"TARGET", target}, {"BILL", bill}, {"RECEIVER", unit.receiver}, {"ADDRESS", unit.address},
            {"FLAG", flag}, {"FACTOR", ReadSharePercent(unit.percentText) / 100}};
        // Each unit is committed on its own: if a later unit fails, the earlier ones stay in the
        // database.
        connection.StartTransaction(desc);
        // Deleting first lets a repeated run replace the copy instead of adding to it. Lines go
        // before their header here and come after it in the inserts, so no line stands without a
        // header in between.
        execute(query, "delete from ADMINISTER_SUB where MASTERBILLID = :TARGET", values);
        execute(query, "delete from ADMINISTER_MASTER where MASTERBILLID = :TARGET", values);
        execute(query, header, values);
        execute(query, sub, values);
        connection.Commit(desc);
    }
    return msSince(start);
}

}  // namespace

int main(int argc, char** argv) {
    // Wrong arguments end with 2, a failed run with 1. Past this test the mode is one of the two
    // words, so the else branch below can only mean "server".
    if (argc != 3 || (std::strcmp(argv[1], "program") != 0 && std::strcmp(argv[1], "server") != 0)) {
        std::fprintf(stderr, "usage: transfer_bench program|server BILL\n");
        return 2;
    }
    const std::string mode = argv[1], bill = argv[2];
    try {
        int units = 0, lines = 0;
        double ms = 0;
        if (mode == "program") {
            // Drops the mode word, so the form finds the bill as its first argument. The closing
            // null pointer is what argv conventionally ends with, and the count of 2 leaves it
            // out.
            char* programArgs[] = {argv[0], argv[2], nullptr};
            ms = runProgram(2, programArgs, units, lines);
        } else {
            ms = runServer(bill, units, lines);
        }
        std::printf("mode=%s bill=%s units=%d lines=%d ms=%.1f peak_rss_kib=%ld\n", mode.c_str(), bill.c_str(), units,
                    lines, ms, peakRssKib());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "transfer_bench: %s\n", e.what());
        return 1;
    }
}
