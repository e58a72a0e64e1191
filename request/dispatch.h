// The dispatch table: the one place that ties a link software, a mode and a
// data type to the converter that serves them.
#ifndef MIRAVEL_REQUEST_DISPATCH_H_
#define MIRAVEL_REQUEST_DISPATCH_H_

#include "convert/converter.h"

namespace miravel {

// The converter for the combination, or null when none serves it (ZDTRAN
// action lists). For link software and mode, 0 is told apart from every
// other value.
const Converter* FindConverter(int link_soft, int mode, int data_type);

}  // namespace miravel

#endif  // MIRAVEL_REQUEST_DISPATCH_H_
