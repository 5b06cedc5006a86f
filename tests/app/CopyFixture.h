// A bill in the private server's database, the real form on it, and one delivery unit's copy
// run the way the delivery copy routine runs it; the copies are read back column by column.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "FormsFixture.h"
#include "FrmOstrel.h"
#include "runtime/Big5.h"
#include "runtime/Exception.h"
#include "support/TestDatabase.h"

namespace copytest {

using Row = std::map<std::string, rtl::Variant>;
// Column -> SQL literal (UTF-8 text is stored as Big5 by the server).
using Literals = std::map<std::string, std::string>;

class CopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip returns from this function only and leaves db_ and form_ null, so a derived
        // SetUp must test IsSkipped() before it uses them.
        if (!testsupport::serverAvailable()) GTEST_SKIP() << "no private server (run through tools/test.sh)";
        formstest::startQt();
        db_ = std::make_unique<testsupport::TestDatabase>(
            testsupport::TestDatabase::create(testsupport::TestDatabase::Engine::Server));
        // Written before the form is constructed, so that the profile already describes this
        // test's database by then.
        testsupport::writeProfile(testsupport::standardProfile(*db_));
        form_ = std::make_unique<TFormOstrel>();
    }
    void TearDown() override {
        // The form goes while its database still exists. The Delivery values are globals that
        // outlive the fixture, so they are cleared for the next test.
        form_.reset();
        DeliveryReceiver = DeliveryAddress = DeliveryBillId = "";
        DeliveryPercent = 0;
    }

    void insert(const char* table, const Literals& columns) { db_->run(insertStatement(table, columns)); }
    // One statement, so that many rows can go in with a single run.
    static std::string insertStatement(const char* table, const Literals& columns) {
        std::string names, values;
        for (const auto& [column, literal] : columns) {
            names += (names.empty() ? "" : ",") + column;
            values += (values.empty() ? "" : ",") + literal;
        }
        return std::string("insert into ") + table + " (" + names + ") values (" + values + ");\n";
    }
    static Literals with(Literals row, const Literals& changes) {
        for (const auto& [column, literal] : changes) row[column] = literal;
        return row;
    }

    // The transfer loop's reselect of the bill, and the bill number in its box.
    void selectBill(const std::string& bill) {
        form_->bsSkinEdit1->SetText(bill);
        for (auto* cds : {form_->CDS_SaleMaster, form_->CDS_SaleSub}) {
            cds->Close();
            cds->SetCommandText(std::string("select * from ") + (cds == form_->CDS_SaleMaster ? "SAL_MASTER" : "SAL_SUB") +
                                " where MASTERBILLID = :MASTERBILLID");
            cds->Params().ParamByName("MASTERBILLID").SetValue(bill);
            cds->Open();
        }
    }
    void setUnit(const std::string& receiver, const std::string& address, double percent) {
        DeliveryReceiver = receiver;
        DeliveryAddress = address;
        DeliveryPercent = percent;
        DeliveryBillId = form_->bsSkinEdit1->Text() + "-" + receiver;
    }
    // Header, then every line; committed. Returns the failure's message, empty when none;
    // a failed unit's transaction is left open for the test to look into, then rolled back.
    std::string copyUnit(const std::function<void()>& beforeRollback = {}) {
        return inUnitTransaction([this] {
            form_->InsertBillHeader();
            copyEveryLine();
        }, beforeRollback);
    }
    // The lines alone, in a transaction of their own: what a line takes from the header shows
    // even where the header's own copy would stop first.
    std::string copyLinesOnly() { return inUnitTransaction([this] { copyEveryLine(); }); }
    void copyEveryLine() {
        for (form_->CDS_SaleSub->First(); !form_->CDS_SaleSub->Eof(); form_->CDS_SaleSub->Next())
            form_->CopyBillLine();
    }
    std::string inUnitTransaction(const std::function<void()>& copy, const std::function<void()>& beforeRollback = {}) {
        const dbx::TTransactionDesc desc{1, 0, 0, 0};
        form_->SQLConnection2->StartTransaction(desc);
        try {
            copy();
            form_->SQLConnection2->Commit(desc);
        } catch (const rtl::Exception& e) {
            if (beforeRollback) beforeRollback();
            form_->SQLConnection2->Rollback(desc);
            return e.message();
        }
        return {};
    }
    std::vector<Row> read(const char* table, const std::string& bill, dbx::TSQLConnection* on = nullptr) {
        dbx::TSQLQuery q(nullptr, "Reader");
        q.SetSQLConnection(on ? on : form_->SQLConnection1);
        q.SQL().Add(std::string("select * from ") + table + " where MASTERBILLID = :ID");
        q.ParamByName("ID").SetValue(bill);
        q.Open();
        std::vector<Row> rows;
        for (; !q.Eof(); q.Next()) {
            Row row;
            for (int i = 0; i < q.FieldCount(); ++i) row[q.Fields(i).FieldName] = q.Fields(i).Value();
            rows.push_back(std::move(row));
        }
        return rows;
    }

    // Declared before form_, so that even without TearDown the form would be destroyed first.
    std::unique_ptr<testsupport::TestDatabase> db_;
    std::unique_ptr<TFormOstrel> form_;
};

// Expected texts are converted to Big5 because the copies are compared in the bytes they are
// stored in.
inline rtl::Variant text(const char* utf8) { return rtl::big5FromUtf8(utf8); }

// Every column filled, so that a case changes only what it is about.
inline Literals fullHeader() {
    // Several totals are odd, so at 50 percent they land on a half (5 gives 2.5, 101 gives 50.5)
    // and show how the copy rounds. SOURCEID, REC_MEM and REC_ADD hold values that the copy
    // replaces.
    return {{"MASTERBILLID", "'B1'"},     {"BILL_DATE", "'2026/12/01'"}, {"SALES_ID", "'S01'"},
            {"SALES_NAME", "'陳業務'"},   {"CUST_ID", "'C001'"},         {"CUST_NAME", "'台北永豐商行'"},
            {"SOURCEID", "'SRC9'"},       {"SOURCE_DATE", "'2026/11/30'"}, {"TOTAL_AMT", "5"},
            {"TOTAL_TAX", "7"},           {"TOTAL_MONEY", "1"},          {"NOW_REC", "101"},
            {"TOTAL_DISCOUNT", "103"},    {"SURPLUS", "0"},              {"RECED_AMT", "12"},
            {"STORE_ID", "'ST1'"},        {"STOCK_ID", "'W1'"},          {"STOCK_NAME", "'總倉'"},
            {"FLAG", "'銷貨'"},           {"TAX_KIND", "'1'"},           {"FR_FLAG", "'宅配'"},
            {"NOTE", "'請先來電'"},       {"PRICE_FLAG", "'A'"},         {"REC_MEM", "'原收貨人'"},
            {"REC_ADD", "'原地址'"},      {"REC_PHONE", "'02-2345-6789'"}, {"INVOICE_NUM", "'AB12345678'"},
            {"CHG_DATE", "'2026/12/02'"}, {"CHG_USER", "'U7'"},          {"HOME_BILLID", "'H-1'"},
            {"U_DIS", "90"},              {"ACC_DATE", "'2026/12/31'"},  {"INVOICE_CLASS", "'三聯'"},
            {"PROJ_ID", "'P-9'"}};
}

inline Literals fullLine(int item) {
    return {{"MASTERBILLID", "'B1'"}, {"ITEM_NO", std::to_string(item)}, {"KEYINTIME", "'2026/12/01 10:00'"},
            {"PROD_ID", "'P" + std::to_string(item) + "'"}, {"PROD_NAME", "'烏龍茶'"}, {"PROD_SCALE", "'600ml'"},
            {"QTY", "3"},            {"UNITNAME", "'瓶'"},  {"U_PRICE", "20"},       {"AMT", "75.5"},
            {"BILL_DATE", "'1999/01/01'"}, {"STORE_ID", "'ST2'"}, {"STOCK_ID", "'W2'"}, {"PROD_BARCODE", "'4710001'"},
            {"SOURCEID", "'SRC9'"},  {"TEMPPRODID", "'T1'"}, {"V_QTY", "4"},          {"V_UNIT", "'箱'"},
            {"V_PRICE", "30"},       {"PACK1_QTY", "6"},    {"PACK1_NAME", "'盒'"},   {"PACK2_QTY", "24"},
            {"PACK2_NAME", "'箱'"},  {"STOCK_QTY", "'Y'"},  {"PD_ITEMID", "'D1'"},    {"ORDER_QTY", "8"},
            {"ORDER_UNIT", "'瓶'"},  {"DISCOUNT", "'15%'"}, {"REMARK", "'易碎'"},      {"SALE_PRICE", "25"},
            {"CUST_ID", "'C777'"},   {"FLAG", "'銷貨'"},    {"CHG_DATE", "'2026/12/03'"}, {"CHG_USER", "'U8'"},
            {"PACK_QTY", "2"},       {"AVG_COST", "11"},    {"STD_COST", "12"},       {"B_PRICE", "80"},
            {"U_DIS", "95"},         {"MS", "'M'"},         {"ACC_DATE", "'2026/12/31'"}, {"GIVE_QTY", "1"},
            {"V_GIVE_QTY", "2"}};
}

}  // namespace copytest
