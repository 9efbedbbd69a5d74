/*
 * Turns a backup into one line of JSON text and back, and reads or writes that text as a file.
 * Reading has two ways: a quick scan straight from the text, and a full parse into a JSON value
 * when the scan gives nothing. Only the full parse reports what is wrong, so whatever the scan
 * accepts must mean the same to both. Either way, client ids must be unique within each list, and
 * each day passes through withCategoryNamed.
 */
#include "backup/backup_document.h"

#include "backup/whole_file.h"
#include "days/errors.h"
#include "days/json.h"
#include "wire/json_scanner.h"
#include "wire/json_util.h"
#include "wire/snapshot_reader.h"
#include "wire/wire.h"

#include <unordered_set>
#include <utility>

namespace norva {

namespace {

// The client and server ids first, then the record's sync payload member by
// member.
template <typename Record>
Json recordJson(const Record& record, const Json& payload) {
    Json value = Json::object();
    value["client_id"] = record.clientId();
    // A record without a server id gets no "id" member at all, rather than a null one.
    if (record.serverId()) {
        value["id"] = *record.serverId();
    }
    for (const auto& [key, member] : payload.items()) {
        value[key] = member;
    }
    return value;
}

using Problem = BackupFileError::Problem;

// Keeps the bare detail beside the full English message, so detail() can be shown within a
// sentence in another language.
class Damaged final : public BackupFileError {
public:
    explicit Damaged(const std::string& detail)
        : BackupFileError(Problem::damaged, "The backup is damaged: " + detail, detail) {}
};

BackupFileError notABackup(const std::string& why) {
    return BackupFileError(Problem::notABackup, "Not a Norva backup: " + why, why);
}

const Json& listMember(const Json& document, const char* key) {
    const auto found = document.find(key);
    if (found == document.end() || !found->is_array()) {
        throw Damaged(std::string("\"") + key + "\" is not a list");
    }
    return *found;
}

// Each record of a list, read by the sync wire's decoder; the first that
// fails names itself by its place in the list.
template <typename Record, typename Decode>
std::vector<Record> recordsOf(const Json& list, const char* what, Decode decode) {
    std::vector<Record> records;
    records.reserve(list.size());
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Places count from 1: a failure at index 2 of the days reads "day 3: …".
        const std::string where = std::string(what) + " " + std::to_string(i + 1);
        try {
            records.push_back(decode(list[i]));
        } catch (const FormatError& error) {
            throw Damaged(where + ": " + error.message());
        } catch (const InvalidArgument& error) {
            // Decoding can fail on the form of a value or on its range; both become Damaged, so
            // callers have one error type to handle.
            throw Damaged(where + ": " + error.message());
        }
        // The id is taken from the decoded record, so this check has to follow the push.
        // Categories and days are checked apart, and one id may occur in both lists.
        if (!seen.insert(records.back().clientId()).second) {
            throw Damaged(where + " repeats client id " + records.back().clientId());
        }
    }
    return records;
}

// The file names every day's category, so a day without one is
// uncategorised rather than "keep the category it has here".
Event withCategoryNamed(Event day) {
    if (day.categoryClientIdSpecified()) {
        return day;
    }
    // The change is made on a copy of the fields, from which a new event is then built.
    EventFields fields = day.fields();
    fields.categoryClientIdSpecified = true;
    return Event(std::move(fields));
}

// The view points into the string held by `object`, which must outlive it. A missing member and
// one that is not text both give none, so neither makes the backup damaged.
std::optional<std::string_view> optionalText(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get_ref<const std::string&>();
}

// Serves both ways of reading. Null stands for a missing member and gives no settings, while an
// empty map gives settings whose two values are read from none.
std::optional<BackupSettings> settingsOf(const Json& settings) {
    if (settings.is_null()) {
        return std::nullopt;
    }
    if (!settings.is_object()) {
        throw Damaged("\"settings\" is not a map");
    }
    return BackupSettings{.appearance = readAppearanceMode(optionalText(settings, "appearance")),
                          .language = readLanguageOverride(optionalText(settings, "language"))};
}

template <typename Record>
bool clientIdsRepeat(const std::vector<Record>& records) {
    std::unordered_set<std::string_view> seen;
    for (const Record& record : records) {
        if (!seen.insert(record.clientId()).second) {
            return true;
        }
    }
    return false;
}

// The lists read as snapshot pages take null for none; a backup has them.
void giveUpOnNull(JsonScanner& in) {
    if (in.null()) {
        throw JsonScanner::GiveUp{};
    }
}

// The file read straight from its text, as the sync client reads snapshot
// pages, with no JSON value of the whole file made and freed on the way.
// None when the text holds anything that way might refuse or read otherwise:
// the full reading then says what is wrong.
std::optional<BackupDocument> scannedBackup(std::string_view text) {
    // The flags below record which required members were met with a usable value; "settings" has
    // none because it may be absent.
    JsonScanner in(text);
    BackupDocument read;
    bool kind = false;
    bool version = false;
    bool exported = false;
    bool categories = false;
    bool days = false;
    std::string member;
    try {
        in.object([&](std::string_view key) {
            if (key == "format") {
                in.string(member);
                kind = member == backupFormatName;
            } else if (key == "version") {
                // Read as a JSON value to see its number type: 1 passes, while 1.0 and "1" leave
                // the flag false and go to the full reading, which calls them not a whole number.
                const Json value = in.value();
                version = value.is_number_integer() && value == backupFormatVersion;
            } else if (key == "exported_at") {
                in.string(member);
                // Wrapped as JSON so that the same parser reads the time in both ways.
                read.exportedAt = parseTimestamp(Json(member));
                exported = true;
            } else if (key == "settings") {
                read.settings = settingsOf(in.value());
            } else if (key == "categories") {
                giveUpOnNull(in);
                read.categories = scanCategoryList(in);
                categories = true;
            } else if (key == "days") {
                giveUpOnNull(in);
                read.days = scanEventList(in);
                days = true;
            } else {
                // An unknown member's value must still be consumed for the scan to reach the next
                // key; it is then dropped, as the full reading ignores it too.
                static_cast<void>(in.value());
            }
        });
        in.end();
    } catch (...) {
        // Catches everything, including Damaged from settingsOf and FormatError from the
        // timestamp: no failure here is final, as the full reading starts again from the same
        // text.
        return std::nullopt;
    }
    // A missing member or a repeated id also goes to the full reading, which can name the member
    // or the record's place in its list.
    if (!kind || !version || !exported || !categories || !days ||
        clientIdsRepeat(read.categories) || clientIdsRepeat(read.days)) {
        return std::nullopt;
    }
    for (Event& day : read.days) {
        day = withCategoryNamed(std::move(day));
    }
    return read;
}

// The format is checked before the version, so some other program's JSON is reported as not a
// backup rather than as damaged. With the right format, version 2 gives otherVersion with "2" as
// its detail.
void checkKindAndVersion(const Json& document) {
    const auto format = document.find("format");
    if (format == document.end() || !format->is_string() ||
        format->get_ref<const std::string&>() != backupFormatName) {
        throw notABackup("it has no \"format\": \"" + std::string(backupFormatName) + "\"");
    }
    const auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer()) {
        throw Damaged("\"version\" is not a whole number");
    }
    if (version->get<std::int64_t>() != backupFormatVersion) {
        throw BackupFileError(Problem::otherVersion,
                              "This backup has format version " + version->dump() +
                                  "; this Norva reads version " +
                                  std::to_string(backupFormatVersion),
                              version->dump());
    }
}

} // namespace

std::string backupText(const BackupDocument& document) {
    Json categories = Json::array();
    for (const Category& category : document.categories) {
        categories.push_back(recordJson(category, categoryPushPayload(category)));
    }
    Json days = Json::array();
    for (const Event& day : document.days) {
        days.push_back(recordJson(day, eventPushPayload(day)));
    }
    Json value = Json::object();
    value["format"] = backupFormatName;
    value["version"] = backupFormatVersion;
    value["exported_at"] = isoTimestamp(document.exportedAt);
    // Left out when there are none, which settingsOf turns back into none on reading.
    if (document.settings) {
        value["settings"] = {{"appearance", wireName(document.settings->appearance)},
                             {"language", wireName(document.settings->language)}};
    }
    value["categories"] = std::move(categories);
    value["days"] = std::move(days);
    // -1 puts everything on one line. With `replace`, invalid UTF-8 in a text becomes the
    // replacement character; the default handler would throw and the whole backup would fail.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

BackupDocument parseBackupText(std::string_view text) {
    if (auto scanned = scannedBackup(text)) {
        return std::move(*scanned);
    }
    Json document;
    try {
        document = parseJsonText(text, "The file");
    } catch (const FormatError& error) {
        throw Damaged(error.message());
    }
    // Valid JSON of another kind, such as a list, is no backup; text that is not JSON at all was
    // already reported as damaged above.
    if (!document.is_object()) {
        throw notABackup("it holds a JSON " + jsonKindName(document) + ", not a map");
    }
    checkKindAndVersion(document);
    BackupDocument read;
    const auto exportedAt = document.find("exported_at");
    try {
        // A missing member is passed on as null, leaving one place to judge both cases.
        read.exportedAt = parseTimestamp(exportedAt == document.end() ? Json() : *exportedAt);
    } catch (const FormatError& error) {
        throw Damaged("\"exported_at\": " + error.message());
    }
    const auto settings = document.find("settings");
    read.settings = settingsOf(settings == document.end() ? Json() : *settings);
    // Categories are read before days, so when both lists are broken the error names the
    // categories.
    read.categories =
        recordsOf<Category>(listMember(document, "categories"), "category", categoryFromJson);
    read.days = recordsOf<Event>(listMember(document, "days"), "day", [](const Json& value) {
        return withCategoryNamed(eventFromJson(value));
    });
    return read;
}

BackupDocument readBackupFile(const std::filesystem::path& file) {
    // The size limit applies here only; parseBackupText takes text of any length.
    return parseBackupText(readWholeFile(file, maxBackupFileBytes));
}

void writeBackupFile(const std::filesystem::path& file, const BackupDocument& document) {
    replaceWholeFile(file, backupText(document));
}

} // namespace norva
