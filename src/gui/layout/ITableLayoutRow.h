#pragma once

namespace Morvo::Layout
{

// A row of a table, owned by the table.
class ITableLayoutRow
{
public:
    // Asks the owner table to remove and delete this row with its owned
    // cells; the row is gone when this returns.
    virtual void Remove() = 0;
    virtual ~ITableLayoutRow() = default;
};

} // namespace Morvo::Layout
