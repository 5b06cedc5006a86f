#include "FrmOstrel.h"

#include "runtime/Big5.h"

TFormOstrel* FormOstrel = nullptr;

namespace {

// The stored parameters: they only name the keys the profile "Tanvor" is expected to carry,
// since every open replaces them by the profile's lines. Location and password are the
// profile's alone, so none is stored here.
std::vector<std::string> storedParams(const char* user, const char* blobSize) {
    return {"DriverName=Interbase",
            "Database=",
            "RoleName=RoleName",
            std::string("User_Name=") + user,
            "Password=",
            "ServerCharSet=",
            "SQLDialect=3",
            std::string("BlobSize=") + blobSize,
            "CommitRetain=False",
            "WaitOnLocks=True",
            "ErrorResourceFile=",
            "LocaleCode=0000",
            "Interbase TransIsolation=ReadCommited",
            "Trim Char=False"};
}

template <typename Field>
Field* createField(dbx::TClientDataSet* dataset, const char* column, int width, const char* label) {
    auto* field = dataset->owner()->make<Field>(dataset->name() + column);
    field->FieldName = column;
    field->Size = width;
    field->DisplayLabel = rtl::big5FromUtf8(label);
    field->SetDataSet(dataset);
    return field;
}

}  // namespace

TFormOstrel::TFormOstrel() : forms::TForm(nullptr, "FormOstrel") {
    createControls();
    createDataComponents();
    bindEvents();
    loadAll();
}

void TFormOstrel::bindEvents() {
    OnShow = [this](rtl::Component* sender) { FormShow(sender); };
    bsSkinButton1->OnClick = [this](rtl::Component* sender) { bsSkinButton1Click(sender); };
    bsSkinButton2->OnClick = [this](rtl::Component* sender) { bsSkinButton2Click(sender); };
}

void TFormOstrel::createControls() {
    SetCaption(rtl::big5FromUtf8("銷售配送轉出作業"));
    SetClientSize(560, 360);
    bsSkinPanel1 = make<forms::TbsSkinPanel>("bsSkinPanel1", nullptr);
    bsSkinPanel1->SetBounds(0, 0, 560, 48);
    bsSkinStdLabel1 = make<forms::TbsSkinStdLabel>("bsSkinStdLabel1", bsSkinPanel1);
    bsSkinStdLabel1->SetCaption(rtl::big5FromUtf8("銷售單號"));
    bsSkinStdLabel1->SetBounds(16, 14, 64, 20);
    bsSkinEdit1 = make<forms::TbsSkinEdit>("bsSkinEdit1", bsSkinPanel1);
    bsSkinEdit1->SetBounds(88, 12, 200, 24);
    bsSkinButton1 = make<forms::TbsSkinButton>("bsSkinButton1", bsSkinPanel1);
    bsSkinButton1->SetCaption(rtl::big5FromUtf8("單號確認"));
    bsSkinButton1->SetBounds(300, 10, 96, 28);
    bsSkinPanel2 = make<forms::TbsSkinPanel>("bsSkinPanel2", nullptr);
    bsSkinPanel2->SetBounds(0, 48, 560, 272);
    bsSkinPanel4 = make<forms::TbsSkinPanel>("bsSkinPanel4", bsSkinPanel2);
    bsSkinPanel4->SetBounds(0, 0, 560, 44);
    bsSkinStdLabel2 = make<forms::TbsSkinStdLabel>("bsSkinStdLabel2", bsSkinPanel4);
    bsSkinStdLabel2->SetCaption(rtl::big5FromUtf8("客戶代號"));
    bsSkinStdLabel2->SetBounds(16, 12, 64, 20);
    bsSkinEdit2 = make<forms::TbsSkinEdit>("bsSkinEdit2", bsSkinPanel4);
    bsSkinEdit2->SetBounds(88, 10, 120, 24);
    bsSkinEdit3 = make<forms::TbsSkinEdit>("bsSkinEdit3", bsSkinPanel4);
    bsSkinEdit3->SetBounds(216, 10, 240, 24);
    bsSkinCheckGroup1 = make<forms::TbsSkinCheckGroup>("bsSkinCheckGroup1", bsSkinPanel2);
    bsSkinCheckGroup1->SetCaption(rtl::big5FromUtf8("配送單位"));
    bsSkinCheckGroup1->SetBounds(8, 48, 360, 216);
    bsSkinPanel5 = make<forms::TbsSkinPanel>("bsSkinPanel5", bsSkinPanel2);
    bsSkinPanel5->SetBounds(376, 48, 176, 216);
    bsSkinPanel6 = make<forms::TbsSkinPanel>("bsSkinPanel6", bsSkinPanel5);
    bsSkinPanel6->SetBounds(0, 0, 176, 168);
    Animate1 = make<forms::TAnimate>("Animate1", bsSkinPanel6);
    Animate1->SetBounds(8, 8, 160, 152);
    Animate1->SetVisible(false);
    bsSkinPanel7 = make<forms::TbsSkinPanel>("bsSkinPanel7", bsSkinPanel5);
    bsSkinPanel7->SetBounds(0, 168, 176, 48);
    bsSkinButton2 = make<forms::TbsSkinButton>("bsSkinButton2", bsSkinPanel7);
    bsSkinButton2->SetCaption(rtl::big5FromUtf8("確定轉出"));
    bsSkinButton2->SetBounds(40, 10, 96, 28);
    bsSkinPanel3 = make<forms::TbsSkinPanel>("bsSkinPanel3", nullptr);
    bsSkinPanel3->SetBounds(0, 320, 560, 40);
    bsBusinessSkinForm1 = make<forms::TbsBusinessSkinForm>("bsBusinessSkinForm1");
    bsSkinData1 = make<forms::TbsSkinData>("bsSkinData1");
    bsCompressedStoredSkin1 = make<forms::TbsCompressedStoredSkin>("bsCompressedStoredSkin1");
    bsStoredSkin1 = make<forms::TbsStoredSkin>("bsStoredSkin1");
}

dbx::TSQLConnection* TFormOstrel::createConnection(const char* name, bool connected, const char* user,
                                                    const char* blobSize) {
    auto* c = make<dbx::TSQLConnection>(name);
    // Stored as the form description has them. Every open takes the driver's name from the
    // profile and its libraries from the drivers file, so the library names here are never loaded.
    c->ConnectionName = "Tanvor";
    c->DriverName = "Interbase";
    c->GetDriverFunc = "getSQLDriverINTERBASE";
    c->LibraryName = "dbexpint.dll";
    c->VendorLib = "gds32.dll";
    c->LoadParamsOnConnect = true;
    c->LoginPrompt = false;
    c->KeepConnection = true;
    c->Params = storedParams(user, blobSize);
    c->SetStoredConnected(connected);
    return c;
}

dbx::TSQLQuery* TFormOstrel::createQuery(const char* name, dbx::TSQLConnection* connection) {
    auto* q = make<dbx::TSQLQuery>(name);
    q->MaxBlobSize = 200;
    q->SetSQLConnection(connection);
    return q;
}

void TFormOstrel::createDataComponents() {
    SQLConnection1 = createConnection("SQLConnection1", true, "sysdba", "-1");
    SQLQuery1 = createQuery("SQLQuery1", SQLConnection1);

    SQL_SaleMaster = make<dbx::TSQLDataSet>("SQL_SaleMaster");
    SQL_SaleMaster->SetCommandText("select * from SAL_MASTER\r\norder by MASTERBILLID");
    SQL_SaleMaster->MaxBlobSize = -1;
    DSP_SaleMaster = make<dbx::TDataSetProvider>("DSP_SaleMaster");
    DSP_SaleMaster->Options = dbx::poAllowCommandText;
    CDS_SaleMaster = make<dbx::TClientDataSet>("CDS_SaleMaster");
    CDS_SaleMaster->ProviderName = "DSP_SaleMaster";
    CDS_SaleMaster->SetStoredActive(true);
#define OSTREL_CREATE_FIELD(column, type, width, label) \
    CDS_SaleMaster##column = createField<dbx::type>(CDS_SaleMaster, #column, width, label);
    OSTREL_SALE_MASTER_FIELDS(OSTREL_CREATE_FIELD)
#undef OSTREL_CREATE_FIELD
    CDS_SaleMasterMASTERBILLID->Required = true;
    CDS_SaleMasterTOTAL_AMT->DisplayFormat = "#,0.00";

    SQL_SaleSub = make<dbx::TSQLDataSet>("SQL_SaleSub");
    SQL_SaleSub->SetCommandText("select * from SAL_SUB");
    SQL_SaleSub->MaxBlobSize = -1;
    DSP_SaleSub = make<dbx::TDataSetProvider>("DSP_SaleSub");
    DSP_SaleSub->Options = dbx::poAllowCommandText;
    CDS_SaleSub = make<dbx::TClientDataSet>("CDS_SaleSub");
    CDS_SaleSub->ProviderName = "DSP_SaleSub";
    CDS_SaleSub->AggregatesActive = true;
#define OSTREL_CREATE_FIELD(column, type, width, label) \
    CDS_SaleSub##column = createField<dbx::type>(CDS_SaleSub, #column, width, label);
    OSTREL_SALE_SUB_FIELDS(OSTREL_CREATE_FIELD)
#undef OSTREL_CREATE_FIELD
    CDS_SaleSubAMT->DisplayFormat = "#,0.00";
    CDS_SaleSubV_PRICE->DisplayFormat = "#,0.00";
    CDS_SaleSubRECID->FieldKind = dbx::fkCalculated;
    CDS_SaleSubSUB_TOTAL->Expression = "SUM(AMT)";
    CDS_SaleSubSUB_TOTAL->Active = true;
    CDS_SaleSubSUB_TOTAL->DisplayFormat = "#0.00";

    SQLConnection2 = createConnection("SQLConnection2", false, "SYSDBA", "200");
    SQL_Master = createQuery("SQL_Master", SQLConnection2);
    SQL_Sub = createQuery("SQL_Sub", SQLConnection2);
    bsSkinMessage1 = make<forms::TbsSkinMessage>("bsSkinMessage1");

    // References between components are resolved once the whole description is read.
    SQL_SaleMaster->SetSQLConnection(SQLConnection1);
    SQL_SaleSub->SetSQLConnection(SQLConnection1);
    DSP_SaleMaster->DataSet = SQL_SaleMaster;
    DSP_SaleSub->DataSet = SQL_SaleSub;
}
