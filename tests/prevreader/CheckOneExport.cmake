# cmake -DLIBRARY=<path> [-DSYMBOL=<name>] -P CheckOneExport.cmake
# Fails unless SYMBOL (by default OpenPrevFile) is the one symbol the library defines for others:
# the copies of the program's code inside it must not bind to the program's own, nor the
# program's to them.
if(NOT SYMBOL)
  set(SYMBOL OpenPrevFile)
endif()
execute_process(COMMAND nm -D --defined-only "${LIBRARY}" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm could not list the symbols of ${LIBRARY} (${rc}):\n${err}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${out}")
set(symbols)
foreach(line ${lines})
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
  list(APPEND symbols "${name}")
endforeach()
# The version node the version script adds is not a symbol of code or data.
list(FILTER symbols EXCLUDE REGEX "^VERS_|^$")
if(NOT symbols STREQUAL "${SYMBOL}")
  list(JOIN symbols "\n" shown)
  message(FATAL_ERROR "${LIBRARY} exports more or other than ${SYMBOL}:\n${shown}")
endif()
message(STATUS "${LIBRARY} exports ${SYMBOL} alone")
