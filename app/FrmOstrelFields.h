// The persistent fields of the form's two client datasets, in stored order: the bill header row
// (CDS_SaleMaster) and the bill line row (CDS_SaleSub). Each entry: column, field class, width,
// display label ("" for none). Labels are written in UTF-8 here and held in Big5 by the fields.
#pragma once

// A list expanded with different F macros: FrmOstrel.h turns each entry into a member pointer, and
// createDataComponents turns it into a created field, so one new entry does both. The class is
// written without dbx:: because those macros add it. Each entry here is a data field and must find
// its column when CDS_SaleMaster opens, or bindFields throws; a column type the field does not
// accept throws too. The names cover all of kHeaderColumns, whose Row entries are looked up here
// by name. Width becomes the field's Size, 0 for the float fields.
#define OSTREL_SALE_MASTER_FIELDS(F)                  \
    F(MASTERBILLID, TStringField, 20, "單據編號")     \
    F(BILL_DATE, TStringField, 10, "單據日期")        \
    F(SALES_ID, TStringField, 10, "業務代號")         \
    F(SALES_NAME, TStringField, 20, "業務姓名")       \
    F(CUST_ID, TStringField, 10, "客戶代號")          \
    F(CUST_NAME, TStringField, 50, "客戶名稱")        \
    F(SOURCEID, TStringField, 20, "來源單號")         \
    F(SOURCE_DATE, TStringField, 10, "訂購日期")      \
    F(TOTAL_AMT, TFloatField, 0, "小計")              \
    F(TOTAL_TAX, TFloatField, 0, "稅額")              \
    F(TOTAL_MONEY, TFloatField, 0, "合計")            \
    F(NOW_REC, TFloatField, 0, "現收帳款")            \
    F(TOTAL_DISCOUNT, TFloatField, 0, "總折讓")       \
    F(SURPLUS, TFloatField, 0, "未收金額")            \
    F(RECED_AMT, TFloatField, 0, "已收金額")          \
    F(STORE_ID, TStringField, 10, "分店代號")         \
    F(STOCK_ID, TStringField, 10, "分倉代號")         \
    F(STOCK_NAME, TStringField, 20, "分倉名稱")       \
    F(FLAG, TStringField, 10, "單別")                 \
    F(TAX_KIND, TStringField, 1, "稅別")              \
    F(FR_FLAG, TStringField, 10, "出貨方式")          \
    F(NOTE, TStringField, 100, "備註")                \
    F(PRICE_FLAG, TStringField, 1, "價格取用")        \
    F(REC_MEM, TStringField, 50, "收貨人")            \
    F(REC_ADD, TStringField, 50, "收貨地址")          \
    F(REC_PHONE, TStringField, 20, "連絡電話")        \
    F(INVOICE_NUM, TStringField, 10, "發票號碼")      \
    F(CHG_DATE, TStringField, 10, "異動日期")         \
    F(CHG_USER, TStringField, 10, "異動人員")         \
    F(HOME_BILLID, TStringField, 20, "宅配單號")      \
    F(U_DIS, TFloatField, 0, "折扣")                  \
    F(ACC_DATE, TStringField, 10, "")                 \
    F(INVOICE_CLASS, TStringField, 10, "")            \
    F(PROJ_ID, TStringField, 20, "")

// Works like the header list, with 44 entries for the 42 columns of kLineColumns. The two extra
// ones are RECID, made a calculated field, and SUB_TOTAL, given the expression SUM(AMT), both in
// createDataComponents. Order need not match the insert's table, since fields are found by name:
// PACK_QTY stands before AVG_COST here and after it there. STOCK_QTY and DISCOUNT are string
// fields despite their numeric-looking names, and the copy binds them as text. Removing an entry
// that kLineColumns reads by Row would break the line insert at its FieldByName call.
#define OSTREL_SALE_SUB_FIELDS(F)                     \
    F(MASTERBILLID, TStringField, 20, "單據編號")     \
    F(KEYINTIME, TStringField, 20, "輸入時間")        \
    F(PROD_ID, TStringField, 20, "商品編號")          \
    F(PROD_NAME, TStringField, 50, "商品名稱")        \
    F(PROD_SCALE, TStringField, 30, "商品規格")       \
    F(QTY, TFloatField, 0, "數量")                    \
    F(UNITNAME, TStringField, 10, "單位")             \
    F(U_PRICE, TFloatField, 0, "單價")                \
    F(AMT, TFloatField, 0, "金額")                    \
    F(BILL_DATE, TStringField, 10, "單據日期")        \
    F(STORE_ID, TStringField, 10, "")                 \
    F(STOCK_ID, TStringField, 10, "")                 \
    F(PROD_BARCODE, TStringField, 20, "國際條碼")     \
    F(SOURCEID, TStringField, 20, "來源單號")         \
    F(TEMPPRODID, TStringField, 20, "商品編號")       \
    F(V_QTY, TFloatField, 0, "數量")                  \
    F(V_UNIT, TStringField, 10, "單位")               \
    F(V_PRICE, TFloatField, 0, "單價")                \
    F(PACK1_QTY, TFloatField, 0, "內包數量")          \
    F(PACK1_NAME, TStringField, 10, "內包")           \
    F(PACK2_QTY, TFloatField, 0, "外包數量")          \
    F(PACK2_NAME, TStringField, 10, "外包單位")       \
    F(STOCK_QTY, TStringField, 5, "扣庫存")           \
    F(PD_ITEMID, TStringField, 10, "廢別編號")        \
    F(ORDER_QTY, TFloatField, 0, "訂購數")            \
    F(ORDER_UNIT, TStringField, 10, "訂購單位")       \
    F(DISCOUNT, TStringField, 10, "毛利率")           \
    F(REMARK, TStringField, 50, "備註")               \
    F(SALE_PRICE, TFloatField, 0, "售價")             \
    F(CUST_ID, TStringField, 10, "客戶代號")          \
    F(FLAG, TStringField, 10, "單別")                 \
    F(CHG_DATE, TStringField, 10, "")                 \
    F(CHG_USER, TStringField, 10, "")                 \
    F(RECID, TIntegerField, 0, "序")                  \
    F(PACK_QTY, TFloatField, 0, "")                   \
    F(AVG_COST, TFloatField, 0, "")                   \
    F(STD_COST, TFloatField, 0, "")                   \
    F(B_PRICE, TFloatField, 0, "折前單價")            \
    F(U_DIS, TFloatField, 0, "折扣%")                 \
    F(MS, TStringField, 1, "")                        \
    F(ACC_DATE, TStringField, 10, "")                 \
    F(GIVE_QTY, TFloatField, 0, "贈量")               \
    F(V_GIVE_QTY, TFloatField, 0, "贈量")             \
    F(SUB_TOTAL, TAggregateField, 0, "")
