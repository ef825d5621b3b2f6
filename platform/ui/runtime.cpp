// The engine: application object, event loop, wait cursor, popups and the suite's look.
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QStyleFactory>
#include <clocale>
#include <filesystem>

#include "platform/ui/ui_internal.h"
#include "platform/util/events.h"

namespace plat {

namespace {
bool g_quit = false;
bool g_running = false;
PopupResponder g_responder;
int g_argc = 1;
char g_arg0[] = "sensor-tool";
char* g_argv[] = {g_arg0, nullptr};
}  // namespace

int InitCVIRTE(int argc, char** argv) {
    if (!QCoreApplication::instance()) {
        if (argc > 0 && argv) {
            static int s_argc = argc;
            new QApplication(s_argc, argv);
        } else {
            new QApplication(g_argc, g_argv);
        }
    }
    // The application object takes the user's locale into the C library, whose printf and strtod
    // would then write and read a decimal comma on some machines. Numbers in files, fields and
    // displays always use the decimal point, so the numeric formatting goes back to "C", and Qt's
    // own locale-aware number texts (graph scales, editors) follow it. A comma typed into a number
    // field still counts as the user's locale has it (UserWritesDecimalComma, controls/control.h).
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
    QApplication::setQuitOnLastWindowClosed(false);
    ApplySuiteStyle();
    return 1;
}

void ApplySuiteStyle() {
    static bool done = false;
    if (done || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    done = true;
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QPalette pal = QApplication::palette();
    pal.setColor(QPalette::Window, QColor(0xEC, 0xEE, 0xF1));
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Button, QColor(0xE0, 0xE0, 0xE0));
    pal.setColor(QPalette::Highlight, QColor(0x2F, 0x6E, 0xB5));
    QApplication::setPalette(pal);
    QFont f = QApplication::font();
    f.setPointSize(9);
    QApplication::setFont(f);
}

int RunUserInterface() {
    if (g_quit) {  // quit was asked before the loop started
        g_quit = false;
        return 0;
    }
    g_running = true;
    const int r = QApplication::exec();
    g_running = false;
    g_quit = false;
    return r;
}

int QuitUserInterface(int code) {
    g_quit = true;
    if (g_running) QCoreApplication::exit(code);
    return 0;
}

bool QuitRequested() {
    return g_quit;
}

void SetWaitCursor(int on) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void SetPopupResponder(PopupResponder responder) {
    g_responder = std::move(responder);
}

namespace {
QWidget* ActiveParent() {
    QWidget* w = QApplication::activeWindow();
    return w ? w : nullptr;
}
}  // namespace

// A popup opening commits what the user typed and did not commit yet.
int MessagePopup(const std::string& title, const std::string& text) {
    detail::CommitTypedEdits(nullptr);
    if (g_responder) {
        g_responder(PopupRecord{"message", title, text, {}});
        return 0;
    }
    QMessageBox box(QMessageBox::Information, QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::Ok, ActiveParent());
    box.exec();
    return 0;
}

int ConfirmPopup(const std::string& title, const std::string& text) {
    detail::CommitTypedEdits(nullptr);
    if (g_responder) return g_responder(PopupRecord{"confirm", title, text, {}}).result ? 1 : 0;
    QMessageBox box(QMessageBox::Question, QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, ActiveParent());
    return box.exec() == QMessageBox::Yes ? 1 : 0;
}

int FileSelectPopup(const std::string& defaultDirectory, const std::string& defaultFileSpec,
                    const std::string& fileTypeList, const std::string& title, int buttonLabel,
                    int restrictDirectory, int restrictExtension, int allowCancel, int,
                    std::string& pathName) {
    detail::CommitTypedEdits(nullptr);
    if (g_responder) {
        PopupAnswer a = g_responder(PopupRecord{"file", title, defaultFileSpec, defaultDirectory});
        if (a.result > 0) {
            pathName = a.path;
            std::error_code ec;
            return std::filesystem::exists(a.path, ec) ? 1 : 2;
        }
        return a.result;
    }
    // The default directory may be a file path after an earlier choice: start in its folder.
    std::filesystem::path dir(defaultDirectory);
    std::error_code ec;
    if (!defaultDirectory.empty() && std::filesystem::is_regular_file(dir, ec)) dir = dir.parent_path();
    QFileDialog dlg(ActiveParent(), QString::fromStdString(title), QString::fromStdString(dir.string()),
                    QString::fromStdString(fileTypeList) + ";;*");
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setAcceptMode(buttonLabel == 1 ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Label 0 is the plain OK button: the same dialog chooses files to read and to write.
    if (buttonLabel == 0) dlg.setLabelText(QFileDialog::Accept, "OK");
    dlg.setFileMode(QFileDialog::AnyFile);
    if (!defaultFileSpec.empty() && defaultFileSpec.find('*') == std::string::npos)
        dlg.selectFile(QString::fromStdString(defaultFileSpec));
    if (restrictExtension && !fileTypeList.empty()) dlg.setNameFilter(QString::fromStdString(fileTypeList));
    (void)restrictDirectory;
    (void)allowCancel;
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return 0;
    pathName = dlg.selectedFiles().first().toStdString();
    return std::filesystem::exists(pathName, ec) ? 1 : 2;
}

}  // namespace plat

namespace plat::detail {

bool ChooseColor(const std::string& title, int initial, int& chosen) {
    CommitTypedEdits(nullptr);
    if (g_responder) {
        const PopupAnswer a = g_responder(PopupRecord{"color", title, {}, {}});
        if (a.result <= 0) return false;
        chosen = a.color & 0xFFFFFF;
        return true;
    }
    const QColor c = QColorDialog::getColor(ToQColor(initial), ActiveParent(), QString::fromStdString(title));
    if (!c.isValid()) return false;
    chosen = (c.red() << 16) | (c.green() << 8) | c.blue();
    return true;
}

}  // namespace plat::detail
