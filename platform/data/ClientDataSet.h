// A dataset that holds every row of its selection in memory, fetched in one go through a
// provider of the same owner, and read through persistent fields bound when it opens.
#pragma once

#include <string>
#include <vector>

#include "data/DataSet.h"
#include "data/Params.h"
#include "data/Provider.h"

namespace dbx {

class TClientDataSet : public TDataSet {
public:
    TClientDataSet(rtl::Component* owner, std::string name);
    ~TClientDataSet() override;

    std::string ProviderName;
    bool AggregatesActive = false;
    void SetStoredActive(bool active) { storedActive_ = active; }

    // The client's own selection; it replaces the provider's for every later open.
    void SetCommandText(std::string text);
    const std::string& CommandText() const { return commandText_; }
    TParams& Params() { return params_; }

    // Fetches every row and binds the fields. A failure leaves the dataset closed.
    void Open() override;
    void Close() override;
    // A stored-open dataset binds its fields while the form loads; its rows are fetched only
    // when something reads them.
    void loaded() override;

    int RecordCount() const;
    void First();
    void Next() override;
    bool Eof() const override;

    const dbxdrv::Value* currentValue(int column) const override;
    rtl::Variant aggregate(const std::string& expression) const override;

private:
    TDataSetProvider& provider() const;
    void bindFields(const std::vector<dbxdrv::ColumnInfo>& columns);
    void openWith(bool fetchNow);
    // Fetched at the first use after an open that left them pending; read for every field.
    const std::vector<std::vector<dbxdrv::Value>>& rows() const {
        if (rowsPending_) fetchPendingRows();
        return rows_;
    }
    void fetchPendingRows() const;

    std::string commandText_;
    TParams params_;
    bool storedActive_ = false;
    mutable bool rowsPending_ = false;
    mutable std::vector<std::vector<dbxdrv::Value>> rows_;
    mutable std::size_t current_ = 0;
    mutable bool eof_ = true;
};

}  // namespace dbx
