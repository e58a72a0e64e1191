// A seam in the file layer for tests: it makes the nth read, write, flush
// or close fail as the system would, with a given error number.
#ifndef MIRAVEL_CONVERT_FILE_FAULTS_H_
#define MIRAVEL_CONVERT_FILE_FAULTS_H_

namespace miravel::file_faults {

enum class Op {
  kRead,
  kWrite,  // a write of a full buffer
  kFlush,  // the write of what is left, as a file is closed
  kClose,
  kCount,
};

// From now on, the nth call (from 1) of `op` fails with `error_number`.
void FailNth(Op op, int n, int error_number);
// No call fails any more.
void Clear();

// For the file layer: the error this call of `op` fails with, or 0.
int Next(Op op);

}  // namespace miravel::file_faults

#endif  // MIRAVEL_CONVERT_FILE_FAULTS_H_
