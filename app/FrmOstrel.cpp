/*
 * Builds the main window and its data components in code, then binds the events and starts the
 * loading. Controls and data components are created first; references between them are set
 * afterwards, when both ends exist. SQLConnection1 serves the lookup query and the two chains that
 * read the sale bill, each running from SQL dataset through provider to client dataset.
 * SQLConnection2 serves the two queries that write the copies, so their transaction stays apart
 * from the reading. The lookup and transfer handlers in the other FrmOstrel sources work on the
 * components made here.
 */
#include "FrmOstrel.h"

#include <initializer_list>

#include "runtime/Big5.h"

// Null until it is assigned from outside the class; the constructor does not set it.
TFormOstrel* FormOstrel = nullptr;

namespace {

// The stored parameters: they only name the keys the profile "Tanvor" is expected to carry,
// since every open replaces them by the profile's lines. Location and password are the
// profile's alone, so none is stored here.
std::vector<std::string> storedParams(const char* user, const char* blobSize) {
    // Entries have the form name=value. Only the user and the blob size differ between the two
    // connections; both arguments must be non-null, since they are joined to a std::string.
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

// An aggregate, so a call can pass the four numbers in braces. Left and top count from the parent
// control, not from the window.
struct Bounds {
    int left, top, width, height;
};

// A skinned control as the form description sets it: its skin object, font, bounds, alignment
// and place in the tab order (a control that takes no focus keeps the place it was created in).
template <typename Control>
Control* place(Control* control, const char* skinObject, const forms::TFont& font, Bounds at,
               forms::TAlign align = forms::alNone, int tabOrder = -1) {
    control->SetSkinDataName(skinObject);
    control->SetFont(font);
    control->SetBounds(at.left, at.top, at.width, at.height);
    control->SetAlign(align);
    // The default of -1 skips this call, so labels keep the place that creation order gave them;
    // reordering the creation calls would move them.
    if (tabOrder >= 0) control->SetTabOrder(tabOrder);
    return control;
}

// Creates one typed field and names it dataset name plus column: CDS_SaleMaster and CUST_ID give
// CDS_SaleMasterCUST_ID, the same name as the form member that receives the pointer.
template <typename Field>
Field* createField(dbx::TClientDataSet* dataset, const char* column, int width, const char* label) {
    auto* field = dataset->owner()->make<Field>(dataset->name() + column);
    field->FieldName = column;
    field->Size = width;
    field->DisplayLabel = rtl::big5FromUtf8(label);
    // The field joins the dataset last, once its column name, size and label are set.
    field->SetDataSet(dataset);
    return field;
}

}  // namespace

// The component pointers have no initial values, so the order matters. bindEvents needs the
// buttons from createControls, and resolveSkinReferences needs bsSkinMessage1, which
// createDataComponents makes. loadAll runs last, when the components exist and refer to each
// other.
TFormOstrel::TFormOstrel() : forms::TForm(nullptr, "FormOstrel") {
    createControls();
    createDataComponents();
    bindEvents();
    resolveSkinReferences();
    loadAll();
}

// The handlers capture this, so they must not outlive the form. FormShow calls bsSkinButton1's
// OnClick itself, so that binding also serves a bill number given on the command line.
void TFormOstrel::bindEvents() {
    OnShow = [this](rtl::Component* sender) { FormShow(sender); };
    bsSkinButton1->OnClick = [this](rtl::Component* sender) { bsSkinButton1Click(sender); };
    bsSkinButton2->OnClick = [this](rtl::Component* sender) { bsSkinButton2Click(sender); };
}

// The second argument of make is the parent; without one the control sits on the form. The stored
// bounds fill their parents exactly: panels of 41, 319 and 41 add up to the client height of 401,
// and inside bsSkinPanel2 the check group and bsSkinPanel5 take 233 and 348 of the 583 width,
// leaving a border of 1 on each side.
void TFormOstrel::createControls() {
    using namespace forms;
    const TFont sansSerif{"MS Sans Serif", -11};
    const TFont arial{"Arial", 14};
    // Captions are written as UTF-8 literals and converted, because the runtime's texts are Big5.
    SetCaption(rtl::big5FromUtf8("銷售配送轉出作業"));
    SetLeft(217);
    SetTop(151);
    SetClientSize(583, 401);
    SetColor(clBtnFace);
    SetFont(sansSerif);

    bsSkinPanel1 = place(make<TbsSkinPanel>("bsSkinPanel1"), "panel", arial, {0, 0, 583, 41}, alTop, 0);
    bsSkinStdLabel1 = place(make<TbsSkinStdLabel>("bsSkinStdLabel1", bsSkinPanel1), "stdlabel", sansSerif, {16, 16, 48, 13});
    bsSkinStdLabel1->SetCaption(rtl::big5FromUtf8("銷售單號"));
    bsSkinEdit1 = place(make<TbsSkinEdit>("bsSkinEdit1", bsSkinPanel1), "edit", arial, {80, 13, 121, 20}, alNone, 0);
    bsSkinButton1 = place(make<TbsSkinButton>("bsSkinButton1", bsSkinPanel1), "button", arial, {208, 10, 75, 25}, alNone, 1);
    bsSkinButton1->SetCaption(rtl::big5FromUtf8("單號確認"));
    bsSkinPanel2 = place(make<TbsSkinPanel>("bsSkinPanel2"), "panel", arial, {0, 41, 583, 319}, alClient, 1);
    bsSkinPanel4 = place(make<TbsSkinPanel>("bsSkinPanel4", bsSkinPanel2), "panel", arial, {1, 1, 581, 40}, alTop, 0);
    bsSkinStdLabel2 = place(make<TbsSkinStdLabel>("bsSkinStdLabel2", bsSkinPanel4), "stdlabel", sansSerif, {16, 8, 48, 13});
    bsSkinStdLabel2->SetCaption(rtl::big5FromUtf8("客戶代號"));
    bsSkinEdit2 = place(make<TbsSkinEdit>("bsSkinEdit2", bsSkinPanel4), "edit", arial, {80, 5, 121, 20}, alNone, 0);
    bsSkinEdit3 = place(make<TbsSkinEdit>("bsSkinEdit3", bsSkinPanel4), "edit", arial, {200, 5, 265, 20}, alNone, 1);
    // Starts empty; the lookup adds one "receiver,address,share" item per delivery unit. The
    // transfer walks the whole list and ticks each item as it reaches it, so the ticks show
    // progress and do not select units.
    bsSkinCheckGroup1 =
        place(make<TbsSkinCheckGroup>("bsSkinCheckGroup1", bsSkinPanel2), "groupbox", arial, {1, 41, 233, 277}, alLeft, 1);
    bsSkinCheckGroup1->SetCaption(rtl::big5FromUtf8("配送單位"));
    bsSkinCheckGroup1->SetButtonSkinDataName("checkbox");
    bsSkinCheckGroup1->SetButtonDefaultFont(arial);
    bsSkinPanel5 = place(make<TbsSkinPanel>("bsSkinPanel5", bsSkinPanel2), "", arial, {234, 41, 348, 277}, alClient, 2);
    bsSkinPanel6 = place(make<TbsSkinPanel>("bsSkinPanel6", bsSkinPanel5), "panel", arial, {1, 1, 346, 234}, alClient, 0);
    // Made without place, since it takes no skin object. It stays hidden until the transfer shows
    // and activates it; zero repetitions means, as in the VCL, that frames 1 to 31 repeat until it
    // is stopped.
    Animate1 = make<TAnimate>("Animate1", bsSkinPanel6);
    Animate1->SetBounds(24, 24, 272, 60);
    Animate1->SetCommonAVI(aviCopyFiles);
    Animate1->SetStartFrame(1);
    Animate1->SetStopFrame(31);
    Animate1->SetRepetitions(0);
    Animate1->SetCenter(true);
    Animate1->SetTransparent(true);
    Animate1->SetAutoSize(true);
    Animate1->SetColor(clCream);
    Animate1->SetVisible(false);
    bsSkinPanel7 = place(make<TbsSkinPanel>("bsSkinPanel7", bsSkinPanel5), "panel", arial, {1, 235, 346, 41}, alBottom, 1);
    bsSkinButton2 = place(make<TbsSkinButton>("bsSkinButton2", bsSkinPanel7), "button", arial, {136, 8, 75, 25}, alNone, 0);
    bsSkinButton2->SetCaption(rtl::big5FromUtf8("確定轉出"));
    bsSkinPanel3 = place(make<TbsSkinPanel>("bsSkinPanel3"), "panel", arial, {0, 360, 583, 41}, alBottom, 2);

    bsBusinessSkinForm1 = make<TbsBusinessSkinForm>("bsBusinessSkinForm1");
    bsBusinessSkinForm1->SetBorderIcons({biSystemMenu, biMinimize, biMaximize, biRollUp});
    bsBusinessSkinForm1->SetMaximizeOnFullScreen(true);
    bsBusinessSkinForm1->SetMagnetic(true);
    bsBusinessSkinForm1->SetMagneticSize(5);
    bsBusinessSkinForm1->SetDefCaptionFont({rtl::big5FromUtf8("細明體"), 14, true, clBtnText});
    bsBusinessSkinForm1->SetDefInActiveCaptionFont({rtl::big5FromUtf8("新細明體"), 14, true, clBtnShadow});
    bsBusinessSkinForm1->SetDefMenuItemHeight(20);
    bsBusinessSkinForm1->SetDefMenuItemFont(arial);
    bsSkinData1 = make<TbsSkinData>("bsSkinData1");
    bsCompressedStoredSkin1 = make<TbsCompressedStoredSkin>("bsCompressedStoredSkin1");
    bsCompressedStoredSkin1->SetFileName(":/skins/ostrel/skin.qss");
    bsStoredSkin1 = make<TbsStoredSkin>("bsStoredSkin1");
    bsStoredSkin1->SetFileName(":/skins/plain/skin.qss");
}

// References between the window's components are resolved once the whole description is read.
void TFormOstrel::resolveSkinReferences() {
    // bsSkinPanel5 alone has no skin.
    for (forms::TbsSkinControl* control : std::initializer_list<forms::TbsSkinControl*>{
             bsSkinPanel1, bsSkinStdLabel1, bsSkinEdit1, bsSkinButton1, bsSkinPanel2, bsSkinPanel4, bsSkinStdLabel2, bsSkinEdit2,
             bsSkinEdit3, bsSkinCheckGroup1, bsSkinPanel6, bsSkinPanel7, bsSkinButton2, bsSkinPanel3})
        control->SetSkinData(bsSkinData1);
    // The form frame and the message box draw from the same skin data as the controls, so a change
    // of skin there reaches all of them.
    bsBusinessSkinForm1->SetSkinData(bsSkinData1);
    bsSkinData1->SetStoredSkin(bsStoredSkin1);
    bsSkinData1->SetCompressedStoredSkin(bsCompressedStoredSkin1);
    bsSkinMessage1->SetSkinData(bsSkinData1);
    bsSkinMessage1->SetDefaultFont({"Arial", 14});
    bsSkinMessage1->SetDefaultButtonFont({"Arial", 14});
}

// Both connections share the profile name and the driver settings; the caller chooses name, stored
// state, user and blob size.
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
    // True for SQLConnection1, which the lookup and the client datasets read through; false for
    // SQLConnection2, which is first needed when a unit's transaction starts.
    c->SetStoredConnected(connected);
    return c;
}

// The query gets no SQL here. Its users clear and rewrite the text before each run, so one query
// can serve several statements in turn.
dbx::TSQLQuery* TFormOstrel::createQuery(const char* name, dbx::TSQLConnection* connection) {
    auto* q = make<dbx::TSQLQuery>(name);
    q->MaxBlobSize = 200;
    q->SetSQLConnection(connection);
    return q;
}

// Each client dataset finds its provider by the name string, so renaming a provider means changing
// ProviderName too.
void TFormOstrel::createDataComponents() {
    SQLConnection1 = createConnection("SQLConnection1", true, "sysdba", "-1");
    SQLQuery1 = createQuery("SQLQuery1", SQLConnection1);

    SQL_SaleMaster = make<dbx::TSQLDataSet>("SQL_SaleMaster");
    // This text reads the whole table and stands only until the transfer's reselect replaces it
    // with a select for one bill.
    SQL_SaleMaster->SetCommandText("select * from SAL_MASTER\r\norder by MASTERBILLID");
    SQL_SaleMaster->MaxBlobSize = -1;
    DSP_SaleMaster = make<dbx::TDataSetProvider>("DSP_SaleMaster");
    // Lets a client dataset send its own command text through the provider. reselect depends on it
    // for both SAL_MASTER and SAL_SUB.
    DSP_SaleMaster->Options = dbx::poAllowCommandText;
    CDS_SaleMaster = make<dbx::TClientDataSet>("CDS_SaleMaster");
    CDS_SaleMaster->ProviderName = "DSP_SaleMaster";
    CDS_SaleMaster->SetStoredActive(true);
#define OSTREL_CREATE_FIELD(column, type, width, label) \
    CDS_SaleMaster##column = createField<dbx::type>(CDS_SaleMaster, #column, width, label);
    // The list that declares the field members in the header also creates them here, so a column
    // added to it gets both its member and its field.
    OSTREL_SALE_MASTER_FIELDS(OSTREL_CREATE_FIELD)
#undef OSTREL_CREATE_FIELD
    CDS_SaleMasterMASTERBILLID->Required = true;
    // Affects display only: 1234.5 shows as 1,234.50, while the copy reads the field's value.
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
    // Calculated on the client, so no column of SAL_SUB has to supply it.
    CDS_SaleSubRECID->FieldKind = dbx::fkCalculated;
    // Sums AMT over the loaded lines: 100 and 250.5 show as 350.50. It needs both its own Active
    // flag and the dataset's AggregatesActive.
    CDS_SaleSubSUB_TOTAL->Expression = "SUM(AMT)";
    CDS_SaleSubSUB_TOTAL->Active = true;
    CDS_SaleSubSUB_TOTAL->DisplayFormat = "#0.00";

    // SQL_Master and SQL_Sub share this connection, so the lock, the deletes and the inserts of
    // one unit commit or roll back together.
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
