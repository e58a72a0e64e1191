// The conversion request over arbitrary settings, names and contents: one
// message for every request, the outcome it reports, the input kept.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_util.h"
#include "request/request.h"

namespace {

using namespace miravel;

class RecordingUi : public RequestUi {
 public:
  RecordingUi(DialogFields fields, int link, int type)
      : fields_(std::move(fields)), link_(link), type_(type) {}
  DialogFields ReadFields() override { return fields_; }
  void WriteFields(const DialogFields& f) override { fields_ = f; }
  int LinkSoftSelection() override { return link_; }
  int DataTypeSelection() override { return type_; }
  void ShowMessage(const Message& m) override { shown.push_back(m); }
  void FocusInputField() override { ++focus_moves; }
  const DialogFields& fields() const { return fields_; }

  std::vector<Message> shown;
  int focus_moves = 0;

 private:
  DialogFields fields_;
  int link_, type_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const std::string& dir = fuzz::ScratchDir();
  std::string in = dir + "/in.csv", out = dir + "/out.csv", folder = dir + "/folder";
  ::mkdir(folder.c_str(), 0700);
  std::string_view contents(reinterpret_cast<const char*>(data) + 5, size - 5);
  fuzz::WriteFile(in, contents);
  ::unlink(out.c_str());

  const std::string inputs[] = {in, "", dir + "/missing.csv", folder, out, dir + "/./in.csv"};
  const std::string outputs[] = {out, "", in, folder, dir + "/none/x.csv", " "};
  DialogFields fields{data[2] % 4 - 1, inputs[data[3] % 6], outputs[(data[3] / 6) % 6],
                      data[4] & 1};
  RecordingUi ui(fields, data[0] % 4 - 1, data[1] % 5 - 1);
  Outcome outcome = OnExecute(ui, {[] { return CalendarDate{1997, 3, 9}; }});

  FUZZ_CHECK(ui.shown.size() == 1);
  const Message& m = ui.shown[0];
  FUZZ_CHECK(m.outcome == outcome);
  FUZZ_CHECK(!m.text.empty() && !m.title.empty());
  FUZZ_CHECK(m.flags == kFlagsNone || m.flags == kFlagsExclamation);
  FUZZ_CHECK(m.beep == (outcome != Outcome::kConverted));
  FUZZ_CHECK((ui.focus_moves == 1) == (outcome == Outcome::kHeaderMismatch));
  if (outcome == Outcome::kHeaderMismatch) FUZZ_CHECK(ui.fields().m_strInputPath.empty());
  FUZZ_CHECK(fuzz::ReadFile(in) == contents);
  return 0;
}
