/*
 * Table control: columns of text or of a number type, labelled rows, and one QTableWidgetItem per
 * cell holding its value under EditRole and its colours and own editable mode under user roles.
 * Read checks the definition and starting values; Create builds the view, delegate and items, and
 * FillInitial writes and drops the starting values. A user's edit goes from the delegate's editor
 * through setModelData and itemChanged to OnItemChanged, which delivers the commit; program writes
 * set programWrite_ and block signals so they raise no event. The API counts columns and rows from
 * 1 (Point x is the column, y the row); Qt counts from 0.
 */
#include "platform/ui/controls/table.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/util/numtext.h"

namespace plat::detail {

namespace {
// Colours are kept as the given integers so GetCellAttr can return them; a cell without one reads
// the default.
constexpr int kBgRole = Qt::UserRole;
constexpr int kFgRole = Qt::UserRole + 1;
constexpr int kEditRole = Qt::UserRole + 2;  // the cell's own editable mode, when the program set one

// Null when the control is gone or is no table, so every caller that looks a table up by id does
// nothing then.
TableControl* FindTable(int panel, int control) {
    return dynamic_cast<TableControl*>(FindControl(panel, control));
}
}  // namespace

// Cell editors: a line with the column's rules, so a number cell takes only what numbers are typed
// with, read once committed (ReadTypedNumber); the editor is tracked so a typed value can be
// committed from outside (a button operated, a popup opening).
class TableDelegate : public QStyledItemDelegate {
  public:
    // Keeps ids rather than a table pointer and looks the table up on each call.
    TableDelegate(int panel, int control, QObject* parent)
        : QStyledItemDelegate(parent), panel_(panel), control_(control) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        TableControl* t = FindTable(panel_, control_);
        auto* e = new QLineEdit(parent);
        e->setFrame(false);
        if (t) {
            // ColumnAt counts from 1, the model index from 0.
            const auto& col = t->ColumnAt(index.column() + 1);
            if (col.text) {
                e->setMaxLength(col.maxLength);
            } else {
                e->setValidator(&TypeableNumberValidator());
            }
            t->InstallFilter(e);
        }
        const int ph = panel_, cid = control_, row = index.row(), column = index.column();
        // textEdited fires only for keys typed, not for setText, so a program filling the editor
        // notes no typed edit.
        QObject::connect(e, &QLineEdit::textEdited, e, [ph, cid, row, column](const QString&) {
            if (TableControl* tc = FindTable(ph, cid)) tc->OnEditorTyped(row, column);
        });
        // mutable because createEditor is const; only the latest editor is tracked.
        editor_ = e;
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        TableControl* t = FindTable(panel_, control_);
        if (auto* e = qobject_cast<QLineEdit*>(editor); e && t)
            e->setText(t->CellText(index.column() + 1, index.data(Qt::EditRole)));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        TableControl* t = FindTable(panel_, control_);
        auto* e = qobject_cast<QLineEdit*>(editor);
        QVariant v;
        // Text that is no number gives the cell back its value.
        if (e && t && t->ParseCell(index.column() + 1, e->text(), v)) model->setData(index, v, Qt::EditRole);
    }
    // An older editor closing late must not clear the tracking of the open one.
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
        if (editor_ == editor) editor_ = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The shown text follows CellText rather than Qt's own formatting of the double.
        if (TableControl* t = FindTable(panel_, control_))
            option->text = t->CellText(index.column() + 1, index.data(Qt::EditRole));
    }
    // Commits what the open editor holds and closes it.
    void CommitOpenEditor() {
        if (!editor_) return;
        QWidget* e = editor_;
        // commitData first, so setModelData stores the typed text; closing alone would drop it.
        emit commitData(e);
        emit closeEditor(e, QAbstractItemDelegate::NoHint);
    }
    QLineEdit* OpenEditor() const { return editor_; }

  private:
    int panel_, control_;
    mutable QPointer<QLineEdit> editor_;
};

// A column without a type is "int"; an unknown type name fails the read.
bool TableControl::Read(DefReader& r) {
    QJsonArray cols;
    if (!r.Array("columns", cols, kMaxTableColumns)) return false;
    for (int i = 0; i < cols.size(); ++i) {
        DefReader c = r.Sub(cols.at(i), "column " + std::to_string(i + 1));
        if (!c.isObject()) return false;
        Column col;
        std::string type = "int";
        c.String("label", col.label, 200);
        c.String("type", type, 20);
        if (type == "text")
            col.text = true;
        else if (!NumTypeFromName(type, col.type))
            c.Fail("type \"" + type + "\" is no column type");
        c.Int("width", col.width, 0, kMaxExtent);
        c.Bool("editable", col.editable);
        c.Int("precision", col.precision, 0, 15);
        c.Int("maxLength", col.maxLength, 0, kMaxEntryLength);
        if (!c.Finish()) return false;
        columns_.push_back(col);
    }
    r.Int("rows", rows_, 0, kMaxTableRows);
    // long long so rows times columns cannot overflow int before the file-wide cell limit is
    // checked.
    if (!r.Count(&ReadStatus::cells, static_cast<long long>(rows_) * Columns(), kMaxFileCells, "table cells"))
        return false;
    QJsonArray labels, editable;
    if (!r.Array("rowLabels", labels, kMaxTableRows) || !r.Array("rowEditable", editable, kMaxTableRows))
        return false;
    // Shorter lists are allowed: missing labels show the row number and missing modes stay
    // editable.
    if (labels.size() > rows_ || editable.size() > rows_) {
        r.Fail("more row labels or row modes than the " + std::to_string(rows_) + " rows");
        return false;
    }
    for (int i = 0; i < labels.size(); ++i) {
        if (!labels.at(i).isString()) {
            r.Fail("row label " + std::to_string(i + 1) + " is not a text");
            return false;
        }
        rowLabels_.push_back(labels.at(i).toString().toStdString());
    }
    rowEditable_.assign(static_cast<std::size_t>(rows_), true);
    for (int i = 0; i < editable.size(); ++i) {
        if (!editable.at(i).isBool()) {
            r.Fail("row mode " + std::to_string(i + 1) + " is not true or false");
            return false;
        }
        rowEditable_[static_cast<std::size_t>(i)] = editable.at(i).toBool();
    }
    r.Bool("fill", fill_);
    // Starting values, row by row: numbers for number columns, texts for text columns.
    if (!r.Array("values", initial_, kMaxTableRows)) return false;
    // Fail leaves r.ok() false, which stops the loop below.
    if (initial_.size() > rows_) r.Fail("more rows of values than the " + std::to_string(rows_) + " rows");
    for (int i = 0; i < initial_.size() && r.ok(); ++i) {
        const QJsonArray row = initial_.at(i).toArray();
        // The width check comes before columns_ is indexed by c.
        if (!initial_.at(i).isArray() || row.size() > Columns()) {
            r.Fail("values of row " + std::to_string(i + 1) + " are not a list of at most " +
                   std::to_string(Columns()) + " cells");
            break;
        }
        for (int c = 0; c < row.size(); ++c) {
            const Column& col = columns_[static_cast<std::size_t>(c)];
            const QJsonValue v = row.at(c);
            // A text fits within maxLength; a number must be finite, inside its type's range and
            // whole unless the type is Double, so 2.5 fails an int column and 3.0 passes.
            const bool fits =
                col.text ? v.isString() && v.toString().size() <= col.maxLength
                         : v.isDouble() &&
                               FiniteInRange(v.toDouble(), NumTypeMin(col.type), NumTypeMax(col.type)) &&
                               (col.type == NumType::Double || v.toDouble() == std::trunc(v.toDouble()));
            if (!fits) {
                r.Fail("value of cell (" + std::to_string(c + 1) + ", " + std::to_string(i + 1) +
                       ") does not fit its column");
                break;
            }
        }
    }
    // -1 marks a row label without its own colour; the getters then give defaults.
    rowLabelColor_.assign(static_cast<std::size_t>(rows_), -1);
    rowLabelBg_.assign(static_cast<std::size_t>(rows_), -1);
    return r.ok();
}

QTableWidget* TableControl::Table() const {
    return static_cast<QTableWidget*>(widget.data());
}

int TableControl::Rows() const {
    return rows_;
}

// A number in a text column is stored as text with 15 significant digits, so 0.1 becomes "0.1"; a
// number column coerces it to its type.
QVariant TableControl::Stored(int column, double v) const {
    const Column& col = ColumnAt(column);
    if (col.text) return QString::number(v, 'g', 15);
    return Coerce(col.type, v);
}

namespace {

// Tab and Shift+Tab go from cell to cell, the last cell's Tab (the first cell's Shift+Tab) on to the
// panel's next (previous) control, an open editor committed as on any Tab. Tab into the table starts at
// its first cell, Shift+Tab at its last.
class TableView : public QTableWidget {
  public:
    using QTableWidget::QTableWidget;

  protected:
    bool focusNextPrevChild(bool next) override {
        // Skipping QTableWidget's handling keeps Tab from wrapping to the first cell and moves
        // focus along the panel's chain instead.
        if (LeavesTable(next)) return QWidget::focusNextPrevChild(next);
        return QTableWidget::focusNextPrevChild(next);
    }
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        // Tab inside an open editor arrives here as EditNextItem or EditPreviousItem rather than
        // through focusNextPrevChild.
        const bool next = hint == QAbstractItemDelegate::EditNextItem;
        if ((next || hint == QAbstractItemDelegate::EditPreviousItem) && LeavesTable(next)) {
            // NoHint keeps the view from opening an editor in the wrapped-to cell before focus
            // moves on.
            QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
            QWidget::focusNextPrevChild(next);
            return;
        }
        QTableWidget::closeEditor(editor, hint);
    }
    void focusInEvent(QFocusEvent* e) override {
        // An empty table has no cell to start at.
        if (rowCount() > 0 && columnCount() > 0) {
            if (e->reason() == Qt::TabFocusReason)
                setCurrentCell(0, 0);
            else if (e->reason() == Qt::BacktabFocusReason)
                setCurrentCell(rowCount() - 1, columnCount() - 1);
        }
        QTableWidget::focusInEvent(e);
    }

  private:
    // The cell Tab (Shift+Tab) moves to from the current one is no later (earlier) one: the table
    // would start over.
    bool LeavesTable(bool next) {
        const QModelIndex now = currentIndex();
        const QModelIndex to = moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
        // No current cell or nowhere to move counts as leaving.
        if (!now.isValid() || !to.isValid()) return true;
        const auto place = [](const QModelIndex& i) { return std::make_pair(i.row(), i.column()); };
        // Pairs compare row first, then column: in a 2x2 table at (1,1), MoveNext gives (0,0),
        // which is not later, so Tab leaves.
        return next ? place(to) <= place(now) : place(to) >= place(now);
    }
};

}  // namespace

void TableControl::Create(QWidget* parent) {
    auto* t = new TableView(parent);
    widget = t;
    // The delegate is parented to the view, which owns it.
    delegate_ = new TableDelegate(Handle(), id, t);
    t->setItemDelegate(delegate_);
    t->setColumnCount(Columns());
    t->setRowCount(rows_);
    QStringList headers;
    for (const auto& col : columns_)
        headers << QString::fromStdString(col.label);
    t->setHorizontalHeaderLabels(headers);
    for (int r = 0; r < rows_; ++r) {
        const QString label = r < static_cast<int>(rowLabels_.size())
                                  ? QString::fromStdString(rowLabels_[static_cast<std::size_t>(r)])
                                  : QString::number(r + 1);
        t->setVerticalHeaderItem(r, new QTableWidgetItem(label));
    }
    for (int c = 0; c < Columns(); ++c)
        t->setColumnWidth(c, columns_[static_cast<std::size_t>(c)].width);
    // "fill": the columns and rows share the table's size instead of keeping their widths
    t->horizontalHeader()->setSectionResizeMode(fill_ ? QHeaderView::Stretch : QHeaderView::Fixed);
    t->verticalHeader()->setSectionResizeMode(fill_ ? QHeaderView::Stretch : QHeaderView::Fixed);
    if (fill_) {
        t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    t->verticalHeader()->setDefaultSectionSize(24);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key typed on a cell starts editing it.
    t->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                       QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    {
        // Blocked so building and filling the items raises no itemChanged or currentCellChanged.
        const QSignalBlocker block(t);
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < Columns(); ++c) {
                auto* item = new QTableWidgetItem();
                // Number cells start at 0.0 and text cells empty, before any starting values are
                // written.
                item->setData(Qt::EditRole, columns_[static_cast<std::size_t>(c)].text ? QVariant(QString())
                                                                                       : QVariant(0.0));
                item->setTextAlignment(Qt::AlignCenter);
                t->setItem(r, c, item);
            }
        FillInitial();
        if (rows_ > 0 && Columns() > 0) t->setCurrentCell(0, 0);
    }
    // Flags need the items, so they follow the fill; UpdateFlags counts from 1.
    for (int r = 1; r <= rows_; ++r)
        for (int c = 1; c <= Columns(); ++c)
            UpdateFlags(c, r);
    const int ph = Handle(), cid = id;
    // Connected after the fill, so only later changes reach OnItemChanged and OnCurrentChanged.
    QObject::connect(t, &QTableWidget::itemChanged, t, [ph, cid](QTableWidgetItem* item) {
        if (TableControl* tc = FindTable(ph, cid)) tc->OnItemChanged(item);
    });
    QObject::connect(t, &QTableWidget::currentCellChanged, t, [ph, cid](int row, int column, int, int) {
        if (TableControl* tc = FindTable(ph, cid)) tc->OnCurrentChanged(row, column);
    });
}

// Read has checked the row count and each row's length and values, so every item used here exists.
void TableControl::FillInitial() {
    for (int r = 0; r < initial_.size(); ++r) {
        const QJsonArray row = initial_.at(r).toArray();
        for (int c = 0; c < row.size(); ++c) {
            QTableWidgetItem* item = Table()->item(r, c);
            if (columns_[static_cast<std::size_t>(c)].text)
                item->setData(Qt::EditRole, row.at(c).toString());
            else
                item->setData(Qt::EditRole, Stored(c + 1, row.at(c).toDouble()));
        }
    }
    initial_ = QJsonArray();
}

// Counts from 1; a position outside the table, or no widget, gives null, which callers turn into
// UIE_INDEX.
QTableWidgetItem* TableControl::Item(int column, int row) const {
    QTableWidget* t = Table();
    if (!t || column < 1 || row < 1 || column > t->columnCount() || row > t->rowCount()) return nullptr;
    return t->item(row - 1, column - 1);
}

// A cell's own mode overrides its column and row; otherwise both must be editable. An indicator
// table edits nothing.
bool TableControl::CellEditable(int column, int row) const {
    QTableWidgetItem* item = Item(column, row);
    if (!item || indicator) return false;
    const QVariant own = item->data(kEditRole);
    if (own.isValid()) return own.toInt() != 0;
    return ColumnAt(column).editable && rowEditable_[static_cast<std::size_t>(row - 1)];
}

void TableControl::UpdateFlags(int column, int row) {
    QTableWidgetItem* item = Item(column, row);
    if (!item) return;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (CellEditable(column, row)) fl |= Qt::ItemIsEditable;
    // setFlags emits itemChanged, which would otherwise be taken for a user edit and commit.
    const QSignalBlocker block(Table());
    item->setFlags(fl);
}

void TableControl::ApplyMode() {
    for (int r = 1; r <= rows_; ++r)
        for (int c = 1; c <= Columns(); ++c)
            UpdateFlags(c, r);
}

QString TableControl::CellText(int column, const QVariant& v) const {
    const Column& col = ColumnAt(column);
    if (col.text) return v.toString();
    const double d = v.toDouble();
    // Integer types show a whole number after Coerce, so 7.9 in an int column shows as its coerced
    // value.
    if (col.type != NumType::Double) return QString::number(static_cast<qlonglong>(Coerce(col.type, d)));
    // Without a precision, 15 significant digits.
    return col.precision >= 0 ? QString::number(d, 'f', col.precision) : QString::number(d, 'g', 15);
}

// false only for number text that ReadTypedNumber rejects; text is cut to maxLength, e.g. 12
// characters become 10 when maxLength is 10.
bool TableControl::ParseCell(int column, const QString& text, QVariant& out) const {
    const Column& col = ColumnAt(column);
    if (col.text) {
        out = text.left(col.maxLength);
        return true;
    }
    double d = 0;
    if (!ReadTypedNumber(text, col.type, d)) return false;
    out = Coerce(col.type, d);  // a number past the type's range comes to its end
    return true;
}

// ---- the user's edits ----

void TableControl::OnEditorTyped(int, int) {
    // An indicator table notes no typed edit.
    if (indicator) return;
    NoteTypedEdit(this);
}

// Commits the open editor now, with takingEdit_ making OnItemChanged only record; true only when
// itemChanged reached it during the commit, so rejected number text gives false.
bool TableControl::TakeTypedEdit() {
    if (!delegate_ || !delegate_->OpenEditor()) return false;
    takingEdit_ = true;
    editChanged_ = false;
    delegate_->CommitOpenEditor();
    takingEdit_ = false;
    return editChanged_;
}

void TableControl::OnItemChanged(QTableWidgetItem* item) {
    // Writes by the program come with programWrite_ set.
    if (programWrite_) return;
    // The edited cell is kept counting from 1.
    editRow_ = item->row() + 1;
    editColumn_ = item->column() + 1;
    if (takingEdit_) {
        editChanged_ = true;  // the caller delivers the events
        return;
    }
    // The typed edit is dropped before the commit is delivered.
    DropTypedEdit(this);
    DeliverCommit(this, true, false);
}

void TableControl::OnCurrentChanged(int row, int column) {
    // -1 means no current cell; the event carries row then column, counting from 1.
    if (programWrite_ || row < 0 || column < 0) return;
    DeliverControlEvent(this, EVENT_ACTIVE_CELL_CHANGE, row + 1, column + 1);
}

bool TableControl::UserSelect(int column, int row) {
    if (!UserCanReach(this) || !Item(column, row)) return false;
    Table()->setCurrentCell(row - 1, column - 1);  // the change signal delivers the event
    return true;
}

// The text is parsed first, so rejected text changes nothing and selects nothing.
bool TableControl::UserEdit(int column, int row, const std::string& text, bool& changed) {
    if (!UserCanReach(this) || !CellEditable(column, row)) return false;
    QVariant v;
    if (!ParseCell(column, QString::fromStdString(text), v))
        return false;  // a number cell takes no other text
    const int ph = Handle(), cid = id;
    // Selecting delivers an event, so the table is looked up again and everything after works
    // through t rather than this.
    UserSelect(column, row);
    TableControl* t = FindTable(ph, cid);
    if (!t) return false;
    QTableWidgetItem* item = t->Item(column, row);
    if (!item) return false;
    // changed compares before the write, which is blocked and flagged so no commit is delivered
    // here.
    changed = item->data(Qt::EditRole) != v;
    t->programWrite_ = true;
    {
        const QSignalBlocker block(t->Table());
        item->setData(Qt::EditRole, v);
    }
    t->programWrite_ = false;
    t->editRow_ = row;
    t->editColumn_ = column;
    return true;
}

// Opens the cell's editor the way a user's key would, then fills it.
bool TableControl::UserTypeInCell(int column, int row, const std::string& text) {
    if (!UserCanReach(this) || !CellEditable(column, row)) return false;
    const int ph = Handle(), cid = id;
    UserSelect(column, row);
    TableControl* t = FindTable(ph, cid);
    if (!t) return false;
    QTableWidget* w = t->Table();
    w->editItem(t->Item(column, row));
    // editItem made createEditor record the editor, so it can be found here.
    QLineEdit* e = t->delegate_->OpenEditor();
    if (!e) return false;
    e->setText(QString::fromStdString(text));
    // Only number editors have a validator; text editors are kept by maxLength instead.
    if (!e->hasAcceptableInput() && e->validator()) {
        // A user cannot type what the cell refuses.
        e->setText(t->CellText(column, t->Item(column, row)->data(Qt::EditRole)));
        return false;
    }
    // setText raised no textEdited, so the typed edit is noted here.
    t->OnEditorTyped(row - 1, column - 1);
    return true;
}

// ---- values and attributes ----

int TableControl::SetCell(Point cell, double v) {
    QTableWidgetItem* item = Item(cell.x, cell.y);
    if (!item) return UIE_INDEX;
    programWrite_ = true;
    {
        const QSignalBlocker block(Table());  // the program's own writes are no user edits
        item->setData(Qt::EditRole, Stored(cell.x, v));
    }
    programWrite_ = false;
    return 0;
}

// Only text columns take a text; a number column gives UIE_WRONG_KIND.
int TableControl::SetCell(Point cell, const std::string& s) {
    QTableWidgetItem* item = Item(cell.x, cell.y);
    if (!item) return UIE_INDEX;
    if (!ColumnAt(cell.x).text) return UIE_WRONG_KIND;
    programWrite_ = true;
    {
        const QSignalBlocker block(Table());
        item->setData(Qt::EditRole, QString::fromStdString(s));
    }
    programWrite_ = false;
    return 0;
}

// Reads the open editor only when the typed edit belongs to this table, the cell is current and
// the text parses; otherwise the stored value.
int TableControl::GetCell(Point cell, double& v) const {
    QTableWidgetItem* item = Item(cell.x, cell.y);
    if (!item) return UIE_INDEX;
    const Column& col = ColumnAt(cell.x);
    // A cell being typed into reports what its editor shows.
    QLineEdit* e = delegate_ ? delegate_->OpenEditor() : nullptr;
    QVariant typed;
    const bool editing = e && TypedEditControl() == this && Table()->currentRow() == cell.y - 1 &&
                         Table()->currentColumn() == cell.x - 1 && ParseCell(cell.x, e->text(), typed);
    const QVariant data = editing ? typed : item->data(Qt::EditRole);
    if (col.text) {
        v = RealOf(data.toString().toStdString());  // a decimal point in any locale
        // A value that is not finite reads as 0.
        if (!std::isfinite(v)) v = 0;
    } else {
        v = Coerce(col.type, data.toDouble());
    }
    return 0;
}

int TableControl::GetCell(Point cell, std::string& s) const {
    QTableWidgetItem* item = Item(cell.x, cell.y);
    if (!item) return UIE_INDEX;
    QLineEdit* e = delegate_ ? delegate_->OpenEditor() : nullptr;
    // The open editor's text is returned as typed, not formatted.
    if (e && TypedEditControl() == this && Table()->currentRow() == cell.y - 1 &&
        Table()->currentColumn() == cell.x - 1) {
        s = e->text().toStdString();
        return 0;
    }
    s = CellText(cell.x, item->data(Qt::EditRole)).toStdString();
    return 0;
}

// Out-of-range values give UIE_INDEX, like an unknown column; colours are 0 to 0xFFFFFF.
int TableControl::SetColumnAttr(int column, int attr, int v) {
    if (column < 1 || column > Columns()) return UIE_INDEX;
    Column& col = columns_[static_cast<std::size_t>(column - 1)];
    switch (attr) {
        case ATTR_CELL_MODE_EDITABLE:
            col.editable = v != 0;
            // Every row's flags are redone, since a column's mode affects each of its cells.
            for (int r = 1; r <= rows_; ++r)
                UpdateFlags(column, r);
            return 0;
        case ATTR_COLUMN_WIDTH:
            if (v < 0 || v > kMaxExtent) return UIE_INDEX;
            col.width = v;
            Table()->setColumnWidth(column - 1, v);
            return 0;
        case ATTR_LABEL_COLOR: {
            if (v < 0 || v > 0xFFFFFF) return UIE_INDEX;
            col.labelColor = v;
            if (QTableWidgetItem* h = Table()->horizontalHeaderItem(column - 1))
                h->setForeground(ToQColor(v));
            return 0;
        }
        default:
            return UIE_WRONG_KIND;
    }
}

int TableControl::SetColumnAttr(int column, int attr, const std::string& v) {
    if (column < 1 || column > Columns()) return UIE_INDEX;
    if (attr != ATTR_LABEL_TEXT) return UIE_WRONG_KIND;
    Column& col = columns_[static_cast<std::size_t>(column - 1)];
    col.label = v;
    // A new header item replaces the old, so the column's colour is applied again.
    auto* h = new QTableWidgetItem(QString::fromStdString(v));
    if (col.labelColor >= 0) h->setForeground(ToQColor(col.labelColor));
    Table()->setHorizontalHeaderItem(column - 1, h);
    return 0;
}

int TableControl::GetColumnAttr(int column, int attr, int& v) const {
    if (column < 1 || column > Columns()) return UIE_INDEX;
    const Column& col = ColumnAt(column);
    switch (attr) {
        case ATTR_CELL_MODE_EDITABLE:
            v = col.editable ? 1 : 0;
            return 0;
        case ATTR_COLUMN_WIDTH:
            v = col.width;
            return 0;
        case ATTR_LABEL_COLOR:
            // A column never coloured reads as VAL_BLACK.
            v = col.labelColor < 0 ? VAL_BLACK : col.labelColor;
            return 0;
        default:
            return UIE_WRONG_KIND;
    }
}

int TableControl::GetColumnAttr(int column, int attr, std::string& v) const {
    if (column < 1 || column > Columns()) return UIE_INDEX;
    if (attr != ATTR_LABEL_TEXT) return UIE_WRONG_KIND;
    v = ColumnAt(column).label;
    return 0;
}

int TableControl::SetRowAttr(int row, int attr, int v) {
    if (row < 1 || row > rows_) return UIE_INDEX;
    const auto r = static_cast<std::size_t>(row - 1);
    switch (attr) {
        case ATTR_CELL_MODE_EDITABLE:
            rowEditable_[r] = v != 0;
            for (int c = 1; c <= Columns(); ++c)
                UpdateFlags(c, row);
            return 0;
        case ATTR_LABEL_COLOR:
        case ATTR_LABEL_BGCOLOR: {
            if (v < 0 || v > 0xFFFFFF) return UIE_INDEX;
            QTableWidgetItem* h = Table()->verticalHeaderItem(row - 1);
            if (attr == ATTR_LABEL_COLOR) {
                rowLabelColor_[r] = v;
                if (h) h->setForeground(ToQColor(v));
            } else {
                rowLabelBg_[r] = v;
                if (h) h->setBackground(ToQColor(v));
            }
            return 0;
        }
        default:
            return UIE_WRONG_KIND;
    }
}

int TableControl::SetRowAttr(int row, int attr, const std::string& v) {
    if (row < 1 || row > rows_) return UIE_INDEX;
    if (attr != ATTR_LABEL_TEXT) return UIE_WRONG_KIND;
    const auto r = static_cast<std::size_t>(row - 1);
    // Labels may be fewer than rows; the missing ones are filled with row numbers so index r
    // exists. With 5 rows and 2 labels, setting row 4 first adds "3", "4" and "5".
    if (rowLabels_.size() < static_cast<std::size_t>(rows_)) {
        for (int i = static_cast<int>(rowLabels_.size()); i < rows_; ++i)
            rowLabels_.push_back(std::to_string(i + 1));
    }
    rowLabels_[r] = v;
    auto* h = new QTableWidgetItem(QString::fromStdString(v));
    if (rowLabelColor_[r] >= 0) h->setForeground(ToQColor(rowLabelColor_[r]));
    if (rowLabelBg_[r] >= 0) h->setBackground(ToQColor(rowLabelBg_[r]));
    Table()->setVerticalHeaderItem(row - 1, h);
    return 0;
}

int TableControl::GetRowAttr(int row, int attr, int& v) const {
    if (row < 1 || row > rows_) return UIE_INDEX;
    const auto r = static_cast<std::size_t>(row - 1);
    switch (attr) {
        case ATTR_CELL_MODE_EDITABLE:
            v = rowEditable_[r] ? 1 : 0;
            return 0;
        case ATTR_LABEL_COLOR:
            v = rowLabelColor_[r] < 0 ? VAL_BLACK : rowLabelColor_[r];
            return 0;
        case ATTR_LABEL_BGCOLOR:
            // A row never given a background reads 0xE0E0E0.
            v = rowLabelBg_[r] < 0 ? 0xE0E0E0 : rowLabelBg_[r];
            return 0;
        default:
            return UIE_WRONG_KIND;
    }
}

int TableControl::GetRowAttr(int row, int attr, std::string& v) const {
    if (row < 1 || row > rows_) return UIE_INDEX;
    if (attr != ATTR_LABEL_TEXT) return UIE_WRONG_KIND;
    const auto r = static_cast<std::size_t>(row - 1);
    // A row without a label of its own reads its number.
    v = r < rowLabels_.size() ? rowLabels_[r] : std::to_string(row);
    return 0;
}

int TableControl::SetCellAttr(Point cell, int attr, int v) {
    QTableWidgetItem* item = Item(cell.x, cell.y);
    if (!item) return UIE_INDEX;
    // setBackground and setData emit itemChanged, which must not count as a user edit.
    const QSignalBlocker block(Table());
    programWrite_ = true;
    int result = 0;
    switch (attr) {
        case ATTR_TEXT_BGCOLOR:
        case ATTR_TEXT_COLOR:
            if (v < 0 || v > 0xFFFFFF) {
                result = UIE_INDEX;
                break;
            }
            if (attr == ATTR_TEXT_BGCOLOR) {
                item->setBackground(ToQColor(v));
                item->setData(kBgRole, v);
            } else {
                item->setForeground(ToQColor(v));
                item->setData(kFgRole, v);
            }
            break;
        case ATTR_CELL_MODE_EDITABLE:
            // Stored as 1 or 0 so CellEditable's check of validity separates "set" from "unset".
            item->setData(kEditRole, v != 0 ? 1 : 0);
            break;
        default:
            result = UIE_WRONG_KIND;
    }
    programWrite_ = false;
    // After programWrite_ is cleared; UpdateFlags blocks signals itself.
    if (result == 0 && attr == ATTR_CELL_MODE_EDITABLE) UpdateFlags(cell.x, cell.y);
    return result;
}

int TableControl::GetCellAttr(Point cell, int attr, int& v) const {
    QTableWidgetItem* item = Item(cell.x, cell.y);
    if (!item) return UIE_INDEX;
    switch (attr) {
        case ATTR_TEXT_BGCOLOR: {
            const QVariant d = item->data(kBgRole);
            v = d.isValid() ? d.toInt() : VAL_WHITE;
            return 0;
        }
        case ATTR_TEXT_COLOR: {
            const QVariant d = item->data(kFgRole);
            v = d.isValid() ? d.toInt() : VAL_BLACK;
            return 0;
        }
        case ATTR_CELL_MODE_EDITABLE:
            v = CellEditable(cell.x, cell.y) ? 1 : 0;
            return 0;
        default:
            return UIE_WRONG_KIND;
    }
}

Point TableControl::Active() const {
    QTableWidget* t = Table();
    // No current cell reads as (1,1).
    if (t->currentRow() < 0 || t->currentColumn() < 0) return Point{1, 1};
    return Point{t->currentColumn() + 1, t->currentRow() + 1};
}

int TableControl::SetActive(Point cell) {
    if (!Item(cell.x, cell.y)) return UIE_INDEX;
    QTableWidget* t = Table();
    // The signal is not blocked, but programWrite_ makes OnCurrentChanged send nothing.
    programWrite_ = true;
    t->setCurrentCell(cell.y - 1, cell.x - 1);
    programWrite_ = false;
    t->scrollToItem(Item(cell.x, cell.y));
    return 0;
}

}  // namespace plat::detail

// ---- the API ----
namespace plat {
using namespace detail;

namespace {
TableControl* TableOf(int panel, int control, int& err) {
    return FindKind<TableControl>(panel, control, err);
}
// NaN reads as 0; the value is cut toward zero and then clamped, so -3.7 gives -3 and 70000 gives
// 65535 for unsigned short.
template <class T>
int GetWhole(int panel, int control, Point cell, T& value, double lo, double hi) {
    double d = 0;
    const int r = GetTableCellVal(panel, control, cell, d);
    if (r == 0) value = static_cast<T>(std::clamp(std::isnan(d) ? 0.0 : std::trunc(d), lo, hi));
    return r;
}
}  // namespace

int SetTableCellVal(int panel, int control, Point cell, double value) {
    int err = 0;
    TableControl* t = TableOf(panel, control, err);
    return t ? t->SetCell(cell, value) : err;
}
int SetTableCellVal(int panel, int control, Point cell, int value) {
    return SetTableCellVal(panel, control, cell, static_cast<double>(value));
}
int SetTableCellVal(int panel, int control, Point cell, const std::string& value) {
    int err = 0;
    TableControl* t = TableOf(panel, control, err);
    return t ? t->SetCell(cell, value) : err;
}

int GetTableCellVal(int panel, int control, Point cell, double& value) {
    int err = 0;
    TableControl* t = TableOf(panel, control, err);
    return t ? t->GetCell(cell, value) : err;
}
int GetTableCellVal(int panel, int control, Point cell, int& value) {
    return GetWhole(panel, control, cell, value, INT_MIN, INT_MAX);
}
int GetTableCellVal(int panel, int control, Point cell, unsigned short& value) {
    return GetWhole(panel, control, cell, value, 0, 65535);
}
int GetTableCellVal(int panel, int control, Point cell, short& value) {
    return GetWhole(panel, control, cell, value, -32768, 32767);
}
int GetTableCellVal(int panel, int control, Point cell, std::string& value) {
    int err = 0;
    TableControl* t = TableOf(panel, control, err);
    return t ? t->GetCell(cell, value) : err;
}

namespace {
// Calls `f(cell, k)` for each cell of the range in the order asked for; false when the range leaves the
// table or holds more cells than `n`.
template <class F>
int ForRange(TableControl* t, Rect range, std::size_t n, int order, F f) {
    // Negative sizes or an unknown order give UIE_INDEX; a range with no cells does nothing,
    // without checking its corners.
    if (range.height < 0 || range.width < 0 || (order != VAL_ROW_MAJOR && order != VAL_COLUMN_MAJOR))
        return UIE_INDEX;
    if (range.height == 0 || range.width == 0) return 0;
    // Checking the two corners checks every cell between them.
    if (!t->Item(range.left, range.top) ||
        !t->Item(range.left + range.width - 1, range.top + range.height - 1))
        return UIE_INDEX;
    // The size_t product cannot overflow for int sizes; n is the span's length.
    if (static_cast<std::size_t>(range.height) * static_cast<std::size_t>(range.width) > n) return UIE_INDEX;
    std::size_t k = 0;
    // Row-major walks each row left to right: a range at column 2, row 3, two wide and three high
    // visits (2,3), (3,3), (2,4) and on, k from 0 to 5.
    const int outer = order == VAL_ROW_MAJOR ? range.height : range.width;
    const int inner = order == VAL_ROW_MAJOR ? range.width : range.height;
    for (int i = 0; i < outer; ++i)
        for (int j = 0; j < inner; ++j) {
            const Point p = order == VAL_ROW_MAJOR ? Point{range.left + j, range.top + i}
                                                   : Point{range.left + i, range.top + j};
            f(p, k++);
        }
    return 0;
}
}  // namespace

int SetTableCellRangeVals(int panel, int control, Rect range, std::span<const double> values, int order) {
    int err = 0;
    TableControl* t = TableOf(panel, control, err);
    if (!t) return err;
    // values[k] goes to the k-th cell in the order asked for.
    return ForRange(t, range, values.size(), order,
                    [&](Point p, std::size_t k) { t->SetCell(p, values[k]); });
}

int GetTableCellRangeVals(int panel, int control, Rect range, std::span<double> values, int order) {
    int err = 0;
    TableControl* t = TableOf(panel, control, err);
    if (!t) return err;
    return ForRange(t, range, values.size(), order,
                    [&](Point p, std::size_t k) { t->GetCell(p, values[k]); });
}

// A null pointer only checks that the table exists.
int GetNumTableRows(int panel, int control, int* rows) {
    int err = 0;
    TableControl* t = TableOf(panel, control, err);
    if (!t) return err;
    if (rows) *rows = t->Rows();
    return 0;
}
int GetNumTableColumns(int panel, int control, int* columns) {
    int err = 0;
    TableControl* t = TableOf(panel, control, err);
    if (!t) return err;
    if (columns) *columns = t->Columns();
    return 0;
}

// A table without a current cell reports (1,1).
int GetActiveTableCell(int panel, int control, Point* cell) {
    int err = 0;
    TableControl* t = TableOf(panel, control, err);
    if (!t) return err;
    if (cell) *cell = t->Active();
    return 0;
}
int SetActiveTableCell(int panel, int control, Point cell) {
    int err = 0;
    TableControl* t = TableOf(panel, control, err);
    return t ? t->SetActive(cell) : err;
}

int SetTableColumnAttribute(int panel, int control, int column, int attribute, int value) {
    int err = 0;
    TableControl* t = TableOf(panel, control, err);
    return t ? t->SetColumnAttr(column, attribute, value) : err;
}
int SetTableColumnAttribute(int panel, int control, int column, int attribute, const std::string& value) {
    int err = 0;
    TableControl* t = TableOf(panel, control, err);
    return t ? t->SetColumnAttr(column, attribute, value) : err;
}
int GetTableColumnAttribute(int panel, int control, int column, int attribute, int& value) {
    int err = 0;
    TableControl* t = TableOf(panel, control, err);
    return t ? t->GetColumnAttr(column, attribute, value) : err;
}
int GetTableColumnAttribute(int panel, int control, int column, int attribute, std::string& value) {
    int err = 0;
    TableControl* t = TableOf(panel, control, err);
    return t ? t->GetColumnAttr(column, attribute, value) : err;
}

int SetTableRowAttribute(int panel, int control, int row, int attribute, int value) {
    int err = 0;
    TableControl* t = TableOf(panel, control, err);
    return t ? t->SetRowAttr(row, attribute, value) : err;
}
int SetTableRowAttribute(int panel, int control, int row, int attribute, const std::string& value) {
    int err = 0;
    TableControl* t = TableOf(panel, control, err);
    return t ? t->SetRowAttr(row, attribute, value) : err;
}
int GetTableRowAttribute(int panel, int control, int row, int attribute, int& value) {
    int err = 0;
    TableControl* t = TableOf(panel, control, err);
    return t ? t->GetRowAttr(row, attribute, value) : err;
}
int GetTableRowAttribute(int panel, int control, int row, int attribute, std::string& value) {
    int err = 0;
    TableControl* t = TableOf(panel, control, err);
    return t ? t->GetRowAttr(row, attribute, value) : err;
}

int SetTableCellAttribute(int panel, int control, Point cell, int attribute, int value) {
    int err = 0;
    TableControl* t = TableOf(panel, control, err);
    return t ? t->SetCellAttr(cell, attribute, value) : err;
}
int GetTableCellAttribute(int panel, int control, Point cell, int attribute, int& value) {
    int err = 0;
    TableControl* t = TableOf(panel, control, err);
    return t ? t->GetCellAttr(cell, attribute, value) : err;
}

}  // namespace plat
