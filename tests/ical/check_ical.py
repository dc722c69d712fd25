#!/usr/bin/env python3
"""Our iCalendar files against another reader, Python's icalendar (Debian's
python3-icalendar), and files that reader writes against ours.

    check_ical.py <ical_sample program> <work folder>

1. `ical_sample export` writes exports of sets of notes with the notes as
   given beside them (JSON). Each export must be lines of at most 75 octets
   ending in CR LF, folded with a space before whole UTF-8 characters, and
   icalendar must read from it one all-day event per note, in order: its
   date and the next day (or a one-day DURATION), its text, a UID of its
   date, unique in the file, the time stamp given, a yearly RRULE exactly for
   yearly notes (expanded by dateutil: every year on the date, 28 February
   for 29 February in common years) and one DISPLAY alarm with the note's
   text that many days before for notes with a reminder.
2. icalendar writes calendars the way it writes them (its own folding,
   escapes, TZID and UTC times, alarms, RDATE lists), and `ical_sample
   import` must read from them the notes they hold.
"""
import datetime
import json
import subprocess
import sys
from pathlib import Path

import icalendar
from dateutil import rrule

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def physical_lines(data, name):
    """The export's physical lines; checks the line breaks and the folds."""
    check(data.endswith(b"\r\n"), f"{name}: the file does not end in CR LF")
    lines = data.split(b"\r\n")[:-1]
    for number, line in enumerate(lines, 1):
        where = f"{name} line {number}"
        check(b"\r" not in line and b"\n" not in line, f"{where}: a CR or LF alone")
        check(len(line) <= 75, f"{where}: {len(line)} octets")
        try:
            line.decode("utf-8")
        except UnicodeDecodeError:
            failures.append(f"{where}: not whole UTF-8 characters (a fold inside one?)")
        if line.startswith(b" "):
            check(number > 1 and len(line) > 1, f"{where}: an empty continuation")
    return lines


def unfolded_text(text):
    return text.replace("\r\n", "\n").replace("\r", "\n")


def check_export(folder, name):
    data = (folder / f"{name}.ics").read_bytes()
    given = json.loads((folder / f"{name}.json").read_text(encoding="utf-8"))
    physical_lines(data, name)
    calendar = icalendar.Calendar.from_ical(data)
    check(str(calendar.get("VERSION")) == "2.0", f"{name}: VERSION {calendar.get('VERSION')!r}")
    check(str(calendar.get("PRODID")) == "-//Orvanta//Orvanta notes//RU", f"{name}: PRODID")
    events = [c for c in calendar.subcomponents if c.name == "VEVENT"]
    notes = given["notes"]
    if not check(len(events) == len(notes), f"{name}: {len(events)} events for {len(notes)} notes"):
        return
    stamp = datetime.datetime(2026, 12, 1, 9, 30, 15, tzinfo=datetime.timezone.utc)
    uids = set()
    for index, (event, note) in enumerate(zip(events, notes), 1):
        where = f"{name} event {index}"
        date = datetime.date.fromisoformat(note["date"])
        start = event.get("DTSTART").dt
        check(type(start) is datetime.date and start == date, f"{where}: DTSTART {start!r}, not {date}")
        if date == datetime.date(9999, 12, 31):
            check(event.get("DTEND") is None, f"{where}: DTEND past the year 9999")
            check(event.get("DURATION").dt == datetime.timedelta(days=1), f"{where}: DURATION")
        else:
            end = event.get("DTEND").dt
            check(type(end) is datetime.date and end == date + datetime.timedelta(days=1), f"{where}: DTEND {end!r}")
        text = unfolded_text(note["text"])
        check(str(event.get("SUMMARY")) == text, f"{where}: SUMMARY {str(event.get('SUMMARY'))!r}, not {text!r}")
        uid = str(event.get("UID"))
        check(uid.startswith(f"{date.year:04d}{date.month:02d}{date.day:02d}") and uid.endswith("@orvanta.notes"),
              f"{where}: UID {uid}")
        check(uid not in uids, f"{where}: UID {uid} twice")
        uids.add(uid)
        check(event.get("DTSTAMP").dt == stamp, f"{where}: DTSTAMP {event.get('DTSTAMP').dt!r}")

        rule = event.get("RRULE")
        if note["yearly"]:
            if check(rule is not None and rule.get("FREQ") == ["YEARLY"], f"{where}: no yearly RRULE"):
                check_yearly(where, rule, date)
        else:
            check(rule is None, f"{where}: an RRULE for a note of one day")

        alarms = [c for c in event.subcomponents if c.name == "VALARM"]
        if note["remind"] is None:
            check(not alarms, f"{where}: an alarm for a note without a reminder")
        elif check(len(alarms) == 1, f"{where}: {len(alarms)} alarms"):
            alarm = alarms[0]
            check(str(alarm.get("ACTION")) == "DISPLAY", f"{where}: ACTION {alarm.get('ACTION')}")
            check(str(alarm.get("DESCRIPTION")) == text, f"{where}: alarm DESCRIPTION")
            trigger = alarm.get("TRIGGER").dt
            check(trigger == -datetime.timedelta(days=note["remind"]),
                  f"{where}: TRIGGER {trigger!r}, not {note['remind']} days before")


def check_yearly(where, rule, date):
    """The rule expanded by dateutil: every year on the date, the last day of
    February for 29 February."""
    if date.year > 9990:
        return  # no later years to look at
    first = datetime.datetime(date.year, date.month, date.day)
    expanded = rrule.rrulestr(rule.to_ical().decode("ascii"), dtstart=first)
    occurrences = expanded.between(first, datetime.datetime(date.year + 9, 12, 31), inc=True)
    years = [o.year for o in occurrences]
    check(years == list(range(date.year, date.year + 10)),
          f"{where}: the rule gives the years {years}")
    for o in occurrences:
        if (date.month, date.day) == (2, 29):
            leap = o.year % 4 == 0 and (o.year % 100 != 0 or o.year % 400 == 0)
            check((o.month, o.day) == ((2, 29) if leap else (2, 28)), f"{where}: the rule gives {o.date()}")
        else:
            check((o.month, o.day) == (date.month, date.day), f"{where}: the rule gives {o.date()}")


# ------------------------------------------------------- files icalendar writes

def written_by_icalendar():
    """A calendar icalendar writes, the notes ours must read from it and what
    it must leave out (UTC times taken as Moscow time, UTC+3)."""
    calendar = icalendar.Calendar()
    calendar.add("prodid", "-//Python icalendar//check_ical//RU")
    calendar.add("version", "2.0")
    expected_notes = []
    expected_left_out = []

    def event(summary, start, **more):
        e = icalendar.Event()
        e.add("uid", f"{len(calendar.subcomponents)}@check_ical")
        e.add("dtstamp", datetime.datetime(2026, 12, 1, tzinfo=datetime.timezone.utc))
        e.add("summary", summary)
        if start is not None:
            params = more.pop("start_params", None)
            e.add("dtstart", start, parameters=params) if params else e.add("dtstart", start)
        for key, value in more.items():
            if key == "alarms":
                for trigger in value:
                    alarm = icalendar.Alarm()
                    alarm.add("action", "DISPLAY")
                    alarm.add("description", "Напоминание")
                    alarm.add("trigger", trigger)
                    e.add_component(alarm)
            else:
                e.add(key, value)
        calendar.add_component(e)

    birthday = "День рождения бабушки Евдокии Тимофеевны — не забыть торт, цветы и открытку; позвонить заранее"
    event(birthday, datetime.date(1950, 12, 13), rrule={"freq": "yearly"},
          alarms=[datetime.timedelta(days=-2)])
    expected_notes.append({"date": "1950-12-13", "text": birthday, "yearly": True, "remind": 2})

    moscow = datetime.timezone(datetime.timedelta(hours=3))
    try:
        import pytz  # Debian's python3-tz, which python3-icalendar brings
        moscow = pytz.timezone("Europe/Moscow")
        late = moscow.localize(datetime.datetime(2026, 12, 16, 23, 30))
        moscow_tzid = "Europe/Moscow"
    except ImportError:
        late = datetime.datetime(2026, 12, 16, 23, 30, tzinfo=moscow)
        moscow_tzid = None
    event("Поезд в 23:30 (TZID)", late, alarms=[datetime.timedelta(hours=-1)])
    expected_notes.append({"date": "2026-12-16", "text": "Поезд в 23:30 (TZID)", "yearly": False, "remind": 0})
    if moscow_tzid:
        # A zone named by a TZID the file does not define: the date as written, said once.
        expected_left_out.append(f"часовой пояс «{moscow_tzid}» не описан в файле и неизвестен системе: "
                                 "время в нём взято как записано")

    # A zone the file defines, as icalendar writes its parts: 23:00 in New York
    # on 13 December is 07:00 on the 14th in Moscow.
    zone = icalendar.Timezone()
    zone.add("tzid", "America/New_York")
    for kind, start, offsets, month, day in ((icalendar.TimezoneDaylight, datetime.datetime(2007, 3, 11, 2), (-5, -4),
                                              3, "2SU"),
                                             (icalendar.TimezoneStandard, datetime.datetime(2007, 11, 4, 2), (-4, -5),
                                              11, "1SU")):
        part = kind()
        part.add("dtstart", start)
        part.add("tzoffsetfrom", datetime.timedelta(hours=offsets[0]))
        part.add("tzoffsetto", datetime.timedelta(hours=offsets[1]))
        part.add("rrule", {"freq": "yearly", "bymonth": month, "byday": day})
        zone.add_component(part)
    calendar.add_component(zone)
    new_york = datetime.datetime(2026, 12, 13, 23, 0)
    event("Звонок в Нью-Йорк", new_york, start_params={"TZID": "America/New_York"})
    expected_notes.append({"date": "2026-12-14", "text": "Звонок в Нью-Йорк", "yearly": False, "remind": None})

    event("Floating, late evening", datetime.datetime(2026, 12, 17, 23, 59, 59))
    expected_notes.append({"date": "2026-12-17", "text": "Floating, late evening", "yearly": False, "remind": None})

    event("UTC 21:30 is half past midnight in Moscow",
          datetime.datetime(2026, 12, 20, 21, 30, tzinfo=datetime.timezone.utc),
          alarms=[datetime.timedelta(hours=-1)])
    # The alarm rings at 23:30 the evening before in Moscow: a day before.
    expected_notes.append({"date": "2026-12-21", "text": "UTC 21:30 is half past midnight in Moscow",
                           "yearly": False, "remind": 1})

    special = "a;b,c\\d: «кавычки»\nвторая строка"
    event(special, datetime.date(2027, 1, 5), alarms=[datetime.timedelta(hours=-1), datetime.timedelta(weeks=-1)])
    expected_notes.append({"date": "2027-01-05", "text": special.replace("\n", " "), "yearly": False, "remind": 7})

    event("Weekly meeting", datetime.date(2027, 1, 11), rrule={"freq": "weekly", "byday": "MO"},
          rdate=[datetime.date(2027, 1, 20), datetime.date(2027, 1, 21)])
    for day in ("2027-01-11", "2027-01-20", "2027-01-21"):
        expected_notes.append({"date": day, "text": "Weekly meeting", "yearly": False, "remind": None})
    expected_left_out.append("повторения не перенесены, добавлена только первая дата (RRULE:FREQ=WEEKLY;BYDAY=MO)")

    event("Торт \U0001F382", datetime.date(2027, 2, 1))
    expected_left_out.append("описание содержит символы, которые нельзя сохранить в файле заметок")

    event("Без даты", None)
    expected_left_out.append("нет даты начала (DTSTART)")

    return calendar.to_ical(), expected_notes, expected_left_out


def check_import(program, folder):
    data, expected_notes, expected_left_out = written_by_icalendar()
    path = folder / "written_by_icalendar.ics"
    path.write_bytes(data)
    folds = [line for line in data.split(b"\r\n") if line.startswith(b" ")]
    check(folds, "icalendar folded no line: the long summary should have been folded")
    result = json.loads(subprocess.run([program, "import", str(path)], check=True, capture_output=True).stdout)
    check(result["is_icalendar"], f"written by icalendar: not read: {result['error']}")
    for index, (got, want) in enumerate(zip(result["notes"], expected_notes), 1):
        check(got == want, f"written by icalendar, note {index}: {got} instead of {want}")
    check(len(result["notes"]) == len(expected_notes),
          f"written by icalendar: {len(result['notes'])} notes, not {len(expected_notes)}")
    whys = [item["why"] for item in result["left_out"]]
    check(whys == expected_left_out, f"written by icalendar: left out {whys}, not {expected_left_out}")


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    program, folder = sys.argv[1], Path(sys.argv[2])
    folder.mkdir(parents=True, exist_ok=True)
    subprocess.run([program, "export", str(folder)], check=True)
    names = sorted(p.stem for p in folder.glob("*.json"))
    check(names, "no exports written")
    for name in names:
        check_export(folder, name)
    check_import(program, folder)
    print(f"icalendar {icalendar.__version__}: {len(names)} exports and one file of its own checked")
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
