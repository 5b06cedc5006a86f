// The header and line inserts of a delivery unit's copy.
#include "FrmOstrel.h"
#include "runtime/Big5.h"

std::string DeliveryReceiver;
std::string DeliveryAddress;
double DeliveryPercent = 0;
std::string DeliveryBillId;

namespace {

const std::string& deliveryFlag() {
    static const std::string flag = rtl::big5FromUtf8("銷貨配送");
    return flag;
}

}  // namespace

void TFormOstrel::InsertBillHeader() { runInsert(*SQL_Master, kHeaderInsertLines, kHeaderColumns, *CDS_SaleMaster); }

void TFormOstrel::CopyBillLine() {
    // Not trimmed: a product ID of blanks is a product ID.
    if (CDS_SaleSub->FieldByName("PROD_ID").AsString().empty()) return;
    runInsert(*SQL_Sub, kLineInsertLines, kLineColumns, *CDS_SaleSub);
}

void TFormOstrel::runInsert(dbx::TSQLQuery& query, std::span<const std::string_view> lines,
                            std::span<const ColumnCopy> columns, const dbx::TDataSet& row) {
    // Built afresh every time, so every parameter starts unset and takes the type of its value.
    query.Close();
    query.SQL().Clear();
    for (std::string_view line : lines) query.SQL().Add(line);
    for (const ColumnCopy& copy : columns) {
        dbx::TParam& param = query.ParamByName(copy.column);
        switch (copy.source) {
            case CopySource::Row: ApplyRule(copy.rule, param, row.FieldByName(copy.column)); break;
            case CopySource::HeaderBillDate: ApplyRule(copy.rule, param, CDS_SaleMaster->FieldByName("BILL_DATE")); break;
            case CopySource::TargetBillId: ApplyFixed(param, DeliveryBillId); break;
            case CopySource::BillNumber: ApplyFixed(param, bsSkinEdit1->Text()); break;
            case CopySource::Receiver: ApplyFixed(param, DeliveryReceiver); break;
            case CopySource::Address: ApplyFixed(param, DeliveryAddress); break;
            case CopySource::DeliveryFlag: ApplyFixed(param, deliveryFlag()); break;
        }
    }
    query.ExecSQL();
}
