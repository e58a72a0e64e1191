/*
 * Keeps one plan per operation, which FailNth arms from a count of zero and Next advances.
 */
#include "convert/file_faults.h"

namespace miravel::file_faults {
namespace {

struct Plan {
  int fail_at = 0;  // 0: never
  int calls = 0;
  int error_number = 0;
};

Plan plans[static_cast<int>(Op::kCount)];

}  // namespace

void FailNth(Op op, int n, int error_number) {
  plans[static_cast<int>(op)] = {n, 0, error_number};
}

void Clear() {
  for (Plan& plan : plans) plan = {};
}

int Next(Op op) {
  Plan& plan = plans[static_cast<int>(op)];
  if (plan.fail_at == 0) return 0;
  // With fail_at 2, the calls return 0, error_number, then 0 again.
  return ++plan.calls == plan.fail_at ? plan.error_number : 0;
}

}  // namespace miravel::file_faults
