#pragma once

#include "logfile/records.h"

#include <wx/grid.h>

#include <memory>

/// The parameter record of a data set as name/value rows, computed on demand.
class ParamGridTable : public wxGridTableBase
{
public:
    explicit ParamGridTable(std::shared_ptr<const ParameterRec> param);

    int GetNumberRows() override;
    int GetNumberCols() override { return 2; }
    bool IsEmptyCell(int, int) override { return false; }
    wxString GetValue(int row, int col) override;
    void SetValue(int, int, const wxString&) override {}
    wxString GetColLabelValue(int col) override;

private:
    std::shared_ptr<const ParameterRec> m_param;
};
