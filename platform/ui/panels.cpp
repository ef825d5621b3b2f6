// Panels: loading from panel files, the registry of handles, showing, hiding, discarding, tab pages.
#include <qcustomplot.h>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontDatabase>
#include <QFrame>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include "platform/ui/ui_internal.h"
#include "platform/util/utility.h"

namespace plat::detail {

namespace {

std::map<int, std::unique_ptr<Panel>>& Registry() {
    static std::map<int, std::unique_ptr<Panel>> r;
    return r;
}
int g_nextHandle = 1;
CallbackTable g_callbacks;

// A panel's widget: the close box sends the close event to the program; hiding is the program's business.
class PanelWidget : public QFrame {
  public:
    explicit PanelWidget(QWidget* parent) : QFrame(parent) {}
    int handle = 0;

  protected:
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        if (detail::Panel* p = FindPanel(handle)) DeliverPanelEvent(p, EVENT_CLOSE);
    }
    // Right clicks on the panel's own background reach the panel callback.
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::RightButton) {
            if (detail::Panel* p = FindPanel(handle)) DeliverPanelEvent(p, EVENT_RIGHT_CLICK);
            return;
        }
        QFrame::mousePressEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (e->button() == Qt::RightButton) {
            if (detail::Panel* p = FindPanel(handle)) DeliverPanelEvent(p, EVENT_RIGHT_DOUBLE_CLICK);
            return;
        }
        QFrame::mouseDoubleClickEvent(e);
    }
};

// Maps mouse presses on a control (and its inner widgets) to the run-time's click events.
class ClickFilter : public QObject {
  public:
    ClickFilter(QObject* parent, int panel, int control)
        : QObject(parent), panel_(panel), control_(control) {}

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        const auto t = e->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick) return false;
        auto* me = static_cast<QMouseEvent*>(e);
        Control* c = FindControl(panel_, control_);
        if (!c) return false;
        const bool dbl = t == QEvent::MouseButtonDblClick;
        if (me->button() == Qt::RightButton) {
            DeliverControlEvent(c, dbl ? EVENT_RIGHT_DOUBLE_CLICK : EVENT_RIGHT_CLICK);
            return true;  // no context menu
        }
        if (me->button() == Qt::LeftButton)
            DeliverControlEvent(c, dbl ? EVENT_LEFT_DOUBLE_CLICK : EVENT_LEFT_CLICK);
        return false;
    }

  private:
    int panel_, control_;
};

}  // namespace

void InstallClickFilter(QWidget* w, int panel, int control) {
    auto* f = new ClickFilter(w, panel, control);
    w->installEventFilter(f);
    w->setContextMenuPolicy(Qt::PreventContextMenu);
    for (QWidget* child : w->findChildren<QWidget*>()) {
        child->installEventFilter(f);
        child->setContextMenuPolicy(Qt::PreventContextMenu);
    }
}

namespace {

std::string Str(const QJsonObject& o, const char* key, const std::string& def = {}) {
    auto v = o.value(key);
    return v.isString() ? v.toString().toStdString() : def;
}
int Int(const QJsonObject& o, const char* key, int def) {
    return o.value(key).isDouble() ? o.value(key).toInt() : def;
}
double Dbl(const QJsonObject& o, const char* key, double def) {
    return o.value(key).isDouble() ? o.value(key).toDouble() : def;
}

void SetupAxis(QCPAxis* axis, const QJsonObject& def, Control* c, int which) {
    axis->setLabel(QString::fromStdString(Str(def, "label")));
    c->axisMin[which] = Dbl(def, "min", 0);
    c->axisMax[which] = Dbl(def, "max", 100);
    c->axisMode[which] = def.value("auto").toBool(false) ? VAL_AUTOSCALE : VAL_MANUAL;
    axis->setRange(c->axisMin[which], c->axisMax[which]);
}

bool BuildControl(Panel* p, const QJsonObject& def, std::string& error);

}  // namespace

const char* KindName(Kind k) {
    switch (k) {
        case Kind::Numeric:
            return "numeric";
        case Kind::String:
            return "string";
        case Kind::TextMsg:
            return "textmsg";
        case Kind::TextBox:
            return "textbox";
        case Kind::Ring:
            return "ring";
        case Kind::Button:
            return "button";
        case Kind::Tab:
            return "tab";
        case Kind::Graph:
            return "graph";
        case Kind::Decoration:
            return "decoration";
        case Kind::Table:
            return "table";
    }
    return "?";
}

bool KindFromName(const std::string& name, Kind& out) {
    for (Kind k : {Kind::Numeric, Kind::String, Kind::TextMsg, Kind::TextBox, Kind::Ring, Kind::Button,
                   Kind::Tab, Kind::Graph, Kind::Decoration, Kind::Table}) {
        if (name == KindName(k)) {
            out = k;
            return true;
        }
    }
    return false;
}

Panel* FindPanel(int handle) {
    auto& r = Registry();
    auto it = r.find(handle);
    return it == r.end() ? nullptr : it->second.get();
}

Control* FindControl(int panel, int control) {
    Panel* p = FindPanel(panel);
    if (!p) return nullptr;
    auto it = p->controls.find(control);
    return it == p->controls.end() ? nullptr : it->second.get();
}

int NewPanelHandle(std::unique_ptr<Panel> p) {
    const int h = g_nextHandle++;
    p->handle = h;
    Registry()[h] = std::move(p);
    return h;
}

bool LoadPanelFile(const std::string& path, QJsonObject& root, std::string& error) {
    static std::map<std::string, QJsonObject> cache;
    if (auto it = cache.find(path); it != cache.end()) {
        root = it->second;
        return true;
    }
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) {
        error = "cannot open panel file " + path;
        return false;
    }
    QJsonParseError pe;
    auto doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (doc.isNull() || !doc.isObject()) {
        error = "panel file " + path + ": " + pe.errorString().toStdString();
        return false;
    }
    root = doc.object();
    cache[path] = root;
    return true;
}

namespace {

bool BindControlCallback(Control* c, std::string& error) {
    if (c->callbackName.empty()) return true;
    auto it = g_callbacks.controls.find(c->callbackName);
    if (it == g_callbacks.controls.end()) {
        error = "unknown callback " + c->callbackName;
        return false;
    }
    c->callback = it->second;
    return true;
}

bool BuildControl(Panel* p, const QJsonObject& def, std::string& error) {
    auto c = std::make_unique<Control>();
    c->panel = p;
    c->id = Int(def, "id", -1);
    c->constName = Str(def, "name");
    if (c->id <= 0 || p->controls.count(c->id)) {
        error = "bad or duplicate control id in panel " + p->constName;
        return false;
    }
    if (!KindFromName(Str(def, "kind"), c->kind)) {
        error = "unknown control kind " + Str(def, "kind");
        return false;
    }
    c->callbackName = Str(def, "callback");
    if (!BindControlCallback(c.get(), error)) return false;
    c->geometry = QRect(Int(def, "x", 0), Int(def, "y", 0), Int(def, "w", 80), Int(def, "h", 22));
    c->label = Str(def, "label");
    c->indicator = def.value("indicator").toBool(false);
    QWidget* parentW = p->widget;
    const int ph = p->handle, cid = c->id;
    Control* raw = c.get();

    switch (c->kind) {
        case Kind::Numeric: {
            const std::string t = Str(def, "type", "double");
            c->numType = t == "int"      ? NumType::Int
                         : t == "ushort" ? NumType::UShort
                         : t == "short"  ? NumType::Short
                                         : NumType::Double;
            double lo = c->numType == NumType::UShort  ? 0
                        : c->numType == NumType::Short ? -32768
                                                       : -2147483647.0;
            double hi = c->numType == NumType::UShort  ? 65535
                        : c->numType == NumType::Short ? 32767
                                                       : 2147483647.0;
            if (c->numType == NumType::Double) {
                lo = -1e12;
                hi = 1e12;
            }
            c->minValue = Dbl(def, "min", lo);
            c->maxValue = Dbl(def, "max", hi);
            c->precision = Int(def, "precision", c->numType == NumType::Double ? 6 : 0);
            c->fixedFormat = def.value("fixed").toBool(false);
            if (c->numType == NumType::Double) {
                // A real field keeps the exact double it was given (fit coefficients need every bit);
                // the text only shows it.
                auto* e = new QLineEdit(parentW);
                e->setAlignment(Qt::AlignRight);
                e->setReadOnly(c->indicator);
                c->widget = e;
                SetNumeric(raw, Dbl(def, "value", 0));
                QObject::connect(e, &QLineEdit::editingFinished, e, [ph, cid]() {
                    Control* cc = FindControl(ph, cid);
                    if (!cc || cc->indicator) return;
                    auto* le = static_cast<QLineEdit*>(cc->widget.data());
                    if (!le->isModified()) return;
                    le->setModified(false);
                    bool ok = false;
                    const double v = le->text().trimmed().toDouble(&ok);
                    SetNumeric(cc, ok ? v : cc->exact);  // text that is no number gives back the old value
                    if (ok) DeliverControlEvent(cc, EVENT_COMMIT);
                });
                break;
            }
            auto* box = new QSpinBox(parentW);
            box->setRange(static_cast<int>(c->minValue), static_cast<int>(c->maxValue));
            box->setKeyboardTracking(false);
            box->setAlignment(Qt::AlignRight);
            if (c->indicator) box->setReadOnly(true);
            if (c->indicator || !def.value("buttons").toBool(true))
                box->setButtonSymbols(QAbstractSpinBox::NoButtons);
            c->widget = box;
            SetNumeric(raw, Dbl(def, "value", 0));
            QObject::connect(box, &QAbstractSpinBox::editingFinished, box, [ph, cid]() {
                if (Control* cc = FindControl(ph, cid); cc && !cc->indicator)
                    DeliverControlEvent(cc, EVENT_COMMIT);
            });
            break;
        }
        case Kind::String: {
            auto* e = new QLineEdit(parentW);
            c->maxLength = Int(def, "maxLength", 255);
            e->setMaxLength(c->maxLength);
            // "readonly": the user cannot type, but Enter still commits (a display with an action)
            e->setReadOnly(c->indicator || def.value("readonly").toBool(false));
            c->widget = e;
            e->setText(QString::fromStdString(Str(def, "value")));
            QObject::connect(e, &QLineEdit::returnPressed, e, [ph, cid]() {
                if (Control* cc = FindControl(ph, cid)) DeliverControlEvent(cc, EVENT_COMMIT);
            });
            break;
        }
        case Kind::TextMsg: {
            auto* l = new QLabel(parentW);
            l->setText(QString::fromStdString(Str(def, "value")));
            if (def.value("framed").toBool(false)) {
                l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                l->setAutoFillBackground(true);
                l->setStyleSheet("QLabel { background: white; padding-left: 3px; }");
            }
            if (def.value("bold").toBool(false)) {
                QFont f = l->font();
                f.setBold(true);
                l->setFont(f);
            }
            l->setTextFormat(Qt::PlainText);
            c->widget = l;
            break;
        }
        case Kind::TextBox: {
            auto* t = new QPlainTextEdit(parentW);
            t->setReadOnly(c->indicator);
            if (def.value("mono").toBool(false)) {
                QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
                f.setPointSize(9);
                t->setFont(f);
            }
            t->setPlainText(QString::fromStdString(Str(def, "value")));
            c->widget = t;
            break;
        }
        case Kind::Ring: {
            auto* r = new QComboBox(parentW);
            for (const auto& it : def.value("items").toArray()) {
                auto a = it.toArray();
                RingItem item{a.at(0).toString().toStdString(), a.at(1).toInt()};
                c->items.push_back(item);
                r->addItem(QString::fromStdString(item.label), item.value);
            }
            c->widget = r;
            if (def.value("value").isDouble()) SetNumeric(raw, def.value("value").toDouble());
            QObject::connect(r, &QComboBox::activated, r, [ph, cid](int) {
                if (Control* cc = FindControl(ph, cid)) DeliverControlEvent(cc, EVENT_COMMIT);
            });
            break;
        }
        case Kind::Button: {
            auto* b = new QPushButton(QString::fromStdString(c->label), parentW);
            b->setFocusPolicy(Qt::TabFocus);
            c->widget = b;
            c->label.clear();  // the label is the button's text, not a separate caption
            raw->label = b->text().toStdString();
            QObject::connect(b, &QPushButton::clicked, b, [ph, cid]() {
                if (Control* cc = FindControl(ph, cid)) DeliverControlEvent(cc, EVENT_COMMIT);
            });
            break;
        }
        case Kind::Decoration: {
            auto* f = new QFrame(parentW);
            f->setFrameStyle(QFrame::Box | QFrame::Sunken);
            f->setStyleSheet("QFrame { border: 1px solid #9aa3ad; border-radius: 3px; }");
            c->widget = f;
            f->lower();
            break;
        }
        case Kind::Tab: {
            auto* tw = new QTabWidget(parentW);
            tw->setStyleSheet("QTabBar::tab { padding: 3px 7px; }");
            tw->setUsesScrollButtons(true);
            c->widget = tw;
            QJsonArray pages = def.value("pages").toArray();
            for (int i = 0; i < pages.size(); ++i) {
                QJsonObject pageDef = pages.at(i).toObject();
                pageDef.insert("resource", 0);
                int h = BuildPanel(pageDef, ph, nullptr, error);
                if (h < 0) return false;
                Panel* page = FindPanel(h);
                page->isTabPage = true;
                page->tabOwner = ph;
                page->tabControl = cid;
                page->shown = true;
                c->pages.push_back(h);
                tw->addTab(page->widget, QString::fromStdString(page->title));
            }
            QObject::connect(tw, &QTabWidget::currentChanged, tw, [ph, cid](int) {
                if (Control* cc = FindControl(ph, cid)) DeliverControlEvent(cc, EVENT_ACTIVE_TAB_CHANGE);
            });
            break;
        }
        case Kind::Table: {
            // "columns": [{"label", "type" (int, ushort, short, double, text), "width", "editable"}],
            // "rows": n, "rowLabels": [...], "rowEditable": [...]
            auto* t = new QTableWidget(parentW);
            const QJsonArray cols = def.value("columns").toArray();
            const int rows = std::max(0, Int(def, "rows", 1));
            for (const auto& cv : cols) {
                const QJsonObject co = cv.toObject();
                TableColumn col;
                col.label = Str(co, "label");
                const std::string ty = Str(co, "type", "int");
                col.text = ty == "text";
                col.type = ty == "double"   ? NumType::Double
                           : ty == "ushort" ? NumType::UShort
                           : ty == "short"  ? NumType::Short
                                            : NumType::Int;
                col.editable = co.value("editable").toBool(true);
                col.width = Int(co, "width", 60);
                c->columns.push_back(col);
            }
            const QJsonArray rowEd = def.value("rowEditable").toArray();
            for (int r = 0; r < rows; ++r)
                c->rowEditable.push_back(r < rowEd.size() ? rowEd.at(r).toBool(true) : true);
            t->setColumnCount(static_cast<int>(c->columns.size()));
            t->setRowCount(rows);
            QStringList headers;
            for (const auto& col : c->columns)
                headers << QString::fromStdString(col.label);
            t->setHorizontalHeaderLabels(headers);
            QStringList rowLabels;
            for (const auto& rl : def.value("rowLabels").toArray())
                rowLabels << rl.toString();
            if (!rowLabels.isEmpty()) t->setVerticalHeaderLabels(rowLabels);
            for (int col = 0; col < t->columnCount(); ++col)
                t->setColumnWidth(col, c->columns[static_cast<std::size_t>(col)].width);
            // "fill": the columns and rows share the table's size instead of keeping their widths
            const bool fill = def.value("fill").toBool(false);
            t->horizontalHeader()->setSectionResizeMode(fill ? QHeaderView::Stretch : QHeaderView::Fixed);
            t->verticalHeader()->setSectionResizeMode(fill ? QHeaderView::Stretch : QHeaderView::Fixed);
            if (fill) {
                t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            }
            t->verticalHeader()->setDefaultSectionSize(24);
            t->setSelectionMode(QAbstractItemView::SingleSelection);
            {
                const QSignalBlocker block(t);
                for (int r = 0; r < rows; ++r)
                    for (int col = 0; col < t->columnCount(); ++col) {
                        const TableColumn& tc = c->columns[static_cast<std::size_t>(col)];
                        auto* item = new QTableWidgetItem();
                        if (tc.text)
                            item->setData(Qt::EditRole, QString());
                        else if (tc.type == NumType::Double)
                            item->setData(Qt::EditRole, 0.0);
                        else
                            item->setData(Qt::EditRole, 0);
                        item->setTextAlignment(Qt::AlignCenter);
                        Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
                        if (tc.editable && c->rowEditable[static_cast<std::size_t>(r)] && !c->indicator)
                            fl |= Qt::ItemIsEditable;
                        item->setFlags(fl);
                        t->setItem(r, col, item);
                    }
            }
            c->widget = t;
            // An edit by the user: value changed, then commit, as the run-time reports a table edit.
            QObject::connect(t, &QTableWidget::itemChanged, t, [ph, cid](QTableWidgetItem*) {
                if (Control* cc = FindControl(ph, cid)) {
                    DeliverControlEvent(cc, EVENT_VAL_CHANGED);
                    if ((cc = FindControl(ph, cid))) DeliverControlEvent(cc, EVENT_COMMIT);
                }
            });
            break;
        }
        case Kind::Graph: {
            auto* g = new QCustomPlot(parentW);
            c->widget = g;
            SetupAxis(g->xAxis, def.value("xAxis").toObject(), raw, VAL_XAXIS);
            SetupAxis(g->yAxis, def.value("yAxis").toObject(), raw, VAL_LEFT_YAXIS);
            g->axisRect()->setBackground(QBrush(QColor(0xFA, 0xFB, 0xFC)));
            g->xAxis->grid()->setPen(QPen(QColor(0xD8, 0xDC, 0xE0), 0, Qt::DotLine));
            g->yAxis->grid()->setPen(QPen(QColor(0xD8, 0xDC, 0xE0), 0, Qt::DotLine));
            QFont f = g->font();
            f.setPointSize(8);
            g->xAxis->setTickLabelFont(f);
            g->yAxis->setTickLabelFont(f);
            g->xAxis->setLabelFont(f);
            g->yAxis->setLabelFont(f);
            break;
        }
    }

    c->widget->setGeometry(c->geometry);
    c->widget->setObjectName(QString::fromStdString(c->constName));
    if (!c->label.empty() && c->kind != Kind::Tab && c->kind != Kind::Button) {
        auto* l = new QLabel(QString::fromStdString(c->label), parentW);
        QFont f = l->font();
        f.setPointSize(8);
        l->setFont(f);
        const int textWidth = l->fontMetrics().horizontalAdvance(l->text()) + 10;
        const int lw = std::max(textWidth, c->geometry.width());
        if (c->kind == Kind::Decoration) {
            l->setGeometry(c->geometry.x() + 8, c->geometry.y() - 8, textWidth, 16);
            l->setStyleSheet("QLabel { background: palette(window); padding: 0 3px; color: #3a4a5a; }");
            l->raise();
        } else {
            l->setGeometry(c->geometry.x(), c->geometry.y() - 17, lw, 16);
        }
        c->labelWidget = l;
    }
    InstallClickFilter(c->widget, ph, cid);
    if (def.value("visible").isBool()) c->visible = def.value("visible").toBool();
    if (def.value("dimmed").isBool()) c->dimmed = def.value("dimmed").toBool();
    ApplyVisibility(raw);
    p->controls[c->id] = std::move(c);
    return true;
}

}  // namespace

int BuildPanel(const QJsonObject& def, int parentHandle, QWidget* parentWidget, std::string& error) {
    auto p = std::make_unique<Panel>();
    p->resourceId = Int(def, "resource", 0);
    p->constName = Str(def, "name");
    p->title = Str(def, "title");
    p->callbackName = Str(def, "callback");
    p->parent = parentHandle;
    if (!p->callbackName.empty()) {
        auto it = g_callbacks.panels.find(p->callbackName);
        if (it == g_callbacks.panels.end()) {
            error = "unknown panel callback " + p->callbackName;
            return UIE_CALLBACK;
        }
        p->callback = it->second;
    }
    auto* w = new PanelWidget(parentWidget);
    w->setObjectName(QString::fromStdString(p->constName));
    w->setWindowTitle(QString::fromStdString(p->title));
    w->resize(Int(def, "width", 400), Int(def, "height", 300));
    if (!parentWidget) w->setFixedSize(w->size());
    w->hide();
    p->widget = w;
    Panel* raw = p.get();
    const int h = NewPanelHandle(std::move(p));
    w->handle = h;
    for (const auto& cv : def.value("controls").toArray()) {
        if (!BuildControl(raw, cv.toObject(), error)) {
            DiscardPanel(h);
            return UIE_RESOURCE;
        }
    }
    // Frames and group boxes stay behind the controls they surround.
    for (auto& [id, c] : raw->controls)
        if (c->kind == Kind::Decoration) c->widget->lower();
    return h;
}

namespace {
std::vector<int>& PopupStack() {
    static std::vector<int> stack;
    return stack;
}
}  // namespace

int TopPopup() {
    auto& st = PopupStack();
    // A popup that was discarded or hidden blocks nothing any more.
    std::erase_if(st, [](int h) {
        Panel* p = FindPanel(h);
        return !p || !p->shown;
    });
    return st.empty() ? 0 : st.back();
}

int TopLevelOf(int panel) {
    Panel* p = FindPanel(panel);
    while (p) {
        const int up = p->isTabPage ? p->tabOwner : p->parent;
        if (!up) return p->handle;
        p = FindPanel(up);
    }
    return 0;
}

namespace {
// While a modal popup is installed, a user reaches nothing outside it.
bool BlockedByPopup(int panel) {
    const int top = TopPopup();
    return top != 0 && TopLevelOf(panel) != top;
}
}  // namespace

bool UserCanReach(const Control* c) {
    if (!c || c->dimmed || !c->visible) return false;
    if (BlockedByPopup(c->panel->handle)) return false;
    return PanelVisible(c->panel->handle);
}

bool DeliverControlEvent(Control* c, int event) {
    if (!UserCanReach(c)) return false;
    if (c->callback) c->callback(c->panel->handle, c->id, event, nullptr, 0, 0);
    return true;
}

bool DeliverPanelEvent(Panel* p, int event) {
    if (!p || !PanelVisible(p->handle) || BlockedByPopup(p->handle)) return false;
    if (p->callback) p->callback(p->handle, event, nullptr, 0, 0);
    return true;
}

}  // namespace plat::detail

namespace plat {
using namespace detail;

void SetCallbackTable(CallbackTable table) {
    g_callbacks = std::move(table);
}
const CallbackTable& GetCallbackTable() {
    return g_callbacks;
}

int LoadPanel(int parent, const std::string& file, int resourceId) {
    if (parent != 0 && !FindPanel(parent)) return UIE_INVALID_PANEL;
    const std::string path = (!file.empty() && file[0] == '/') ? file : JoinPath(GetProjectDir(), file);
    QJsonObject root;
    std::string error;
    if (!LoadPanelFile(path, root, error)) {
        qWarning("%s", error.c_str());
        return UIE_FILE;
    }
    for (const auto& pv : root.value("panels").toArray()) {
        QJsonObject def = pv.toObject();
        if (def.value("resource").toInt(-1) != resourceId) continue;
        QWidget* parentW = parent ? FindPanel(parent)->widget.data() : nullptr;
        const int h = BuildPanel(def, parent, parentW, error);
        if (h < 0) {
            qWarning("%s", error.c_str());
            return h;
        }
        if (parent) FindPanel(parent)->children.push_back(h);
        return h;
    }
    return UIE_RESOURCE;
}

bool PanelExists(int panel) {
    return FindPanel(panel) != nullptr;
}

bool PanelVisible(int panel) {
    Panel* p = FindPanel(panel);
    while (p) {
        if (!p->shown) return false;
        if (p->isTabPage) {
            Panel* owner = FindPanel(p->tabOwner);
            Control* tab = owner ? FindControl(p->tabOwner, p->tabControl) : nullptr;
            if (!tab || !tab->visible) return false;
            auto* tw = static_cast<QTabWidget*>(tab->widget.data());
            if (tw->currentWidget() != p->widget) return false;
            p = owner;
            continue;
        }
        p = p->parent ? FindPanel(p->parent) : nullptr;
    }
    return true;
}

int DisplayPanel(int panel) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_INVALID_PANEL;
    p->shown = true;
    if (!p->isTabPage) {
        p->widget->show();
        // Bring it to the front (the offscreen platform of the tests has no stacking to change).
        if (QGuiApplication::platformName() != "offscreen") {
            p->widget->raise();
            if (!p->parent) p->widget->activateWindow();
        }
    }
    return 0;
}

int HidePanel(int panel) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_INVALID_PANEL;
    if (p->isTabPage) return 0;
    p->shown = false;
    p->widget->hide();
    return 0;
}

int DiscardPanel(int panel) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_INVALID_PANEL;
    std::vector<int> sub = p->children;
    for (auto& [id, c] : p->controls)
        for (int page : c->pages)
            sub.push_back(page);
    for (int h : sub) {
        if (Panel* s = FindPanel(h)) s->widget = nullptr;  // deleted with the parent widget below
        DiscardPanel(h);
    }
    if (p->parent)
        if (Panel* parent = FindPanel(p->parent)) std::erase(parent->children, panel);
    if (p->widget) {
        p->widget->hide();
        p->widget->deleteLater();
    }
    Registry().erase(panel);
    return 0;
}

int SetPanelPos(int panel, int top, int left) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_INVALID_PANEL;
    p->widget->move(left, top);
    return 0;
}

int SetPanelAttribute(int panel, int attribute, const std::string& value) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_INVALID_PANEL;
    if (attribute != ATTR_TITLE) return UIE_WRONG_KIND;
    p->title = value;
    p->widget->setWindowTitle(QString::fromStdString(value));
    return 0;
}

int SetPanelAttribute(int panel, int attribute, int value) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_INVALID_PANEL;
    if (attribute == ATTR_VISIBLE) return value ? DisplayPanel(panel) : HidePanel(panel);
    if (attribute == ATTR_DIMMED) {
        p->widget->setEnabled(!value);
        return 0;
    }
    return UIE_WRONG_KIND;
}

int GetPanelAttribute(int panel, int attribute, std::string& value) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_INVALID_PANEL;
    if (attribute != ATTR_TITLE) return UIE_WRONG_KIND;
    value = p->title;
    return 0;
}

int GetPanelAttribute(int panel, int attribute, int& value) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_INVALID_PANEL;
    if (attribute != ATTR_VISIBLE) return UIE_WRONG_KIND;
    value = p->shown ? 1 : 0;
    return 0;
}

int GetPanelHandleFromTabPage(int panel, int tabControl, int pageIndex, int* pageHandle) {
    Control* c = FindControl(panel, tabControl);
    if (!c) return UIE_INVALID_CONTROL;
    if (c->kind != Kind::Tab) return UIE_WRONG_KIND;
    if (pageIndex < 0 || pageIndex >= static_cast<int>(c->pages.size())) return UIE_INDEX;
    *pageHandle = c->pages[static_cast<std::size_t>(pageIndex)];
    return 0;
}

int SetActiveTabPage(int panel, int tabControl, int pageIndex) {
    Control* c = FindControl(panel, tabControl);
    if (!c) return UIE_INVALID_CONTROL;
    if (c->kind != Kind::Tab) return UIE_WRONG_KIND;
    if (pageIndex < 0 || pageIndex >= static_cast<int>(c->pages.size())) return UIE_INDEX;
    auto* tw = static_cast<QTabWidget*>(c->widget.data());
    const QSignalBlocker block(tw);  // a program's own switch is no user event
    tw->setCurrentIndex(pageIndex);
    return 0;
}

int GetActiveTabPage(int panel, int tabControl, int* pageIndex) {
    Control* c = FindControl(panel, tabControl);
    if (!c) return UIE_INVALID_CONTROL;
    if (c->kind != Kind::Tab) return UIE_WRONG_KIND;
    *pageIndex = static_cast<QTabWidget*>(c->widget.data())->currentIndex();
    return 0;
}

int InstallPopup(int panel) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_INVALID_PANEL;
    if (p->parent || p->isTabPage) return UIE_INVALID_PANEL;  // only a top-level panel can be a popup
    auto& st = PopupStack();
    std::erase(st, panel);
    st.push_back(panel);
    // Qt only applies a changed modality to a hidden window.
    if (p->widget->isVisible() && p->widget->windowModality() != Qt::ApplicationModal) p->widget->hide();
    p->widget->setWindowModality(Qt::ApplicationModal);
    return DisplayPanel(panel);
}

// allPopups 0: the popup installed last; otherwise every installed popup.
int RemovePopup(int allPopups) {
    auto& st = PopupStack();
    std::erase_if(st, [](int h) { return !FindPanel(h); });
    if (st.empty()) return 0;
    std::vector<int> gone;
    if (allPopups)
        gone.swap(st);
    else {
        gone.push_back(st.back());
        st.pop_back();
    }
    for (int h : gone) {
        Panel* p = FindPanel(h);
        HidePanel(h);
        p->widget->setWindowModality(Qt::NonModal);
    }
    return 0;
}

}  // namespace plat
