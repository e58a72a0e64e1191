// What the tests of the conversion request share: a request made of
// settings and run through a TestEnv with a fixed date, and a folder with
// one good Zaurus schedule in it.
#ifndef MIRAVEL_TESTS_REQUEST_FIXTURE_H_
#define MIRAVEL_TESTS_REQUEST_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>

#include "convert/converters.h"
#include "request/request.h"
#include "tests/test_env.h"
#include "tests/test_util.h"

namespace miravel::testing {

// The settings as the dialog gives them: the place of the entry chosen
// in each list, -1 for none.
struct Request {
  int link, type, mode;
  std::string in, out;

  Settings For(bool pi3000 = false) const {
    Settings s;
    s.link = ChoiceAt<LinkFormat>(link);
    s.data_type = ChoiceAt<DataType>(type);
    s.direction = ChoiceAt<Direction>(mode);
    s.input_path = in;
    s.output_path = out;
    s.pi3000 = pi3000;
    return s;
  }
};

struct Executed {
  RecordingUi ui;
  RequestResult result;
  const Message& Only() const { return OnlyMessage(ui); }
};

inline Executed Execute(const Request& r, bool pi3000 = false) {
  TestEnv env;
  env.FixDate({1997, 3, 9});
  Executed e;
  e.result = RunRequest(r.For(pi3000), e.ui, env);
  return e;
}

class RequestFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(in, kGood); }
  const std::string kGood = InputHeaders(ScheduleZaurusToOrganizer) +
                            CrLf({Sjis(R"(" "," ","会議",97/03/15,10:00:00,11:00:00,"0")")});
  TempDir dir;
  std::string in = dir / "in.csv";
  std::string out = dir / "out.csv";
};

}  // namespace miravel::testing

#endif  // MIRAVEL_TESTS_REQUEST_FIXTURE_H_
