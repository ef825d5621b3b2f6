/*
 * Reads panel definitions from JSON through DefReader, which checks each key's type and range and
 * records errors in a ReadStatus shared by a reader and every reader made from it by Sub. Only the
 * first error is kept, prefixed with the reader's location path, so later failures do not
 * overwrite it. Each typed getter leaves its output untouched when the key is absent, marks the
 * key as read and returns false on a bad value. Finish then rejects any key that no getter asked
 * for, so it must come after all reads of an object.
 */
#include "platform/ui/panelfile.h"

#include <cmath>

#include "platform/ui/ui.h"
#include "platform/util/numtext.h"

namespace plat::detail {

bool FiniteInRange(double v, double lo, double hi) {
    // NaN and infinities fail even for the widest range.
    return std::isfinite(v) && v >= lo && v <= hi;
}

std::string NumberText(double v) {
    return FormatReal(v, 'g', 15);
}

namespace {
const char* TypeName(const QJsonValue& v) {
    switch (v.type()) {
        case QJsonValue::Null:
            return "null";
        case QJsonValue::Bool:
            return "a boolean";
        case QJsonValue::Double:
            return "a number";
        case QJsonValue::String:
            return "a text";
        case QJsonValue::Array:
            return "a list";
        case QJsonValue::Object:
            return "an object";
        default:
            // This also covers Undefined, which Take returns for a missing key.
            return "nothing";
    }
}
}  // namespace

DefReader::DefReader(const QJsonObject& object, std::string where, std::shared_ptr<ReadStatus> status)
    : object_(object), where_(std::move(where)), status_(std::move(status)) {}

DefReader::DefReader(const QJsonValue& value, std::string where, std::shared_ptr<ReadStatus> status)
    : where_(std::move(where)), status_(std::move(status)) {
    if (value.isObject()) {
        object_ = value.toObject();
    } else {
        isObject_ = false;
        // The reader fails at once; its getters then see an empty object, so every key reads as
        // absent.
        Fail(std::string("is ") + TypeName(value) + ", not an object");
    }
}

void DefReader::Fail(const std::string& what) {
    // Only the first failure across all readers sharing the status is kept.
    if (status_->ok()) status_->error = where_ + ": " + what;
}

bool DefReader::Count(long long ReadStatus::*counter, long long n, long long limit, const char* what) {
    (*status_).*counter += n;
    if ((*status_).*counter <= limit) return true;
    Fail(std::string("the file holds more than ") + std::to_string(limit) + " " + what);
    return false;
}

QJsonValue DefReader::Take(const char* key) {
    // A key is marked as read even when absent, so Finish accepts only keys that some getter asked
    // for.
    read_.insert(QString::fromLatin1(key));
    return object_.value(QLatin1String(key));
}

bool DefReader::Has(const char* key) const {
    return object_.contains(QLatin1String(key));
}

bool DefReader::Require(const char* key) {
    if (Has(key)) return true;
    // Require checks presence only and does not mark the key as read.
    Fail(std::string("key \"") + key + "\" is missing");
    return false;
}

bool DefReader::Int(const char* key, int& out, int lo, int hi) {
    const QJsonValue v = Take(key);
    if (v.isUndefined()) return true;
    if (!v.isDouble()) {
        Fail(std::string("key \"") + key + "\" is " + TypeName(v) + ", not a whole number");
        return false;
    }
    const double d = v.toDouble();
    // Rejects fractions such as 2.5; the range check below comes before the cast, so the value
    // fits in an int.
    if (!std::isfinite(d) || d != std::trunc(d)) {
        Fail(std::string("key \"") + key + "\" is " + NumberText(d) + ", not a whole number");
        return false;
    }
    if (d < lo || d > hi) {
        Fail(std::string("key \"") + key + "\" is " + NumberText(d) + ", outside " + std::to_string(lo) +
             ".." + std::to_string(hi));
        return false;
    }
    out = static_cast<int>(d);
    return true;
}

bool DefReader::Double(const char* key, double& out, double lo, double hi) {
    const QJsonValue v = Take(key);
    if (v.isUndefined()) return true;
    if (!v.isDouble()) {
        Fail(std::string("key \"") + key + "\" is " + TypeName(v) + ", not a number");
        return false;
    }
    const double d = v.toDouble();
    if (!FiniteInRange(d, lo, hi)) {
        Fail(std::string("key \"") + key + "\" is " + NumberText(d) + ", outside " + NumberText(lo) + ".." +
             NumberText(hi));
        return false;
    }
    out = d;
    return true;
}

bool DefReader::Bool(const char* key, bool& out) {
    const QJsonValue v = Take(key);
    if (v.isUndefined()) return true;
    if (!v.isBool()) {
        Fail(std::string("key \"") + key + "\" is " + TypeName(v) + ", not true or false");
        return false;
    }
    out = v.toBool();
    return true;
}

bool DefReader::String(const char* key, std::string& out, int maxLength) {
    const QJsonValue v = Take(key);
    if (v.isUndefined()) return true;
    if (!v.isString()) {
        Fail(std::string("key \"") + key + "\" is " + TypeName(v) + ", not a text");
        return false;
    }
    const QString s = v.toString();
    // QString size counts UTF-16 units, so a character outside the basic plane counts as two.
    if (s.size() > maxLength) {
        Fail(std::string("key \"") + key + "\" is longer than " + std::to_string(maxLength) + " characters");
        return false;
    }
    out = s.toStdString();
    return true;
}

bool DefReader::Color(const char* key, int& out, bool transparentOk) {
    const QJsonValue v = Take(key);
    if (v.isUndefined()) return true;
    double d = -1;
    if (v.isDouble()) {
        d = v.toDouble();
    } else if (v.isString()) {
        const QString s = v.toString().trimmed();
        bool ok = false;
        // Accepts a number or a "0x"-prefixed hex text of at most 10 characters, e.g. "0xFF8000"
        // gives 16744448; a text without the prefix leaves d at -1.
        const qlonglong n = s.startsWith("0x", Qt::CaseInsensitive) ? s.mid(2).toLongLong(&ok, 16) : -1;
        if (ok && s.size() <= 10) d = static_cast<double>(n);
    } else {
        Fail(std::string("key \"") + key + "\" is " + TypeName(v) + ", not a colour");
        return false;
    }
    const bool transparent = transparentOk && d == VAL_TRANSPARENT;
    // Any colour other than the allowed transparent value must be a whole number in 0..0xFFFFFF.
    if (!transparent && (!FiniteInRange(d, 0, 0xFFFFFF) || d != std::trunc(d))) {
        Fail(std::string("key \"") + key + "\" is not a colour 0xRRGGBB");
        return false;
    }
    out = static_cast<int>(d);
    return true;
}

bool DefReader::Array(const char* key, QJsonArray& out, int maxItems) {
    const QJsonValue v = Take(key);
    if (v.isUndefined()) return true;
    if (!v.isArray()) {
        Fail(std::string("key \"") + key + "\" is " + TypeName(v) + ", not a list");
        return false;
    }
    // The size is checked before the list is copied into out.
    if (v.toArray().size() > maxItems) {
        Fail(std::string("key \"") + key + "\" has more than " + std::to_string(maxItems) + " entries");
        return false;
    }
    out = v.toArray();
    return true;
}

bool DefReader::Object(const char* key, QJsonObject& out) {
    const QJsonValue v = Take(key);
    if (v.isUndefined()) return true;
    if (!v.isObject()) {
        Fail(std::string("key \"") + key + "\" is " + TypeName(v) + ", not an object");
        return false;
    }
    out = v.toObject();
    return true;
}

DefReader DefReader::Sub(const QJsonValue& value, const std::string& what) const {
    // The child shares the status and extends the path, e.g. "panel main" becomes "panel main,
    // control 3".
    return DefReader(value, where_ + ", " + what, status_);
}

bool DefReader::Finish() {
    // After an earlier error, the keys are not checked and the first message stands.
    if (!ok()) return false;
    for (auto it = object_.begin(); it != object_.end(); ++it) {
        if (!read_.count(it.key())) {
            Fail("unknown key \"" + it.key().toStdString() + "\"");
            return false;
        }
    }
    return true;
}

}  // namespace plat::detail
