// --output-dir: which inputs of a batch may not be converted, because an
// input is also an output of the batch or a file would be written twice.
#ifndef MIRAVEL_CLI_BATCH_H_
#define MIRAVEL_CLI_BATCH_H_

#include <string>
#include <vector>

#include "platform/env.h"

namespace miravel {

// outputs[i] is where inputs[i] goes. True for the i-th when its input is
// another one's output, its output another one's input, or its input or
// output came up before. Asks the Env once for each name.
std::vector<bool> Clashes(Env& env, const std::vector<std::string>& inputs,
                          const std::vector<std::string>& outputs);

}  // namespace miravel

#endif  // MIRAVEL_CLI_BATCH_H_
