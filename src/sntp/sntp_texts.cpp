/*
 * Turns the time client's outcomes into Russian text: reply faults, query failures, trust
 * failures, millisecond figures and the clock offset in words. Each count goes through Count,
 * which pairs a number with the word form PluralOf picks from its last two digits. Each duration
 * first goes through Microseconds, so all figures share one rounding. FailureText hands a rejected
 * reply to FaultText and a refusal to KissMeaning. The functions hold no state and can be called
 * in any order.
 */
#include "sntp/sntp_texts.h"

#include <cstdio>

namespace orv::sntp {
namespace {

// Used for names the user typed or the resolver was given, so even an odd or partly blank name
// stands apart from the sentence around it.
std::string Quoted(const std::string& text) { return "«" + text + "»"; }

// Rounded to whole microseconds, halves away from zero.
std::int64_t Microseconds(NtpDuration d) {
    const std::int64_t nanos = DurationToNanos(d);
    // Rounds the magnitude by adding half a microsecond, then restores the sign, so the rounding
    // is symmetric about zero: 1499 ns gives 1 µs, 1500 ns gives 2 µs and -1500 ns gives -2 µs.
    return nanos >= 0 ? (nanos + 500) / 1000 : -((-nanos + 500) / 1000);
}

std::string Count(std::int64_t n, const char* one, const char* few, const char* many) {
    // The number in digits, a space, then the word form for it: Count(3, "секунду", "секунды",
    // "секунд") gives "3 секунды".
    return std::to_string(n) + " " + PluralOf(n, one, few, many);
}

}  // namespace

const char* PluralOf(std::int64_t n, const char* one, const char* few, const char* many) {
    // The sign is dropped, so -21 takes the same word as 21, and only the last two digits matter:
    // 103 is judged as 3.
    const std::int64_t last_two = (n < 0 ? -n : n) % 100;
    const std::int64_t last = last_two % 10;
    // 11 to 14 take the many form whatever their last digit, so 12 gives many although 2 alone
    // would give few.
    if (last_two >= 11 && last_two <= 14) {
        return many;
    }
    // Checked only after the teens, so 21 and 101 take the one form while 111 does not.
    if (last == 1) {
        return one;
    }
    if (last >= 2 && last <= 4) {
        return few;
    }
    return many;
}

// Each fault names what failed and, where there is one, the offending value from the packet or the
// check; kNone gives an empty string.
std::string FaultText(const ReplyCheck& check) {
    const NtpPacket& p = check.packet;
    switch (check.fault) {
    case ReplyFault::kNone:
        return {};
    case ReplyFault::kShort:
        return "слишком короткий пакет (" + Count(static_cast<std::int64_t>(check.size), "байт", "байта", "байт") +
               " вместо 48)";
    case ReplyFault::kForeignSender:
        return "пакет пришёл с чужого адреса (" + check.sender.Text() + ")";
    case ReplyFault::kOriginMismatch:
        return "это ответ не на наш запрос (метка времени запроса не совпадает)";
    case ReplyFault::kBadVersion:
        return "неизвестная версия протокола (" + std::to_string(p.version) + ")";
    case ReplyFault::kWrongMode:
        return "неверный режим пакета (" + std::to_string(p.mode) + " вместо 4)";
    case ReplyFault::kKissOfDeath:
        return "отказ сервера (код " + check.kiss_code + ")";
    case ReplyFault::kUnsynchronized:
        return "часы сервера не синхронизированы";
    case ReplyFault::kBadStratum:
        return "недопустимый слой (stratum " + std::to_string(p.stratum) + ")";
    case ReplyFault::kZeroTransmit:
        return "нет времени отправки (нулевая метка)";
    case ReplyFault::kZeroReceive:
        return "нет времени приёма (нулевая метка)";
    case ReplyFault::kServerReversed:
        return "время отправки раньше времени приёма";
    }
    // Reached only for a value outside the enumerators handled above.
    return {};
}

std::string KissMeaning(const std::string& code) {
    if (code == "RATE") {
        return "слишком частые запросы";
    }
    if (code == "DENY") {
        return "доступ запрещён";
    }
    if (code == "RSTR") {
        return "доступ ограничен";
    }
    return {};
}

std::string FailureText(const QueryResult& result) {
    const std::string where = result.address.Text();
    switch (result.failure) {
    case QueryFailure::kNone:
        return {};
    case QueryFailure::kBadServerName: {
        // Blank means nothing but spaces and tabs; the flag starts true, so an empty server text
        // is blank too and asks for a server instead of quoting an empty name.
        bool blank = true;
        for (char c : result.server_text) {
            blank = blank && (c == ' ' || c == '\t');
        }
        if (blank) {
            return "Укажите сервер времени, например pool.ntp.org.";
        }
        return "Неверное имя сервера: " + Quoted(result.server_text) +
               ". Укажите имя или адрес, при необходимости с портом: pool.ntp.org, 192.0.2.1:123.";
    }
    case QueryFailure::kNotResolved:
        // Quotes the host as given, since no address exists to print when the name did not
        // resolve.
        return "Сервер " + Quoted(result.server.host) + " не найден: его имя не удалось разрешить.";
    case QueryFailure::kNetwork:
        return "Не удалось отправить запрос серверу " + where + ": сеть недоступна.";
    case QueryFailure::kNoAnswer:
        return "Сервер " + where + " не отвечает.";
    case QueryFailure::kRejected:
        // FaultText texts end without a full stop, so this sentence gets exactly one.
        return "Ответ сервера " + where + " отклонён: " + FaultText(result.rejected) + ".";
    case QueryFailure::kKissOfDeath: {
        const std::string meaning = KissMeaning(result.kiss_code);
        // A missing code reads "без кода"; a known code also gets its meaning after a colon, while
        // an unknown one shows only its letters.
        const std::string code = result.kiss_code.empty() ? "без кода" : "код " + result.kiss_code;
        return "Сервер " + where + " отказал в обслуживании (" + code + (meaning.empty() ? "" : ": " + meaning) +
               "). До перезапуска программы он больше не опрашивается.";
    }
    case QueryFailure::kCancelled:
        return "Запрос отменён.";
    }
    return {};
}

std::string TrustFailureText(const QueryResult& result, const TrustCheck& check) {
    const std::string where = result.address.Text();
    // Whole milliseconds, rounded: these figures are far from the limits.
    auto millis = [](NtpDuration d) { return std::to_string((Microseconds(d) + 500) / 1000) + " мс"; };
    switch (check.fault) {
    case TrustFault::kNone:
        return {};
    case TrustFault::kTooFewExchanges:
        return "От сервера " + where + " получен только " + Count(check.exchanges, "годный ответ", "годных ответа",
                                                                    "годных ответов") +
               ": этого мало, чтобы сверить ответы между собой и установить по ним часы.";
    case TrustFault::kDisagreeing:
        return "Ответы сервера " + where + " расходятся на " + millis(check.spread) + " (допустимо не больше " +
               millis(kMaxOffsetSpread) + "): им нельзя доверять.";
    case TrustFault::kTooFarFromReference:
        return "Сервер " + where + " не уверен в своём времени: его расстояние до эталонных часов " +
               millis(check.root_distance) + " (допустимо не больше " + millis(kMaxRootDistance) + ").";
    }
    return {};
}

std::string MillisecondsText(NtpDuration d) {
    std::int64_t micros = Microseconds(d);
    // Works on the magnitude and prints the sign separately, so -250 µs gives "-0,250 мс" and the
    // sign is not lost in a zero integer part; 1,234,567 µs gives "1234,567 мс".
    const bool negative = micros < 0;
    if (negative) {
        micros = -micros;
    }
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%s%lld,%03lld мс", negative ? "-" : "",
                  static_cast<long long>(micros / 1000), static_cast<long long>(micros % 1000));
    return buffer;
}

std::string SignedMillisecondsText(NtpDuration d) {
    // Only a positive rounded value gets "+": zero shows as "0,000 мс", and a negative value takes
    // its "-" from MillisecondsText.
    std::string text = Microseconds(d) > 0 ? "+" : "";
    text += MillisecondsText(d);
    return text;
}

std::string OffsetInWords(NtpDuration offset) {
    const std::int64_t micros = Microseconds(offset);
    const std::int64_t magnitude = micros < 0 ? -micros : micros;
    // Under half a millisecond either way counts as exact: 499 µs is exact, while 500 µs becomes
    // "1 миллисекунду".
    if (magnitude < 500) {
        return "ваши часы идут точно";
    }
    std::string amount;
    // Rounded to whole milliseconds; 999,600 µs rounds to 1000 ms and is therefore phrased in
    // seconds.
    const std::int64_t millis = (magnitude + 500) / 1000;
    if (millis < 1000) {
        amount = Count(millis, "миллисекунду", "миллисекунды", "миллисекунд");
    } else if (millis < 60000) {
        // Tenths of a second: a fraction takes "секунды".
        const std::int64_t tenths = (millis + 50) / 100;
        // For example, 2340 ms gives 23 tenths and reads "2,3 секунды", while 2960 ms gives 30
        // tenths and goes through Count as "3 секунды".
        if (tenths % 10 == 0) {
            amount = Count(tenths / 10, "секунду", "секунды", "секунд");
        } else {
            amount = std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " секунды";
        }
    } else {
        // Rounded to whole seconds, then split: 125,000 ms gives 125 s, that is 2 minutes and 5
        // seconds.
        const std::int64_t seconds = (millis + 500) / 1000;
        const std::int64_t days = seconds / 86400;
        const std::int64_t hours = seconds / 3600 % 24;
        const std::int64_t minutes = seconds / 60 % 60;
        const std::int64_t rest = seconds % 60;
        // Joins the parts with a single space and puts none before the first.
        auto add = [&amount](const std::string& part) { amount += (amount.empty() ? "" : " ") + part; };
        // The two largest parts: "3 дня 4 часа", "2 минуты 5 секунд".
        if (days > 0) {
            add(Count(days, "день", "дня", "дней"));
            // A zero lesser part is left out, so exactly two days reads "2 дня".
            if (hours > 0) add(Count(hours, "час", "часа", "часов"));
        } else if (hours > 0) {
            add(Count(hours, "час", "часа", "часов"));
            if (minutes > 0) add(Count(minutes, "минуту", "минуты", "минут"));
        } else {
            // Minutes are at least one here, because this branch only sees 60 seconds or more with
            // no whole hours.
            add(Count(minutes, "минуту", "минуты", "минут"));
            if (rest > 0) add(Count(rest, "секунду", "секунды", "секунд"));
        }
    }
    // Micros is never zero here, since the magnitude is at least 500. A positive offset means the
    // local clock is behind, and a negative one means it is ahead.
    return std::string(micros > 0 ? "ваши часы отстают на " : "ваши часы спешат на ") + amount;
}

}  // namespace orv::sntp
