// How far a run has come, in the words every front shows it in: the
// dialogs' progress windows and the web page.
#ifndef MIRAVEL_REQUEST_PROGRESS_TEXT_H_
#define MIRAVEL_REQUEST_PROGRESS_TEXT_H_

#include <optional>
#include <string>

#include "convert/options.h"

namespace miravel {

struct ProgressText {
  std::string records;  // "1,234データ"
  std::string bytes;    // "12.3 MB / 295.0 MB 読み込み済み"
  int percent = -1;     // of the input read; -1 where its size is unknown
};

// None: nothing read yet.
ProgressText DescribeProgress(const std::optional<Progress>& progress);

}  // namespace miravel

#endif  // MIRAVEL_REQUEST_PROGRESS_TEXT_H_
