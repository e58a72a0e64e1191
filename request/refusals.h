// The combinations of link software and data type that the request's
// checks refuse before any file is opened, each with the message it shows.
// A combination that neither this table nor the converter table holds is
// not supported.
#ifndef MIRAVEL_REQUEST_REFUSALS_H_
#define MIRAVEL_REQUEST_REFUSALS_H_

#include "convert/choices.h"
#include "convert/converters.h"
#include "request/outcomes.h"

namespace miravel {

struct Refusal {
  LinkFormat link;
  DataType data_type;
  MessageId message;
};

inline constexpr Refusal kRefusals[] = {
    {LinkFormat::kZdtran, DataType::kAnniversary, MessageId::kZdtranAnniversary},
};

// The row that refuses the combination, or null.
constexpr const Refusal* FindRefusal(LinkFormat link, DataType type) {
  for (const Refusal& r : kRefusals) {
    if (r.link == link && r.data_type == type) return &r;
  }
  return nullptr;
}

namespace refusals_internal {
// A refused combination has no converter, which the refusal would hide.
constexpr bool NoneHasAConverter() {
  for (const Refusal& r : kRefusals) {
    for (const ConverterEntry& e : kConverters) {
      if (e.link == r.link && e.data_type == r.data_type) return false;
    }
  }
  return true;
}
static_assert(NoneHasAConverter(), "a refused combination with a converter");
}  // namespace refusals_internal

}  // namespace miravel

#endif  // MIRAVEL_REQUEST_REFUSALS_H_
