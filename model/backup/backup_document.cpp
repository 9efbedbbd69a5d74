#include "backup/backup_document.h"

#include "backup/whole_file.h"
#include "days/errors.h"
#include "days/json.h"
#include "wire/json_util.h"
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
    if (record.serverId()) {
        value["id"] = *record.serverId();
    }
    for (const auto& [key, member] : payload.items()) {
        value[key] = member;
    }
    return value;
}

using Problem = BackupFileError::Problem;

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
        const std::string where = std::string(what) + " " + std::to_string(i + 1);
        try {
            records.push_back(decode(list[i]));
        } catch (const FormatError& error) {
            throw Damaged(where + ": " + error.message());
        } catch (const InvalidArgument& error) {
            throw Damaged(where + ": " + error.message());
        }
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
    EventFields fields = day.fields();
    fields.categoryClientIdSpecified = true;
    return Event(std::move(fields));
}

std::optional<std::string_view> optionalText(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get_ref<const std::string&>();
}

std::optional<BackupSettings> settingsOf(const Json& document) {
    const auto found = document.find("settings");
    if (found == document.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_object()) {
        throw Damaged("\"settings\" is not a map");
    }
    return BackupSettings{.appearance = readAppearanceMode(optionalText(*found, "appearance")),
                          .language = readLanguageOverride(optionalText(*found, "language"))};
}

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
    if (document.settings) {
        value["settings"] = {{"appearance", wireName(document.settings->appearance)},
                             {"language", wireName(document.settings->language)}};
    }
    value["categories"] = std::move(categories);
    value["days"] = std::move(days);
    return value.dump(1, '\t', false, Json::error_handler_t::replace) + "\n";
}

BackupDocument parseBackupText(std::string_view text) {
    Json document;
    try {
        document = parseJsonText(text, "The file");
    } catch (const FormatError& error) {
        throw Damaged(error.message());
    }
    if (!document.is_object()) {
        throw notABackup("it holds a JSON " + jsonKindName(document) + ", not a map");
    }
    checkKindAndVersion(document);
    BackupDocument read;
    const auto exportedAt = document.find("exported_at");
    try {
        read.exportedAt = parseTimestamp(exportedAt == document.end() ? Json() : *exportedAt);
    } catch (const FormatError& error) {
        throw Damaged("\"exported_at\": " + error.message());
    }
    read.settings = settingsOf(document);
    read.categories =
        recordsOf<Category>(listMember(document, "categories"), "category", categoryFromJson);
    read.days = recordsOf<Event>(listMember(document, "days"), "day", [](const Json& value) {
        return withCategoryNamed(eventFromJson(value));
    });
    return read;
}

BackupDocument readBackupFile(const std::filesystem::path& file) {
    return parseBackupText(readWholeFile(file, maxBackupFileBytes));
}

void writeBackupFile(const std::filesystem::path& file, const BackupDocument& document) {
    replaceWholeFile(file, backupText(document));
}

} // namespace norva
