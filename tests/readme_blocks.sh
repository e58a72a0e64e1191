# Sourced by what runs the README's commands as they are written. Each ```sh
# block of the README comes after a line "<!-- run by: WHO -->" naming what
# runs it: the CTest test readme_examples, scripts/test, or
# tests/readme_install.sh (as root, or with sudo, on a machine of its own).
#   readme_blocks README WHO   prints each line of WHO's blocks, in order
#   readme_unrun README        prints each block that names no one of those
readme_blocks() {
  awk -v who="$2" '
    $0 == "<!-- run by: " who " -->" { mine = 1; next }
    /^```sh$/ { inside = mine; mine = 0; next }
    /^```/ { inside = 0; next }
    { mine = 0 }
    inside && NF { print }' "$1"
}
readme_unrun() {
  awk '
    /^<!-- run by: (readme_examples|scripts\/test|tests\/readme_install\.sh) -->$/ { claimed = 1; next }
    /^```sh$/ { if (!claimed) print FILENAME ":" FNR ": a block that nothing runs"; claimed = 0; next }
    { claimed = 0 }' "$1"
}
