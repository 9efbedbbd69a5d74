/*
 * Builds the search screen's scenes. storeDays fills the store with days whose titles, notes and
 * categories mix English and Chinese; searchScene then sets the query in its provider and goes to
 * the search page. The queries in searchScenes are chosen against those texts, so a changed title
 * or note can change what a scene shows.
 */
#include "days/category.h"
#include "screenshots/scene.h"
#include "services/providers.h"
#include "support/event_builder.h"
#include "ui/screens/home/home_services.h"

#include <array>
#include <string>

namespace norva::testing {

namespace {

// Days in English and Chinese, with and without notes and categories.
void storeDays(AppQmlWindow& window) {
    AppServices& services = window.services();
    services.categories().upsert(
        Category(CategoryFields{.clientId = clientIdOf(1), .name = "Family", .sortOrder = 0}),
        false);
    services.categories().upsert(
        Category(CategoryFields{.clientId = clientIdOf(2), .name = "工作", .sortOrder = 1}), false);
    struct Day {
        const char* cover;
        EventType type;
        const char* date;
        const char* title;
        const char* note;
        // The number clientIdOf turns into the category's id: 1 is Family, 2 is 工作, and 0 means
        // none.
        int category;
    };
    // The Paris title holds tags and an ampersand, which a label that reads rich text would take
    // as markup.
    const std::array days{
        Day{"dawn", EventType::anniversary, "1990-09-21", "Mum's birthday", "Order the cake early",
            1},
        Day{"mint", EventType::anniversary, "1962-03-08", "奶奶的生日", "买一束花，做生日面", 1},
        Day{"dusk", EventType::countdown, "2031-07-14", "Product launch",
            "上线前一天 birthday sale", 2},
        Day{"ocean", EventType::countUp, "2016-04-02", "Together", nullptr, 0},
        Day{"lavender", EventType::countdown, "2030-02-01", "<b>Trip</b> & birthday in Paris",
            nullptr, 0},
        Day{"forest", EventType::countdown, "2032-12-24", "项目评审", "Bring the BIRTHDAY slides",
            2},
    };
    for (std::size_t n = 0; n < days.size(); ++n) {
        const Day& day = days[n];
        EventFields fields =
            dayFields(day.type, day.date, day.title, clientIdOf(100 + static_cast<int>(n)));
        fields.theme = Json{{"cover", day.cover}};
        if (day.note) {
            fields.note = day.note;
        }
        if (day.category) {
            fields.categoryClientId = clientIdOf(day.category);
        }
        if (day.type == EventType::anniversary) {
            fields.anniversaryFreq = AnniversaryFreq::year;
            fields.anniversaryInterval = 1;
        }
        services.events().upsert(Event(fields), false);
    }
    // The second day, 奶奶的生日, stored by the loop above.
    services.pins().selectEvent(clientIdOf(101));
}

Scene searchScene(const char* name, const char* query, std::function<void(AppQmlWindow&)> prepare) {
    return Scene{
        .name = QStringLiteral("search-") + QString::fromLatin1(name),
        .page = QUrl(QStringLiteral("qrc:/Norva/qml/NorvaApp.qml")),
        .size = QSize(420, 760),
        .prepare =
            [prepare = std::move(prepare), query = std::string(query)](AppQmlWindow& window) {
                prepare(window);
                // The query is in place before the page opens, so no typing is needed in the
                // scene. It was copied into a string, so the scene does not depend on the caller's
                // pointer.
                window.services().container().set(searchQueryProvider, query);
                window.router().go("/search");
            },
    };
}

} // namespace

// The word birthday stands in four of the six days, in a title or a note and in either case, while
// the query adds spaces and capitals. 生日 stands in one day only. 工作 is in no title or note, just
// in the name of the category two days share, and holiday is nowhere.
std::vector<Scene> searchScenes() {
    return {
        searchScene("no-days", "", [](AppQmlWindow&) {}),
        searchScene("failed", "",
                    [](AppQmlWindow& window) {
                        // Stored first, as the update below needs rows to spoil.
                        storeDays(window);
                        window.services().database().connection().exec(
                            "UPDATE events SET target_date = 'not a date'");
                    }),
        searchScene("every-day", "", storeDays),
        searchScene("latin-match", "  BIRTHDAY ", storeDays),
        searchScene("chinese-match", "生日", storeDays),
        searchScene("category-match", "work", storeDays),
        searchScene("category-match-chinese", "工作", storeDays),
        searchScene("no-match", "holiday", storeDays),
    };
}

} // namespace norva::testing
