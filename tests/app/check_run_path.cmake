# Fails when the program's run path holds an entry that names no folder of its own: the loader
# reads an empty or relative entry against the folder the program was started from, so a
# library planted there would be loaded in place of the program's own.
execute_process(COMMAND ${READELF} -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${READELF} could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "R(UN)?PATH\\)[^\n]*" lines "${dynamic}")
foreach(line IN LISTS lines)
  string(REGEX REPLACE ".*\\[(.*)\\].*" "\\1" value "${line}")
  if(value MATCHES "(^|:)(:|$)" OR value MATCHES "(^|:)[^/$:]")
    message(FATAL_ERROR "The run path of ${PROGRAM} names the working folder: [${value}]")
  endif()
endforeach()
