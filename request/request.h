// The conversion request: what one press of 実行 does. It reads the
// settings, checks them in a fixed order, test-opens both files, runs the
// converter that the dispatch table names and reports the outcome, all
// through a RequestUi.
#ifndef MIRAVEL_REQUEST_REQUEST_H_
#define MIRAVEL_REQUEST_REQUEST_H_

#include <cstdint>
#include <functional>

#include "convert/converter.h"
#include "convert/file.h"
#include "convert/stamp.h"
#include "request/request_ui.h"

namespace miravel {

// Process-wide: the two list selections of the latest request, and the
// count of records the latest converter wrote.
extern int g_nLinkSoft;
extern int g_nDataType;
extern std::int64_t g_nRecordCount;

using RunDateSource = std::function<CalendarDate()>;

// Today's date on the local clock.
CalendarDate LocalDate();

// What a request takes from its front end besides the UI.
struct RequestContext {
  RunDateSource run_date = LocalDate;
  FileSystem* files = &DefaultFileSystem();
};

Outcome OnExecute(RequestUi& ui, const RequestContext& context = {});

// Checks the input without converting it: the same settings checks (but
// those of the output), the input's test open and dispatch, then every
// record through the converter's header and record tests. Each malformed
// record goes to `report`; the summary is the one message shown.
Outcome OnCheck(RequestUi& ui, const std::function<void(const Problem&)>& report,
                const RequestContext& context = {});

}  // namespace miravel

#endif  // MIRAVEL_REQUEST_REQUEST_H_
