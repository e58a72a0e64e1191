// Owners of libical's handles, each freed by libical's own function, so
// that what a function makes is freed whichever way it leaves, until it
// hands the handle on (release()) to whatever takes it over.
#ifndef MIRAVEL_ICAL_HANDLES_H_
#define MIRAVEL_ICAL_HANDLES_H_

#include <libical/ical.h>

#include <memory>

namespace miravel::ical {

struct FreeComponent {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
struct FreeProperty {
  void operator()(icalproperty* p) const { icalproperty_free(p); }
};
struct FreeParameter {
  void operator()(icalparameter* p) const { icalparameter_free(p); }
};
struct FreeRecurIterator {
  void operator()(icalrecur_iterator* i) const { icalrecur_iterator_free(i); }
};
struct FreeZone {
  void operator()(icaltimezone* z) const { icaltimezone_free(z, 1); }
};
// A text libical made for its caller to free.
struct FreeText {
  void operator()(char* t) const { icalmemory_free_buffer(t); }
};

using ComponentPtr = std::unique_ptr<icalcomponent, FreeComponent>;
using PropertyPtr = std::unique_ptr<icalproperty, FreeProperty>;
using ParameterPtr = std::unique_ptr<icalparameter, FreeParameter>;
using RecurIteratorPtr = std::unique_ptr<icalrecur_iterator, FreeRecurIterator>;
using ZonePtr = std::unique_ptr<icaltimezone, FreeZone>;
using TextPtr = std::unique_ptr<char, FreeText>;

}  // namespace miravel::ical

#endif  // MIRAVEL_ICAL_HANDLES_H_
