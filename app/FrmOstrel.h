// The main form: the window "銷售配送轉出作業" with its controls, the two connections and the
// data components that carry one sale bill to the customer's delivery units.
#pragma once

#include <set>
#include <span>
#include <string>

#include "DeliveryCopyColumns.h"
#include "FrmOstrelFields.h"
#include "data/ClientDataSet.h"
#include "data/SQLConnection.h"
#include "data/SQLDataSet.h"
#include "forms/Controls.h"
#include "forms/Form.h"

class TFormOstrel : public forms::TForm {
public:
    TFormOstrel();

    // The form description's components, in stored order.
    forms::TbsSkinPanel* bsSkinPanel1;
    forms::TbsSkinStdLabel* bsSkinStdLabel1;
    forms::TbsSkinEdit* bsSkinEdit1;
    forms::TbsSkinButton* bsSkinButton1;
    forms::TbsSkinPanel* bsSkinPanel2;
    forms::TbsSkinPanel* bsSkinPanel4;
    forms::TbsSkinStdLabel* bsSkinStdLabel2;
    forms::TbsSkinEdit* bsSkinEdit2;
    forms::TbsSkinEdit* bsSkinEdit3;
    forms::TbsSkinCheckGroup* bsSkinCheckGroup1;
    forms::TbsSkinPanel* bsSkinPanel5;
    forms::TbsSkinPanel* bsSkinPanel6;
    forms::TAnimate* Animate1;
    forms::TbsSkinPanel* bsSkinPanel7;
    forms::TbsSkinButton* bsSkinButton2;
    forms::TbsSkinPanel* bsSkinPanel3;
    forms::TbsBusinessSkinForm* bsBusinessSkinForm1;
    forms::TbsSkinData* bsSkinData1;
    forms::TbsCompressedStoredSkin* bsCompressedStoredSkin1;
    forms::TbsStoredSkin* bsStoredSkin1;
    dbx::TSQLConnection* SQLConnection1;
    dbx::TSQLQuery* SQLQuery1;
    dbx::TSQLDataSet* SQL_SaleMaster;
    dbx::TDataSetProvider* DSP_SaleMaster;
    dbx::TClientDataSet* CDS_SaleMaster;
#define OSTREL_DECLARE_FIELD(column, type, width, label) dbx::type* CDS_SaleMaster##column;
    OSTREL_SALE_MASTER_FIELDS(OSTREL_DECLARE_FIELD)
#undef OSTREL_DECLARE_FIELD
    dbx::TSQLDataSet* SQL_SaleSub;
    dbx::TDataSetProvider* DSP_SaleSub;
    dbx::TClientDataSet* CDS_SaleSub;
#define OSTREL_DECLARE_FIELD(column, type, width, label) dbx::type* CDS_SaleSub##column;
    OSTREL_SALE_SUB_FIELDS(OSTREL_DECLARE_FIELD)
#undef OSTREL_DECLARE_FIELD
    dbx::TSQLConnection* SQLConnection2;
    dbx::TSQLQuery* SQL_Master;
    dbx::TSQLQuery* SQL_Sub;
    forms::TbsSkinMessage* bsSkinMessage1;

    // Event handlers, bound as the form description binds them.
    void FormShow(rtl::Component* Sender);
    void bsSkinButton1Click(rtl::Component* Sender);  // "單號確認": the bill and its delivery units
    void bsSkinButton2Click(rtl::Component* Sender);  // "確定轉出": the bill to every listed unit

    // The copy of the bill for the unit the Transfer context describes, replacing its earlier copy.
    void ExportDeliveryCopy();

    // Steps of one delivery unit's copy, for the unit the Transfer context describes, run on
    // SQLConnection2 inside the transaction the caller started.
    void InsertBillHeader();  // the bill's header row into ADMINISTER_MASTER
    void CopyBillLine();      // the current line of CDS_SaleSub, unless its PROD_ID text is empty

private:
    void bindEvents();
    // The server's part of one unit's copy: one transaction on SQLConnection2 that replaces the
    // unit's earlier copy by the new one, or leaves it as it was.
    void replaceDeliveryCopy();
    void lockSourceBill();
    void deleteEarlierCopy(dbx::TSQLQuery& query, const char* table);

    void runInsert(dbx::TSQLQuery& query, std::span<const std::string_view> lines, std::span<const ColumnCopy> columns,
                   const dbx::TDataSet& row);
    void createControls();
    void resolveSkinReferences();
    void createDataComponents();
    dbx::TSQLConnection* createConnection(const char* name, bool connected, const char* user, const char* blobSize);
    dbx::TSQLQuery* createQuery(const char* name, dbx::TSQLConnection* connection);

    // The target bill numbers that the running transfer has written so far.
    std::set<std::string> writtenTargets_;
};

extern TFormOstrel* FormOstrel;

// The Transfer context: the delivery unit being copied, set by the transfer loop for each unit
// and read by the copy.
extern std::string DeliveryReceiver;
extern std::string DeliveryAddress;
extern double DeliveryPercent;
extern std::string DeliveryBillId;
