// Finding the bill and listing its customer's delivery units: the lookup behind "單號確認", run
// by the operator or, for a bill number on the command line, as the window opens.
#include "FrmOstrel.h"
#include "runtime/IniFile.h"

namespace {

// Every column of the rows of table whose column equals value, bound as a parameter.
void selectRows(dbx::TSQLQuery& query, const char* table, const char* column, const std::string& value) {
    query.Close();
    query.SQL().Clear();
    query.SQL().Add(std::string("select * from ") + table + " where " + column + " = :" + column);
    query.ParamByName(column).SetValue(value);
    query.Open();
}

}  // namespace

void TFormOstrel::FormShow(rtl::Component* Sender) {
    bsSkinEdit1->SetText(forms::Application->ParamStr(1));
    // The button's own handler, called directly: whether the button is enabled plays no part.
    if (!rtl::trimBlanks(bsSkinEdit1->Text()).empty() && bsSkinButton1->OnClick) bsSkinButton1->OnClick(Sender);
}

void TFormOstrel::bsSkinButton1Click(rtl::Component*) {
    // One lookup per run, whatever its outcome.
    bsSkinButton1->SetEnabled(false);
    selectRows(*SQLQuery1, "SAL_MASTER", "MASTERBILLID", bsSkinEdit1->Text());
    if (SQLQuery1->FieldByName("MASTERBILLID").IsNull()) return;
    bsSkinEdit2->SetText(SQLQuery1->FieldByName("CUST_ID").AsString());
    bsSkinEdit3->SetText(SQLQuery1->FieldByName("CUST_NAME").AsString());

    selectRows(*SQLQuery1, "CUST_ADMINISTER", "CUST_ID", bsSkinEdit2->Text());
    if (SQLQuery1->FieldByName("CUST_ID").IsNull()) return;
    // Receiver, address and share by position, whatever the table names them.
    for (; !SQLQuery1->Eof(); SQLQuery1->Next())
        bsSkinCheckGroup1->Items().Add(SQLQuery1->Fields(1).AsString() + "," + SQLQuery1->Fields(2).AsString() + "," +
                                       SQLQuery1->Fields(3).AsString());
}
