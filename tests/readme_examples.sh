# Sourced by the tests that run the README's examples: prints each line of
# the README's block of examples.
#   readme_example_lines README
readme_example_lines() {
  awk '/<!-- The test readme_examples runs each line of the next block. -->/ { found = 1; next }
       found && /^```sh/ { inside = 1; next }
       inside && /^```/ { exit }
       inside { print }' "$1"
}
