// How the records' marks are told: secret or not, done or not, which row
// of the priority table, a date there or not. The converters and the
// iCalendar export read them the same way, through these.
#ifndef MIRAVEL_CONVERT_MARKS_H_
#define MIRAVEL_CONVERT_MARKS_H_

#include <string_view>

#include "convert/fields.h"
#include "convert/formats.h"

namespace miravel {

// A Zaurus schedule entry or action-list item: any mark but a space.
inline bool ZaurusSecret(const Record& r) { return r.line()[kZaurusSecretByte] != ' '; }
// A Zaurus anniversary: only an upper-case Y.
inline bool ZaurusAnniversarySecret(const Record& r) { return r.line()[kZaurusSecretByte] == 'Y'; }
inline bool ZdtranSecret(const Record& r) { return r.line()[kZdtranSecretByte] != ' '; }
// An Organizer 97 schedule entry or ToDo item: any flag but 0.
inline bool OrganizerSecret(const Record& r) { return r.line()[kOrganizerSecretByte] != '0'; }
// An Organizer 97 anniversary: only a 1.
inline bool OrganizerAnniversarySecret(const Record& r) {
  return r.line()[kOrganizerSecretByte] == '1';
}

// A Zaurus action-list item whose check mark is Y.
bool ZaurusDone(const Record& r);
// An Organizer 97 ToDo item whose 状況 is "終了".
bool OrganizerDone(const Record& r);

// The rows of the priority table, from 0: 緊急 / 優先順位 1 to Ｃ / なし.
inline constexpr int kPriorityRows = 4;
// The row a 重要度 or 優先順位 field matches; a later row that matches
// wins, and a word that matches no row gets the last one.
int ZaurusPriorityRow(std::string_view field);
int OrganizerPriorityRow(std::string_view field);
std::string_view ZaurusPriority(int row);
std::string_view OrganizerPriority(int row);
// "終了" as the Organizer writes it.
std::string_view OrganizerDoneWord();

// A Zaurus action-list date of one byte or none is no date.
inline bool ZaurusHasDate(std::string_view date) { return date.size() >= 2; }
// An Organizer stamp whose year begins with 0 (or that has no byte 1) is
// no date, "0002-02-02 02:02:02.000000000" among them.
inline bool OrganizerHasDate(std::string_view stamp) { return ByteAt(stamp, 1) != '0'; }
inline constexpr std::string_view kOrganizerNoDate = "\"0002-02-02 02:02:02.000000000\"";

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_MARKS_H_
