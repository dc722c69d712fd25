// The time client's results in Russian words, for the window and for tests.
#pragma once

#include <cstdint>
#include <string>

#include "sntp/answer_trust.h"
#include "sntp/ntp_packet.h"
#include "sntp/sntp_client.h"

namespace orv::sntp {

// Why a reply was not used: "слишком короткий пакет (12 байт вместо 48)".
std::string FaultText(const ReplyCheck& check);

// What a known kiss code means ("слишком частые запросы" for RATE); empty
// for other codes.
std::string KissMeaning(const std::string& code);

// One sentence for a failed query, ending with a full stop.
std::string FailureText(const QueryResult& result);

// Why an answer is not good enough to set the clock by, one sentence
// ending with a full stop: "Ответы сервера 192.0.2.1:123 расходятся на
// 250 мс (допустимо не больше 100 мс): им нельзя доверять." Empty when the
// check passed.
std::string TrustFailureText(const QueryResult& result, const TrustCheck& check);

// Milliseconds with three decimals and a comma: "+1234,567 мс",
// "-0,250 мс", "0,000 мс" (rounded to the microsecond).
std::string SignedMillisecondsText(NtpDuration d);
std::string MillisecondsText(NtpDuration d);

// The offset in words: "ваши часы отстают на 2 минуты 5 секунд" for a
// positive offset (the server is ahead), "ваши часы спешат на 250
// миллисекунд" for a negative one, "ваши часы идут точно" under half a
// millisecond.
std::string OffsetInWords(NtpDuration offset);

// The word for a count: one ("секунду"), few ("секунды", 2..4) or many
// ("секунд", 0, 5..20), by the last two digits.
const char* PluralOf(std::int64_t n, const char* one, const char* few, const char* many);

}  // namespace orv::sntp
