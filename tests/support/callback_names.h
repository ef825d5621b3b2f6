// The callback names a panel file binds and the names a program registers, for the check that the
// two are the same set: no control left without its action, no action that nothing calls.
#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <set>
#include <string>

#include "platform/ui/ui.h"

namespace testsupport {

// Every callback name in the panel file at `path`: of its panels, their controls and tab pages.
// Empty when the file cannot be read.
inline std::set<std::string> CallbackNamesInPanelFile(const QString& path) {
    QFile f(path);
    std::set<std::string> named;
    if (!f.open(QIODevice::ReadOnly)) return named;
    std::function<void(const QJsonObject&)> walk = [&](const QJsonObject& o) {
        if (o.value("callback").isString()) named.insert(o.value("callback").toString().toStdString());
        for (const auto& key : {"panels", "controls", "pages"})
            for (const auto& v : o.value(key).toArray())
                walk(v.toObject());
    };
    walk(QJsonDocument::fromJson(f.readAll()).object());
    return named;
}

// Every name in the callback table, control and panel callbacks alike.
inline std::set<std::string> RegisteredCallbackNames() {
    std::set<std::string> registered;
    for (const auto& [name, fn] : plat::GetCallbackTable().controls)
        registered.insert(name);
    for (const auto& [name, fn] : plat::GetCallbackTable().panels)
        registered.insert(name);
    return registered;
}

}  // namespace testsupport
