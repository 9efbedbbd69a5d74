/*
 * Runs a command-line tool over the local database. runCli finds the command in the table built by
 * commands, lets parseArguments check the remaining words against that entry's options, then
 * prints its help or calls its run function with the CliContext, which carries the streams, texts
 * and today's date. Commands report bad input by throwing CliUserError, and runCli turns
 * exceptions into a message and an exit code. A recoverable error that reaches it unconverted is
 * reported as an unreadable database, so work on a user's file has to go through readUserFile.
 */
#include "cli_program.h"

#include "actions/category_actions.h"
#include "backup/backup_problem_text.h"
#include "backup/backup_store.h"
#include "backup/merge_counts_text.h"
#include "backup/restored_settings_text.h"
#include "backup/whole_file.h"
#include "cli_arguments.h"
#include "cli_user_error.h"
#include "data/local_store.h"
#include "data/secure_uuid_source.h"
#include "data/settings_repository.h"
#include "days/anniversary_interval.h"
#include "days/errors.h"
#include "days/event_span.h"
#include "days/lunar_calendar.h"
#include "days/lunar_text.h"
#include "ics_export.h"
#include "status_line.h"
#include "sync/clock.h"

#include <SQLiteCpp/Exception.h>
#include <algorithm>
#include <istream>
#include <ostream>
#include <sqlite3.h>

namespace norva::cli {

namespace {

// The table in commands fills these fields by position, so their order must match the entries
// there.
struct Command {
    const char* name;
    CommandOptions options;
    const char* usage;
    const char* englishHelp;
    const char* chineseHelp;
    int (*run)(const ParsedArguments&, CliContext&);
};

// A missing id and an id that matches no category both give an empty string, which listDays shows
// as no category.
std::string preferredCategory(const std::vector<Category>& categories,
                              const std::optional<std::string>& clientId) {
    if (!clientId) {
        return "";
    }
    for (const Category& category : categories) {
        if (category.clientId() == *clientId) {
            return category.name();
        }
    }
    return "";
}

// No name means no filter and gives an empty result. A name that matches nothing throws instead,
// so a mistyped category is not taken for "all days".
std::optional<Category> namedCategory(NorvaDatabase& database, const AppLocalizations& texts,
                                      const std::optional<std::string>& name) {
    if (!name) {
        return std::nullopt;
    }
    const auto found = findCategoryByName(SqliteCategoryRepository(database).list(), *name);
    if (!found) {
        throw CliUserError(texts.pick("no category named ", "没有名为此的分类：") + *name);
    }
    return found;
}

// The file is the user's: whatever is wrong with it is a user error, said in
// the shown language.
template <typename Read>
auto readUserFile(const AppLocalizations& texts, Read read) -> decltype(read()) {
    // The return type follows the callable, so the same wrapper serves readBackupFile, which gives
    // a document, and the file writes of backup and export, which give nothing.
    try {
        return read();
    } catch (const RecoverableError& error) {
        throw CliUserError(fileProblemText(texts, error));
    }
}

// Walks the days soonest first. Plain output is written line by line, while JSON is gathered into
// one array and printed after the loop, so an empty list still prints a valid "[]".
int listDays(const ParsedArguments& arguments, CliContext& context) {
    const auto database = context.openDatabase();
    const auto category = namedCategory(*database, context.texts, arguments.value("category"));
    const std::vector<Category> categories = SqliteCategoryRepository(*database).list();
    Json listed = Json::array();
    for (const Event& day :
         sortedBySoonest(SqliteEventRepository(*database).list(), context.today)) {
        // A day without a category differs from the chosen one too, so the filter leaves it out.
        if (category && day.categoryClientId() != category->clientId()) {
            continue;
        }
        const CivilDate next = nextOccurrenceFor(day, context.today);
        const DaySpan span = spanFor(day, context.today);
        const std::string categoryName = preferredCategory(categories, day.categoryClientId());
        if (arguments.has("json")) {
            // A day whose category is absent or not found gets null here, not an empty string.
            listed.push_back({{"client_id", day.clientId()},
                              {"title", day.title()},
                              {"type", wireName(day.type())},
                              {"date", day.targetDate().toIso()},
                              {"next_date", next.toIso()},
                              {"days", span.totalDays},
                              {"category", categoryName.empty() ? Json() : Json(categoryName)}});
            continue;
        }
        context.out << next.toIso();
        // The label shows the lunar date stored with the day, next to the Gregorian date of its
        // next occurrence.
        if (const auto& lunar = day.lunarDate()) {
            context.out << " (" << lunarDateLabel(context.texts, *lunar) << ')';
        }
        // Tabs separate the fields, so a title may contain spaces and the line can still be split.
        context.out << '\t' << countLabel(context.texts, day, span) << '\t' << day.title();
        if (!categoryName.empty()) {
            context.out << "\t[" << categoryName << ']';
        }
        context.out << '\n';
    }
    if (arguments.has("json")) {
        // With the replace handler, bytes that are not valid UTF-8 become the replacement
        // character; the default handler would throw in the middle of the command.
        context.out << listed.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
    }
    return exitDone;
}

// Takes "count-up" as a second spelling and leaves the other names to parseEventType, whose
// FormatError becomes a user error.
EventType kindOf(const AppLocalizations& texts, const std::string& kind) {
    if (kind == "count-up") {
        return EventType::countUp;
    }
    try {
        return parseEventType(kind);
    } catch (const FormatError&) {
        throw CliUserError(texts.pick("--kind must be countdown, countup or anniversary",
                                      "--kind 须为 countdown、countup 或 anniversary"));
    }
}

// "--every N --unit U": weeks are kept as days, the unit Norva counts them in.
std::pair<AnniversaryFreq, int> repeatOf(const AppLocalizations& texts,
                                         const ParsedArguments& arguments) {
    // Either option may be left out: "--unit month" alone means every month, "--every 5" alone
    // every five years, and neither means every year.
    const std::string unit = arguments.value("unit").value_or("year");
    int every = 1;
    if (const auto given = arguments.value("every")) {
        std::size_t used = 0;
        try {
            every = std::stoi(*given, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // std::stoi stops at the first character that is not part of the number: "3x" gives 3 with
        // used at 1, and the comparison with the length of 2 refuses it.
        if (used != given->size() || every < 1) {
            throw CliUserError(
                texts.pick("--every must be a whole number from 1", "--every 须为从 1 起的整数"));
        }
    }
    AnniversaryFreq freq = AnniversaryFreq::year;
    if (unit == "day" || unit == "week") {
        freq = AnniversaryFreq::day;
        // "--every 2 --unit week" is kept as 14 days.
        every *= unit == "week" ? 7 : 1;
    } else if (unit == "month") {
        freq = AnniversaryFreq::month;
    } else if (unit != "year") {
        throw CliUserError(texts.pick("--unit must be day, week, month or year",
                                      "--unit 须为 day、week、month 或 year"));
    }
    // The limit depends on the unit and is compared after weeks have become days, so 2 weeks count
    // as 14 against the limit for days.
    if (every > maxAnniversaryInterval(freq)) {
        throw CliUserError(
            texts.pick("--every is too large for that unit", "--every 超出该单位的上限"));
    }
    return {freq, every};
}

// Both handlers are empty on purpose: either exception falls through to the one throw after them,
// so the user gets the same message for both.
CivilDate dateOf(const AppLocalizations& texts, const std::string& text) {
    try {
        return CivilDate::parse(text);
    } catch (const FormatError&) {
    } catch (const InvalidArgument&) {
    }
    throw CliUserError(texts.pick("--date must be a date such as 2025-03-01, not ",
                                  "--date 须为 2025-03-01 这样的日期，而不是 ") +
                       text);
}

// "--calendar lunar --date Y-M-D [--leap]": the numbers are the lunar year,
// month and day, and the day's Gregorian date is where that lunar day falls.
struct DayDate {
    CivilDate gregorian;
    // Empty for a Gregorian date; with --calendar lunar it is stored beside the Gregorian date.
    std::optional<LunarDate> lunar;
};

DayDate lunarDateOf(const AppLocalizations& texts, const std::string& text, bool leap) {
    try {
        const std::optional<LunarDate> lunar = readLunarDate(text, leap);
        return {LunarCalendar::toGregorian(*lunar), lunar};
    } catch (const FormatError&) {
    } catch (const InvalidArgument&) {
    }
    throw CliUserError(
        texts.pick("--date must be a lunar date that exists, such as 1990-08-15, not ",
                   "--date 须为存在的农历日期，如 1990-08-15，而不是 ") +
        text + (leap ? texts.pick(" (leap month)", "（闰月）") : ""));
}

// The calendar is Gregorian unless named. --leap without the lunar calendar is refused rather than
// ignored, since the date would then not be the one the user meant.
DayDate dayDateOf(const AppLocalizations& texts, const ParsedArguments& arguments,
                  const std::string& text) {
    const std::string calendar = arguments.value("calendar").value_or("gregorian");
    if (calendar == "lunar") {
        return lunarDateOf(texts, text, arguments.has("leap"));
    }
    if (calendar != "gregorian") {
        throw CliUserError(texts.pick("--calendar must be gregorian or lunar",
                                      "--calendar 须为 gregorian 或 lunar"));
    }
    if (arguments.has("leap")) {
        throw CliUserError(
            texts.pick("--leap needs --calendar lunar", "--leap 需要 --calendar lunar"));
    }
    return {dateOf(texts, text), std::nullopt};
}

// Checks the options before opening the database, so most mistakes are reported without touching
// it. The category name can only be checked against the database, and that still happens before
// the day is stored.
int addDay(const ParsedArguments& arguments, CliContext& context) {
    const AppLocalizations& texts = context.texts;
    const auto title = arguments.value("title");
    const auto date = arguments.value("date");
    if (!title || title->empty() || !date) {
        throw CliUserError(
            texts.pick("add needs --title and --date", "add 需要 --title 和 --date"));
    }
    const EventType kind = kindOf(texts, arguments.value("kind").value_or("countdown"));
    // Either option alone counts as asking for a repeat. An anniversary given neither passes this
    // check and gets the yearly default from repeatOf.
    const bool repeats = arguments.value("every") || arguments.value("unit");
    if (repeats && kind != EventType::anniversary) {
        throw CliUserError(texts.pick("only an anniversary repeats: add --kind anniversary",
                                      "只有纪念日可以重复：请加 --kind anniversary"));
    }
    const DayDate when = dayDateOf(texts, arguments, *date);
    // The new UUID makes this a separate day even when its title and date equal those of an
    // existing one.
    EventFields fields{.clientId = SecureUuidSource().newUuid(),
                       .title = *title,
                       .type = kind,
                       .targetDate = when.gregorian,
                       .lunarDate = when.lunar,
                       .updatedAt = SystemClock().now(),
                       .dirty = true};
    if (kind == EventType::anniversary) {
        const auto [freq, every] = repeatOf(texts, arguments);
        fields.anniversaryFreq = freq;
        fields.anniversaryInterval = every;
    }
    const auto database = context.openDatabase();
    if (const auto category = namedCategory(*database, texts, arguments.value("category"))) {
        fields.categoryClientId = category->clientId();
        fields.categoryServerId = category->serverId();
    }
    // The fields are moved from here, so everything that sets them, the category included, has to
    // come earlier.
    const Event day(std::move(fields));
    SqliteEventRepository(*database).upsert(day, true);
    context.out << texts.pick("Added ", "已添加 ") << day.title() << " (" << day.clientId()
                << ")\n";
    return exitDone;
}

int writeBackup(const ParsedArguments& arguments, CliContext& context) {
    const auto database = context.openDatabase();
    SecureUuidSource uuids;
    SqliteSettingsRepository settings(*database, uuids);
    // The whole document is gathered before the file is written, and the counts printed below are
    // taken from it.
    const BackupDocument document =
        BackupStore(*database, settings).backup(SystemClock().now(), true);
    readUserFile(context.texts, [&] { writeBackupFile(arguments.positional.front(), document); });
    context.out << context.texts.pick("Backed up ", "已备份 ") << document.days.size()
                << context.texts.pick(" days and ", " 个日子和 ") << document.categories.size()
                << context.texts.pick(" categories to ", " 个分类到 ")
                << arguments.positional.front() << '\n';
    return exitDone;
}

int exportCalendar(const ParsedArguments& arguments, CliContext& context) {
    const auto file = arguments.value("ics");
    if (!file) {
        throw CliUserError(context.texts.pick("export needs --ics FILE", "export 需要 --ics 文件"));
    }
    const auto database = context.openDatabase();
    const auto category = namedCategory(*database, context.texts, arguments.value("category"));
    const std::vector<Category> categories = SqliteCategoryRepository(*database).list();
    std::vector<Event> days;
    // The list is a temporary that nothing else uses, so its days can be moved out instead of
    // copied.
    for (Event& day : SqliteEventRepository(*database).list()) {
        if (!category || day.categoryClientId() == category->clientId()) {
            days.push_back(std::move(day));
        }
    }
    // The text is complete before the file is replaced, so a failure while building it leaves an
    // existing file as it was.
    const std::string text = icsCalendarText(days, categories, SystemClock().now());
    readUserFile(context.texts, [&] { replaceWholeFile(*file, text); });
    context.out << context.texts.pick("Exported ", "已导出 ") << days.size()
                << context.texts.pick(" days to ", " 个日子到 ") << *file << '\n';
    return exitDone;
}

// Asks on the output stream and reads one line. Only "y", "Y" and "yes" agree; an empty line or
// the end of input leaves the answer empty and counts as no.
bool confirmed(CliContext& context) {
    const AppLocalizations& texts = context.texts;
    // With input from a pipe or file there is nobody to ask, so the command stops and points to
    // --yes instead of taking the next line as an answer.
    if (!context.inputIsTerminal) {
        throw CliUserError(texts.pick("not restored: add --yes to restore without being asked",
                                      "未恢复：加上 --yes 可不经询问直接恢复"));
    }
    // The prompt does not end in a newline, so it is flushed to be visible before the program
    // waits.
    context.out << texts.pick("Restore? [y/N] ", "是否恢复？[y/N] ") << std::flush;
    std::string answer;
    std::getline(context.in, answer);
    return answer == "y" || answer == "Y" || answer == "yes";
}

// Reads the file first, so a bad backup is reported before the database is opened. It then prints
// the preview, stops if nothing would change, and restores after --yes or a confirmed answer.
int restoreBackup(const ParsedArguments& arguments, CliContext& context) {
    const AppLocalizations& texts = context.texts;
    const BackupDocument document =
        readUserFile(texts, [&] { return readBackupFile(arguments.positional.front()); });
    const auto database = context.openDatabase();
    SecureUuidSource uuids;
    SqliteSettingsRepository settings(*database, uuids);
    BackupStore store(*database, settings);
    const RestorePreview preview = store.preview(document);
    context.out << mergeCountsText(texts, texts.pick("Categories: ", "分类："), preview.categories)
                << '\n'
                << mergeCountsText(texts, texts.pick("Days: ", "日子："), preview.days) << '\n';
    if (preview.settingsChange) {
        context.out << restoredSettingsText(texts) << '\n';
    }
    // Tested before asking, so a backup that would change nothing ends as a success without a
    // question, even when the input is not a terminal.
    if (!preview.changesAnything()) {
        context.out << texts.pick("Nothing to restore.", "没有需要恢复的内容。") << '\n';
        return exitDone;
    }
    // With --yes the second half is not evaluated. That matters in scripts, where confirmed would
    // throw because the input is not a terminal.
    if (!arguments.has("yes") && !confirmed(context)) {
        context.err << "norva-cli: " << texts.pick("not restored", "未恢复") << '\n';
        // Declining returns the user-error code, so a script can tell it from a finished restore.
        return exitUserError;
    }
    // The closing counts come from what the restore itself reports, not from the earlier preview;
    // added and changed entries are summed.
    const RestorePreview done = store.restore(document, true);
    context.out << texts.pick("Restored: ", "已恢复：") << done.days.added + done.days.changed
                << texts.pick(" days, ", " 个日子，")
                << done.categories.added + done.categories.changed
                << texts.pick(" categories.", " 个分类。") << '\n';
    return exitDone;
}

int showStatus(const ParsedArguments& arguments, CliContext& context) {
    const auto database = context.openDatabase();
    const std::vector<Event> days = SqliteEventRepository(*database).list();
    const StatusLine status = statusLine(context.texts, days, context.today);
    // An indent of -1 keeps the JSON on a single line, unlike the indented output of listDays, so
    // each call prints one line in either form.
    context.out << (arguments.has("json")
                        ? statusJson(status).dump(-1, ' ', false, Json::error_handler_t::replace)
                        : status.text)
                << '\n';
    return exitDone;
}

// Built on the first call and kept for the life of the program, so runCli may hold iterators into
// it. Option members that an entry does not name keep their defaults: no options and no plain
// arguments. The order here is also the order in the help.
const std::vector<Command>& commands() {
    static const std::vector<Command> all{
        {"list",
         {.withValue = {"category"}, .flags = {"json"}},
         "list [--category NAME] [--json]",
         "The days, soonest first, with their next date and count.",
         "按时间先后列出日子及其下一个日期和天数。",
         listDays},
        {"add",
         {.withValue = {"title", "date", "calendar", "kind", "every", "unit", "category"},
          .flags = {"leap"}},
         "add --title TITLE --date YYYY-MM-DD [--calendar gregorian|lunar [--leap]] "
         "[--kind countdown|countup|anniversary] [--every N --unit day|week|month|year] "
         "[--category NAME]",
         "Adds a day; the app sends it to the sync server like its own edits. With "
         "--calendar lunar the date is a lunar year, month and day, and --leap takes the "
         "year's leap month of that number.",
         "添加一个日子；应用会像自己的修改一样把它同步到服务器。加 --calendar lunar 时日期为"
         "农历的年、月、日，--leap 表示当年该月份的闰月。",
         addDay},
        {"export",
         {.withValue = {"ics", "category"}},
         "export --ics FILE [--category NAME]",
         "Writes the days, or one category's, as a calendar file for other calendars.",
         "把所有日子（或某个分类的日子）写成日历文件，供其他日历使用。",
         exportCalendar},
        {"backup",
         {.positional = 1},
         "backup FILE",
         "Writes every day and category, and the device settings, to a backup file.",
         "把所有日子、分类和本机设置写入备份文件。",
         writeBackup},
        {"restore",
         {.flags = {"yes"}, .positional = 1},
         "restore FILE [--yes]",
         "Shows what restoring the backup would do, then asks (or, with --yes, "
         "restores at once). The newer edit of each day wins.",
         "先显示恢复会做的改动，再询问（加 --yes 则直接恢复）。每个日子保留较新的修改。",
         restoreBackup},
        {"status",
         {.flags = {"json"}},
         "status [--json]",
         "One line with the next day and its count; --json for desktop bars.",
         "一行显示下一个日子及其天数；--json 供桌面状态栏使用。",
         showStatus},
    };
    return all;
}

void printHelp(std::ostream& out, const AppLocalizations& texts) {
    out << texts.pick("Usage: norva-cli COMMAND [OPTIONS]\n\nCommands:\n",
                      "用法：norva-cli 命令 [选项]\n\n命令：\n");
    for (const Command& command : commands()) {
        out << "  " << command.usage << "\n      "
            << texts.pick(command.englishHelp, command.chineseHelp) << '\n';
    }
    out << texts.pick("\n\"norva-cli COMMAND --help\" tells more of one command.\n",
                      "\n“norva-cli 命令 --help”显示单个命令的说明。\n");
}

} // namespace

int runCli(const std::vector<std::string>& arguments, CliContext& context) {
    const AppLocalizations& texts = context.texts;
    if (arguments.empty() || arguments.front() == "--help" || arguments.front() == "-h" ||
        arguments.front() == "help") {
        printHelp(context.out, texts);
        // Running without arguments prints the same help as "--help" but returns the user-error
        // code, since no command was given.
        return arguments.empty() ? exitUserError : exitDone;
    }
    const auto& all = commands();
    const auto command = std::find_if(
        all.begin(), all.end(), [&](const Command& c) { return arguments.front() == c.name; });
    try {
        // Thrown inside the try block so that the handler below prints it like any other user
        // error, and before the iterator is used.
        if (command == all.end()) {
            throw CliUserError(texts.pick("unknown command ", "未知命令 ") + arguments.front() +
                               texts.pick(" (see norva-cli --help)", "（见 norva-cli --help）"));
        }
        // The command's own name is dropped; parseArguments sees only what follows it.
        const ParsedArguments parsed = parseArguments(
            std::vector<std::string>(arguments.begin() + 1, arguments.end()), command->options);
        // Answered before the command runs, so asking for help does not open the database.
        if (parsed.help) {
            context.out << texts.pick("Usage: norva-cli ", "用法：norva-cli ") << command->usage
                        << "\n\n"
                        << texts.pick(command->englishHelp, command->chineseHelp) << '\n';
            return exitDone;
        }
        return command->run(parsed, context);
    } catch (const CliUserError& error) {
        context.err << "norva-cli: " << error.what() << '\n';
        return exitUserError;
    } catch (const SQLite::Exception& error) {
        // Another process holding the lock is a passing state, so it gets its own message and the
        // user-error code; other SQLite errors are reported as an unreadable database.
        if (error.getErrorCode() == SQLITE_BUSY) {
            context.err << "norva-cli: "
                        << texts.pick("the database is busy; try again", "数据库正忙，请稍后再试")
                        << '\n';
            return exitUserError;
        }
        context.err << "norva-cli: "
                    << texts.pick("the database cannot be read: ", "无法读取数据库：")
                    << error.what() << '\n';
        return exitDamagedDatabase;
    } catch (const RecoverableError& error) {
        // Every file of the user's was read above: what fails here is a
        // stored row.
        context.err << "norva-cli: "
                    << texts.pick("the database cannot be read: ", "无法读取数据库：")
                    << error.what() << '\n';
        return exitDamagedDatabase;
    }
}

} // namespace norva::cli
