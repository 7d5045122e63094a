# cmake -DPROGRAM=<path> -P CheckNoQtLinked.cmake
# Fails when the program loads a Qt library: the engine and its test programs run without Qt.
execute_process(COMMAND ldd "${PROGRAM}" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "libc\\.so")
  message(FATAL_ERROR "ldd could not list what ${PROGRAM} loads (${rc}):\n${out}${err}")
endif()
string(REGEX MATCHALL "[^\n]*libQt[^\n]*" qt "${out}")
if(qt)
  list(JOIN qt "\n" qt)
  message(FATAL_ERROR "${PROGRAM} loads Qt:\n${qt}")
endif()
string(REGEX MATCHALL "=>" loaded "${out}")
list(LENGTH loaded n)
message(STATUS "${PROGRAM}: none of the ${n} libraries it loads is Qt")
