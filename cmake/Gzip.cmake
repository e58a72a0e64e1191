# A file compressed for /usr/share: gzip -9n, no name or time inside.
function(miravel_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "gzip -9n -c '${source}' > '${output}'"
    DEPENDS ${source} VERBATIM)
endfunction()

