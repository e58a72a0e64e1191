// The conversion request over arbitrary settings, names and contents: one
// message for every request, the outcome it reports, the input kept.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_util.h"
#include "request/request.h"
#include "tests/test_env.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace miravel;
  if (size < 5) return 0;
  const std::string& dir = fuzz::ScratchDir();
  std::string in = dir + "/in.csv", out = dir + "/out.csv", folder = dir + "/folder";
  ::mkdir(folder.c_str(), 0700);
  std::string_view contents(reinterpret_cast<const char*>(data) + 5, size - 5);
  fuzz::WriteFile(in, contents);
  ::unlink(out.c_str());

  const std::string inputs[] = {in, "", dir + "/missing.csv", folder, out, dir + "/./in.csv"};
  const std::string outputs[] = {out, "", in, folder, dir + "/none/x.csv", " "};
  Settings settings{data[0] % 4 - 1,        data[1] % 5 - 1,
                    data[2] % 4 - 1,        inputs[data[3] % 6],
                    outputs[(data[3] / 6) % 6], (data[4] & 1) != 0};
  testing::TestEnv env;
  env.FixDate({1997, 3, 9});
  testing::RecordingUi ui;
  Outcome outcome = OnExecute(settings, ui, env).outcome;

  FUZZ_CHECK(ui.shown.size() == 1);
  const Message& m = ui.shown[0];
  FUZZ_CHECK(m.outcome == outcome);
  FUZZ_CHECK(!m.text.empty() && !m.title.empty());
  FUZZ_CHECK(m.flags == kFlagsNone || m.flags == kFlagsExclamation);
  FUZZ_CHECK(m.beep == (outcome != Outcome::kConverted));
  FUZZ_CHECK((ui.after_mismatch == 1) == (outcome == Outcome::kHeaderMismatch));
  FUZZ_CHECK(fuzz::ReadFile(in) == contents);
  return 0;
}
