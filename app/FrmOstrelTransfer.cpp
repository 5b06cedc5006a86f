// The transfer behind "確定轉出": the bill read afresh, then copied to every delivery unit in the
// list, each unit's earlier copy replaced all at once.
#include "DeliveryItem.h"
#include "FrmOstrel.h"
#include "forms/Busy.h"
#include "forms/Screen.h"
#include "runtime/Big5.h"
#include "runtime/Exception.h"
#include "runtime/Finally.h"
#include "runtime/Format.h"
#include "runtime/IniFile.h"

namespace {

// Every column of the bill's rows of table, the bill number bound as a parameter.
void reselect(dbx::TClientDataSet& dataset, const char* table, const std::string& billNumber) {
    dataset.Close();
    dataset.SetCommandText(std::string("select * from ") + table + " where MASTERBILLID = :MASTERBILLID");
    dataset.Params().ParamByName("MASTERBILLID").SetValue(billNumber);
    dataset.Open();
}

// Identifier 1, read committed: the same descriptor starts and ends every unit's transaction.
const dbx::TTransactionDesc kUnitTransaction{1, 0, dbx::xilREADCOMMITTED, 0};

}  // namespace

void TFormOstrel::bsSkinButton2Click(rtl::Component*) {
    forms::TCheckGroupItems& items = bsSkinCheckGroup1->Items();
    if (items.Count() == 0) return;
    Animate1->SetVisible(true);
    Animate1->SetActive(true);
    forms::RunBlocking([this] {
        reselect(*CDS_SaleMaster, "SAL_MASTER", bsSkinEdit1->Text());
        reselect(*CDS_SaleSub, "SAL_SUB", bsSkinEdit1->Text());
    });
    writtenTargets_.clear();
    const int n = items.Count();
    for (int i = 0; i < n; ++i) {
        bsSkinCheckGroup1->SetChecked(i, true);
        const DeliveryItem unit = SplitDeliveryItem(items[i]);
        DeliveryReceiver = unit.receiver;
        DeliveryAddress = unit.address;
        DeliveryPercent = ReadSharePercent(unit.percentText);
        DeliveryBillId = bsSkinEdit1->Text() + "-" + DeliveryReceiver;
        ExportDeliveryCopy();
    }
    Animate1->SetVisible(false);
    Animate1->SetActive(false);
    bsSkinMessage1->MessageDlg(rtl::big5FromUtf8("匯出完成"), forms::mtInformation, {forms::mbOK});
    // The command line decides, not the box: a bill typed over the argument changes nothing.
    if (!rtl::trimBlanks(forms::Application->ParamStr(1)).empty()) Close();
}

void TFormOstrel::ExportDeliveryCopy() {
    if (CDS_SaleSub->RecordCount() == 0) return;
    // Two units with one receiver share a target: the second would silently replace the first's
    // copy, and that unit's share would be lost. The server finds texts that differ only in
    // trailing blanks equal, so such receivers are one receiver too.
    const std::string target = DeliveryBillId.substr(0, DeliveryBillId.find_last_not_of(' ') + 1);
    if (!writtenTargets_.insert(target).second)
        throw rtl::Exception(rtl::format(
            "The delivery bill %s was already written by an earlier unit of this transfer (two units with one receiver)",
            DeliveryBillId));
    forms::SetScreenCursor(forms::crHourGlass);
    rtl::Finally restoreCursor([] { forms::SetScreenCursor(forms::crDefault); });
    forms::RunBlocking([this] { replaceDeliveryCopy(); });
}

void TFormOstrel::replaceDeliveryCopy() {
    SQLConnection2->StartTransaction(kUnitTransaction);
    try {
        lockSourceBill();
        deleteEarlierCopy(*SQL_Sub, "ADMINISTER_SUB");
        deleteEarlierCopy(*SQL_Master, "ADMINISTER_MASTER");
        InsertBillHeader();
        CDS_SaleSub->First();
        CDS_SaleSub->DisableControls();
        {
            rtl::Finally resume([this] { CDS_SaleSub->EnableControls(); });
            for (; !CDS_SaleSub->Eof(); CDS_SaleSub->Next()) CopyBillLine();
        }
        SQLConnection2->Commit(kUnitTransaction);
    } catch (...) {
        // The unit keeps its earlier copy. A rollback that fails (a lost connection) has ended
        // the transaction all the same; the failure that matters is the first one.
        try {
            SQLConnection2->Rollback(kUnitTransaction);
        } catch (...) {
        }
        throw;
    }
}

void TFormOstrel::lockSourceBill() {
    // Another program transferring the same bill waits here until this unit is committed, so
    // two transfers never both find no earlier copy and both insert one.
    SQL_Master->Close();
    SQL_Master->SQL().Clear();
    SQL_Master->SQL().Add("select MASTERBILLID from SAL_MASTER where MASTERBILLID = :MASTERBILLID with lock");
    SQL_Master->ParamByName("MASTERBILLID").SetValue(bsSkinEdit1->Text());
    SQL_Master->Open();
    SQL_Master->Close();
}

void TFormOstrel::deleteEarlierCopy(dbx::TSQLQuery& query, const char* table) {
    query.Close();
    query.SQL().Clear();
    query.SQL().Add(std::string("delete from ") + table + " where MASTERBILLID = :MASTERBILLID");
    query.ParamByName("MASTERBILLID").SetValue(DeliveryBillId);
    query.ExecSQL();
}
