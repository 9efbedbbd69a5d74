/*
 * Builds snapshot JSON by joining text around the given values, so that a test can write it to the
 * program's file and paint the expected card from the same string. The values go in unescaped: a
 * quote or backslash in a title would break the JSON.
 */
#pragma once

#include <QDate>
#include <string>

namespace norva::mini::desktop::testing {

// A ready snapshot as the app writes it, of a countdown 12 days from today,
// with what the card tests vary.
inline std::string readySnapshot(const std::string& locale, const std::string& appearance,
                                 const std::string& title, const std::string& cover,
                                 bool pinned = true, bool offline = false) {
    // Counted from today because the text below fixes the count at 12 days; a constant date would
    // contradict it from the next day on.
    const std::string date = QDate::currentDate().addDays(12).toString(Qt::ISODate).toStdString();
    return R"({"version":1,"empty":false,"state":"ready","offline":)" +
           std::string(offline ? "true" : "false") + R"(,"locale":")" + locale +
           R"(","appearance":")" + appearance +
           R"(","empty_label_zh":"选择日子","empty_label_en":"Choose a day","route":"/events/e1",)"
           R"("link":"norva://events/e1","client_id":"e1","title":")" +
           title + R"(","type":"countdown","target_date":")" + date + R"(","counted_date":")" +
           date +
           R"(",)"
           R"("include_end_date":false,"pinned":)" +
           (pinned ? "true" : "false") +
           R"(,"total_days":12,"day_count_kind":"remaining","span_years":0,"span_months":0,)"
           R"("span_days":12,"unit_zh":"天","unit_en":"days","caption_zh":"还有 12 天",)"
           R"("caption_en":"12 days left","cover":")" +
           cover + R"("})";
}

} // namespace norva::mini::desktop::testing
