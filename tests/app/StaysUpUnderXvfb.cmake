# The built program started as a user starts it, on a virtual X display, with a document: it must
# come up with the document open and still be running then (StaysUpUnderXvfb.sh). Settings go to
# a private folder.
#   cmake -DPROGRAM=<Korvane> -DDOCUMENT=<file.kvan> -DWORK=<folder> -P StaysUpUnderXvfb.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/config ${WORK}/data ${WORK}/runtime)
file(CHMOD ${WORK}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{XDG_CONFIG_HOME} ${WORK}/config)
# The document association and the running program's socket stay private too: no real user's
# association changes, and no other Korvane running on the machine takes the document over.
set(ENV{XDG_DATA_HOME} ${WORK}/data)
set(ENV{XDG_RUNTIME_DIR} ${WORK}/runtime)
set(ENV{HOME} ${WORK})
unset(ENV{QT_QPA_PLATFORM})
# The program is up once its main window shows the document and the document heads its recent
# list; it is then ended. Twenty seconds is only the bound: the suite runs on every core, and a
# loaded machine starts the program slowly.
# xvfb-run -a can lose the race for a display number to another X server starting at the same
# moment; that is the machine's trouble, not the program's, so such a start is tried again.
get_filename_component(name ${DOCUMENT} NAME)
foreach(attempt 1 2 3)
  execute_process(COMMAND xvfb-run -a ${CMAKE_CURRENT_LIST_DIR}/StaysUpUnderXvfb.sh ${PROGRAM} ${DOCUMENT}
                          ${WORK}/config/Veltrasoft/Korvane.ini "${name} - Korvane" 20
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT err MATCHES "Xvfb failed to start")
    break()
  endif()
endforeach()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${out}\n${err}")
endif()
file(REMOVE_RECURSE ${WORK})
