/*
 * Turns a tagged Variant into wide text by switching on its type tag and reading the integer, real
 * or text member that tag uses. Integers are cut to their type's width before printing, and reals
 * print with %f. Currency is a count of ten-thousandths, printed with trailing zeros dropped and
 * the current C locale's decimal point. Dates go through a civil-calendar conversion into
 * month/day/year hour:minute. Any type without a case gives empty text.
 */
#include "automation/variant_text.h"

#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace automation {

namespace {

// Each field starts at -1, so a date out of range prints every field as -1 padded to its width.
struct CalendarFields {
  int year = -1;
  int month = -1;
  int day = -1;
  int hour = -1;
  int minute = -1;
};

// Day 0 of an OLE date is 30 December 1899; the fraction is the time of day, counted forwards
// also for dates before day 0. Times are rounded to the nearest second, as the platform does.
bool OleDateToFields(double date, CalendarFields& fields) {
  constexpr double kFirstDay = -657434.0;  // 1 January 100
  constexpr double kLastDay = 2958466.0;   // 1 January 10000
  if (!(date >= kFirstDay && date < kLastDay))
    return false;
  // The whole days and the fraction are split apart and the fraction's magnitude is used: -1.25
  // gives day -1 (29 December 1899) and 0.25 of a day, 21600 seconds, so 06:00.
  double wholeDays = std::trunc(date);
  auto seconds = static_cast<std::int64_t>(std::llround(std::fabs(date - wholeDays) * 86400.0));
  auto days = static_cast<std::int64_t>(wholeDays);
  // Rounding can reach a full day: a fraction of 0.9999999 rounds to 86400 seconds, which becomes
  // 00:00 of the next day.
  if (seconds >= 86400) {
    seconds -= 86400;
    ++days;
  }
  constexpr std::int64_t kUnixEpoch = 25569;  // the OLE day of 1 January 1970
  // std::chrono counts days from 1970, so the OLE day is shifted by the epoch before the civil
  // conversion.
  const std::chrono::year_month_day civil{
      std::chrono::sys_days{std::chrono::days{days - kUnixEpoch}}};
  fields.year = static_cast<int>(civil.year());
  fields.month = static_cast<int>(static_cast<unsigned>(civil.month()));
  fields.day = static_cast<int>(static_cast<unsigned>(civil.day()));
  fields.hour = static_cast<int>(seconds / 3600);
  fields.minute = static_cast<int>(seconds / 60 % 60);
  return true;
}

std::wstring Widen(const std::string& text) {
  return std::wstring(text.begin(), text.end());  // printf output of numbers is ASCII
}

std::wstring FloatText(double value) {
  char text[400];  // "%f" of the largest double needs 317 characters
  std::snprintf(text, sizeof text, "%f", value);
  return Widen(text);
}

// The number without trailing zeros and with the locale's decimal separator.
std::wstring CurrencyText(std::int64_t tenThousandths) {
  bool negative = tenThousandths < 0;
  // The negation is done in unsigned arithmetic, so the most negative int64 value still gives its
  // correct magnitude.
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(tenThousandths)
                                     : static_cast<std::uint64_t>(tenThousandths);
  std::wstring text = negative ? L"-" : L"";
  text += std::to_wstring(magnitude / 10000);
  std::uint64_t fraction = magnitude % 10000;
  if (fraction != 0) {
    // Adding 10000 keeps the leading zeros: fraction 50 becomes "10050", then "0050", then "005"
    // after trimming, so 10050 prints as 1.005; 12300 prints as 1.23.
    std::wstring digits = std::to_wstring(fraction + 10000).substr(1);
    digits.erase(digits.find_last_not_of(L'0') + 1);
    const char* point = std::localeconv()->decimal_point;
    // Falls back to "." when the locale gives no separator or an empty one.
    text += Widen(point != nullptr && *point != '\0' ? point : ".");
    text += digits;
  }
  return text;
}

}  // namespace

std::wstring VariantToText(const Variant& value) {
  wchar_t buffer[64];
  switch (value.type) {
    case VarType::I2:
    case VarType::Bool:
      // Only the low 16 bits count, so an integer of 65535 prints as -1.
      std::swprintf(buffer, 64, L"%d", static_cast<int>(static_cast<std::int16_t>(value.integer)));
      return buffer;
    case VarType::I4:
      std::swprintf(buffer, 64, L"%d", static_cast<int>(static_cast<std::int32_t>(value.integer)));
      return buffer;
    case VarType::UI1:
      std::swprintf(buffer, 64, L"%0d", static_cast<int>(static_cast<std::uint8_t>(value.integer)));
      return buffer;
    case VarType::R4:
      // Rounded through float first, so the output shows the float's value rather than any extra
      // double digits.
      return FloatText(static_cast<double>(static_cast<float>(value.real)));
    case VarType::R8:
      return FloatText(value.real);
    case VarType::Currency:
      return CurrencyText(value.integer);
    case VarType::Date: {
      CalendarFields fields;
      if (!OleDateToFields(value.real, fields))
        fields = CalendarFields{};
      std::swprintf(buffer, 64, L"%02d/%02d/%04d %02d:%02d", fields.month, fields.day, fields.year,
                    fields.hour, fields.minute);
      return buffer;
    }
    case VarType::String:
      return value.text;
    default:
      return {};
  }
}

}  // namespace automation
