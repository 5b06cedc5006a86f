// The program as the operator drives it: an application object started with a command line,
// the real form on a database of the private server with its window shown, and every modal box
// that opens meanwhile recorded and closed.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <ostream>

#include "CopyFixture.h"
#include "DeliveryItem.h"

namespace operatortest {

using namespace copytest;

class OperatorTest : public CopyTest {
protected:
    void TearDown() override {
        CopyTest::TearDown();
        app_.reset();
    }

    // A fresh run of the program on the same database: a new application object with these
    // arguments, a new form, its window shown (so FormShow has run).
    void start(const std::vector<std::string>& args = {}) {
        form_.reset();
        app_.reset();
        std::vector<std::string> all{"/opt/ostrel/Ostrel"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& arg : all) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(all.size());
        app_ = std::make_unique<forms::TApplication>(argc, argv.data());
        form_ = std::make_unique<TFormOstrel>();
        form_->Show();
    }

    void click(forms::TbsSkinButton* button) { static_cast<QPushButton*>(button->widget())->click(); }
    // The operator types a bill number and presses "單號確認".
    void lookUp(const std::string& bill) {
        form_->bsSkinEdit1->SetText(bill);
        click(form_->bsSkinButton1);
    }
    // A press of "確定轉出"; the boxes it opened, in order.
    std::vector<formstest::SeenBox> transfer() {
        formstest::ModalBoxCatcher catcher;
        click(form_->bsSkinButton2);
        return catcher.boxes();
    }

    std::vector<std::string> items() const {
        std::vector<std::string> texts;
        const auto& list = form_->bsSkinCheckGroup1->Items();
        for (int i = 0; i < list.Count(); ++i) texts.push_back(list[i]);
        return texts;
    }
    std::vector<bool> ticks() const {
        std::vector<bool> ticked;
        for (int i = 0; i < form_->bsSkinCheckGroup1->Items().Count(); ++i)
            ticked.push_back(form_->bsSkinCheckGroup1->Checked(i));
        return ticked;
    }
    std::vector<QCheckBox*> boxWidgets() const {
        const QList<QCheckBox*> boxes = form_->bsSkinCheckGroup1->widget()->findChildren<QCheckBox*>();
        return {boxes.begin(), boxes.end()};
    }

    // A delivery unit of customer C001: receiver, address and share as the table holds them.
    void addUnit(const std::string& receiver, const std::string& address, const std::string& share,
                 const std::string& customer = "C001") {
        insert("CUST_ADMINISTER", {{"CUST_ID", "'" + customer + "'"},
                                   {"REC_MEM", "'" + receiver + "'"},
                                   {"REC_ADD", "'" + address + "'"},
                                   {"SHARE_PERCENT", "'" + share + "'"}});
    }
    // An earlier copy under target: its header addressed to address, and lines lines.
    void addEarlierCopy(const char* target, const char* address, int lines) {
        const std::string id = std::string("'") + target + "'";
        insert("ADMINISTER_MASTER", {{"MASTERBILLID", id}, {"REC_ADD", std::string("'") + address + "'"}});
        for (int i = 0; i < lines; ++i)
            insert("ADMINISTER_SUB", {{"MASTERBILLID", id}, {"PROD_ID", "'OLD" + std::to_string(i) + "'"}});
    }
    // What a copy holds, read back from the server: the address of each header, the number of lines.
    struct Copy {
        std::vector<std::string> addresses;
        std::size_t lines = 0;
        bool operator==(const Copy&) const = default;
        friend void PrintTo(const Copy& copy, std::ostream* out) {
            *out << "{headers to";
            for (const auto& address : copy.addresses) *out << " " << address;
            *out << ", " << copy.lines << " lines}";
        }
    };
    Copy copyOf(const char* target) {
        Copy copy;
        for (const Row& header : read("ADMINISTER_MASTER", rtl::big5FromUtf8(target)))
            copy.addresses.push_back(rtl::utf8FromBig5(std::get<std::string>(header.at("REC_ADD"))));
        copy.lines = read("ADMINISTER_SUB", rtl::big5FromUtf8(target)).size();
        return copy;
    }

    // How many statements of other connections are running now whose text contains text: a
    // statement waiting on a lock is one of them. Asked through SQLConnection1.
    int running(const char* text) {
        return count("select count(*) from mon$statements where mon$state = 1"
                     " and mon$attachment_id <> current_connection and mon$sql_text containing :TEXT",
                     text);
    }
    // The number a one-row count gives, asked through SQLConnection1; text goes to :TEXT.
    int count(const char* select, const std::string& text = {}) {
        auto& q = *form_->SQLQuery1;
        q.Close();
        q.SQL().Clear();
        q.SQL().Add(select);
        if (dbx::TParam* param = q.Params().FindParam("TEXT")) param->SetValue(text);
        q.Open();
        return std::stoi(q.Fields(0).AsString());
    }

    std::unique_ptr<forms::TApplication> app_;
};

inline std::string big5(const char* utf8) { return rtl::big5FromUtf8(utf8); }

}  // namespace operatortest
