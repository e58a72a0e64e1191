// Failures of the file layer at every point of a conversion: one clear
// message, the input untouched, nothing reported as converted.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "convert/schedule.h"
#include "request/request.h"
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
  Settings settings{0, 0, 0, in, out, false};
  std::string input_;
};

TEST_F(FileFaultsTest, EachFailureIsOneMessageNamingTheFileAndTheReason) {
  const struct {
    Op op;
    int n;
    int error;
    Outcome outcome;
    bool names_output;
  } cases[] = {
      {Op::kRead, 1, EIO, Outcome::kFileFailure, false},
      {Op::kRead, 3, EIO, Outcome::kFileFailure, false},
      {Op::kWrite, 1, ENOSPC, Outcome::kFileFailure, true},
      {Op::kWrite, 20, ENOSPC, Outcome::kFileFailure, true},
      {Op::kFlush, 1, ENOSPC, Outcome::kFileFailure, true},
      // Closes: the input's and the output's test opens, then the
      // converter's output and input.
      {Op::kClose, 1, EIO, Outcome::kInputOpenFailed, false},
      {Op::kClose, 2, EIO, Outcome::kOutputOpenFailed, true},
      {Op::kClose, 3, EIO, Outcome::kFileFailure, true},
      {Op::kClose, 4, EIO, Outcome::kFileFailure, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "op " << static_cast<int>(c.op) << " call " << c.n);
    testing::TestEnv env;
    env.FailNth(c.op, c.n, c.error);
    testing::RecordingUi ui;
    Outcome outcome = OnExecute(settings, ui, env).outcome;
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
    EXPECT_EQ(testing::ReadFile(in), input_);
  }
  // With no fault the same request converts.
  testing::RecordingUi ui;
  EXPECT_EQ(OnExecute(settings, ui).outcome, Outcome::kConverted);
}

}  // namespace
}  // namespace miravel
