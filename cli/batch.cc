#include "cli/batch.h"

#include <map>
#include <set>
#include <variant>

namespace miravel {
namespace {

// What a name leads to, for telling names of one file apart: its identity
// where it exists, its text where it does not.
using FileKey = std::variant<FileId, std::string>;

FileKey KeyOf(Env& env, const std::string& name, Access access) {
  if (std::optional<FileId> id = env.Identify(name, access)) return *id;
  return name;
}

// How many of `counts` have `key`, leaving one out when `self` has it too.
int Others(const std::map<FileKey, int>& counts, const FileKey& key, bool self) {
  auto found = counts.find(key);
  return (found == counts.end() ? 0 : found->second) - (self ? 1 : 0);
}

}  // namespace

std::vector<bool> Clashes(Env& env, const std::vector<std::string>& inputs,
                          const std::vector<std::string>& outputs) {
  const std::size_t n = inputs.size();
  std::vector<FileKey> in_keys, out_keys;
  std::map<FileKey, int> in_count, out_count;
  for (std::size_t i = 0; i < n; ++i) {
    in_keys.push_back(KeyOf(env, inputs[i], Access::kRead));
    out_keys.push_back(KeyOf(env, outputs[i], Access::kWrite));
    ++in_count[in_keys.back()];
    ++out_count[out_keys.back()];
  }
  std::vector<bool> clashes(n);
  std::set<FileKey> seen_in, seen_out;
  for (std::size_t i = 0; i < n; ++i) {
    // A file's own input and output being one is the request's own check.
    bool self = in_keys[i] == out_keys[i];
    bool input_again = !seen_in.insert(in_keys[i]).second;
    bool output_again = !seen_out.insert(out_keys[i]).second;
    clashes[i] = Others(out_count, in_keys[i], self) > 0 ||
                 Others(in_count, out_keys[i], self) > 0 || input_again || output_again;
  }
  return clashes;
}

}  // namespace miravel
