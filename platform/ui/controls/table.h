// Table: rows and columns of cells (column, row, both from 1), each column of one type (a number type
// or text), editable by column, row and cell. The active cell is the one the user works in. A user's
// edit of a cell sends EVENT_VAL_CHANGED then EVENT_COMMIT (event data: row, column), once the edit is
// committed (Enter, Tab, another cell, the focus moving, any other control operated).
#pragma once

#include <QJsonArray>
#include <vector>

#include "platform/ui/controls/control.h"

class QTableWidget;
class QTableWidgetItem;

namespace plat::detail {

class TableDelegate;

class TableControl : public Control {
  public:
    struct Column {
        std::string label;
        NumType type = NumType::Int;
        bool text = false;
        bool editable = true;
        int width = 60;
        int precision = -1;   // reals: decimals shown; -1: as many as needed
        int maxLength = 255;  // text
        int labelColor = -1;
    };

    const char* KindName() const override { return "table"; }
    bool Read(DefReader& r) override;
    void Create(QWidget* parent) override;

    bool Focusable() const override { return true; }
    bool TakesClickFocus() const override { return true; }
    bool TakeTypedEdit() override;
    std::pair<int, int> CommitEventData() const override { return {editRow_, editColumn_}; }
    void ApplyMode() override;

    int Rows() const;
    int Columns() const { return static_cast<int>(columns_.size()); }
    const Column& ColumnAt(int column) const { return columns_[static_cast<std::size_t>(column - 1)]; }
    QTableWidgetItem* Item(int column, int row) const;
    bool CellEditable(int column, int row) const;

    int SetCell(Point cell, double v);
    int SetCell(Point cell, const std::string& s);
    int GetCell(Point cell, double& v) const;
    int GetCell(Point cell, std::string& s) const;
    int SetColumnAttr(int column, int attr, int v);
    int SetColumnAttr(int column, int attr, const std::string& v);
    int GetColumnAttr(int column, int attr, int& v) const;
    int GetColumnAttr(int column, int attr, std::string& v) const;
    int SetRowAttr(int row, int attr, int v);
    int SetRowAttr(int row, int attr, const std::string& v);
    int GetRowAttr(int row, int attr, int& v) const;
    int GetRowAttr(int row, int attr, std::string& v) const;
    int SetCellAttr(Point cell, int attr, int v);
    int GetCellAttr(Point cell, int attr, int& v) const;
    Point Active() const;
    int SetActive(Point cell);

    // The user's acts (test driver and widget).
    bool UserSelect(int column, int row);
    bool UserEdit(int column, int row, const std::string& text, bool& changed);
    bool UserTypeInCell(int column, int row, const std::string& text);

    // From the widget.
    void OnItemChanged(QTableWidgetItem* item);
    void OnCurrentChanged(int row, int column);
    void OnEditorTyped(int row, int column);
    // A cell's value as text for its editor and display, and a typed text as a value.
    QString CellText(int column, const QVariant& v) const;
    bool ParseCell(int column, const QString& text, QVariant& out) const;

  private:
    QTableWidget* Table() const;
    void UpdateFlags(int column, int row);
    QVariant Stored(int column, double v) const;
    void FillInitial();

    std::vector<Column> columns_;
    int rows_ = 0;
    std::vector<std::string> rowLabels_;
    std::vector<bool> rowEditable_;
    std::vector<int> rowLabelColor_, rowLabelBg_;
    QJsonArray initial_;
    bool fill_ = false;
    bool programWrite_ = false;
    bool takingEdit_ = false;
    bool editChanged_ = false;
    int editRow_ = 0, editColumn_ = 0;  // the cell of the last commit (from 1)
    TableDelegate* delegate_ = nullptr;
};

}  // namespace plat::detail
