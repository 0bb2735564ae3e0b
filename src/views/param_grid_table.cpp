/*
 * Answers the grid's requests straight from the shared parameter record, which the table keeps
 * alive; without a record there are no rows.
 */
#include "views/param_grid_table.h"

#include "logfile/translate.h"

ParamGridTable::ParamGridTable(std::shared_ptr<const ParameterRec> param)
    : m_param(std::move(param))
{
}

int ParamGridTable::GetNumberRows()
{
    return m_param ? int(m_param->entries.size()) : 0;
}

wxString ParamGridTable::GetValue(int row, int col)
{
    // A row outside the record gives an empty text.
    if (!m_param || row < 0 || size_t(row) >= m_param->entries.size())
        return wxString();
    const ParamEntry& entry = m_param->entries[size_t(row)];
    return col == 0 ? entry.name.Display(true, true) : entry.DisplayText();
}

wxString ParamGridTable::GetColLabelValue(int col)
{
    return col == 0 ? Tr("Name") : Tr("Value");
}
