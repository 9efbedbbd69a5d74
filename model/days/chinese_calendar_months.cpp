#include "days/chinese_calendar_months.h"

#include "days/errors.h"

#include <cmath>
#include <cstdint>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <unicode/ucal.h>
#include <unicode/utypes.h>
#endif

namespace norva {

namespace {

#ifdef _WIN32
// The part of ICU's C API used here, as the system's icu.dll exports it
// (without a version suffix). The numbers are ICU's own.
using UCalendar = void;
using UErrorCode = int;
using UDate = double;
enum UCalendarDateFields {
    UCAL_MONTH = 2,
    UCAL_DATE = 5,
    UCAL_EXTENDED_YEAR = 19,
    UCAL_IS_LEAP_MONTH = 22
};
enum UCalendarLimitType { UCAL_ACTUAL_MAXIMUM = 5 };
enum UCalendarType { UCAL_DEFAULT = 0 };

bool failed(UErrorCode status) {
    return status > 0;
}

std::string errorName(UErrorCode status) {
    return "error " + std::to_string(status);
}

FARPROC systemIcuFunction(const char* name) {
    static const HMODULE library = LoadLibraryW(L"icu.dll");
    const FARPROC found = library ? GetProcAddress(library, name) : nullptr;
    if (!found) {
        throw IoError(std::string("The system's ICU (icu.dll) has no ") + name);
    }
    return found;
}

template <typename Function>
Function* systemIcu(const char* name) {
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(systemIcuFunction(name)));
}

UCalendar* ucal_open(const char16_t* zone, std::int32_t length, const char* locale,
                     UCalendarType type, UErrorCode* status) {
    static auto* open = systemIcu<UCalendar*(const char16_t*, std::int32_t, const char*,
                                             UCalendarType, UErrorCode*)>("ucal_open");
    return open(zone, length, locale, type, status);
}

void ucal_close(UCalendar* calendar) {
    static auto* close = systemIcu<void(UCalendar*)>("ucal_close");
    close(calendar);
}

void ucal_clear(UCalendar* calendar) {
    static auto* clear = systemIcu<void(UCalendar*)>("ucal_clear");
    clear(calendar);
}

void ucal_set(UCalendar* calendar, UCalendarDateFields field, std::int32_t value) {
    static auto* set = systemIcu<void(UCalendar*, UCalendarDateFields, std::int32_t)>("ucal_set");
    set(calendar, field, value);
}

std::int32_t ucal_get(const UCalendar* calendar, UCalendarDateFields field, UErrorCode* status) {
    static auto* get =
        systemIcu<std::int32_t(const UCalendar*, UCalendarDateFields, UErrorCode*)>("ucal_get");
    return get(calendar, field, status);
}

void ucal_add(UCalendar* calendar, UCalendarDateFields field, std::int32_t amount,
              UErrorCode* status) {
    static auto* add =
        systemIcu<void(UCalendar*, UCalendarDateFields, std::int32_t, UErrorCode*)>("ucal_add");
    add(calendar, field, amount, status);
}

UDate ucal_getMillis(const UCalendar* calendar, UErrorCode* status) {
    static auto* millis = systemIcu<UDate(const UCalendar*, UErrorCode*)>("ucal_getMillis");
    return millis(calendar, status);
}

std::int32_t ucal_getLimit(const UCalendar* calendar, UCalendarDateFields field,
                           UCalendarLimitType type, UErrorCode* status) {
    static auto* limit = systemIcu<std::int32_t(const UCalendar*, UCalendarDateFields,
                                                UCalendarLimitType, UErrorCode*)>("ucal_getLimit");
    return limit(calendar, field, type, status);
}
#else
bool failed(UErrorCode status) {
    return U_FAILURE(status);
}

std::string errorName(UErrorCode status) {
    return u_errorName(status);
}
#endif

// ICU numbers Chinese years from 2637 BCE.
constexpr int icuYearOffset = 2637;
constexpr double millisecondsPerDay = 86'400'000.0;

void require(UErrorCode status) {
    if (failed(status)) {
        throw IoError("ICU's Chinese calendar failed: " + errorName(status));
    }
}

class Calendar {
public:
    Calendar() {
        UErrorCode status{};
        m_calendar = ucal_open(u"GMT", 3, "en@calendar=chinese", UCAL_DEFAULT, &status);
        require(status);
    }
    ~Calendar() { ucal_close(m_calendar); }
    Calendar(const Calendar&) = delete;
    Calendar& operator=(const Calendar&) = delete;

    UCalendar* get() const { return m_calendar; }

private:
    UCalendar* m_calendar = nullptr;
};

} // namespace

std::vector<LunarMonth> chineseCalendarMonths(int year) {
    // Walked month by month on UTC days, so that a month's first day is a
    // CivilDate's day number.
    const Calendar calendar;
    UCalendar* const months = calendar.get();
    UErrorCode status{};
    ucal_clear(months);
    ucal_set(months, UCAL_EXTENDED_YEAR, year + icuYearOffset);
    ucal_set(months, UCAL_MONTH, 0);
    ucal_set(months, UCAL_IS_LEAP_MONTH, 0);
    ucal_set(months, UCAL_DATE, 1);
    std::vector<LunarMonth> found;
    while (ucal_get(months, UCAL_EXTENDED_YEAR, &status) == year + icuYearOffset) {
        const double start = ucal_getMillis(months, &status);
        found.push_back(LunarMonth{
            .month = ucal_get(months, UCAL_MONTH, &status) + 1,
            .leapMonth = ucal_get(months, UCAL_IS_LEAP_MONTH, &status) != 0,
            .days = ucal_getLimit(months, UCAL_DATE, UCAL_ACTUAL_MAXIMUM, &status),
            .firstDay = static_cast<int>(std::floor(start / millisecondsPerDay)),
        });
        ucal_add(months, UCAL_MONTH, 1, &status);
        require(status);
    }
    require(status);
    return found;
}

} // namespace norva
