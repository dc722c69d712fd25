#!/usr/bin/env python3
"""Writes the production calendar's table (src/prodcal/ru-production-calendar.txt)
from a CSV of the decrees' facts: "ДД.ММ.ГГГГ;kind;name or note" per line,
kinds off / short / work / decree / decree-short, '#' comments.

    python3 tools/prodcal-from-csv.py data.csv > src/prodcal/ru-production-calendar.txt

The table is the source the programs are built from; this script only made
its first version and can take a new year from such a CSV. The table's
header (the format and how to add a year) is written here too.

A day off on a Saturday or Sunday noted as a moved day off is a plain
weekend day (a day off cannot be moved onto a day that is off anyway): the
table has no line for it, and a comment in its year says which was left out.
Anything else the table's reader would refuse stops the script.
"""
import datetime
import re
import sys

HEADER = """\
# Производственный календарь России: встроенная таблица программы Orvanta.
#
# Текст в UTF-8. Пустые строки и строки, которые начинаются с «#», —
# комментарии. Каждый год начинается строкой
#
#   год ГГГГ
#
# и дальше по строке на каждый день этого года, который отличается от
# обычного правила «с понедельника по пятницу рабочие дни по 8 часов, суббота
# и воскресенье выходные»:
#
#   ДД.ММ вид [пояснение]
#
# Вид дня — одно из слов (строчными буквами):
#
#   праздник Название    нерабочий праздничный день (ст. 112 ТК РФ), в любой
#                        день недели; название обязательно
#   перенос              выходной день, перенесённый на этот будний день;
#   перенос с ДД.ММ.ГГГГ с какой субботы или с какого воскресенья
#   рабочий              суббота или воскресенье, объявленные рабочим днём
#   короткий             рабочий день на час короче, накануне праздника
#                        (ст. 95 ТК РФ); в субботу или воскресенье — ещё и
#                        объявленный рабочим днём
#   указ [пояснение]     нерабочий день с сохранением заработной платы по
#                        указу Президента (2020, 2021). Это не выходной по
#                        Трудовому кодексу: в будний день норма рабочего
#                        времени считает его рабочим днём (8 часов); в субботу
#                        или воскресенье он остаётся выходным
#   указ-короткий [пояснение]  то же накануне праздника, только в будний
#                        день: в норме — рабочий день на час короче
#
# Дни года можно писать в любом порядке, но каждый не больше одного раза.
# Год в таблице описан целиком: для него программа берёт только эти строки и
# дни недели. Годы, которых в таблице нет, программа считает по постоянным
# правилам ТК РФ: 1–8 января, 23 февраля, 8 марта, 1 и 9 мая, 12 июня и
# 4 ноября — праздники; праздник (кроме январских), пришедшийся на субботу
# или воскресенье, переносит выходной на следующий рабочий день; рабочий день
# накануне праздника на час короче. Переносы выходных, которые каждый год
# решает Правительство, известны только из таблицы.
#
# Как добавить год: когда вышло постановление Правительства о переносе
# выходных, допишите строку «год ГГГГ» и под ней все праздники года (все
# 1–8 января и остальные из ст. 112 ТК РФ), перенесённые выходные, рабочие
# субботы и воскресенья и сокращённые дни — как в годах ниже. Без пересборки
# программы то же можно положить в файл production-calendar.txt (UTF-8, тот
# же вид) рядом с Orvanta.exe: каждый год из этого файла заменяет год
# встроенной таблицы, а годы, которых в ней нет, добавляются. В файле с
# ошибкой программа покажет номер строки и что не так и будет считать по
# встроенной таблице.
#
# Источник: постановления Правительства РФ о переносе выходных дней на
# 2013–2027 годы, ст. 95 и 112 ТК РФ, указы Президента 2020–2021 годов о
# нерабочих днях. 2027 год — по постановлению, опубликованному в сентябре
# 2026 года: сверьте его с постановлением, прежде чем на него полагаться.
"""

WEEKDAYS = ["понедельник", "вторник", "среда", "четверг", "пятница", "суббота", "воскресенье"]
FROM = re.compile(r"^перенесён с (\d\d\.\d\d\.\d{4})$")


def main(path):
    years = {}
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            date_text, kind, note = (line.split(";", 2) + ["", ""])[:3]
            date = datetime.datetime.strptime(date_text, "%d.%m.%Y").date()
            weekend = date.weekday() >= 5
            day = date.strftime("%d.%m")
            block = years.setdefault(date.year, [])
            if kind == "off":
                moved = FROM.match(note)
                if moved or note == "перенесённый выходной":
                    if weekend:
                        block.append(f"# {date_text} ({WEEKDAYS[date.weekday()]}) отмечен в данных как "
                                     "перенесённый выходной, но это и так выходной: строки для него нет.")
                        continue
                    block.append(f"{day} перенос" + (f" с {moved.group(1)}" if moved else ""))
                else:
                    if not note:
                        sys.exit(f"{path}:{number}: a holiday without its name")
                    block.append(f"{day} праздник {note}")
            elif kind == "short":
                block.append(f"{day} короткий")
            elif kind == "work":
                if not weekend:
                    sys.exit(f"{path}:{number}: a working day made of a weekday")
                block.append(f"{day} рабочий")
            elif kind in ("decree", "decree-short"):
                word = "указ" if kind == "decree" else "указ-короткий"
                block.append(f"{day} {word}" + (f" {note}" if note else ""))
            else:
                sys.exit(f"{path}:{number}: unknown kind {kind!r}")

    out = [HEADER]
    for year in sorted(years):
        out.append(f"\nгод {year}\n")
        out.extend(line + "\n" for line in years[year])
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: python3 tools/prodcal-from-csv.py data.csv > src/prodcal/ru-production-calendar.txt")
    main(sys.argv[1])
