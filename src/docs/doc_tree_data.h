#pragma once

#include <wx/treebase.h>

class DravDataView;

/// Data of a tree entry: the view the entry stands for.
class DocTreeDataBase : public wxTreeItemData
{
public:
    virtual DravDataView* View() const = 0;
};

class DocTreeData : public DocTreeDataBase
{
public:
    explicit DocTreeData(DravDataView* view) : m_view(view) {}
    DravDataView* View() const override { return m_view; }

private:
    DravDataView* m_view;
};
