// Hands a client dataset the rows of a dbExpress dataset, with the columns' description and the
// default row order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/SQLDataSet.h"

namespace dbx {

enum TProviderOption : unsigned { poAllowCommandText = 1u << 0 };

struct DataPacket {
    std::vector<dbxdrv::ColumnInfo> columns;
    std::vector<std::vector<dbxdrv::Value>> rows;  // already in the default order
};

class TDataSetProvider : public rtl::Component {
public:
    using rtl::Component::Component;
    TSQLDataSet* DataSet = nullptr;
    unsigned Options = 0;

    // Puts the client's selection, when it has one, in place of the dataset's (for good), then
    // describes the selection without running it.
    std::vector<dbxdrv::ColumnInfo> Describe(const std::string& commandText, TParams& params);
    // Every row of the selection, read forward to the end, in the default order: the ORDER BY
    // columns when the selection names them (the server already sorted), else the primary key of
    // the table read when all its columns are selected, else the server's order.
    DataPacket GetRecords(const std::string& commandText, TParams& params);

private:
    TSQLDataSet& source(const std::string& commandText, TParams& params);
};

// Whether a statement orders its rows itself (an ORDER BY outside brackets, quotes and comments).
bool hasOrderBy(std::string_view sql);

// Sorts rows stably by the given columns: NULL first, numbers by value, texts byte by byte.
void sortRows(std::vector<std::vector<dbxdrv::Value>>& rows, const std::vector<int>& keyColumns);

}  // namespace dbx
