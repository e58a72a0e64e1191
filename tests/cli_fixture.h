// What the tests of miravel-convert share: a folder with a one-entry
// Zaurus schedule in it, and the program run through the shell.
#ifndef MIRAVEL_TESTS_CLI_FIXTURE_H_
#define MIRAVEL_TESTS_CLI_FIXTURE_H_

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "convert/converters.h"
#include "tests/test_util.h"

namespace miravel::testing {

struct Result {
  int exit_code;
  std::string out, err;
};

inline const std::string kConvert = MIRAVEL_CONVERT_BINARY;
inline const std::string kOfficeSchedule = "--link=office --type=schedule --mode=to-organizer ";

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(in, InputHeaders(ScheduleZaurusToOrganizer) +
                      CrLf({Sjis(R"(" "," ","会議",97/03/15,10:00:00,11:00:00,"0")")}));
  }

  // Runs miravel-convert with `args`; standard output goes to a file read
  // back into `out`, unless `stdout_redirect` sends it elsewhere.
  Result Run(const std::string& args, const std::string& stdout_redirect = "") {
    return Shell(kConvert + " " + args + " " +
                 (stdout_redirect.empty() ? ">" + dir / "stdout" : stdout_redirect));
  }

  // Runs a shell command line (which names the program itself); its
  // standard error is read back into `err`.
  Result Shell(const std::string& command) {
    std::remove((dir / "stdout").c_str());
    int status = std::system(("(" + command + ") 2>" + dir / "stderr").c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dir / "stdout"),
            ReadFile(dir / "stderr")};
  }

  TempDir dir;
  std::string in = dir / "in.csv";
  std::string out = dir / "out.csv";
};

}  // namespace miravel::testing

#endif  // MIRAVEL_TESTS_CLI_FIXTURE_H_
