# A test program run on a virtual X display through the X11 platform plug-in, as the program runs
# on a desktop, with a private home, config, data and runtime folder. Passes when the program
# exits 0.
#   cmake -DPROGRAM=<test program> -DFILTER=<gtest filter> -DWORK=<folder> -P RunUnderXvfb.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/config ${WORK}/data ${WORK}/runtime)
file(CHMOD ${WORK}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{XDG_CONFIG_HOME} ${WORK}/config)
set(ENV{XDG_DATA_HOME} ${WORK}/data)
set(ENV{XDG_RUNTIME_DIR} ${WORK}/runtime)
set(ENV{HOME} ${WORK})
set(ENV{QT_QPA_PLATFORM} xcb)
# xvfb-run -a can lose the race for a display number to another X server starting at the same
# moment; that is the machine's trouble, not the program's, so such a start is tried again.
foreach(attempt 1 2 3)
  execute_process(COMMAND xvfb-run -a -s "-screen 0 1400x1000x24" ${PROGRAM} --gtest_filter=${FILTER}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT err MATCHES "Xvfb failed to start")
    break()
  endif()
endforeach()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_filter=${FILTER} failed under Xvfb (exit ${rc}):\n${out}\n${err}")
endif()
if(NOT out MATCHES "PASSED  \\] 1 test")
  message(FATAL_ERROR "the test did not run:\n${out}")
endif()
file(REMOVE_RECURSE ${WORK})
