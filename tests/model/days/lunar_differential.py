"""Holds Norva's lunar calendar against python3-lunardate, an independent
implementation with the published calendar's tables: every lunar month of
1901 to 2099 (its number, leap flag and length), the Gregorian dates of days
1, 15, 29 and 30 of each (a day 30 that does not exist must be refused by
both), and the next occurrences of a table of birthdays over 30 years, day
for day.

Norva reckons the months from precise new moons and solar terms; in the
lunar years of CALENDAR_DEVIATIONS the published calendar starts a month a
day away from the day of its new moon (docs/LUNAR.md). Those years must
differ, and no other: a difference elsewhere, or a listed year that comes
out right, fails the test so that the list and the document are brought up
to date. Dates in those years are counted apart.

Usage: lunar_differential.py LUNAR_DATES_PROGRAM"""

import datetime
import subprocess
import sys

import lunardate

FIRST_YEAR, LAST_YEAR = 1901, 2099
CALENDAR_DEVIATIONS = {1906, 1933, 1954, 1956, 1978}
ONE_DAY = datetime.timedelta(days=1)


def months_of(year):
    """(month, days, leap) of each month of the year, in order."""
    info = lunardate.yearInfos[year - 1900]
    return list(lunardate.LunarDate._enumMonth(info))


def gregorian(year, month, leap, day):
    try:
        return lunardate.LunarDate(year, month, day, leap).toSolarDate().isoformat()
    except ValueError:
        return "invalid"


def occurrence_in(year, month, leap, day):
    """The birthday's day in a lunar year by the rules Norva states."""
    months = months_of(year)
    in_leap = leap and any(m == month and l for m, _, l in months)
    days = next(d for m, d, l in months if m == month and bool(l) == in_leap)
    return lunardate.LunarDate(year, month, min(day, days), in_leap).toSolarDate()


def month_sequence(year, month, leap):
    """Every lunar month from the given one on, as (year, month, days, leap)."""
    started = False
    for y in range(year, LAST_YEAR + 1):
        for m, d, l in months_of(y):
            started = started or (y == year and m == month and bool(l) == leap)
            if started:
                yield y, m, d, bool(l)


# Ordinary, leap-month and day-30 birthdays; the first year is the birth.
BIRTHDAYS = [
    (1950, 8, False, 15),
    (1963, 1, False, 1),
    (1990, 5, True, 10),  # 1990 has a leap fifth month
    (2020, 4, True, 1),  # 2020 has a leap fourth month
    (2023, 2, True, 29),  # the last day of 2023's leap second month
    (1984, 12, False, 30),  # a 30th that many years lack
    (2001, 10, False, 30),
]
YEARS = range(2025, 2025 + 30)


def main():
    questions, expected, deviating = [], [], []

    def ask(question, answer, *lunar_years):
        questions.append(question)
        expected.append(answer)
        deviating.append(any(year in CALENDAR_DEVIATIONS for year in lunar_years))

    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        ask(f"months {year}",
            " ".join(f"{'L' if l else ''}{m}:{d}" for m, d, l in months_of(year)), year)
        for month, _, leap in months_of(year):
            for day in (1, 15, 29, 30):
                ask(f"gregorian {year} {month} {int(leap)} {day}",
                    gregorian(year, month, leap, day), year)

    for year, month, leap, day in BIRTHDAYS:
        start = f"{year} {month} {int(leap)} {day}"
        for lunar_year in YEARS:
            date = occurrence_in(lunar_year, month, leap, day)
            after = occurrence_in(lunar_year + 1, month, leap, day)
            # On the day itself, and from the next day on the next year's.
            ask(f"next {start} year 1 {date.isoformat()}", date.isoformat(), lunar_year)
            ask(f"next {start} year 1 {(date + ONE_DAY).isoformat()}", after.isoformat(),
                lunar_year, lunar_year + 1)
        # Monthly, through the same 30 years' months.
        for y, m, d, l in month_sequence(year, month, leap):
            if y in YEARS:
                date = lunardate.LunarDate(y, m, min(day, d), l).toSolarDate()
                ask(f"next {start} month 1 {date.isoformat()}", date.isoformat(), y)

    program = subprocess.run([sys.argv[1]], input="\n".join(questions) + "\n",
                             capture_output=True, text=True, check=True)
    answers = program.stdout.splitlines()
    if len(answers) != len(questions):
        sys.exit(f"asked {len(questions)} questions, got {len(answers)} answers")
    compared = [(q, e, a) for q, e, a, d in zip(questions, expected, answers, deviating) if not d]
    wrong = [(q, e, a) for q, e, a in compared if e != a]
    dates = sum(1 for q, _, _ in compared if not q.startswith("months"))
    set_apart = sum(1 for q, d in zip(questions, deviating) if d and not q.startswith("months"))
    print(f"compared day for day: the months of {len(compared) - dates} lunar years and "
          f"{dates} dates; {set_apart} dates in the {len(CALENDAR_DEVIATIONS)} years where the "
          f"published calendar deviates set apart")
    for question, want, got in wrong[:20]:
        print(f"{question}: lunardate {want}, Norva {got}")
    months_right = {int(q.split()[1]) for q, e, a, d in zip(questions, expected, answers, deviating)
                    if d and q.startswith("months") and e == a}
    if months_right:
        print(f"Norva now agrees in {sorted(months_right)}: take them off CALENDAR_DEVIATIONS")
    if wrong or months_right:
        sys.exit(f"{len(wrong)} of {len(compared)} disagree")


if __name__ == "__main__":
    main()
