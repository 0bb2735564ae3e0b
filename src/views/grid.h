#pragma once

#include <wx/grid.h>

/// The grid of the parameter and measurement pages, created by the resources
/// under the class name "Grid".
class Grid : public wxGrid
{
public:
    Grid() = default;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(Grid);
};
