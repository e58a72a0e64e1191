// Failures of the file layer at every point of a conversion: one clear
// message, the input untouched, nothing reported as converted.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <system_error>

#include "convert/converters.h"
#include "request/request.h"
#include "tests/request_fixture.h"
#include "tests/test_util.h"

namespace miravel {
namespace {

using testing::FaultOp;
using Op = FaultOp;

class FileFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Large enough for several reads of the input and writes of the output.
    std::string records;
    std::string record = testing::Sjis(R"(" "," ","会議の準備",97/03/15,10:00:00,11:00:00,"0")") + "\r\n";
    while (records.size() < (6u << 20)) records += record;
    input_ = testing::InputHeaders(ScheduleZaurusToOrganizer) + records;
    testing::WriteFile(in, input_);
  }

  testing::TempDir dir;
  std::string in = dir / "in.csv";
  std::string out = dir / "out.csv";
  Settings settings = testing::Request{0, 0, 0, in, out}.For();
  std::string input_;
};

TEST_F(FileFaultsTest, EachFailureIsOneMessageNamingTheFileAndTheReason) {
  const struct {
    Op op;
    int n;
    int error;
    Outcome outcome;
    bool names_output;
    bool output_emptied;  // no half-written output is left
  } cases[] = {
      {Op::kRead, 1, EIO, Outcome::kFileFailure, false, true},
      {Op::kRead, 3, EIO, Outcome::kFileFailure, false, true},
      {Op::kWrite, 1, ENOSPC, Outcome::kFileFailure, true, true},
      {Op::kWrite, 20, ENOSPC, Outcome::kFileFailure, true, true},
      {Op::kFlush, 1, ENOSPC, Outcome::kFileFailure, true, true},
      // Closes: the input's and the output's test opens, then the
      // converter's output and input.
      {Op::kClose, 1, EIO, Outcome::kInputOpenFailed, false, false},
      {Op::kClose, 2, EIO, Outcome::kOutputOpenFailed, true, false},
      {Op::kClose, 3, EIO, Outcome::kFileFailure, true, false},
      {Op::kClose, 4, EIO, Outcome::kFileFailure, false, false},
      // Opens: the two test opens, then the converter's input and output,
      // which another Miravel may have taken in between.
      {Op::kOpen, 3, EWOULDBLOCK, Outcome::kInputOpenFailed, false, false},
      {Op::kOpen, 4, EWOULDBLOCK, Outcome::kOutputOpenFailed, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "op " << static_cast<int>(c.op) << " call " << c.n);
    testing::TestEnv env;
    env.FailNth(c.op, c.n, c.error);
    testing::RecordingUi ui;
    Outcome outcome = RunRequest(settings, ui, env).outcome;
    ASSERT_EQ(ui.shown.size(), 1u);
    const Message& m = ui.shown[0];
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(m.outcome, c.outcome);
    EXPECT_TRUE(m.beep);
    EXPECT_EQ(m.text.rfind(c.names_output ? out : in, 0), 0u) << m.text;
    if (c.outcome == Outcome::kFileFailure) {
      EXPECT_EQ(m.title, "ファイルエラー");
      EXPECT_NE(m.text.find(std::strerror(c.error)), std::string::npos) << m.text;
    }
    if (c.output_emptied) {
      EXPECT_EQ(testing::ReadFile(out), "");
    }
    EXPECT_EQ(testing::ReadFile(in), input_);
  }
  // With no fault the same request converts.
  testing::RecordingUi ui;
  EXPECT_EQ(RunRequest(settings, ui).outcome, Outcome::kConverted);
}

TEST_F(FileFaultsTest, InterruptionsAndLackOfMemoryLeaveNoHalfWrittenOutput) {
  const struct {
    const char* name;
    std::function<void(testing::TestEnv&)> fault;
    Outcome outcome;
    std::string text;
    std::string output;
  } cases[] = {
      // Once something is written, whatever else is still to come.
      {"interrupted while converting", [](testing::TestEnv& e) { e.InterruptNth(Op::kWrite, 2, 15); },
       Outcome::kInterrupted, "変換を中断しました。" + out + "は空にしました。", ""},
      {"interrupted at the first open", [](testing::TestEnv& e) { e.InterruptNth(Op::kOpen, 1, 2); },
       Outcome::kInterrupted, "変換を中断しました。", "old contents"},
      {"no memory while converting", [](testing::TestEnv& e) { e.NoMemoryAtNth(Op::kRead, 2); },
       Outcome::kFileFailure, "メモリが足りないため、変換できませんでした。", ""},
      // On the thread that writes behind, too.
      {"no memory while writing", [](testing::TestEnv& e) { e.NoMemoryAtNth(Op::kWrite, 3); },
       Outcome::kFileFailure, "メモリが足りないため、変換できませんでした。", ""},
      // A thread that cannot be had is memory that cannot be had.
      {"no thread", [](testing::TestEnv& e) {
         e.OnNth(Op::kWrite, 3, []() -> Status {
           throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
         });
       },
       Outcome::kFileFailure, "メモリが足りないため、変換できませんでした。", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::WriteFile(out, "old contents");
    testing::TestEnv env;
    c.fault(env);
    testing::RecordingUi ui;
    RequestResult result = RunRequest(settings, ui, env);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(testing::OnlyMessage(ui).text, c.text);
    EXPECT_EQ(testing::ReadFile(out), c.output);
    EXPECT_EQ(testing::ReadFile(in), input_);
  }
  testing::TestEnv env;
  env.InterruptNth(Op::kRead, 2, 15);
  testing::RecordingUi ui;
  EXPECT_EQ(RunRequest(settings, ui, env).exit_code(), 128 + 15);
}

}  // namespace
}  // namespace miravel
