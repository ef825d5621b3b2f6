// Reading panel files safely: every key is checked for its JSON type and its range, every key must
// be known to the kind that reads it, and the first fault is kept with where it is (file, panel,
// control), so the file can be refused with a message that names them.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <memory>
#include <set>
#include <string>

namespace plat::detail {

// Limits of what a panel file may ask for.
inline constexpr int kMaxId = 32767;
inline constexpr int kMaxCoord = 20000;   // x, y of controls and panels
inline constexpr int kMaxExtent = 20000;  // widths and heights
inline constexpr int kMaxTableRows = 1000;
inline constexpr int kMaxTableColumns = 100;
inline constexpr int kMaxTraces = 16;
inline constexpr int kMaxPointsPerScreen = 100000;
inline constexpr int kMaxPages = 64;
inline constexpr int kMaxListItems = 10000;
inline constexpr int kMaxText = 100000;  // characters of a text value
inline constexpr int kMaxEntryLength = 32767;
inline constexpr int kMaxCursors = 16;
inline constexpr int kMaxControls = 2000;  // per panel
// what one file may hold in all
inline constexpr int kMaxFileControls = 20000;  // controls and tab pages
inline constexpr int kMaxFileCells = 200000;    // table cells
inline constexpr int kMaxFileItems = 100000;    // ring items
inline constexpr int kMaxNesting = 4;           // tab controls within tab pages
inline constexpr qint64 kMaxPanelFileBytes = 16 * 1024 * 1024;

// The first fault found while reading, shared by the readers of one file.
struct ReadStatus {
    std::string error;
    long long controls = 0, cells = 0, items = 0;  // counted against the file's limits
    bool ok() const { return error.empty(); }
};

class DefReader {
  public:
    DefReader(const QJsonObject& object, std::string where, std::shared_ptr<ReadStatus> status);
    DefReader(const QJsonValue& value, std::string where, std::shared_ptr<ReadStatus> status);

    // Each reader leaves `out` alone when the key is absent (and says so with a true result);
    // a present key of the wrong type or outside its range is a fault (false).
    bool Int(const char* key, int& out, int lo, int hi);
    bool Double(const char* key, double& out, double lo, double hi);
    bool Bool(const char* key, bool& out);
    bool String(const char* key, std::string& out, int maxLength = kMaxText);
    // 0xRRGGBB as a number or a "0xRRGGBB" string; VAL_TRANSPARENT when `transparentOk`.
    bool Color(const char* key, int& out, bool transparentOk = true);
    bool Array(const char* key, QJsonArray& out, int maxItems);
    bool Object(const char* key, QJsonObject& out);
    bool Has(const char* key) const;
    // A key that must be there.
    bool Require(const char* key);

    // A reader for a nested object (an axis, a column, an item), with its own place in messages.
    DefReader Sub(const QJsonValue& value, const std::string& what) const;

    void Fail(const std::string& what);
    // Counts what the file asks to be made; a fault when the file's limit is passed.
    bool Count(long long ReadStatus::*counter, long long n, long long limit, const char* what);
    bool ok() const { return status_->ok(); }
    const std::string& error() const { return status_->error; }
    const std::string& where() const { return where_; }
    const std::shared_ptr<ReadStatus>& status() const { return status_; }
    bool isObject() const { return isObject_; }
    // Every key of the object was read by someone: a key nobody knows is a fault.
    bool Finish();

  private:
    QJsonValue Take(const char* key);
    QJsonObject object_;
    bool isObject_ = true;
    std::string where_;
    std::shared_ptr<ReadStatus> status_;
    std::set<QString> read_;
};

// Value checks shared by the kinds.
bool FiniteInRange(double v, double lo, double hi);
std::string NumberText(double v);

}  // namespace plat::detail
