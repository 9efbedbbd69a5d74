/*
 * Builds the snapshot of one day that a widget shows and encodes it as JSON. forEvent fills every
 * group of fields from a single day count, so number, span and default captions agree;
 * emptySnapshot and errorSnapshot go through headOnly and carry no day. toJson writes a common
 * head for all states and the day's own fields only for a ready one. encode turns that into text,
 * which the hash uses too.
 */
#include "widget_snapshot/snapshot.h"

#include "covers/norva_cover.h"
#include "days/date_math.h"
#include "days/event_span.h"
#include "days/text.h"
#include "l10n/app_localizations.h"
#include "widget_snapshot/snapshot_schema.h"

#include <array>
#include <utility>

namespace norva {

namespace {

// A preset's colour at `index` as "#RRGGBB", when it has one.
std::optional<std::string> coverHex(const std::optional<std::string>& id, std::size_t index) {
    const NorvaCoverPreset* preset = id ? findNorvaCover(*id) : nullptr;
    // Covers no id, an unknown id and too few colours alike: a preset with one colour has a start
    // colour but no end colour.
    if (!preset || preset->colours.size() <= index) {
        return std::nullopt;
    }
    return "#" + rgbHex(preset->colours[index]);
}

// Drops a value that `known` refuses instead of failing, so an unsupported language simply leaves
// the field unset. The predicate runs only when there is a value to pass.
std::optional<std::string> knownOrNone(std::optional<std::string> value,
                                       bool (*known)(std::string_view)) {
    return value && known(*value) ? std::move(value) : std::nullopt;
}

// An unset value leaves its key out altogether, rather than writing null or an empty text.
template <typename T>
void putIf(Json& object, const char* key, const std::optional<T>& value) {
    if (value) {
        object[key] = *value;
    }
}

// Sets only state, emptiness, language and appearance. Route, link and the offline mark keep the
// type's own defaults, and the day's fields stay as constructed.
WidgetSnapshot headOnly(const char* state, bool empty, std::optional<std::string> locale,
                        std::optional<std::string> appearance) {
    WidgetSnapshot snapshot;
    snapshot.empty = empty;
    snapshot.state = state;
    snapshot.locale = knownOrNone(std::move(locale), &WidgetLanguage::isKnown);
    snapshot.appearance = knownOrNone(std::move(appearance), &WidgetAppearance::isKnown);
    return snapshot;
}

} // namespace

bool WidgetLanguage::isKnown(std::string_view value) {
    return value == "zh" || value == "en" || value == "system";
}

bool WidgetAppearance::isKnown(std::string_view value) {
    return value == "light" || value == "dark" || value == "system";
}

std::optional<std::string> WidgetCoverColor::hexFor(const std::optional<std::string>& coverId) {
    return coverHex(coverId, 0);
}

std::optional<std::string> WidgetCoverColor::endHexFor(const std::optional<std::string>& coverId) {
    return coverHex(coverId, 1);
}

std::string linkFor(const std::string& clientId) {
    return "norva://events/" + clientId;
}
std::string routeFor(const std::string& clientId) {
    return "/events/" + clientId;
}

// Gives an id only if a preset goes by it, so a cover name this build does not know is treated as
// no cover, and the colours derived from it are unset as well.
std::optional<std::string> coverIdOf(const Json& theme) {
    const auto found = theme.find("cover");
    if (found == theme.end() || !found->is_string()) {
        return std::nullopt;
    }
    const std::string id = found->get<std::string>();
    return findNorvaCover(id) ? std::optional(id) : std::nullopt;
}

std::optional<std::string> coverImagePathOf(const Json& theme) {
    // The first spelling wins if it holds more than white space; a blank or non-text value falls
    // through to the second. With "  " under the first key and " a.jpg " under the second, the
    // result is "a.jpg".
    for (const char* key : {"coverImagePath", "cover_image_path"}) {
        const auto found = theme.find(key);
        if (found != theme.end() && found->is_string()) {
            std::string path = trimmedText(found->get<std::string>());
            if (!path.empty()) {
                return path;
            }
        }
    }
    return std::nullopt;
}

std::string fallbackCaptionEn(bool countUp, int totalDays) {
    return countCaption(AppLocalizationsEn{}, countUp, totalDays);
}

std::string fallbackCaptionZh(bool countUp, int totalDays) {
    return countCaption(AppLocalizationsZh{}, countUp, totalDays);
}

WidgetSnapshot WidgetSnapshot::forEvent(const Event& day, const ForEvent& with) {
    const bool countUp = day.type() == EventType::countUp;
    // A count-up is measured from its fixed target date; the other types are measured towards the
    // occurrence found from today, which for a repeating day can differ from the target date. Both
    // dates go into the snapshot.
    const CivilDate counted = countUp ? day.targetDate() : nextOccurrenceFor(day, with.today);
    // The arguments swap roles: a count-up runs from the target date to today, the others from
    // today to the counted date. The end-date setting applies to both.
    const DaySpan span =
        countUp ? GregorianDateMath::between(day.targetDate(), with.today, day.includeEndDate())
                : GregorianDateMath::daysLeft(counted, with.today, day.includeEndDate());
    WidgetSnapshot snapshot;
    snapshot.empty = false;
    snapshot.clientId = day.clientId();
    snapshot.title = day.title();
    snapshot.type = std::string(wireName(day.type()));
    snapshot.targetDate = day.targetDate().toIso();
    snapshot.countedDate = counted.toIso();
    // Frequency and interval are set together or not at all, since an interval means nothing
    // without its frequency.
    if (day.type() == EventType::anniversary && day.anniversaryFreq()) {
        snapshot.anniversaryFreq = std::string(snapshotFreqName(*day.anniversaryFreq()));
        snapshot.anniversaryInterval = day.anniversaryInterval();
    }
    snapshot.totalDays = span.totalDays;
    snapshot.spanYears = span.years;
    snapshot.spanMonths = span.months;
    snapshot.spanDays = span.days;
    snapshot.dayCountKind = std::string(countUp ? soFarCount : remainingCount);
    snapshot.includeEndDate = day.includeEndDate();
    snapshot.cover = coverIdOf(day.theme());
    // The path is read only for the "localPhoto" cover, so a path left in the theme under another
    // cover is ignored. The cover must be set before this line and the two colours below, which
    // all read it.
    snapshot.coverImagePath =
        snapshot.cover == "localPhoto" ? coverImagePathOf(day.theme()) : std::nullopt;
    snapshot.coverColor = WidgetCoverColor::hexFor(snapshot.cover);
    snapshot.coverEndColor = WidgetCoverColor::endHexFor(snapshot.cover);
    snapshot.pinned = day.pinned();
    snapshot.categoryId = day.categoryClientId();
    snapshot.categoryName = with.categoryName;
    // A caption handed in takes precedence, even an empty one; otherwise it is worded from the
    // same total as the count above. Both languages are filled whatever the locale is.
    snapshot.captionZh =
        with.captionZh ? *with.captionZh : fallbackCaptionZh(countUp, span.totalDays);
    snapshot.captionEn =
        with.captionEn ? *with.captionEn : fallbackCaptionEn(countUp, span.totalDays);
    snapshot.locale = knownOrNone(with.locale, &WidgetLanguage::isKnown);
    snapshot.appearance = knownOrNone(with.appearance, &WidgetAppearance::isKnown);
    snapshot.state = "ready";
    snapshot.offline = with.offline;
    snapshot.route = routeFor(day.clientId());
    snapshot.link = linkFor(day.clientId());
    return snapshot;
}

WidgetSnapshot WidgetSnapshot::emptySnapshot(std::optional<std::string> locale,
                                             std::optional<std::string> appearance) {
    return headOnly("empty", true, std::move(locale), std::move(appearance));
}

// Not marked empty, so a reader tells it from "nothing chosen" by either field; toJson stops at
// the head for both.
WidgetSnapshot WidgetSnapshot::errorSnapshot(std::optional<std::string> locale,
                                             std::optional<std::string> appearance) {
    return headOnly("error", false, std::move(locale), std::move(appearance));
}

Json WidgetSnapshot::toJson() const {
    Json json = Json::object();
    json[SnapshotKey::version] = 1;
    json[SnapshotKey::empty] = empty;
    json[SnapshotKey::state] = state;
    json[SnapshotKey::offline] = offline;
    // Checked again although the builders already filter, so a value put straight into the field
    // is left out too. The same holds for the appearance.
    if (locale && WidgetLanguage::isKnown(*locale)) {
        json[SnapshotKey::locale] = *locale;
    }
    if (appearance && WidgetAppearance::isKnown(*appearance)) {
        json[SnapshotKey::appearance] = *appearance;
    }
    json[SnapshotKey::emptyLabelZh] = "选择日子";
    json[SnapshotKey::emptyLabelEn] = "Choose a day";
    json[SnapshotKey::route] = route;
    json[SnapshotKey::link] = link;
    // Both conditions count: a snapshot marked empty stops here even if its state is "ready". The
    // head above, with the labels in both languages, is written for every state.
    if (empty || state != "ready") {
        return json;
    }
    // From here a ready snapshot has a fixed set of keys, with "", 0 or false standing in for an
    // unset field, while the optional ones go through putIf and may be absent. A reader can
    // therefore rely on the first kind only.
    json[SnapshotKey::clientId] = clientId.value_or("");
    json[SnapshotKey::title] = title.value_or("");
    json[SnapshotKey::type] = type.value_or("");
    json[SnapshotKey::targetDate] = targetDate.value_or("");
    json[SnapshotKey::countedDate] = countedDate.value_or("");
    putIf(json, SnapshotKey::anniversaryFreq, anniversaryFreq);
    putIf(json, SnapshotKey::anniversaryInterval, anniversaryInterval);
    json[SnapshotKey::includeEndDate] = includeEndDate.value_or(false);
    json[SnapshotKey::pinned] = pinned;
    json[SnapshotKey::totalDays] = totalDays.value_or(0);
    json[SnapshotKey::dayCountKind] = dayCountKind.value_or("");
    json[SnapshotKey::spanYears] = spanYears.value_or(0);
    json[SnapshotKey::spanMonths] = spanMonths.value_or(0);
    json[SnapshotKey::spanDays] = spanDays.value_or(0);
    json[SnapshotKey::unitZh] = "天";
    json[SnapshotKey::unitEn] = "days";
    json[SnapshotKey::captionZh] = captionZh.value_or("");
    json[SnapshotKey::captionEn] = captionEn.value_or("");
    putIf(json, SnapshotKey::cover, cover);
    putIf(json, SnapshotKey::coverColor, coverColor);
    putIf(json, SnapshotKey::coverEndColor, coverEndColor);
    // Unlike the fields given to putIf, a path that is set but empty is left out as well.
    if (coverImagePath && !coverImagePath->empty()) {
        json[SnapshotKey::coverImagePath] = *coverImagePath;
    }
    putIf(json, SnapshotKey::categoryId, categoryId);
    putIf(json, SnapshotKey::categoryName, categoryName);
    return json;
}

std::string WidgetSnapshot::encode() const {
    // Text that is not UTF-8 is replaced, so encoding a snapshot never fails.
    return toJson().dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace norva

// Each call encodes the whole snapshot. What toJson leaves out does not reach the hash: two error
// snapshots that differ only in their title share one, which a hash table allows.
std::size_t
std::hash<norva::WidgetSnapshot>::operator()(const norva::WidgetSnapshot& snapshot) const {
    // Equal snapshots encode alike; the text holds every field that differs.
    return std::hash<std::string>{}(snapshot.encode());
}
