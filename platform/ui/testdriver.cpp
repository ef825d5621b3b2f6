#include "platform/ui/testdriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QTabWidget>
#include <QTableWidget>
#include <memory>

#include "platform/ui/ui_internal.h"
#include "platform/util/events.h"

namespace plat::test {
using namespace plat::detail;

bool CanReach(int panel, int control) {
    return UserCanReach(FindControl(panel, control));
}

std::string ControlKind(int panel, int control) {
    const Control* c = FindControl(panel, control);
    if (!c) return {};
    return c->kind == Kind::String && c->combo ? "combo" : KindName(c->kind);
}

bool Commit(int panel, int control) {
    Control* c = FindControl(panel, control);
    if (!UserCanReach(c) || c->indicator) return false;
    return DeliverControlEvent(c, EVENT_COMMIT);
}

bool CommitValue(int panel, int control, double value) {
    Control* c = FindControl(panel, control);
    if (!UserCanReach(c) || c->indicator) return false;
    SetNumeric(c, value);
    return DeliverControlEvent(c, EVENT_COMMIT);
}

bool CommitText(int panel, int control, const std::string& text) {
    Control* c = FindControl(panel, control);
    if (!UserCanReach(c) || c->indicator || c->kind != Kind::String) return false;
    // A user cannot type past the field's length.
    SetText(c, text.substr(0, static_cast<std::size_t>(std::max(0, c->maxLength))));
    return DeliverControlEvent(c, EVENT_COMMIT);
}

bool Click(int panel, int control) {
    Control* c = FindControl(panel, control);
    if (!c || c->kind != Kind::Button) return false;
    return DeliverControlEvent(c, EVENT_COMMIT);
}

bool LeftClick(int panel, int control) {
    return DeliverControlEvent(FindControl(panel, control), EVENT_LEFT_CLICK);
}
bool RightClick(int panel, int control) {
    return DeliverControlEvent(FindControl(panel, control), EVENT_RIGHT_CLICK);
}
bool DoubleClick(int panel, int control) {
    return DeliverControlEvent(FindControl(panel, control), EVENT_LEFT_DOUBLE_CLICK);
}

bool PickListItem(int panel, int control, int index) {
    Control* c = FindControl(panel, control);
    if (!UserCanReach(c)) return false;
    auto* box = qobject_cast<QComboBox*>(c->widget.data());
    if (!box || index < 0 || index >= static_cast<int>(c->items.size())) return false;
    {
        const QSignalBlocker block(box);
        box->setCurrentIndex(index);
        if (c->kind == Kind::String)
            box->lineEdit()->setText(QString::fromStdString(c->items[static_cast<std::size_t>(index)].label));
    }
    return DeliverControlEvent(c, EVENT_COMMIT);
}

namespace {
QTableWidgetItem* EditableCell(int panel, int control, int column, int row, Control*& c) {
    c = FindControl(panel, control);
    if (!UserCanReach(c) || c->indicator || c->kind != Kind::Table) return nullptr;
    QTableWidgetItem* item = TableItem(c, column, row);
    if (!item || !(item->flags() & Qt::ItemIsEditable)) return nullptr;
    return item;
}
bool DeliverEdit(int panel, int control) {
    Control* c = FindControl(panel, control);
    if (!DeliverControlEvent(c, EVENT_VAL_CHANGED)) return false;
    if ((c = FindControl(panel, control))) DeliverControlEvent(c, EVENT_COMMIT);
    return true;
}
}  // namespace

bool EditTableCell(int panel, int control, int column, int row, double value) {
    Control* c = nullptr;
    if (!EditableCell(panel, control, column, row, c)) return false;
    if (c->columns[static_cast<std::size_t>(column - 1)].text) {
        SetTableCellVal(panel, control, MakePoint(column, row),
                        QString::number(value, 'g', 15).toStdString());
    } else {
        SetTableCellVal(panel, control, MakePoint(column, row), value);
    }
    return DeliverEdit(panel, control);
}

bool EditTableCellText(int panel, int control, int column, int row, const std::string& text) {
    Control* c = nullptr;
    if (!EditableCell(panel, control, column, row, c)) return false;
    if (c->columns[static_cast<std::size_t>(column - 1)].text) {
        SetTableCellVal(panel, control, MakePoint(column, row), text);
    } else {
        bool ok = false;
        const double v = QString::fromStdString(text).trimmed().toDouble(&ok);
        if (!ok) return false;  // a number cell takes no other text
        SetTableCellVal(panel, control, MakePoint(column, row), v);
    }
    return DeliverEdit(panel, control);
}

bool ClosePanel(int panel) {
    return DeliverPanelEvent(FindPanel(panel), EVENT_CLOSE);
}
bool PanelEvent(int panel, int event) {
    return DeliverPanelEvent(FindPanel(panel), event);
}

namespace {
struct Queued {
    std::function<bool()> condition;
    std::function<void()> action;
};
std::vector<std::shared_ptr<Queued>>& Queue() {
    static std::vector<std::shared_ptr<Queued>> q;
    return q;
}
bool g_hooked = false;

void RunQueue() {
    auto& q = Queue();
    for (std::size_t i = 0; i < q.size();) {
        auto item = q[i];
        if (item->condition()) {
            q.erase(q.begin() + static_cast<long>(i));
            item->action();  // may queue more or nest further waits
        } else {
            ++i;
        }
    }
}
void EnsureHook() {
    if (g_hooked) return;
    g_hooked = true;
    AddProcessEventsHook(RunQueue);
}
}  // namespace

void AfterProcessEvents(int n, std::function<void()> action) {
    EnsureHook();
    auto left = std::make_shared<int>(n);
    Queue().push_back(std::make_shared<Queued>(Queued{[left]() { return --*left <= 0; }, std::move(action)}));
}

void When(std::function<bool()> condition, std::function<void()> action) {
    EnsureHook();
    Queue().push_back(std::make_shared<Queued>(Queued{std::move(condition), std::move(action)}));
}

void ClearQueuedActions() {
    Queue().clear();
}

bool PopupLog::contains(const std::string& title, const std::string& text) const {
    for (const auto& p : popups)
        if (p.title == title && p.text == text) return true;
    return false;
}

std::size_t PopupLog::count(const std::string& kind) const {
    std::size_t n = 0;
    for (const auto& p : popups)
        n += p.kind == kind;
    return n;
}

void InstallPopupLog(PopupLog* log) {
    if (!log) {
        SetPopupResponder(nullptr);
        return;
    }
    SetPopupResponder([log](const PopupRecord& r) {
        log->popups.push_back(r);
        PopupAnswer a;
        if (r.kind == "confirm") a.result = log->confirm;
        if (r.kind == "file") {
            if (log->files.empty()) {
                a.result = 0;
            } else {
                a.path = log->files.front();
                log->files.erase(log->files.begin());
            }
        }
        return a;
    });
}

bool GrabPanel(int panel, const std::string& pngPath) {
    Panel* p = FindPanel(panel);
    if (!p || !p->widget) return false;
    p->widget->ensurePolished();
    for (auto& [id, c] : p->controls)
        if (c->kind == Kind::Graph) RefreshGraph(c.get());
    ProcessSystemEvents();
    return p->widget->grab().save(QString::fromStdString(pngPath), "PNG");
}

}  // namespace plat::test
