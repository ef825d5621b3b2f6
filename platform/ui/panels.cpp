// Panels: reading and checking panel files, building panels and their controls, the registry of
// handles, showing, hiding, discarding, panel attributes and modal popups.
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QJsonDocument>
#include <QMouseEvent>
#include <algorithm>
#include <functional>
#include <set>

#include "platform/ui/controls/control.h"
#include "platform/ui/controls/decoration.h"
#include "platform/ui/controls/tab.h"
#include "platform/ui/panelfile.h"
#include "platform/ui/ui_internal.h"
#include "platform/util/utility.h"

namespace plat::detail {

namespace {

// Owns every panel through a unique_ptr keyed by its handle. It is a function-local static, so it
// is built on first use.
std::map<int, std::unique_ptr<Panel>>& Registry() {
    static std::map<int, std::unique_ptr<Panel>> r;
    return r;
}
// Only NewPanelHandle advances this, so handles start at 1 and are not reused. That leaves 0 free
// to mean "no panel" in parent links, in TopLevelOf and in TopPopup.
int g_nextHandle = 1;
// Callback names from panel files are looked up here while panels are built. A name missing from
// the table makes BuildPanel fail with UIE_CALLBACK.
CallbackTable g_callbacks;
// Cleared at the start of each LoadPanel and set when it fails; GetPanelFileError reads it.
std::string g_lastError;

// A panel's widget: the close box sends the close event to the program; hiding is the program's business.
class PanelWidget : public QFrame {
  public:
    explicit PanelWidget(QWidget* parent) : QFrame(parent) {}
    // Set by BuildPanel only after the panel is registered. Until then it is 0, FindPanel finds
    // nothing, and events from the widget are dropped.
    int handle = 0;

  protected:
    void closeEvent(QCloseEvent* e) override {
        // Ignoring the event keeps the window open. The program answers EVENT_CLOSE and decides
        // whether to hide or discard the panel.
        e->ignore();
        if (detail::Panel* p = FindPanel(handle)) DeliverPanelEvent(p, EVENT_CLOSE);
    }
    // Right clicks on the panel's own background reach the panel callback. A left click there leaves
    // the field typed into, as a click on any control does: its text is committed.
    void mousePressEvent(QMouseEvent* e) override {
        // A right press returns without reaching QFrame, so it goes no further than the panel
        // callback.
        if (e->button() == Qt::RightButton) {
            if (detail::Panel* p = FindPanel(handle)) DeliverPanelEvent(p, EVENT_RIGHT_CLICK);
            return;
        }
        if (e->button() == Qt::LeftButton && PanelReachable(handle)) CommitTypedEdits(nullptr);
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

// Returns the value's non-empty "name" string, else `fallback`. For example, {"name":"MAIN"} gives
// "MAIN", while {"name":""} at the third place gives "#3". A non-object value reads as an empty
// object and also gives the fallback.
std::string NameOf(const QJsonValue& v, const std::string& fallback) {
    const QJsonValue name = v.toObject().value("name");
    return name.isString() && !name.toString().isEmpty() ? name.toString().toStdString() : fallback;
}

// The defaults stand when a key is absent, because the readers leave their output alone then. A
// bgColor of -1 means no color was asked for.
struct PanelKeys {
    int resource = 0;
    std::string name, title, callback;
    int width = 400, height = 300;
    int bgColor = -1;
    QJsonArray controls;
};

// `page` is true for tab pages, which carry no resource key. The readers' own results are ignored:
// the first fault is kept in the shared status, and r.ok() reports it.
bool ReadPanelKeys(DefReader& r, PanelKeys& k, bool page) {
    if (!page) {
        // Int alone accepts an absent key, so Require is what makes "resource" compulsory for a
        // panel.
        if (!r.Require("resource")) return false;
        r.Int("resource", k.resource, 1, kMaxId);
    }
    r.String("name", k.name, 200);
    r.String("title", k.title, 1000);
    r.String("callback", k.callback, 200);
    r.Int("width", k.width, 1, kMaxExtent);
    r.Int("height", k.height, 1, kMaxExtent);
    r.Color("bgColor", k.bgColor, false);
    r.Array("controls", k.controls, kMaxControls);
    return r.ok();
}

// Reads the common and the kind's keys of a control definition into a new control; null on a fault.
std::unique_ptr<Control> ReadControl(DefReader& c, int depth) {
    if (!c.isObject()) return nullptr;
    std::string kind;
    // The definition is counted before its kind is known, so every control definition counts
    // toward the file's total of controls and pages.
    if (!c.Count(&ReadStatus::controls, 1, kMaxFileControls, "controls and pages")) return nullptr;
    if (!c.Require("kind") || !c.String("kind", kind, 100)) return nullptr;
    std::unique_ptr<Control> ctrl = MakeControl(kind);
    if (!ctrl) {
        c.Fail("unknown kind \"" + kind + "\"");
        return nullptr;
    }
    // The tab control gets its nesting depth before its own keys are read.
    if (auto* tab = dynamic_cast<TabControl*>(ctrl.get())) tab->depth = depth;
    // Finish comes last, so keys taken by either ReadCommon or the kind's Read count as known, and
    // only leftovers are faults.
    if (!ctrl->ReadCommon(c) || !ctrl->Read(c) || !c.Finish()) return nullptr;
    return ctrl;
}

// Builds the control's place for messages. For example, {"name":"OK","id":3} gives "control OK (id
// 3)", and an unnamed control at index 4 gives "control #5". NumberText keeps a non-integer id as
// written.
std::string ControlPlace(const QJsonValue& v, int index) {
    const QJsonValue id = v.toObject().value("id");
    std::string s = "control " + NameOf(v, "#" + std::to_string(index + 1));
    if (id.isDouble()) s += " (id " + NumberText(id.toDouble()) + ")";
    return s;
}

}  // namespace

// Checks one panel without building any widgets. Each control is made only to be read, then
// dropped. The first fault, or an id used twice in the same panel, ends the check.
bool CheckPanel(DefReader& def, int depth) {
    PanelKeys k;
    if (!ReadPanelKeys(def, k, depth > 0) || !def.Finish()) return false;
    std::set<int> ids;
    for (int i = 0; i < k.controls.size(); ++i) {
        DefReader c = def.Sub(k.controls.at(i), ControlPlace(k.controls.at(i), i));
        std::unique_ptr<Control> ctrl = ReadControl(c, depth);
        if (!ctrl) return false;
        if (!ids.insert(ctrl->id).second) {
            c.Fail("id " + std::to_string(ctrl->id) + " is used twice in the panel");
            return false;
        }
    }
    return def.ok();
}

// Gives null for any unknown handle, 0 included.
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

// The panel learns its handle before the registry takes ownership of it.
int NewPanelHandle(std::unique_ptr<Panel> p) {
    const int h = g_nextHandle++;
    p->handle = h;
    Registry()[h] = std::move(p);
    return h;
}

namespace {
void ApplyBackColor(Panel* p) {
    // A negative color means none was set, and the widget keeps the palette it inherits.
    if (p->backColor < 0) return;
    // A child widget paints its palette's Window color only when it fills its background itself.
    p->widget->setAutoFillBackground(true);
    QPalette pal = p->widget->palette();
    pal.setColor(QPalette::Window, ToQColor(p->backColor));
    p->widget->setPalette(pal);
}
}  // namespace

// Returns the new handle, or a negative UIE code with `error` set. Depth is 0 for a panel taken
// straight from the file. Because the panel is registered before its controls are read, a failure
// part way through is undone by DiscardPanel, which sends discard events to the controls already
// added.
int BuildPanel(DefReader& def, int parentHandle, QWidget* parentWidget, std::string& error, int depth) {
    PanelKeys k;
    if (!ReadPanelKeys(def, k, depth > 0)) {
        error = def.error();
        return UIE_RESOURCE;
    }
    auto p = std::make_unique<Panel>();
    p->resourceId = k.resource;
    p->constName = k.name;
    p->title = k.title;
    p->callbackName = k.callback;
    p->parent = parentHandle;
    p->backColor = k.bgColor;
    // The callback is resolved before any widget exists, so this failure has nothing to take down.
    if (!p->callbackName.empty()) {
        auto it = g_callbacks.panels.find(p->callbackName);
        if (it == g_callbacks.panels.end()) {
            error = def.where() + ": unknown panel callback " + p->callbackName;
            return UIE_CALLBACK;
        }
        p->callback = it->second;
    }
    auto* w = new PanelWidget(parentWidget);
    w->setObjectName(QString::fromStdString(p->constName));
    w->setWindowTitle(QString::fromStdString(p->title));
    w->resize(k.width, k.height);
    // A panel without a parent widget is a window of its own, held at the file's size.
    if (!parentWidget) w->setFixedSize(w->size());
    // Panels start hidden; DisplayPanel shows them.
    w->hide();
    p->widget = w;
    Panel* raw = p.get();
    ApplyBackColor(raw);
    const int h = NewPanelHandle(std::move(p));
    w->handle = h;
    for (int i = 0; i < k.controls.size(); ++i) {
        DefReader c = def.Sub(k.controls.at(i), ControlPlace(k.controls.at(i), i));
        std::unique_ptr<Control> ctrl = ReadControl(c, depth);
        if (!ctrl) {
            error = c.error();
            DiscardPanel(h);
            return UIE_RESOURCE;
        }
        if (!ctrl->callbackName.empty()) {
            auto it = g_callbacks.controls.find(ctrl->callbackName);
            if (it == g_callbacks.controls.end()) {
                error = c.where() + ": unknown callback " + ctrl->callbackName;
                DiscardPanel(h);
                return UIE_CALLBACK;
            }
            ctrl->callback = it->second;
        }
        // A control points at its panel only once the panel holds it: one dropped on a way out above
        // must not read the panel as it goes.
        ctrl->panel = raw;
        Control* cr = ctrl.get();
        // Controls are keyed by id. A second control with the same id would replace the first one
        // here.
        raw->controls[cr->id] = std::move(ctrl);
        // Create runs before Finish, and both run once the control is in the panel.
        cr->Create(w);
        cr->Finish(w);
        // Tab pages are built only after the tab control sits in the panel and has its widget.
        if (auto* tab = dynamic_cast<TabControl*>(cr); tab && !tab->CreatePages(error)) {
            DiscardPanel(h);
            return UIE_CALLBACK;
        }
    }
    // Frames and group boxes stay behind the controls they surround.
    for (auto& [id, c] : raw->controls)
        if (c->Place() == Control::LabelPlace::Inset) c->widget->lower();
    // The tab order is set once every control's widget exists.
    ArrangeTabOrder(raw);
    return h;
}

namespace {

// A control, or a frame with the controls inside it, in the panel's layout.
struct LayoutItem {
    QRect box;
    Control* control = nullptr;
    std::vector<LayoutItem> inside;  // a frame's
};

// Top to bottom; items whose tops lie within half the height of the lower of the two form a row,
// read left to right.
void SortByLayout(std::vector<LayoutItem>& items) {
    // The first pass orders the items by top, then by left.
    std::stable_sort(items.begin(), items.end(), [](const LayoutItem& a, const LayoutItem& b) {
        return a.box.y() != b.box.y() ? a.box.y() < b.box.y() : a.box.x() < b.box.x();
    });
    for (std::size_t start = 0; start < items.size();) {
        const QRect first = items[start].box;
        std::size_t end = start + 1;
        // A row is measured from its first item only. For example, with A at y=10, h=20 and B at
        // y=18, h=30, 8 < min(20,30)/2 = 10, so B joins A's row. With C at y=25, h=20, 15 is not
        // below 10, so C starts a new row.
        while (end < items.size() &&
               items[end].box.y() - first.y() < std::min(first.height(), items[end].box.height()) / 2)
            ++end;
        std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(start),
                         items.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const LayoutItem& a, const LayoutItem& b) { return a.box.x() < b.box.x(); });
        start = end;
    }
    // The items inside each frame are ordered the same way, on their own.
    for (LayoutItem& item : items)
        SortByLayout(item.inside);
}

// Depth first: each frame comes before the controls inside it.
void Flatten(const std::vector<LayoutItem>& items, std::vector<Control*>& out) {
    for (const LayoutItem& item : items) {
        out.push_back(item.control);
        Flatten(item.inside, out);
    }
}

}  // namespace

std::vector<Control*> TabOrder(const Panel* p) {
    // Each control goes into the smallest frame that holds it whole; frames into frames likewise.
    std::vector<Control*> all, frames;
    // Any DecorationControl counts as a frame.
    auto isFrame = [](const Control* c) { return dynamic_cast<const DecorationControl*>(c) != nullptr; };
    for (const auto& [id, c] : p->controls) {
        all.push_back(c.get());
        if (isFrame(c.get())) frames.push_back(c.get());
    }
    auto area = [](const QRect& r) { return static_cast<long long>(r.width()) * r.height(); };
    std::map<const Control*, const Control*> frameOf;
    // A frame takes a control only if the frame's box contains the control's box and is strictly
    // larger. Boxes of equal area are split by the lower id, so two frames with the same box
    // cannot hold each other. Among the candidates, the smallest frame wins.
    for (const Control* c : all) {
        const Control* best = nullptr;
        for (const Control* f : frames)
            if (f != c && f->geometry.contains(c->geometry) &&
                (area(f->geometry) > area(c->geometry) ||
                 (area(f->geometry) == area(c->geometry) && f->id < c->id)) &&
                (!best || area(f->geometry) < area(best->geometry)))
                best = f;
        frameOf[c] = best;
    }
    // The tree of items, built from the outermost frame inwards.
    std::map<const Control*, std::vector<Control*>> held;
    // Controls held by no frame gather under the null key and form the top level.
    for (Control* c : all)
        held[frameOf[c]].push_back(c);
    // Recursion stops at any control that is not a frame or holds nothing. The area and id rule
    // above rules out a frame holding itself through a cycle.
    std::function<std::vector<LayoutItem>(const Control*)> itemsIn = [&](const Control* frame) {
        std::vector<LayoutItem> items;
        for (Control* c : held[frame])
            items.push_back(LayoutItem{c->geometry, c, isFrame(c) ? itemsIn(c) : std::vector<LayoutItem>{}});
        return items;
    };
    std::vector<LayoutItem> top = itemsIn(nullptr);
    SortByLayout(top);
    std::vector<Control*> order;
    Flatten(top, order);
    return order;
}

namespace {

// The widgets of a control that take the focus: its widget, or, where that is only a box that takes
// none (a slider beside its readout), the widgets inside it that do.
std::vector<QWidget*> FocusWidgets(const Control* c) {
    QWidget* w = c->widget;
    if (!w) return {};
    // A control whose widget takes the focus is chained as that single widget.
    if (w->focusPolicy() != Qt::NoFocus) return {w};
    if (!c->Focusable()) return {};
    std::vector<QWidget*> inner;
    for (QWidget* child : w->findChildren<QWidget*>())
        if (child->window() == w->window() && child->focusPolicy() != Qt::NoFocus) inner.push_back(child);
    return inner;
}

}  // namespace

void ArrangeTabOrder(const Panel* p) {
    // Qt chains only widgets that take the focus now; a control that takes it later (its mode
    // changed) is arranged again then. Indicators that take it by a click only are chained too: Tab
    // passes them by, and Tab in one that a click gave the focus goes on from its place.
    QWidget* previous = nullptr;
    // The focus chain runs across controls in layout order, each control's widgets in the order
    // FocusWidgets gives them.
    for (Control* c : TabOrder(p))
        for (QWidget* w : FocusWidgets(c)) {
            if (previous) QWidget::setTabOrder(previous, w);
            previous = w;
        }
}

namespace {

// A panel file as read from disk, checked once per version of the file.
struct CachedFile {
    // The last-modified time and the size together identify a version of the file. Size -1 never
    // matches a real file.
    QDateTime modified;
    qint64 size = -1;
    QJsonObject root;
    std::string error;
};

// Returns the parsed root of the file at `path`, with `error` empty on success. A cache entry is
// reused while the file's time and size are unchanged, faults included, so a faulty file is not
// parsed again until it changes. A file that cannot be opened is not cached.
bool ReadPanelFile(const std::string& path, QJsonObject& root, std::string& error) {
    static std::map<std::string, CachedFile> cache;
    const QFileInfo info(QString::fromStdString(path));
    if (!info.isFile()) {
        error = "cannot open panel file " + path;
        return false;
    }
    auto it = cache.find(path);
    if (it != cache.end() && it->second.modified == info.lastModified() && it->second.size == info.size()) {
        root = it->second.root;
        error = it->second.error;
        return error.empty();
    }
    CachedFile entry;
    entry.modified = info.lastModified();
    entry.size = info.size();
    QFile f(QString::fromStdString(path));
    // An oversized file is refused from its size alone and cached with its error.
    if (info.size() > kMaxPanelFileBytes) {
        entry.error =
            "panel file " + path + " is larger than " + std::to_string(kMaxPanelFileBytes) + " bytes";
    } else if (!f.open(QIODevice::ReadOnly)) {
        error = "cannot open panel file " + path;
        return false;
    } else {
        QJsonParseError pe;
        const QJsonDocument doc = QJsonDocument::fromJson(f.read(kMaxPanelFileBytes), &pe);
        if (doc.isNull() || !doc.isObject()) {
            entry.error =
                "panel file " + path + ": " +
                (doc.isNull() ? pe.errorString().toStdString() + " at offset " + std::to_string(pe.offset)
                              : std::string("not an object"));
        } else {
            // Every panel of the file is checked before any is built.
            auto status = std::make_shared<ReadStatus>();
            DefReader top(doc.object(), "panel file " + path, status);
            QJsonArray panels;
            // The panels array is held to kMaxControls entries. Finish refuses unknown top-level
            // keys.
            if (top.Require("panels") && top.Array("panels", panels, kMaxControls) && top.Finish()) {
                std::set<int> resources;
                // Checking stops at the first fault, because every panel shares one status.
                for (int i = 0; i < panels.size() && status->ok(); ++i) {
                    DefReader p =
                        top.Sub(panels.at(i), "panel " + NameOf(panels.at(i), "#" + std::to_string(i + 1)));
                    if (!p.isObject() || !CheckPanel(p, 0)) break;
                    // CheckPanel has already required "resource" and checked its range, so toInt
                    // reads a checked value.
                    const int res = panels.at(i).toObject().value("resource").toInt();
                    if (!resources.insert(res).second)
                        p.Fail("resource " + std::to_string(res) + " is used twice");
                }
            }
            entry.error = status->error;
            // The root is kept even with an error. Callers go by the result, not by the root.
            entry.root = doc.object();
        }
    }
    root = entry.root;
    error = entry.error;
    cache[path] = entry;
    return error.empty();
}

}  // namespace

namespace {
// Popup handles in install order; the last one is on top.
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

// Climbs from a tab page to its owner, and from any other panel to its parent. It returns the
// first panel with neither. An unknown handle, or a chain that reaches one, gives 0.
int TopLevelOf(int panel) {
    Panel* p = FindPanel(panel);
    while (p) {
        const int up = p->isTabPage ? p->tabOwner : p->parent;
        if (!up) return p->handle;
        p = FindPanel(up);
    }
    return 0;
}

QColor ToQColor(int rgb) {
    // For example, 0x336699 gives (0x33, 0x66, 0x99) = (51, 102, 153). Bits above 24 are ignored.
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

QString CssColor(int rgb) {
    if (rgb == VAL_TRANSPARENT) return "transparent";
    // name() gives "#rrggbb".
    return ToQColor(rgb).name();
}

}  // namespace plat::detail

namespace plat {
using namespace detail;

void SetCallbackTable(CallbackTable table) {
    // Replaces the whole table. Panels already built keep the callbacks they resolved.
    g_callbacks = std::move(table);
}
const CallbackTable& GetCallbackTable() {
    return g_callbacks;
}

std::string GetPanelFileError() {
    return g_lastError;
}

int LoadPanel(int parent, const std::string& file, int resourceId) {
    g_lastError.clear();
    if (parent != 0 && !FindPanel(parent)) return UIE_INVALID_PANEL;
    // A path starting with '/' is used as is; any other path is relative to the project directory.
    const std::string path = (!file.empty() && file[0] == '/') ? file : JoinPath(GetProjectDir(), file);
    QJsonObject root;
    std::string error;
    if (!ReadPanelFile(path, root, error)) {
        g_lastError = error;
        qWarning("%s", error.c_str());
        return UIE_FILE;
    }
    // Only a root that passed ReadPanelFile gets here, so resources are distinct and the first
    // match is the only one.
    const QJsonArray panels = root.value("panels").toArray();
    for (int i = 0; i < panels.size(); ++i) {
        if (panels.at(i).toObject().value("resource").toInt() != resourceId) continue;
        DefReader def(panels.at(i),
                      "panel file " + path + ": panel " + NameOf(panels.at(i), "#" + std::to_string(i + 1)),
                      std::make_shared<ReadStatus>());
        // A child panel's widget is placed inside its parent's widget.
        QWidget* parentW = parent ? FindPanel(parent)->widget.data() : nullptr;
        const int h = BuildPanel(def, parent, parentW, error, 0);
        if (h < 0) {
            g_lastError = error;
            qWarning("%s", error.c_str());
            return h;
        }
        // The parent's children list is what SendDiscard and DiscardTree follow.
        if (parent) FindPanel(parent)->children.push_back(h);
        return h;
    }
    g_lastError = "panel file " + path + " has no panel with resource " + std::to_string(resourceId);
    return UIE_RESOURCE;
}

bool PanelExists(int panel) {
    return FindPanel(panel) != nullptr;
}

// The panel counts as visible only if it and every panel above it are shown. A tab page also needs
// its tab control to be visible and showing that page.
bool PanelVisible(int panel) {
    Panel* p = FindPanel(panel);
    while (p) {
        if (!p->shown) return false;
        if (p->isTabPage) {
            Control* c = FindControl(p->tabOwner, p->tabControl);
            auto* tab = dynamic_cast<TabControl*>(c);
            if (!tab || !tab->visible || !tab->ShowsPage(p->handle)) return false;
            p = FindPanel(p->tabOwner);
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
    // For a tab page only the flag is set; its tab control decides what is on screen.
    if (!p->isTabPage) {
        p->widget->show();
        // Bring it to the front (the offscreen platform of the tests has no stacking to change).
        if (QGuiApplication::platformName() != "offscreen") {
            p->widget->raise();
            // Only a window with no parent panel is activated.
            if (!p->parent) p->widget->activateWindow();
        }
    }
    return 0;
}

int HidePanel(int panel) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_INVALID_PANEL;
    // Tab pages stay shown: HidePanel leaves them as they are.
    if (p->isTabPage) return 0;
    p->shown = false;
    p->widget->hide();
    return 0;
}

namespace {

// The discard event goes to every control and panel that goes away, before anything is taken down.
void SendDiscard(int panel) {
    Panel* p = FindPanel(panel);
    if (!p) return;
    std::vector<int> controls;
    std::vector<int> sub = p->children;
    for (auto& [id, c] : p->controls) {
        controls.push_back(id);
        for (int page : c->SubPanels())
            sub.push_back(page);
    }
    for (int h : sub)
        SendDiscard(h);
    for (int id : controls)
        if (Control* c = FindControl(panel, id); c && c->callback)
            c->callback(panel, id, EVENT_DISCARD, nullptr, 0, 0);
    if (Panel* q = FindPanel(panel); q && q->callback) q->callback(panel, EVENT_DISCARD, nullptr, 0, 0);
}

// Lets DiscardPanel notice a callback asking to discard the same panel again.
std::set<int> g_discarding;  // panels whose discard events are being sent

// Every widget below is deleted with its parent widget, so sub-panels drop their pointers. That
// way only the outermost widget is deleted here.
void DiscardTree(int panel) {
    Panel* p = FindPanel(panel);
    if (!p) return;
    std::vector<int> sub = p->children;
    for (auto& [id, c] : p->controls)
        for (int page : c->SubPanels())
            sub.push_back(page);
    for (int h : sub) {
        if (Panel* s = FindPanel(h)) s->widget = nullptr;  // deleted with the parent widget below
        DiscardTree(h);
    }
    if (p->parent)
        if (Panel* parent = FindPanel(p->parent)) std::erase(parent->children, panel);
    // Out of the registry first: events that hiding and deleting the widgets send find nothing.
    auto node = Registry().extract(panel);
    if (p->widget) {
        p->widget->hide();
        // deleteLater waits for the event loop, so a widget whose own event led here is not
        // deleted under it.
        p->widget->deleteLater();
    }
}

}  // namespace

int DiscardPanel(int panel) {
    if (!FindPanel(panel)) return UIE_INVALID_PANEL;
    // Only the outer call goes on to take the panel down.
    if (g_discarding.count(panel)) return 0;  // a discard callback asking for it again
    g_discarding.insert(panel);
    SendDiscard(panel);
    g_discarding.erase(panel);
    DiscardTree(panel);
    return 0;
}

int SetPanelPos(int panel, int top, int left) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_INVALID_PANEL;
    // The arguments come top first, but Qt's move takes left first.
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

// Returns 0 on success. Range faults give UIE_INDEX, and unknown attributes give UIE_WRONG_KIND.
int SetPanelAttribute(int panel, int attribute, int value) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_INVALID_PANEL;
    QWidget* w = p->widget;
    switch (attribute) {
        case ATTR_VISIBLE:
            return value ? DisplayPanel(panel) : HidePanel(panel);
        case ATTR_DIMMED:
            // Disabling a widget also disables every widget inside it.
            w->setEnabled(!value);
            return 0;
        case ATTR_TOP:
        case ATTR_LEFT:
            if (value < -kMaxCoord || value > kMaxCoord) return UIE_INDEX;
            // The coordinate not named keeps its current value.
            w->move(attribute == ATTR_LEFT ? value : w->x(), attribute == ATTR_TOP ? value : w->y());
            return 0;
        case ATTR_WIDTH:
        case ATTR_HEIGHT: {
            if (value < 1 || value > kMaxExtent) return UIE_INDEX;
            const QSize s(attribute == ATTR_WIDTH ? value : w->width(),
                          attribute == ATTR_HEIGHT ? value : w->height());
            // A window keeps a fixed size so the user cannot resize it; panels inside others are
            // only resized.
            if (!p->parent && !p->isTabPage)
                w->setFixedSize(s);
            else
                w->resize(s);
            return 0;
        }
        case ATTR_BACKCOLOR:
            // Negative values are refused, so once a color is set it cannot be returned to "none"
            // here.
            if (value < 0 || value > 0xFFFFFF) return UIE_INDEX;
            p->backColor = value;
            ApplyBackColor(p);
            return 0;
        default:
            return UIE_WRONG_KIND;
    }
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
    const QWidget* w = p->widget;
    switch (attribute) {
        case ATTR_VISIBLE:
            value = p->shown ? 1 : 0;
            return 0;
        case ATTR_DIMMED:
            value = w->isEnabled() ? 0 : 1;
            return 0;
        case ATTR_TOP:
            value = w->y();
            return 0;
        case ATTR_LEFT:
            value = w->x();
            return 0;
        case ATTR_WIDTH:
            value = w->width();
            return 0;
        case ATTR_HEIGHT:
            value = w->height();
            return 0;
        case ATTR_BACKCOLOR:
            // A panel with no color of its own reports 0xECEEF1.
            value = p->backColor < 0 ? 0xECEEF1 : p->backColor;
            return 0;
        default:
            return UIE_WRONG_KIND;
    }
}

int InstallPopup(int panel) {
    Panel* p = FindPanel(panel);
    if (!p) return UIE_INVALID_PANEL;
    if (p->parent || p->isTabPage) return UIE_INVALID_PANEL;  // only a top-level panel can be a popup
    // Committing typed edits can run callbacks that discard the panel, so it is looked up again.
    CommitTypedEdits(nullptr);
    p = FindPanel(panel);
    if (!p) return UIE_INVALID_PANEL;
    auto& st = PopupStack();
    // A popup installed again moves to the top rather than appearing twice.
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
        // `p` is non-null because discarded handles were pruned above.
        p->widget->setWindowModality(Qt::NonModal);
    }
    return 0;
}

}  // namespace plat
