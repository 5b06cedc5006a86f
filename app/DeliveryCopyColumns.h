// The two inserts of a delivery unit's copy: their statement lines, and for every column where
// its value comes from and by which rule.
#pragma once

#include <array>
#include <string_view>

#include "ValueRules.h"

// Describes the two inserts as data, which runInsert in FrmOstrelCopy.cpp turns into executed
// statements: it adds the lines to a query, then walks the column table, finds the parameter of
// each column's name and fills it from the chosen source. InsertBillHeader passes the header pair
// with the current row of CDS_SaleMaster, CopyBillLine the line pair with the current row of
// CDS_SaleSub. Besides the datasets and one constant, values come from the bill-number box and the
// Transfer context, which must be set for the unit before either insert runs.
enum class CopySource {
    // The column name serves twice here, as parameter name and as field name, so a Row entry works
    // only where the source row and the target table name the column alike.
    Row,             // the field of the column's own name in the copied row
    // Read from CDS_SaleMaster even while a line of CDS_SaleSub is being copied, so the copied
    // lines carry the bill's date. CDS_SaleMaster must therefore still stand on the bill's row
    // during the line loop.
    HeaderBillDate,  // BILL_DATE of the bill's header
    // The bill number, a hyphen and the receiver: box text A100 and receiver North give
    // A100-North. Header and lines share it, and deleteEarlierCopy deletes by the same text, so a
    // repeated transfer replaces its own rows.
    TargetBillId,    // DeliveryBillId
    // The same box text finds the bill in reselect and locks it in lockSourceBill, so blanks typed
    // around the number reach SOURCEID as well.
    BillNumber,      // the bill-number box, untrimmed
    Receiver,        // DeliveryReceiver
    Address,         // DeliveryAddress
    DeliveryFlag,    // the literal "銷貨配送"
};

// One parameter of an insert. The column view points at a string literal, which lives as long as
// the program, so the tables can be constexpr and own no text.
struct ColumnCopy {
    std::string_view column;
    CopySource source;
    // Consulted only for Row and HeaderBillDate. The other sources go through ApplyFixed, which is
    // given no rule, and their entries carry Fixed.
    ValueRule rule;
};

// SQL pairs the column list with the parameter list by position, so both must name the same 34
// columns in the same order. A new column needs a name in both lists and an entry in
// kHeaderColumns with its size raised; a size larger than the number of entries still compiles and
// leaves an entry with an empty column name.
inline constexpr std::array<std::string_view, 10> kHeaderInsertLines = {
    "INSERT INTO ADMINISTER_MASTER(MASTERBILLID,BILL_DATE,SALES_ID,SALES_NAME,",
    "  CUST_ID,CUST_NAME,SOURCEID,SOURCE_DATE,TOTAL_AMT,TOTAL_TAX,TOTAL_MONEY,",
    "  NOW_REC,TOTAL_DISCOUNT,SURPLUS,RECED_AMT,STORE_ID,STOCK_ID,STOCK_NAME,",
    "  FLAG,TAX_KIND,FR_FLAG,NOTE,PRICE_FLAG,REC_MEM,REC_ADD,REC_PHONE,",
    "  INVOICE_NUM,CHG_DATE,CHG_USER,HOME_BILLID,U_DIS,ACC_DATE,INVOICE_CLASS,PROJ_ID) VALUES ",
    "(:MASTERBILLID,:BILL_DATE,:SALES_ID,:SALES_NAME,",
    "  :CUST_ID,:CUST_NAME,:SOURCEID,:SOURCE_DATE,:TOTAL_AMT,:TOTAL_TAX,:TOTAL_MONEY,",
    "  :NOW_REC,:TOTAL_DISCOUNT,:SURPLUS,:RECED_AMT,:STORE_ID,:STOCK_ID,:STOCK_NAME,",
    "  :FLAG,:TAX_KIND,:FR_FLAG,:NOTE,:PRICE_FLAG,:REC_MEM,:REC_ADD,:REC_PHONE,",
    "  :INVOICE_NUM,:CHG_DATE,:CHG_USER,:HOME_BILLID,:U_DIS,:ACC_DATE,:INVOICE_CLASS,:PROJ_ID)",
};

// In statement order: a NULL total stops the filling before a later column is touched.
inline constexpr std::array<ColumnCopy, 34> kHeaderColumns = {{
    {"MASTERBILLID", CopySource::TargetBillId, ValueRule::Fixed},
    {"BILL_DATE", CopySource::Row, ValueRule::Value},
    {"SALES_ID", CopySource::Row, ValueRule::Value},
    {"SALES_NAME", CopySource::Row, ValueRule::Value},
    {"CUST_ID", CopySource::Row, ValueRule::Value},
    {"CUST_NAME", CopySource::Row, ValueRule::Value},
    {"SOURCEID", CopySource::BillNumber, ValueRule::Fixed},
    {"SOURCE_DATE", CopySource::Row, ValueRule::Text},
    {"TOTAL_AMT", CopySource::Row, ValueRule::ScaledWhole},
    {"TOTAL_TAX", CopySource::Row, ValueRule::ScaledWhole},
    {"TOTAL_MONEY", CopySource::Row, ValueRule::ScaledWhole},
    {"NOW_REC", CopySource::Row, ValueRule::ScaledWhole},
    {"TOTAL_DISCOUNT", CopySource::Row, ValueRule::ScaledWhole},
    {"SURPLUS", CopySource::Row, ValueRule::ScaledWhole},
    {"RECED_AMT", CopySource::Row, ValueRule::ScaledWhole},
    {"STORE_ID", CopySource::Row, ValueRule::Value},
    {"STOCK_ID", CopySource::Row, ValueRule::Value},
    {"STOCK_NAME", CopySource::Row, ValueRule::Text},
    {"FLAG", CopySource::DeliveryFlag, ValueRule::Fixed},
    {"TAX_KIND", CopySource::Row, ValueRule::Value},
    {"FR_FLAG", CopySource::Row, ValueRule::Text},
    {"NOTE", CopySource::Row, ValueRule::Text},
    {"PRICE_FLAG", CopySource::Row, ValueRule::Value},
    {"REC_MEM", CopySource::Receiver, ValueRule::Fixed},
    {"REC_ADD", CopySource::Address, ValueRule::Fixed},
    {"REC_PHONE", CopySource::Row, ValueRule::Text},
    {"INVOICE_NUM", CopySource::Row, ValueRule::Text},
    {"CHG_DATE", CopySource::Row, ValueRule::Value},
    {"CHG_USER", CopySource::Row, ValueRule::Value},
    {"HOME_BILLID", CopySource::Row, ValueRule::Text},
    {"U_DIS", CopySource::Row, ValueRule::Number100},
    {"ACC_DATE", CopySource::Row, ValueRule::Text},
    {"INVOICE_CLASS", CopySource::Row, ValueRule::Text},
    {"PROJ_ID", CopySource::Row, ValueRule::Text},
}};

// Runs once for each line whose PROD_ID text is not empty. A bill of three lines, one of them
// without a PROD_ID, executes this statement twice per delivery unit.
inline constexpr std::array<std::string_view, 12> kLineInsertLines = {
    "INSERT INTO ADMINISTER_SUB(MASTERBILLID,KEYINTIME,PROD_ID,",
    "  PROD_NAME,PROD_SCALE,QTY,UNITNAME,U_PRICE,AMT,BILL_DATE,",
    "  STORE_ID,STOCK_ID,PROD_BARCODE,SOURCEID,TEMPPRODID,V_QTY,",
    "  V_UNIT,V_PRICE,PACK1_QTY,PACK1_NAME,PACK2_QTY,PACK2_NAME,",
    "  STOCK_QTY,PD_ITEMID,ORDER_QTY,ORDER_UNIT,DISCOUNT,REMARK,",
    "  SALE_PRICE,CUST_ID,FLAG,CHG_DATE,CHG_USER,AVG_COST,PACK_QTY,STD_COST,B_PRICE,U_DIS,MS,ACC_DATE,GIVE_QTY,V_GIVE_QTY) VALUES ",
    "(:MASTERBILLID,:KEYINTIME,:PROD_ID,",
    "  :PROD_NAME,:PROD_SCALE,:QTY,:UNITNAME,:U_PRICE,:AMT,:BILL_DATE,",
    "  :STORE_ID,:STOCK_ID,:PROD_BARCODE,:SOURCEID,:TEMPPRODID,:V_QTY,",
    "  :V_UNIT,:V_PRICE,:PACK1_QTY,:PACK1_NAME,:PACK2_QTY,:PACK2_NAME,",
    "  :STOCK_QTY,:PD_ITEMID,:ORDER_QTY,:ORDER_UNIT,:DISCOUNT,:REMARK,",
    "  :SALE_PRICE,:CUST_ID,:FLAG,:CHG_DATE,:CHG_USER,:AVG_COST,:PACK_QTY,:STD_COST,:B_PRICE,:U_DIS,:MS,:ACC_DATE,:GIVE_QTY,:V_GIVE_QTY)",
};

// Entries cannot be moved between this table and kHeaderColumns just because the names match:
// CUST_ID and CHG_DATE use Value there and Text here. RECID and SUB_TOTAL, which CDS_SaleSub
// computes, have no entry and are not copied.
inline constexpr std::array<ColumnCopy, 42> kLineColumns = {{
    {"MASTERBILLID", CopySource::TargetBillId, ValueRule::Fixed},
    {"KEYINTIME", CopySource::Row, ValueRule::Text},
    {"PROD_ID", CopySource::Row, ValueRule::Text},
    {"PROD_NAME", CopySource::Row, ValueRule::Text},
    {"PROD_SCALE", CopySource::Row, ValueRule::Text},
    {"QTY", CopySource::Row, ValueRule::Scaled},
    {"UNITNAME", CopySource::Row, ValueRule::Text},
    {"U_PRICE", CopySource::Row, ValueRule::Scaled},
    {"AMT", CopySource::Row, ValueRule::Scaled},
    {"BILL_DATE", CopySource::HeaderBillDate, ValueRule::Text},
    {"STORE_ID", CopySource::Row, ValueRule::Text},
    {"STOCK_ID", CopySource::Row, ValueRule::Text},
    {"PROD_BARCODE", CopySource::Row, ValueRule::Text},
    {"SOURCEID", CopySource::BillNumber, ValueRule::Fixed},
    {"TEMPPRODID", CopySource::Row, ValueRule::Text},
    {"V_QTY", CopySource::Row, ValueRule::Scaled},
    {"V_UNIT", CopySource::Row, ValueRule::Text},
    {"V_PRICE", CopySource::Row, ValueRule::Scaled},
    {"PACK1_QTY", CopySource::Row, ValueRule::Value},
    {"PACK1_NAME", CopySource::Row, ValueRule::Text},
    {"PACK2_QTY", CopySource::Row, ValueRule::Value},
    {"PACK2_NAME", CopySource::Row, ValueRule::Text},
    {"STOCK_QTY", CopySource::Row, ValueRule::Text},
    {"PD_ITEMID", CopySource::Row, ValueRule::Text},
    {"ORDER_QTY", CopySource::Row, ValueRule::ZeroIfNullValue},
    {"ORDER_UNIT", CopySource::Row, ValueRule::Text},
    {"DISCOUNT", CopySource::Row, ValueRule::Text},
    {"REMARK", CopySource::Row, ValueRule::Text},
    {"SALE_PRICE", CopySource::Row, ValueRule::Value},
    {"CUST_ID", CopySource::Row, ValueRule::Text},
    {"FLAG", CopySource::DeliveryFlag, ValueRule::Fixed},
    {"CHG_DATE", CopySource::Row, ValueRule::Text},
    {"CHG_USER", CopySource::Row, ValueRule::Text},
    {"AVG_COST", CopySource::Row, ValueRule::Value},
    {"PACK_QTY", CopySource::Row, ValueRule::Value},
    {"STD_COST", CopySource::Row, ValueRule::ZeroIfNullScaled},
    {"B_PRICE", CopySource::Row, ValueRule::ScaledNumber},
    {"U_DIS", CopySource::Row, ValueRule::Number100},
    {"MS", CopySource::Row, ValueRule::Text},
    {"ACC_DATE", CopySource::Row, ValueRule::Text},
    {"GIVE_QTY", CopySource::Row, ValueRule::Number0},
    {"V_GIVE_QTY", CopySource::Row, ValueRule::Number0},
}};
