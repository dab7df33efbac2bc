# varnik-setup.exe (Windows builds with the window program, when makensis is there): the two
# programs, stripped of their debug information, packed by NSIS into build/<dir>/.
find_program(VARNIK_MAKENSIS makensis)
if(NOT VARNIK_MAKENSIS)
  message(STATUS "makensis not found: no varnik-setup.exe")
  return()
endif()

set(_stage ${CMAKE_BINARY_DIR}/setup-stage)
set(VARNIK_SETUP ${CMAKE_BINARY_DIR}/varnik-setup.exe)
set(_script ${PROJECT_SOURCE_DIR}/cmake/windows/varnik-setup.nsi)
add_custom_command(
  OUTPUT ${VARNIK_SETUP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_stage}
  COMMAND ${CMAKE_STRIP} -o ${_stage}/varnik.exe $<TARGET_FILE:varnik>
  COMMAND ${CMAKE_STRIP} -o ${_stage}/varnik-cli.exe $<TARGET_FILE:varnik-cli>
  COMMAND ${VARNIK_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DSTAGE=${_stage}
          -DICON=${CMAKE_BINARY_DIR}/src/app/varnik.ico -DOUTFILE=${VARNIK_SETUP} ${_script}
  DEPENDS varnik varnik-cli ${_script} ${CMAKE_BINARY_DIR}/src/app/varnik.ico
  COMMENT "Packing varnik-setup.exe"
  VERBATIM)
add_custom_target(varnik-setup ALL DEPENDS ${VARNIK_SETUP})
